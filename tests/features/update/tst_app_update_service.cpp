#include "support/fake_journal_server.h"
#include "support/trusted_server.h"
#include "update_test_env.h"
#include "support/test_main.h"

#include <QFileInfo>
#include <QTcpServer>
#include <QTest>

namespace {

const QString kPath = QStringLiteral("/download/vornic_update.zip");

QByteArray body(int size)
{
    QByteArray bytes;
    bytes.reserve(size);
    for (int i = 0; i < size; ++i)
        bytes.append(char('a' + i % 26));
    return bytes;
}

FakeReply headReply(int length, const QByteArray &etag = "\"v1\"")
{
    FakeReply reply = FakeReply::raw(200, body(length), "application/zip");
    if (!etag.isEmpty())
        reply.withHeader("ETag", etag);
    return reply;
}

} // namespace

class TestAppUpdateService : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_env = std::make_unique<UpdateTestEnv>();
        m_server = std::make_unique<FakeJournalServer>(FakeJournalServer::Scheme::Http);
        QVERIFY(m_server->listen());
    }

    void cleanup()
    {
        m_env.reset();
        m_server.reset();
    }

    void aCompleteDownloadIsMarkedReady()
    {
        m_server->setReply("HEAD", kPath, headReply(1000));
        m_server->setReply("GET", kPath, FakeReply::raw(200, body(1000), "application/zip"));

        download();

        QCOMPARE(m_env->statuses, (QList{PcUpdateStatus::Downloading, PcUpdateStatus::Ready}));
        QCOMPARE(UpdateTestEnv::archive(), body(1000));
        QCOMPARE(m_env->texts.last(), QStringLiteral("更新已就绪"));
        QVERIFY(m_env->texts.contains(QStringLiteral("1000 B / 1000 B")));
        QCOMPARE(m_env->readyHooks, 1);
        QVERIFY(m_env->service().isUpdateReady());
        QFile marker(AppUpdateService::markerPath());
        QVERIFY(marker.open(QIODevice::ReadOnly));
        QVERIFY(QDateTime::fromString(QString::fromLatin1(marker.readAll()), Qt::ISODateWithMs).isValid());
        // The archive sits in a folder only this user may enter.
        const QFileDevice::Permissions folder = QFile::permissions(QFileInfo(AppUpdateService::archivePath()).path());
        QVERIFY(folder.testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        QVERIFY(!(folder & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                            | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther)));
        QVERIFY(!m_server->requestsTo("GET", kPath).first().header("Range").size());
    }

    void aCompleteArchiveOnDiskSkipsTheDownload()
    {
        UpdateTestEnv::writeArchive(body(1000));
        m_server->setReply("HEAD", kPath, headReply(1000));

        download();

        QCOMPARE(m_env->statuses.last(), PcUpdateStatus::Ready);
        QVERIFY(m_env->texts.contains(QStringLiteral("文件已完整，跳过下载...")));
        QCOMPARE(m_env->texts.last(), QStringLiteral("更新已就绪"));
        QVERIFY(m_server->requestsTo("GET", kPath).isEmpty());
    }

    void aPartialArchiveIsResumedWithItsValidator()
    {
        UpdateTestEnv::writeArchive(body(1000).left(300));
        m_server->setReply("HEAD", kPath, headReply(1000));
        m_server->setReply("GET", kPath,
                           FakeReply::raw(206, body(1000).mid(300), "application/zip")
                               .withHeader("Content-Range", "bytes 300-999/1000"));

        download();

        const RecordedRequest get = m_server->requestsTo("GET", kPath).first();
        QCOMPARE(get.header("Range"), QByteArray("bytes=300-"));
        QCOMPARE(get.header("If-Range"), QByteArray("\"v1\""));
        QCOMPARE(m_env->statuses.last(), PcUpdateStatus::Ready);
        QCOMPARE(UpdateTestEnv::archive(), body(1000));
        QVERIFY(m_env->fractions.first() > 0.3);
        QCOMPARE(m_env->fractions.last(), 1.0);
    }

    void aServerThatSendsTheWholeFileRestartsIt_data()
    {
        QTest::addColumn<QByteArray>("local");
        QTest::addColumn<QByteArray>("etag");
        QTest::addColumn<bool>("ranged");
        QTest::newRow("range ignored") << body(1000).left(300) << QByteArray("\"v1\"") << true;
        QTest::newRow("no validator") << QByteArray("zzz") << QByteArray() << false;
        QTest::newRow("local file larger") << body(1500) << QByteArray("\"v1\"") << false;
    }

    void aServerThatSendsTheWholeFileRestartsIt()
    {
        QFETCH(QByteArray, local);
        QFETCH(QByteArray, etag);
        QFETCH(bool, ranged);
        UpdateTestEnv::writeArchive(local);
        m_server->setReply("HEAD", kPath, headReply(1000, etag));
        m_server->setReply("GET", kPath, FakeReply::raw(200, body(1000), "application/zip"));

        download();

        QCOMPARE(m_server->requestsTo("GET", kPath).first().header("Range").isEmpty(), !ranged);
        QCOMPARE(m_env->statuses.last(), PcUpdateStatus::Ready);
        QCOMPARE(UpdateTestEnv::archive(), body(1000));
    }

    void anEarlyCloseIsNeverReady()
    {
        m_server->setReply("HEAD", kPath, headReply(1000));
        m_server->setReply("GET", kPath,
                           FakeReply::raw(200, body(400), "application/zip")
                               .withHeader("Content-Length", "1000")
                               .withHeader("Connection", "close"));

        download();

        QCOMPARE(m_env->statuses.last(), PcUpdateStatus::Failed);
        QVERIFY(!QFile::exists(AppUpdateService::markerPath()));
        QVERIFY(!QFile::exists(AppUpdateService::archivePath()));
        QCOMPARE(m_env->service().lastError()->userMessage(), QStringLiteral("网络连接失败，请检查网络后重试"));
        QCOMPARE(m_env->readyHooks, 0);
    }

    void theArchiveMustMatchTheAnnouncedHash_data()
    {
        QTest::addColumn<bool>("matches");
        QTest::newRow("match") << true;
        QTest::newRow("mismatch") << false;
    }

    void theArchiveMustMatchTheAnnouncedHash()
    {
        QFETCH(bool, matches);
        UpdateTestEnv::useConfig(
            {{"app_download_sha256_windows", QString::fromLatin1(UpdateTestEnv::sha256(matches ? body(1000) : body(999)))}});
        m_server->setReply("HEAD", kPath, headReply(1000));
        m_server->setReply("GET", kPath, FakeReply::raw(200, body(1000), "application/zip"));

        download();

        QCOMPARE(m_env->statuses.last(), matches ? PcUpdateStatus::Ready : PcUpdateStatus::Failed);
        QCOMPARE(QFile::exists(AppUpdateService::archivePath()), matches);
        QCOMPARE(QFile::exists(AppUpdateService::markerPath()), matches);
        if (!matches)
            QCOMPARE(m_env->service().lastError()->userMessage(), QStringLiteral("下载失败：更新文件校验失败，已删除"));
    }

    void failuresSayWhatWentWrong_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("archiveKept");
        QTest::newRow("404") << FakeReply::raw(404, "nope") << "服务器返回错误 (404)" << true;
        QTest::newRow("503") << FakeReply::raw(503, "busy") << "下载失败：" << true;
        QTest::newRow("timeout") << FakeReply::raw(200, body(10)).withDelay(3000) << "网络连接超时，请检查网络后重试"
                                 << false;
    }

    void failuresSayWhatWentWrong()
    {
        QFETCH(FakeReply, reply);
        QFETCH(QString, message);
        QFETCH(bool, archiveKept);
        m_env->setLimits(std::chrono::milliseconds(500), std::chrono::milliseconds(500));
        UpdateTestEnv::writeArchive(body(10));
        m_server->setReply("HEAD", kPath, headReply(1000));
        m_server->setReply("GET", kPath, reply);

        download();

        QCOMPARE(m_env->statuses.last(), PcUpdateStatus::Failed);
        QVERIFY(m_env->service().lastError()->userMessage().startsWith(message));
        QCOMPARE(QFile::exists(AppUpdateService::archivePath()), archiveKept);
    }

    void connectionAndCertificateFailures_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("refused") << "refused" << "网络连接失败，请检查网络后重试";
        QTest::newRow("untrusted certificate") << "ssl" << "SSL 证书验证失败，请检查系统时间或网络代理设置";
        QTest::newRow("plain http elsewhere") << "http" << "下载失败：下载地址必须是 https 地址";
    }

    void connectionAndCertificateFailures()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        QString url;
        FakeJournalServer https(FakeJournalServer::Scheme::Https);
        if (kind == QLatin1String("refused")) {
            QTcpServer closed;
            QVERIFY(closed.listen(QHostAddress::LocalHost));
            url = QStringLiteral("http://127.0.0.1:%1/x.zip").arg(closed.serverPort());
        } else if (kind == QLatin1String("ssl")) {
            AppConfig::setCurrent(AppConfig::defaults());
            QVERIFY(https.listen());
            https.setReply("GET", kPath, FakeReply::raw(200, body(10)));
            url = https.url(kPath).toString();
        } else {
            url = QStringLiteral("http://updates.example.com/x.zip");
        }

        AppUpdateService::instance().downloadUpdateInBackground(url);

        QTRY_VERIFY_WITH_TIMEOUT(!m_env->service().isDownloading(), 15000);
        QCOMPARE(m_env->statuses.last(), PcUpdateStatus::Failed);
        QCOMPARE(m_env->service().lastError()->userMessage(), message);
    }

    void anHttpsDownloadFromATrustedServer()
    {
        TrustedServer trusted;
        QVERIFY(trusted.start());
        trusted.server.setReply("HEAD", kPath, headReply(100));
        trusted.server.setReply("GET", kPath, FakeReply::raw(200, body(100)));

        AppUpdateService::instance().downloadUpdateInBackground(trusted.server.url(kPath).toString());

        QTRY_VERIFY(!m_env->service().isDownloading());
        QCOMPARE(m_env->statuses.last(), PcUpdateStatus::Ready);
        QCOMPARE(UpdateTestEnv::archive(), body(100));
    }

    void aCancelledDownloadKeepsItsPartialArchive()
    {
        UpdateTestEnv::writeArchive(body(1000).left(300));
        m_server->setReply("HEAD", kPath, headReply(1000));
        m_server->setReply("GET", kPath, FakeReply::raw(206, body(700)).withDelay(4000));

        AppUpdateService::instance().downloadUpdateInBackground(url());
        QTRY_VERIFY(!m_server->requestsTo("GET", kPath).isEmpty());
        // A second start while one runs is ignored.
        AppUpdateService::instance().downloadUpdateInBackground(url());
        m_env->service().cancelDownload();

        QVERIFY(!m_env->service().isDownloading());
        QCOMPARE(m_env->statuses, (QList{PcUpdateStatus::Downloading, PcUpdateStatus::Idle}));
        QCOMPARE(UpdateTestEnv::archive(), body(300));
        QVERIFY(!m_env->service().lastError());

        await(m_env->service().cleanupPartialDownload());
        QVERIFY(!QFile::exists(AppUpdateService::archivePath()));
    }

    void sizesAreWritten_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("512") << qint64(512) << "512 B";
        QTest::newRow("1023") << qint64(1023) << "1023 B";
        QTest::newRow("1536") << qint64(1536) << "1.5 KB";
        QTest::newRow("1048576") << qint64(1048576) << "1.0 MB";
        QTest::newRow("3 GiB") << qint64(3) * 1024 * 1024 * 1024 << "3.0 GB";
    }

    void sizesAreWritten()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(AppUpdateService::formatSize(bytes), text);
    }

private:
    QString url() const { return m_server->url(kPath).toString(); }

    void download()
    {
        AppUpdateService::instance().downloadUpdateInBackground(url());
        QTRY_VERIFY_WITH_TIMEOUT(!m_env->service().isDownloading(), 15000);
    }

    std::unique_ptr<UpdateTestEnv> m_env;
    std::unique_ptr<FakeJournalServer> m_server;
};

VORNIC_TEST_MAIN(TestAppUpdateService)
#include "tst_app_update_service.moc"
