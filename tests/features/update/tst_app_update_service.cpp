/*
 * Runs AppUpdateService downloads against loopback servers and checks what they leave behind. A
 * test sets the HEAD and GET replies, sometimes puts a local archive on disk first, starts the
 * download and waits until isDownloading turns false. It then compares the statuses, texts and
 * fractions that UpdateTestEnv recorded with the archive and the ready marker on disk. Most
 * replies are built around one archive of 1000 bytes, so offsets such as 300 or 900 are cuts into
 * it.
 */
#include "support/fake_journal_server.h"
#include "support/streaming_server.h"
#include "support/test_main.h"
#include "support/trusted_server.h"
#include "update_test_env.h"

#include <QFileInfo>
#include <QTcpServer>
#include <QTest>

namespace {

const QString kPath = QStringLiteral("/download/vornic_update.zip");

// The tests count on this being 1000 bytes long: headReply(1000) announces it and the ranges end
// at byte 999.
QByteArray archive()
{
    return UpdateTestEnv::updateArchive();
}

// Bytes that are no archive.
QByteArray body(int size)
{
    // The alphabet over and over, so body(10) is "abcdefghij". It can have any wanted length but
    // never passes as a zip.
    QByteArray bytes;
    bytes.reserve(size);
    for (int i = 0; i < size; ++i)
        bytes.append(char('a' + i % 26));
    return bytes;
}

// The body is there to give the reply its length. An empty etag leaves the header out, which
// stands for a server without a validator; the inner quotes belong to the ETag syntax.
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
        // Plain http is accepted here because the server is on the loopback address. The "plain
        // http elsewhere" row shows the refusal for another host.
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
        m_server->setReply("GET", kPath, FakeReply::raw(200, archive(), "application/zip"));

        download();

