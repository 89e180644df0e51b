#pragma once

#include "core/platform/secure_store.h"
#include "core/utils/clock.h"
#include "core/utils/storage_utils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <exception>

// Waits for a task in a nested event loop. Unlike a bare QCoro::waitFor, a task that throws does
// not leave the loop running forever: the exception reaches the test, which reports it.
template<typename T>
T await(QCoro::Task<T> task)
{
    std::exception_ptr error;
    std::optional<T> result = QCoro::waitFor(
        [](QCoro::Task<T> inner, std::exception_ptr *error) -> QCoro::Task<std::optional<T>> {
            try {
                co_return std::optional<T>(co_await std::move(inner));
            } catch (...) {
                *error = std::current_exception();
            }
            co_return std::nullopt;
        }(std::move(task), &error));
    if (error)
        std::rethrow_exception(error);
    return std::move(*result);
}

inline void await(QCoro::Task<> task)
{
    std::exception_ptr error;
    QCoro::waitFor([](QCoro::Task<> inner, std::exception_ptr *error) -> QCoro::Task<> {
        try {
            co_await std::move(inner);
        } catch (...) {
            *error = std::current_exception();
        }
    }(std::move(task), &error));
    if (error)
        std::rethrow_exception(error);
}

// A private home for one test: its own home, configuration and data folders, and a secure-store
// service name of its own, so that nothing the test does reaches the user's files or secrets.
// The storage is started on demand and "restarted" as a new run of the application would be.
// Writes a preference file as an earlier version of the application left it.
inline void writePreferenceFile(const QString &path, const QByteArray &lines)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("[General]\n" + lines + "\n");
}

class StorageTestEnv
{
public:
    // The keyring that scripts/run-tests starts answers in milliseconds, but under a full parallel run it has
    // been seen to take seconds: a short limit there switched the local boxes off and failed tests at random.
    // Without any keyring the calls fail at once, so a long limit costs nothing; a test of the limit itself
    // passes its own.
    explicit StorageTestEnv(std::chrono::milliseconds secureStoreTimeLimit = std::chrono::seconds(30))
        : m_timeLimit(secureStoreTimeLimit)
    {
        const QString root = m_root.path();
        qputenv("HOME", QFile::encodeName(root));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(root + QStringLiteral("/config")));
        qputenv("XDG_DATA_HOME", QFile::encodeName(root + QStringLiteral("/data")));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(root + QStringLiteral("/cache")));
        static int counter = 0;
        m_service = QStringLiteral("vornic_notes_test_%1_%2_%3")
                        .arg(QCoreApplication::applicationName())
                        .arg(QCoreApplication::applicationPid())
                        .arg(++counter);
        StorageUtils::resetForTests({m_service, m_timeLimit});
    }

    ~StorageTestEnv()
    {
        StorageUtils::resetForTests({m_service, m_timeLimit});
        // Leave no test secret behind in a real keyring.
        SecureStore secrets(m_service, m_timeLimit);
        await(secrets.remove(QStringLiteral("jwt_token")));
        await(secrets.remove(QStringLiteral("box_encryption_key")));
        Clock::reset();
    }

    // A new run: everything in memory is forgotten, then the storage opens again.
    void start()
    {
        StorageUtils::resetForTests({m_service, m_timeLimit});
        await(StorageUtils::init());
    }

    // A new run as the application's start-up makes it: the preferences are open, while the sign-in
    // and the boxes are still to come from the secure store, on a later turn of the event loop.
    void startAsTheApplication()
    {
        StorageUtils::resetForTests({m_service, m_timeLimit});
        await(StorageUtils::open());
    }

    const QString &service() const { return m_service; }
    // As long as the store may take to answer: one keyring serves every test running at once.
    std::chrono::milliseconds timeLimit() const { return m_timeLimit; }
    SecureStore secureStore() const { return SecureStore(m_service, m_timeLimit); }
    QString root() const { return m_root.path(); }
    QString preferencesFile() const { return m_root.filePath(QStringLiteral("config/vornic/preferences.ini")); }
    QString documentsFolder() const
    {
        return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    }
    QString boxFile() const { return QDir(documentsFolder()).filePath(QStringLiteral("vornic_boxes.sqlite")); }

    // Whether this test's secure store answers; writes, reads back and removes a probe.
    bool secureStoreWorks() const
    {
        SecureStore secrets = secureStore();
        const QString probe = QStringLiteral("probe");
        if (await(secrets.write(probe, QStringLiteral("1"))) != SecureStore::Status::Ok)
            return false;
        const auto read = await(secrets.read(probe));
        await(secrets.remove(probe));
        return read.status == SecureStore::Status::Ok && read.value == QLatin1String("1");
    }

private:
    QTemporaryDir m_root;
    QString m_service;
    std::chrono::milliseconds m_timeLimit;
};

// A test that needs a real secure store skips without one, except inside the keyring session that
// scripts/run-tests prepares (GNOME_KEYRING_CONTROL set), where a missing store is a failure.
#define REQUIRE_SECURE_STORE(env)                                                                   \
    do {                                                                                            \
        if (!(env).secureStoreWorks()) {                                                            \
            if (qEnvironmentVariableIsSet("GNOME_KEYRING_CONTROL"))                                 \
                QFAIL("the keyring session is up but its Secret Service does not work");            \
            QSKIP("no Secret Service reachable: run under scripts/run-tests");                      \
        }                                                                                           \
    } while (false)
