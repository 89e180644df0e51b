/*
 * Takes the storage calls through a sign-in, a restart and the caches while the keyring is out of
 * reach. The bus address is set once for the whole run; each test then gets its own
 * StorageTestEnv. A second start on the same environment plays the restart: what was held in
 * memory is gone, what was in a file is not.
 */
#include "support/login_token.h"
#include "support/storage_test_env.h"
#include "support/test_main.h"

#include <QFile>
#include <QSettings>
#include <QTest>

// The secure store cannot be reached (no session bus at the address given): the application still
// starts, keeps the sign-in in memory for this run only and runs without local boxes. Nothing
// secret ever lands in a plain file.
class TstStorageWithoutSecretService : public QObject
{
    Q_OBJECT

    std::unique_ptr<StorageTestEnv> m_env;

private slots:
    void initTestCase()
    {
        // Before any secure-store call: the bus library reads the address once.
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/vornic-test-bus");
    }

    void init() { m_env = std::make_unique<StorageTestEnv>(); }
    void cleanup() { m_env.reset(); }

    // The premise of the other tests: were a keyring to answer after all, this one points at the
    // setup rather than at the storage code.
    void theSecureStoreReallyFails()
    {
        QVERIFY(!m_env->secureStoreWorks());
    }

    void theSignInLastsForThisRunOnly()
    {
        m_env->start();
        QCOMPARE(await(StorageUtils::getToken()), std::nullopt);
        await(StorageUtils::saveToken(QStringLiteral("a.eyJpZCI6N30.c")));
        QCOMPARE(await(StorageUtils::getToken()), QStringLiteral("a.eyJpZCI6N30.c"));
        QCOMPARE(await(StorageUtils::getUserId()), 7);

        await(StorageUtils::saveLastAccount(QStringLiteral("13800000000")));
        QFile preferences(m_env->preferencesFile());
        QVERIFY(preferences.open(QIODevice::ReadOnly));
        QVERIFY(!preferences.readAll().contains("eyJpZCI6N30"));

        await(StorageUtils::clearToken());
        QCOMPARE(await(StorageUtils::getToken()), std::nullopt);
        // Saved anew after the clear, so the empty answer below is owed to the restart and not to
        // clearToken.
        await(StorageUtils::saveToken(loginToken(QStringLiteral("again"))));
        m_env->start();
        QCOMPARE(await(StorageUtils::getToken()), std::nullopt);
    }

    void aLegacyTokenStaysWhereItIs()
    {
        QDir().mkpath(QFileInfo(m_env->preferencesFile()).absolutePath());
        {
            // The inner scope matters: QSettings writes its changes out at the latest when
            // destroyed, so the entry is on disk before the start reads it.
            QSettings file(m_env->preferencesFile(), QSettings::IniFormat);
            file.setValue(QStringLiteral("jwt_token"), QStringLiteral("legacy"));
        }
        m_env->start();
        QCOMPARE(StorageUtils::preferences().value(QStringLiteral("jwt_token")).toString(), QStringLiteral("legacy"));
    }

    void theCachesRunWithoutBoxes()
    {
        m_env->start();
        const QList<QJsonObject> rows{QJsonObject{{"tradeDate", 20250102}, {"close", 1.5}}};
        await(StorageUtils::saveKLineData(QStringLiteral("600519"), rows));
        // Rows saved without a box read back as none, while the prediction below is still
        // answered, until clearAllCaches drops it.
        QCOMPARE(StorageUtils::getKLineData(QStringLiteral("600519")), std::nullopt);
        const QJsonObject forecast{{"data", 1}};
        await(StorageUtils::savePrediction(QStringLiteral("600519"), forecast));
        QCOMPARE(StorageUtils::getPrediction(QStringLiteral("600519")), forecast);
        await(StorageUtils::clearAllCaches());
        QCOMPARE(StorageUtils::getPrediction(QStringLiteral("600519")), std::nullopt);
    }
};

VORNIC_TEST_GUILESS_MAIN(TstStorageWithoutSecretService)
#include "tst_storage_without_secret_service.moc"
