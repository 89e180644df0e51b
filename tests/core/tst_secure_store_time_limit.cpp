#include "support/login_token.h"
#include "support/storage_test_env.h"
#include "support/test_main.h"

#include <QLocalServer>
#include <QTest>

using namespace std::chrono_literals;

// A session bus that takes connections and never answers, as a hung keyring does: every secure
// store call gives up at its time limit, and the storage starts without it.
class TstSecureStoreTimeLimit : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QLocalServer m_silentBus;
    std::unique_ptr<StorageTestEnv> m_env;

private slots:
    void initTestCase()
    {
        const QString socket = m_dir.filePath(QStringLiteral("bus"));
        m_silentBus.setSocketOptions(QLocalServer::WorldAccessOption);
        QVERIFY(m_silentBus.listen(socket));
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + QFile::encodeName(socket));
        m_env = std::make_unique<StorageTestEnv>(200ms);
    }

    void cleanupTestCase() { m_env.reset(); }

    void aCallWithoutAnswerFailsAtItsTimeLimit()
    {
        SecureStore secrets(QStringLiteral("vornic_notes_test_silent"), 200ms);
        QCOMPARE(await(secrets.read(QStringLiteral("jwt_token"))).status, SecureStore::Status::Failed);
        // Later calls are tried again, each within its own limit.
        QCOMPARE(await(secrets.write(QStringLiteral("k"), QStringLiteral("v"))), SecureStore::Status::Failed);
        QCOMPARE(await(secrets.remove(QStringLiteral("k"))), SecureStore::Status::Failed);
    }

    void theStorageStartsWithoutTheSecureStore()
    {
        m_env->start();
        QVERIFY(StorageUtils::isInitialized());
        await(StorageUtils::saveToken(loginToken(QStringLiteral("t"))));
        QCOMPARE(await(StorageUtils::getToken()), loginToken(QStringLiteral("t")));
        await(StorageUtils::saveKLineData(QStringLiteral("1"), {QJsonObject{{"close", 1}}}));
        QCOMPARE(StorageUtils::getKLineData(QStringLiteral("1")), std::nullopt);
    }
};

VORNIC_TEST_GUILESS_MAIN(TstSecureStoreTimeLimit)
#include "tst_secure_store_time_limit.moc"
