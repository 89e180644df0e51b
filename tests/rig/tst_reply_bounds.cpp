// The bounds on a journal reply are at least four times the largest real replies, in bytes, items and
// objects, as the demo server gives them for a long journal: 3,000 positions, 2,000 notes and 10,000
// trades.
#include "core/network/reply_size_limit.h"
#include "support/test_main.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <memory>

class TestReplyBounds : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // With port 0 the address is not known beforehand, so it is taken from the first line the
        // server prints.
        m_process.start(QStringLiteral(VORNIC_DEMO_SERVER_PATH),
                        {"--port", "0", "--positions", "3000", "--notes", "2000", "--trades", "10000"});
        QVERIFY2(m_process.waitForStarted(10000), qPrintable(m_process.errorString()));
        QTRY_VERIFY(m_process.canReadLine());
        const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
        QVERIFY2(line.startsWith("DEMO_ORIGIN="), qPrintable(line));
        m_origin = line.mid(QStringLiteral("DEMO_ORIGIN=").size());
        // The first request goes out while m_token is still empty and thus carries no
        // Authorization header; the token it brings back goes with every later one.
        const QByteArray signedIn = send("POST", "/user/login", "{\"account\":\"13800000000\",\"password\":\"demo1234\"}");
        m_token = QJsonDocument::fromJson(signedIn).object().value("data").toString();
        QVERIFY(!m_token.isEmpty());
    }

    void cleanupTestCase()
    {
        // Waits for the server to end, so that no running process is left for the QProcess
        // destructor to kill.
        m_process.terminate();
        m_process.waitForFinished(10000);
    }

    void theBoundsAreFourTimesTheLargestRealReplies_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        // The number of entries the reply's data array must hold.
        QTest::addColumn<int>("listed");
        QTest::newRow("3,000 positions") << QByteArray("POST") << "/dashboard/positions?accountId=1"
                                         << QByteArray("{\"accountId\":1}") << 3000;
        QTest::newRow("2,000 notes") << QByteArray("GET") << "/enlightenment/diary/list" << QByteArray() << 2000;
        QTest::newRow("10,000 trades of the trade list")
            << QByteArray("GET") << "/stock/trade/list?accountId=1&page=1&pageSize=10000" << QByteArray() << 10000;
        QTest::newRow("10,000 trades of the adjustments") << QByteArray("POST") << "/dashboard/adjustments?accountId=1"
                                                          << QByteArray("{\"accountId\":1}") << 10000;
    }

    void theBoundsAreFourTimesTheLargestRealReplies()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(int, listed);
        const QByteArray reply = send(method, path, body);
        // The count is checked before the bounds: an error reply without a data array gives 0
        // instead of 3000, and would otherwise pass as a very small reply.
        QCOMPARE(QJsonDocument::fromJson(reply).object().value("data").toArray().size(), listed);

        // A reply of 1,000,000 bytes, for example, needs a limit of at least 4,000,000. The
        // message on failure is the real size.
        QVERIFY2(4 * reply.size() <= ReplySizeLimit::maxBytes, qPrintable(QString::number(reply.size())));
        // The call answers only yes or no, so the bounds are divided by four here instead of the
        // counts being multiplied.
        QVERIFY(!ReplySizeLimit::holdsMoreThan(reply, ReplySizeLimit::maxItems / 4, ReplySizeLimit::maxObjects / 4));
    }

private:
    // Sends one request and blocks until its reply has finished, running the event loop meanwhile.
    // After an error or 30 seconds it returns whatever body has arrived, perhaps none; callers
    // notice by the missing token or the wrong count.
    QByteArray send(const QByteArray &method, const QString &path, const QByteArray &body)
    {
        QNetworkRequest request(QUrl(m_origin + "/api-trade" + path));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        if (!m_token.isEmpty())
            request.setRawHeader("Authorization", "Bearer " + m_token.toLatin1());
        std::unique_ptr<QNetworkReply> reply(m_manager.sendCustomRequest(request, method, body));
        // A reply already finished emits no second signal, and waiting for one would take the full
        // 30 seconds.
        if (!reply->isFinished())
            QSignalSpy(reply.get(), &QNetworkReply::finished).wait(30000);
        return reply->readAll();
    }

    QProcess m_process;
    QString m_origin;
    // Empty until initTestCase has signed in; send reads it to decide on the Authorization header.
    QString m_token;
    QNetworkAccessManager m_manager;
};

VORNIC_TEST_GUILESS_MAIN(TestReplyBounds)
#include "tst_reply_bounds.moc"
