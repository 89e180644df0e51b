#include "core/network/http_transport.h"
#include "core/network/reply_size_limit.h"
#include "support/client_replies.h"
#include "support/streaming_server.h"
#include "support/test_main.h"

#include <QCoro/QCoroTask>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

using namespace std::chrono_literals;

namespace {

// A plain-HTTP peer on loopback that answers every request with the same body, one byte after the
// other `gap` apart, and optionally goes silent after `silentAfter` bytes.
class TricklingServer : public QObject
{
public:
    QByteArray body;
    std::chrono::milliseconds gap{50};
    qsizetype silentAfter = -1;

    bool listen()
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onRequest(socket); });
        });
        return m_server.listen(QHostAddress::LocalHost, 0);
    }

    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/data").arg(m_server.serverPort())); }

private:
    void onRequest(QTcpSocket *socket)
    {
        QByteArray &received = m_received[socket];
        received += socket->readAll();
        const qsizetype headerEnd = received.indexOf("\r\n\r\n");
        if (headerEnd < 0 || m_answered.contains(socket))
            return;
        const qsizetype length = headerLength(received.left(headerEnd));
        if (received.size() < headerEnd + 4 + length)
            return;
        m_answered.insert(socket);
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: "
                      + QByteArray::number(body.size()) + "\r\n\r\n");
        sendByte(socket, 0);
    }

    static qsizetype headerLength(const QByteArray &head)
    {
        for (const QByteArray &line : head.split('\n')) {
            if (line.toLower().startsWith("content-length:"))
                return line.mid(15).trimmed().toLongLong();
        }
        return 0;
    }

    void sendByte(QPointer<QTcpSocket> socket, qsizetype index)
    {
        if (!socket || index >= body.size() || index == silentAfter)
            return;
        socket->write(body.mid(index, 1));
        QTimer::singleShot(gap, this, [this, socket, index] { sendByte(socket, index + 1); });
    }

    QTcpServer m_server;
    QHash<QTcpSocket *, QByteArray> m_received;
    QSet<QTcpSocket *> m_answered;
};

TransportResult sendTo(const QUrl &url, const QByteArray &method, std::chrono::milliseconds connectLimit,
                       std::chrono::milliseconds receiveLimit,
                       std::optional<std::chrono::milliseconds> deadline = std::nullopt)
{
    QNetworkAccessManager manager;
    TransportRequest request;
    request.method = method;
    request.url = url;
    if (method == "POST") {
        request.body = QByteArray("{}");
        request.headers.append(TransportRequest::Header("Content-Type", "application/json"));
    }
    request.connectTimeout = connectLimit;
    request.receiveTimeout = receiveLimit;
    request.replyDeadline = deadline;
    return QCoro::waitFor(HttpTransport::send(manager, std::move(request)));
}

} // namespace

