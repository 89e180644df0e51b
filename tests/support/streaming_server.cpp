/*
 * Serves canned HTTP answers on a loopback port and makes up long bodies chunk by chunk. A new
 * connection waits in m_pending until its request is complete, then moves to m_streams, where
 * writeMore() sends the body. From there the socket's bytesWritten signal calls writeMore() again,
 * so the client's reading sets the pace. This needs a running event loop.
 */
#include "support/streaming_server.h"

#include "support/http_request_parser.h"

#include <QTcpServer>
#include <QTcpSocket>

namespace {

constexpr qint64 kStreamChunk = 64 * 1024;
// More is written only when the client has taken what was written before.
constexpr qint64 kStreamBacklog = 2 * kStreamChunk;

} // namespace

StreamingServer::StreamingServer(QObject *parent) : QObject(parent), m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::pendingConnectionAvailable, this, &StreamingServer::accept);
}

StreamingServer::~StreamingServer() = default;

bool StreamingServer::listen()
{
    // Port 0 lets the system pick a free port, which url() reads back, so listen() has to succeed
    // before url() is of use.
    return m_server->listen(QHostAddress::LocalHost, 0);
}

QUrl StreamingServer::url(const QString &path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server->serverPort()).arg(path));
}

void StreamingServer::setAnswer(const QString &method, const Answer &answer)
{
    m_answers.insert(method, answer);
}

void StreamingServer::accept()
{
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        socket->setParent(this);
        m_pending.insert(socket, {});
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readRequest(socket); });
        connect(socket, &QTcpSocket::bytesWritten, this, [this, socket] { writeMore(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_pending.remove(socket);
            m_streams.remove(socket);
            // The socket may still be emitting a signal here, so it is deleted only once control
            // is back in the event loop.
            socket->deleteLater();
        });
    }
}

// One request per connection: the answer closes it at its end, or keeps it open and silent.
void StreamingServer::readRequest(QTcpSocket *socket)
{
    if (!m_pending.contains(socket))
        return;
    // A request may arrive in pieces: the buffer keeps them all and a fresh parser reads it from
    // the start each time.
    HttpRequestParser parser;
    QByteArray &buffer = m_pending[socket];
    buffer += socket->readAll();
    parser.append(buffer);
    RecordedRequest request;
    if (parser.next(request) != HttpRequestParser::Result::Complete)
        return;
    m_pending.remove(socket);
    m_requests.append(request);
    // A method without an answer gets a 404 with no body.
    const Answer answer = m_answers.value(request.method, Answer{404, {}, {}, 0, false});
    QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.status) + " Answer\r\n";
    for (const auto &[name, value] : answer.headers)
        head += name + ": " + value + "\r\n";
    head += "Connection: close\r\n";
    socket->write(head + "\r\n");
    if (request.method == QLatin1String("HEAD")) {
        socket->disconnectFromHost();
        return;
    }
    m_streams.insert(socket, Stream{answer, 0});
    writeMore(socket);
}

void StreamingServer::writeMore(QTcpSocket *socket)
{
    if (!m_streams.contains(socket) || socket->bytesToWrite() > kStreamBacklog)
        return;
    Stream &stream = m_streams[socket];
    const qint64 left = stream.answer.length - stream.written;
    if (left <= 0) {
        if (!stream.answer.holdOpen)
            socket->disconnectFromHost();
        m_streams.remove(socket);
        return;
    }
    QByteArray chunk = stream.answer.start.mid(stream.written, kStreamChunk);
    // With a 10-byte start and a length of 100000, the first chunk is 10 bytes of start and 65526
    // of filler, the second 34464 of filler. The call after that finds nothing left and ends the
    // stream.
    chunk.append(QByteArray(qMin(kStreamChunk - chunk.size(), left - chunk.size()), 'x'));
    stream.written += chunk.size();
    m_sent += chunk.size();
    socket->write(chunk);
    emit bodySent(m_sent);
}
