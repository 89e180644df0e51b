#include "support/keyring_pause.h"
#include "support/storage_test_env.h"

#include "core/errors/failure.h"
#include "support/test_main.h"

#include <QFile>
#include <QSettings>
#include <QTest>

namespace {

const QString token = QStringLiteral("eyJhbGciOiJIUzI1NiJ9.eyJpZCI6NDJ9.c2ln");

QByteArray fileText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Long enough for a keyring that is up to answer under load, short enough for a test to wait out.
constexpr std::chrono::milliseconds slowKeyringLimit{2000};

} // namespace

// Runs against a real Secret Service (the keyring session of scripts/run-tests).
class TstStorageToken : public QObject
{
    Q_OBJECT

    std::unique_ptr<StorageTestEnv> m_env;

private slots:
    void init()
    {
        m_env = std::make_unique<StorageTestEnv>();
        REQUIRE_SECURE_STORE(*m_env);
    }

    void cleanup() { m_env.reset(); }

    void aTokenLeftInThePreferencesMovesToTheSecureStore()
    {
        writePreferenceFile(m_env->preferencesFile(), "jwt_token=" + token.toLatin1() + "\nhide_money=true");
        m_env->start();

        QCOMPARE(await(StorageUtils::getToken()), token);
        QVERIFY(!StorageUtils::preferences().contains(QStringLiteral("jwt_token")));
        QVERIFY(!fileText(m_env->preferencesFile()).contains("jwt_token"));
        QVERIFY(StorageUtils::getHideMoney());
        const auto stored = await(m_env->secureStore().read(QStringLiteral("jwt_token")));
        QCOMPARE(stored.status, SecureStore::Status::Ok);
        QCOMPARE(stored.value, token);
    }

    void anEmptyLegacyTokenIsLeftAlone()
    {
        writePreferenceFile(m_env->preferencesFile(), "jwt_token=");
        m_env->start();

        QVERIFY(StorageUtils::preferences().contains(QStringLiteral("jwt_token")));
        QCOMPARE(await(StorageUtils::getToken()), std::nullopt);
        const auto stored = await(m_env->secureStore().read(QStringLiteral("jwt_token")));
        QCOMPARE(stored.status, SecureStore::Status::NotFound);
    }

    void theTokenSurvivesARestart()
    {
        m_env->start();
        await(StorageUtils::saveToken(QStringLiteral("eyJhbGciOiJIUzI1NiJ9.eyJpZCI6MX0.c2ln")));
        await(StorageUtils::saveToken(token));
        m_env->start();
        QCOMPARE(await(StorageUtils::getToken()), token);
        QCOMPARE(await(StorageUtils::getUserId()), 42);
        // Never in the preference file.
        QVERIFY(!fileText(m_env->preferencesFile()).contains(token.toLatin1()));
    }

    void aTokenNoReaderCouldUseIsNotWritten_data()
    {
        QTest::addColumn<QString>("refused");
        QTest::newRow("a NUL inside")
            << QStringLiteral("eyJhbGciOiJIUzI1NiJ9") + QChar(0) + QStringLiteral(".eyJpZCI6N30.c2ln");
        QTest::newRow("a line break") << token + QStringLiteral("\n");
        QTest::newRow("two parts") << QStringLiteral("eyJhbGciOiJIUzI1NiJ9.eyJpZCI6N30");
        QTest::newRow("empty") << QString();
    }

    // Given a token no reader would take, then it is saved as none: the secure store, which keeps a text
    // up to its first NUL, never holds a head of it that a later start would take for a sign-in.
    void aTokenNoReaderCouldUseIsNotWritten()
    {
        QFETCH(QString, refused);
        m_env->start();
        await(StorageUtils::saveToken(token));

        await(StorageUtils::saveToken(refused));

        QCOMPARE(await(StorageUtils::getToken()), std::nullopt);
        QCOMPARE(await(m_env->secureStore().read(QStringLiteral("jwt_token"))).status,
                 SecureStore::Status::NotFound);
        m_env->start();
        QCOMPARE(await(StorageUtils::getToken()), std::nullopt);
    }