// The connect limit covers the connection only; the receive limit is the silence allowed between
// bytes. A reply that keeps coming may take far longer than either, whatever the method, up to the
// deadline of the whole exchange.
class TstHttpTransport : public QObject
{
    Q_OBJECT

private slots:
    void aReplyThatKeepsComingOutlastsBothLimits_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::newRow("GET") << QByteArray("GET");
        QTest::newRow("POST") << QByteArray("POST");
    }

    void aReplyThatKeepsComingOutlastsBothLimits()
    {
        QFETCH(QByteArray, method);
        // Given a reply of 250 bytes, one every 10 ms, that takes two and a half times each limit and more
        // to arrive: the bytes come a hundred times as often as the limit on silence allows, so that a
        // busy machine that holds the process now and then does not make a silence of them
        TricklingServer server;
        server.body = QByteArray(250, 'x');
        server.gap = 10ms;
        QVERIFY(server.listen());

        // When the request is sent with limits of a second
        const TransportResult result = sendTo(server.url(), method, 1000ms, 1000ms);

        // Then the whole reply arrives
        QVERIFY2(result.has_value(), qPrintable(result ? QString() : result.error().message));
        QCOMPARE(result->status, 200);
        QCOMPARE(result->body, server.body);
    }

    void silenceBetweenBytesEndsTheRequestAsAReceiveTimeout_data()
    {
        aReplyThatKeepsComingOutlastsBothLimits_data();
    }

    void silenceBetweenBytesEndsTheRequestAsAReceiveTimeout()
    {
        QFETCH(QByteArray, method);
        TricklingServer server;
        server.body = QByteArray(40, 'x');
        server.gap = 20ms;
        server.silentAfter = 5;
        QVERIFY(server.listen());

        // A connect limit no busy machine reaches: only the silence may end the request
        const TransportResult result = sendTo(server.url(), method, 60s, 300ms);

        QVERIFY(!result.has_value());
        QCOMPARE(int(result.error().kind), int(TransportError::Kind::ReceiveTimeout));
    }

    void aReplyThatKeepsComingEndsAtTheDeadline_data() { aReplyThatKeepsComingOutlastsBothLimits_data(); }

    // A server that sends a byte now and then keeps the limit on silence from ever running out; the
    // deadline ends the exchange all the same.
    void aReplyThatKeepsComingEndsAtTheDeadline()
    {
        QFETCH(QByteArray, method);
        // Given a reply of 400 bytes, one every 50 ms
        TricklingServer server;
        server.body = QByteArray(400, 'x');
        QVERIFY(server.listen());

        // When the whole reply may take 600 ms
        const TransportResult result = sendTo(server.url(), method, 2000ms, 2000ms, 600ms);

        // Then it ends as a receive time-out long before the last byte
        QVERIFY(!result.has_value());
        QCOMPARE(int(result.error().kind), int(TransportError::Kind::ReceiveTimeout));
    }

    void aReplyOverTheSizeLimitIsNotReadOn_data()
    {
        QTest::addColumn<bool>("declared");
        QTest::newRow("length declared") << true;
        QTest::newRow("length not declared") << false;
    }

    // Whether or not the server says how long its reply is, the transport stops reading soon after
    // the limit instead of taking in the whole reply before anyone looks at it. What the server could
    // write meanwhile is not looked at: a loopback connection's kernel buffers hold tens of megabytes,
    // and how much of them a busy machine fills is not the client's doing.
    void aReplyOverTheSizeLimitIsNotReadOn()
    {
        QFETCH(bool, declared);
        // Given a server whose reply is eight times the limit, sent as fast as it is read
        const qint64 length = 8 * ReplySizeLimit::maxBytes;
        StreamingServer server;
        QVERIFY(server.listen());
        StreamingServer::Answer answer{200, {{"Content-Type", "application/json"}}, "[", length, false};
        if (declared)
            answer.headers.append({"Content-Length", QByteArray::number(length)});
        server.setAnswer(QStringLiteral("GET"), answer);

        // When it is asked for, with limits of time no busy machine reaches: only the size may end the request
        const ClientReplies replies;
        const std::chrono::milliseconds unreached(TestWait::limitMs);
        const TransportResult result = sendTo(server.url(QStringLiteral("/data")), "GET", unreached, unreached);

        // Then the request ends as a reply too large, and the reply handed over at most the limit and
        // what its read buffer held when the limit was passed
        QVERIFY(!result.has_value());
        QCOMPARE(int(result.error().kind), int(TransportError::Kind::ReplyTooLarge));
        QCOMPARE(replies.requests(), QStringList{QStringLiteral("GET /data")});
        QVERIFY2(replies.mostDelivered() <= ReplySizeLimit::maxBytes + ReplySizeLimit::readBufferBytes,
                 qPrintable(QStringLiteral("%1 bytes read").arg(replies.mostDelivered())));
    }
};

VORNIC_TEST_GUILESS_MAIN(TstHttpTransport)
#include "tst_http_transport.moc"