        // The whole list is compared, so a repeated or additional status would fail too.
        QCOMPARE(m_env->statuses, (QList{PcUpdateStatus::Downloading, PcUpdateStatus::Ready}));
        QCOMPARE(UpdateTestEnv::archive(), archive());
        QCOMPARE(m_env->texts.last(), QStringLiteral("更新已就绪"));
        QVERIFY(m_env->texts.contains(QStringLiteral("1000 B / 1000 B")));
        QCOMPARE(m_env->readyHooks, 1);
        QVERIFY(m_env->service().isUpdateReady());
        // The marker holds the time as ISO text with milliseconds, not just an empty file.
        QFile marker(AppUpdateService::markerPath());
        QVERIFY(marker.open(QIODevice::ReadOnly));
        QVERIFY(QDateTime::fromString(QString::fromLatin1(marker.readAll()), Qt::ISODateWithMs).isValid());
        // The archive sits in a folder only this user may enter.
        const QFileDevice::Permissions folder = QFile::permissions(QFileInfo(AppUpdateService::archivePath()).path());
        QVERIFY(folder.testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        // Any single bit for group or others makes the masked value non-zero and fails the test.
        QVERIFY(!(folder & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                            | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther)));
        // Nothing was on disk, so there was nothing to resume and no range to ask for.
        QVERIFY(!m_server->requestsTo("GET", kPath).first().header("Range").size());
    }

    void aCompleteArchiveOnDiskSkipsTheDownload()
    {
        // The file has the 1000 bytes that HEAD announces. No GET reply is set, and the last check
        // proves that none was asked for.
        UpdateTestEnv::writeArchive(archive());
        m_server->setReply("HEAD", kPath, headReply(1000));

        download();

        QCOMPARE(m_env->statuses.last(), PcUpdateStatus::Ready);
        QVERIFY(m_env->texts.contains(QStringLiteral("文件已完整，跳过下载...")));
        QCOMPARE(m_env->texts.last(), QStringLiteral("更新已就绪"));
        QVERIFY(m_server->requestsTo("GET", kPath).isEmpty());
    }

    void aPartialArchiveIsResumedWithItsValidator()
    {
        // With 300 of 1000 bytes on disk the service asks for "bytes=300-", and the server sends
        // the remaining 700, numbered 300 to 999 because both ends of a range are inclusive.
        UpdateTestEnv::writeArchive(archive().left(300));
        m_server->setReply("HEAD", kPath, headReply(1000));
        m_server->setReply("GET", kPath,
                           FakeReply::raw(206, archive().mid(300), "application/zip")
                               .withHeader("Content-Range", "bytes 300-999/1000"));

        download();

        const RecordedRequest get = m_server->requestsTo("GET", kPath).first();
        QCOMPARE(get.header("Range"), QByteArray("bytes=300-"));
        // The ETag from HEAD goes along as If-Range, so a server whose file has changed answers
        // with the whole new file and not with a piece that does not fit.
        QCOMPARE(get.header("If-Range"), QByteArray("\"v1\""));
        QCOMPARE(m_env->statuses.last(), PcUpdateStatus::Ready);
        QCOMPARE(UpdateTestEnv::archive(), archive());
        // Progress counts the bytes already on disk: 300 of 1000 is 0.3, and the first new bytes
        // push it above that.
        QVERIFY(m_env->fractions.first() > 0.3);
        QCOMPARE(m_env->fractions.last(), 1.0);
    }

    void aServerThatSendsTheWholeFileRestartsIt_data()
    {
        QTest::addColumn<QByteArray>("local");
        QTest::addColumn<QByteArray>("etag");
        QTest::addColumn<bool>("ranged");
        // The range is asked for, but the answer is a 200 with everything, so the 300 local bytes
        // must be overwritten and not extended.
        QTest::newRow("range ignored") << archive().left(300) << QByteArray("\"v1\"") << true;
        // Without an ETag nothing ties the local bytes to the server's file, so no range is sent.
        QTest::newRow("no validator") << QByteArray("zzz") << QByteArray() << false;
        // 1500 local bytes against an announced 1000 cannot be the beginning of this file, so it
        // is fetched from the start.
        QTest::newRow("local file larger") << body(1500) << QByteArray("\"v1\"") << false;
    }

    void aServerThatSendsTheWholeFileRestartsIt()
    {
        QFETCH(QByteArray, local);
        QFETCH(QByteArray, etag);
        QFETCH(bool, ranged);
        UpdateTestEnv::writeArchive(local);
        m_server->setReply("HEAD", kPath, headReply(1000, etag));
        m_server->setReply("GET", kPath, FakeReply::raw(200, archive(), "application/zip"));

        download();

        // In the ranged case the header must be there, in the two others it must be missing.
        QCOMPARE(m_server->requestsTo("GET", kPath).first().header("Range").isEmpty(), !ranged);
        QCOMPARE(m_env->statuses.last(), PcUpdateStatus::Ready);
        QCOMPARE(UpdateTestEnv::archive(), archive());
    }

    // The reply promises 1000 bytes and closes after 400. The short file must be removed, unlike
    // after a cancellation, where the partial archive stays for a later resume.
    void anEarlyCloseIsNeverReady()
    {
        m_server->setReply("HEAD", kPath, headReply(1000));
        m_server->setReply("GET", kPath,
                           FakeReply::raw(200, archive().left(400), "application/zip")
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
        // The download itself is the same in both rows. Only the published hash differs, so a
        // failure can come from nothing but the comparison.
        UpdateTestEnv::publishChecksumOf(matches ? archive() : body(999));
        m_server->setReply("HEAD", kPath, headReply(1000));
        m_server->setReply("GET", kPath, FakeReply::raw(200, archive(), "application/zip"));

        download();

        QCOMPARE(m_env->statuses.last(), matches ? PcUpdateStatus::Ready : PcUpdateStatus::Failed);
        // A mismatch deletes the archive too, so the wrong bytes cannot be taken for a partial
        // download next time.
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
        QTest::addColumn<bool>("shortLimits");
        // An HTTP error says nothing about the bytes on disk, so the local file survives it; the
        // timeout row expects it to be gone.
        QTest::newRow("404") << FakeReply::raw(404, "nope") << "服务器返回错误 (404)" << true << false;
        QTest::newRow("503") << FakeReply::raw(503, "busy") << "下载失败：" << true << false;
        // The answer never comes: only the limits of half a second end the download.
        QTest::newRow("timeout") << FakeReply::raw(200, body(10)).heldBack()
                                 << "网络连接超时，请检查网络后重试"
                                 << false << true;
    }

    void failuresSayWhatWentWrong()
    {
        QFETCH(FakeReply, reply);
        QFETCH(QString, message);
        QFETCH(bool, archiveKept);
        QFETCH(bool, shortLimits);
        // Only the case of a limit has short ones: a busy machine could make any other answer late for them.
        if (shortLimits)
            m_env->setLimits(std::chrono::milliseconds(500), std::chrono::milliseconds(500));
        // Ten bytes are fewer than the announced 1000, so the service still has to send its GET,
        // and the file shows afterwards whether it was kept.
        UpdateTestEnv::writeArchive(body(10));
        m_server->setReply("HEAD", kPath, headReply(1000));
        m_server->setReply("GET", kPath, reply);

        download();

        QCOMPARE(m_env->statuses.last(), PcUpdateStatus::Failed);
        // Compared by its beginning, because the 503 row gives only the prefix of its message.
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
        // Declared outside the branches so that it still runs while the download does. It listens
        // only in the "ssl" case.
        FakeJournalServer https(FakeJournalServer::Scheme::Https);
        if (kind == QLatin1String("refused")) {
            // Listening briefly yields a port that was free. The server is destroyed at the end of
            // this block, before the download starts, so connecting to that port is refused.
            QTcpServer closed;
            QVERIFY(closed.listen(QHostAddress::LocalHost));
            url = QStringLiteral("http://127.0.0.1:%1/x.zip").arg(closed.serverPort());
        } else if (kind == QLatin1String("ssl")) {
            // Back to the defaults, which were not given the test CA, so the server's certificate
            // cannot be verified.
            AppConfig::setCurrent(AppConfig::defaults());
            QVERIFY(https.listen());
            https.setReply("GET", kPath, FakeReply::raw(200, body(10)));
            url = https.url(kPath).toString();
        } else {
            // Refused because of the address itself: not https and not loopback.
            url = QStringLiteral("http://updates.example.com/x.zip");
        }

        AppUpdateService::instance().downloadUpdateInBackground(url);

        QTRY_VERIFY(!m_env->service().isDownloading());
        QCOMPARE(m_env->statuses.last(), PcUpdateStatus::Failed);
        QCOMPARE(m_env->service().lastError()->userMessage(), message);
    }

    // The counterpart of the "untrusted certificate" row: the same path over https, with a server
    // set up to be trusted, goes through to Ready.
    void anHttpsDownloadFromATrustedServer()
    {
        TrustedServer trusted;
        QVERIFY(trusted.start());
        trusted.server.setReply("HEAD", kPath, headReply(1000));
        trusted.server.setReply("GET", kPath, FakeReply::raw(200, archive()));

        AppUpdateService::instance().downloadUpdateInBackground(trusted.server.url(kPath).toString());

        QTRY_VERIFY(!m_env->service().isDownloading());
        QCOMPARE(m_env->statuses.last(), PcUpdateStatus::Ready);
        QCOMPARE(UpdateTestEnv::archive(), archive());
    }

    void aCancelledDownloadKeepsItsPartialArchive()
    {
        UpdateTestEnv::writeArchive(archive().left(300));
        m_server->setReply("HEAD", kPath, headReply(1000));
        // Held back, so the transfer is certain to be running when it is cancelled.
        m_server->setReply("GET", kPath, FakeReply::raw(206, body(700)).heldBack());

        AppUpdateService::instance().downloadUpdateInBackground(url());
        // Waits for the GET to arrive. A cancellation before that would test only the HEAD stage.
        QTRY_VERIFY(!m_server->requestsTo("GET", kPath).isEmpty());
        // A second start while one runs is ignored.
        AppUpdateService::instance().downloadUpdateInBackground(url());
        m_env->service().cancelDownload();

        // Checked without waiting: cancelDownload has ended the download by the time it returns.
        QVERIFY(!m_env->service().isDownloading());
        // One Downloading shows that the second start added nothing, and Idle, not Failed, that a
        // cancellation is no error.
        QCOMPARE(m_env->statuses, (QList{PcUpdateStatus::Downloading, PcUpdateStatus::Idle}));
        QCOMPARE(UpdateTestEnv::archive(), archive().left(300));
        QVERIFY(!m_env->service().lastError());

        // Removing the partial file is a step of its own, since cancelling leaves it for a resume.
        await(m_env->service().cleanupPartialDownload());
        QVERIFY(!QFile::exists(AppUpdateService::archivePath()));
    }

    // The local file holds the archive's first 300 bytes; the server answers the range with bytes that do
    // not continue it.
    void aRangeThatDoesNotContinueTheFileIsNeverAppended_data()
    {
        QTest::addColumn<FakeReply>("ranged");
        // The number of GET requests expected: 2 when the ranged answer is rejected and the whole
        // file is asked for, 1 when the first answer is used.
        QTest::addColumn<int>("gets");
        QTest::addColumn<bool>("ready");
        // A later offset than the file's end: the whole file again, from its first byte.
        QTest::newRow("claims a later offset")
            << FakeReply::raw(206, archive().mid(500)).withHeader("Content-Range", "bytes 500-999/1000") << 2
            << true;
        // The whole file after all: written from the start, not after the 300 bytes.
        QTest::newRow("starts at the first byte")
            << FakeReply::raw(206, archive()).withHeader("Content-Range", "bytes 0-999/1000") << 1 << true;
        // The offset fits, but the total of 1300 contradicts the 1000 from HEAD, so this is a
        // different file and the 300 local bytes are worthless.
        QTest::newRow("range of another length")
            << FakeReply::raw(206, archive().mid(300)).withHeader("Content-Range", "bytes 300-1299/1300") << 2
            << true;
        // The header claims byte 300 on, the bytes start at 0: only the checksum can tell.
        QTest::newRow("bytes from the start under a later claim")
            << FakeReply::raw(206, archive().left(700)).withHeader("Content-Range", "bytes 300-999/1000") << 1
            << false;
    }

    void aRangeThatDoesNotContinueTheFileIsNeverAppended()
    {
        QFETCH(FakeReply, ranged);
        QFETCH(int, gets);
        QFETCH(bool, ready);
        UpdateTestEnv::writeArchive(archive().left(300));
        m_server->setReply("HEAD", kPath, headReply(1000));
        // The queued reply serves the first GET; the standing one below answers a second GET, if
        // there is one.
        m_server->enqueueReply("GET", kPath, ranged);
        m_server->setReply("GET", kPath, FakeReply::raw(200, archive()));

        download();

        const QList<RecordedRequest> requests = m_server->requestsTo("GET", kPath);
        QCOMPARE(requests.size(), gets);
        QCOMPARE(requests.first().header("Range"), QByteArray("bytes=300-"));
        // The second request must ask for the whole file. With a single request, last and first
        // are the same and carry the range.
        QVERIFY(requests.last().header("Range").isEmpty() || gets == 1);
        // In the row that fails, 300 local bytes and 700 received ones add up to the expected
        // 1000. The length is right and the hash alone gives the wrong content away.
        QCOMPARE(m_env->statuses.last(), ready ? PcUpdateStatus::Ready : PcUpdateStatus::Failed);
        QCOMPARE(UpdateTestEnv::archive(), ready ? archive() : QByteArray());
        QCOMPARE(QFile::exists(AppUpdateService::markerPath()), ready);
        if (!ready)
            QCOMPARE(m_env->service().lastError()->userMessage(),
                     QStringLiteral("下载失败：更新文件校验失败，已删除"));
    }

    // What a hostile host streams is never written past what is known, or past the cap when nothing is.
    void aStreamNeverRunsPastItsLimit_data()
    {
        QTest::addColumn<StreamingServer::Answer>("head");
        QTest::addColumn<qint64>("cap");
        // The most bytes the file may ever hold on disk: the announced length when there is one,
        // otherwise the cap.
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<QString>("message");
        // The archive's own bytes come first, then a megabyte more than HEAD announced.
        QTest::newRow("past the length HEAD gave")
            << StreamingServer::Answer{200, {{"Content-Length", "1000"}, {"ETag", "\"v1\""}}, {}, 0, false}
            << AppUpdateService::defaultEnvironment().maxDownloadBytes << qint64(1000)
            << "下载失败：服务器发送的数据多于文件的长度，已删除";
        // HEAD answers 405 and so gives no length. That leaves the cap of 65536 bytes, which the
        // message shows as 64.0 KB.
        QTest::newRow("no length anywhere")
            << StreamingServer::Answer{405, {}, {}, 0, false} << qint64(64 * 1024) << qint64(64 * 1024)
            << "下载失败：更新文件超过 64.0 KB 的上限，已删除";
    }

    void aStreamNeverRunsPastItsLimit()
    {
        QFETCH(StreamingServer::Answer, head);
        QFETCH(qint64, cap);
        QFETCH(qint64, limit);
        QFETCH(QString, message);
        m_env->setMaxDownload(cap);
        StreamingServer host;
        QVERIFY(host.listen());
        host.setAnswer("HEAD", head);
        // No Content-Length is given for this answer, so the service can rely on HEAD or on the
        // cap, not on the GET.
        host.setAnswer("GET", {200, {}, archive(), 4 * 1024 * 1024, false});
        qint64 largest = 0;
        // The file is deleted in the end, which would hide an overrun. Its size is therefore
        // sampled whenever the host reports sent data; a missing file counts as 0.
        connect(&host, &StreamingServer::bodySent, this, [&largest] {
            largest = std::max(largest, QFileInfo(AppUpdateService::archivePath()).size());
        });

        AppUpdateService::instance().downloadUpdateInBackground(host.url(kPath).toString());
        QTRY_VERIFY(!m_env->service().isDownloading());

        QCOMPARE(m_env->statuses.last(), PcUpdateStatus::Failed);
        QCOMPARE(m_env->service().lastError()->userMessage(), message);
        QVERIFY2(largest <= limit, qPrintable(QString::number(largest)));
        QVERIFY(!QFile::exists(AppUpdateService::archivePath()));
        QVERIFY(!QFile::exists(AppUpdateService::markerPath()));
    }

    // Ready means whole: the length that is known, a zip whose central directory reads, and the
    // published checksum, here always the checksum of exactly the bytes served.
    void onlyAWholeArchiveIsReady_data()
    {
        QTest::addColumn<QByteArray>("served");
        QTest::addColumn<FakeReply>("head");
        QTest::addColumn<QString>("message");
        // With HEAD refused there is no length to compare, so the zip check has to catch this.
        QTest::newRow("no zip") << body(1000) << FakeReply::raw(405)
                                << "下载失败：更新文件不是完整的压缩包，已删除";
        // A zip keeps its central directory at the end, so the first 900 of 1000 bytes have lost
        // it.
        QTest::newRow("zip cut short")
            << archive().left(900) << FakeReply::raw(405) << "下载失败：更新文件不是完整的压缩包，已删除";
        // The same 900 bytes, but now HEAD has announced 1000, and the message is about the length
        // and not about the zip.
        QTest::newRow("length other than HEAD's")
            << archive().left(900) << headReply(1000) << "下载失败：服务器返回的文件长度前后不一致，已删除";
    }

    void onlyAWholeArchiveIsReady()
    {
        QFETCH(QByteArray, served);
        QFETCH(FakeReply, head);
        QFETCH(QString, message);
        // The hash always fits the served bytes, so it cannot be what fails here.
        UpdateTestEnv::publishChecksumOf(served);
        m_server->setReply("HEAD", kPath, head);
        m_server->setReply("GET", kPath, FakeReply::raw(200, served));

        download();

        QCOMPARE(m_env->statuses.last(), PcUpdateStatus::Failed);
        QCOMPARE(m_env->service().lastError()->userMessage(), message);
        QVERIFY(!QFile::exists(AppUpdateService::archivePath()));
        QVERIFY(!QFile::exists(AppUpdateService::markerPath()));
        QCOMPARE(m_env->readyHooks, 0);
    }

    void withoutAPublishedChecksumNothingIsDownloaded()
    {
        // An empty configuration takes the checksum away. The replies below would otherwise lead
        // to a good download.
        UpdateTestEnv::useConfig({});
        m_server->setReply("HEAD", kPath, headReply(1000));
        m_server->setReply("GET", kPath, FakeReply::raw(200, archive()));

        download();

        QCOMPARE(m_env->statuses.last(), PcUpdateStatus::Failed);
        QCOMPARE(m_env->service().lastError()->userMessage(),
                 QStringLiteral("下载失败：服务器没有公布更新文件的校验值，无法校验，不会安装"));
        // Not even a HEAD is sent: the refusal comes before any network access.
        QVERIFY(m_server->requests().isEmpty());
        QVERIFY(!QFile::exists(AppUpdateService::markerPath()));
    }

    void sizesAreWritten_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("512") << qint64(512) << "512 B";
        // The last value still written in bytes; from 1024 on the unit changes, as 1536 / 1024 =
        // 1.5 shows.
        QTest::newRow("1023") << qint64(1023) << "1023 B";
        QTest::newRow("1536") << qint64(1536) << "1.5 KB";
        QTest::newRow("1048576") << qint64(1048576) << "1.0 MB";
        // The cast comes first because the product, 3221225472, does not fit a 32-bit int.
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

    // For tests that use m_server's address; those with another host start the service themselves.
    // Waiting for the end of isDownloading, and not for a status, works for success and failure
    // alike.
    void download()
    {
        AppUpdateService::instance().downloadUpdateInBackground(url());
        QTRY_VERIFY(!m_env->service().isDownloading());
    }

    std::unique_ptr<UpdateTestEnv> m_env;
    std::unique_ptr<FakeJournalServer> m_server;
};

VORNIC_TEST_MAIN(TestAppUpdateService)
#include "tst_app_update_service.moc"