    // What an earlier version may have left in the secure store is judged as every token is.
    void aStoredTextThatIsNoLoginTokenIsNone_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("a token cut at a NUL") << QStringLiteral("eyJhbGciOiJIUzI1NiJ9");
        QTest::newRow("two parts") << QStringLiteral("eyJhbGciOiJIUzI1NiJ9.eyJpZCI6N30");
        QTest::newRow("claims not Base64") << QStringLiteral("eyJhbGciOiJIUzI1NiJ9.!!!.c2ln");
        QTest::newRow("claims not an object") << QStringLiteral("eyJhbGciOiJIUzI1NiJ9.WzEsMl0.c2ln");
        QTest::newRow("a tab") << token + QStringLiteral("\t");
    }

    void aStoredTextThatIsNoLoginTokenIsNone()
    {
        QFETCH(QString, stored);
        QCOMPARE(await(m_env->secureStore().write(QStringLiteral("jwt_token"), stored)),
                 SecureStore::Status::Ok);
        m_env->start();
        QCOMPARE(await(StorageUtils::getToken()), std::nullopt);
        QCOMPARE(await(StorageUtils::getUserId()), std::nullopt);
    }

    void clearTokenRemovesBothCopies()
    {
        m_env->start();
        await(StorageUtils::saveToken(token));
        StorageUtils::preferences().setValue(QStringLiteral("jwt_token"), QStringLiteral("left over"));
        await(StorageUtils::clearToken());

        QCOMPARE(await(StorageUtils::getToken()), std::nullopt);
        QVERIFY(!StorageUtils::preferences().contains(QStringLiteral("jwt_token")));
        const auto stored = await(m_env->secureStore().read(QStringLiteral("jwt_token")));
        QCOMPARE(stored.status, SecureStore::Status::NotFound);
        // Clearing again with nothing stored is fine.
        await(StorageUtils::clearToken());
        m_env->start();
        QCOMPARE(await(StorageUtils::getToken()), std::nullopt);
    }

    // The keyring is asked once; a keyring that is then slow for seconds no longer signs anybody out.
    void aTokenReadOrSavedThisRunOutlivesASlowKeyring()
    {
        m_env = std::make_unique<StorageTestEnv>(slowKeyringLimit);
        QCOMPARE(await(m_env->secureStore().write(QStringLiteral("jwt_token"), token)), SecureStore::Status::Ok);
        m_env->start();
        QCOMPARE(await(StorageUtils::getToken()), token);
        {
            KeyringPause pause;
            REQUIRE_KEYRING_PAUSE(pause);
            QCOMPARE(await(StorageUtils::getToken()), token);
            QCOMPARE(await(StorageUtils::getUserId()), 42);
        }

        await(StorageUtils::saveToken(QStringLiteral("a.eyJpZCI6N30.c")));
        KeyringPause pause;
        QCOMPARE(await(StorageUtils::getUserId()), 7);
        pause.resume();

        // A sign-out forgets it: the next sign-in's token is the one kept.
        await(StorageUtils::clearToken());
        await(StorageUtils::saveToken(token));
        KeyringPause again;
        QCOMPARE(await(StorageUtils::getToken()), token);
    }

    // A call that runs out of time fails alone; the next one asks the keyring again. The start asks for
    // the token at once, so the keyring is slow from the start.
    void aSlowKeyringFailsOnlyTheCallItDelayed()
    {
        m_env = std::make_unique<StorageTestEnv>(slowKeyringLimit);
        QCOMPARE(await(m_env->secureStore().write(QStringLiteral("jwt_token"), token)), SecureStore::Status::Ok);
        SecureStore secrets = m_env->secureStore();
        {
            KeyringPause pause;
            REQUIRE_KEYRING_PAUSE(pause);
            m_env->start();
            QCOMPARE(await(StorageUtils::getToken()), std::nullopt);
            QCOMPARE(await(secrets.read(QStringLiteral("jwt_token"))).status, SecureStore::Status::Failed);
        }
        QCOMPARE(await(secrets.read(QStringLiteral("jwt_token"))).value, token);
        QCOMPARE(await(StorageUtils::getToken()), token);
    }

    void secretsOfOtherServicesAreUntouched()
    {
        SecureStore other(m_env->service() + QStringLiteral("_other"));
        QCOMPARE(await(other.write(QStringLiteral("jwt_token"), QStringLiteral("theirs"))),
                 SecureStore::Status::Ok);
        m_env->start();
        await(StorageUtils::saveToken(token));
        await(StorageUtils::clearToken());
        QCOMPARE(await(other.read(QStringLiteral("jwt_token"))).value, QStringLiteral("theirs"));
        QCOMPARE(await(other.remove(QStringLiteral("jwt_token"))), SecureStore::Status::Ok);
    }
};

VORNIC_TEST_GUILESS_MAIN(TstStorageToken)
#include "tst_storage_token.moc"
