/*
 * Serves one client socket, one request at a time. Arriving bytes go into the parser,
 * processNext() takes out a complete request, dispatch() gets the reply, and answer() writes it at
 * once, after a delay or on release. m_busy stays set from dispatch() to finishExchange(), so
 * later requests wait in the parser and answers keep the order of the requests. finishExchange()
 * then closes the connection or looks for the next request.
 */
#include "support/http_connection.h"

#include <QHash>
#include <QTcpSocket>
#include <QTimer>

#include <memory>
#include <utility>

namespace {

QByteArray reasonPhrase(int status)
{
    static const QHash<int, QByteArray> phrases = {
        {200, "OK"},
        {201, "Created"},
        {204, "No Content"},
        {301, "Moved Permanently"},
        {302, "Found"},
        {303, "See Other"},
        {304, "Not Modified"},
        {307, "Temporary Redirect"},
        {308, "Permanent Redirect"},
        {400, "Bad Request"},
        {401, "Unauthorized"},
        {403, "Forbidden"},
        {404, "Not Found"},
        {405, "Method Not Allowed"},
        {408, "Request Timeout"},
        {429, "Too Many Requests"},
        {500, "Internal Server Error"},
        {501, "Not Implemented"},
        {502, "Bad Gateway"},
        {503, "Service Unavailable"},
        {504, "Gateway Timeout"},
    };
    // A status outside the table still gets a valid line, such as "HTTP/1.1 418 Status".
    return phrases.value(status, "Status");
}

bool statusWithoutBody(int status)
{
    // These answers end with their headers; a client would take body bytes after them for the
    // start of the next answer.
    return (status >= 100 && status < 200) || status == 204 || status == 304;
}

bool clientWantsClose(const RecordedRequest &request)
{
    const auto connection = request.header("Connection").toLower();
    // HTTP/1.0 closes unless keep-alive is asked for; later versions stay open unless close is
    // asked for.
    if (request.httpVersion == "HTTP/1.0")
        return !connection.contains("keep-alive");
    return connection.contains("close");
}

} // namespace

HttpConnection::HttpConnection(QTcpSocket *socket, quint64 id, Dispatcher dispatcher, QObject *parent)
    : QObject(parent)
    , m_socket(socket)
    , m_id(id)
    , m_dispatcher(std::move(dispatcher))
{
    m_socket->setParent(this);
    connect(m_socket, &QTcpSocket::readyRead, this, &HttpConnection::readAvailable);
    connect(m_socket, &QTcpSocket::disconnected, this, [this] {
        emit closed(m_id);
        // Deferred, because this runs inside a signal of the socket, which is a child of this
        // object.
        deleteLater();
    });
    // Bytes may have arrived between the handshake and this constructor.
    QTimer::singleShot(0, this, &HttpConnection::readAvailable);
}

void HttpConnection::releaseHeld()
{
    // The member is emptied before the call: answering can go straight on to the next request,
    // whose own held answer must not be wiped afterwards.
    if (const std::function<void()> answerNow = std::exchange(m_heldAnswer, {}))
        answerNow();
}

void HttpConnection::readAvailable()
{
    m_parser.append(m_socket->readAll());
    processNext();
}

void HttpConnection::processNext()
{
    if (m_busy || !isOpen())
        return;
    RecordedRequest request;
    switch (m_parser.next(request)) {
    case HttpRequestParser::Result::NeedMore:
        return;
    case HttpRequestParser::Result::Malformed:
        refuse(400, "malformed request");
        return;
    case HttpRequestParser::Result::Unsupported:
        refuse(501, "chunked request bodies are not supported");
        return;
    case HttpRequestParser::Result::Complete:
        dispatch(std::move(request));
        return;
    }
}

void HttpConnection::dispatch(RecordedRequest request)
{
    // Set before the dispatcher runs, so bytes that arrive meanwhile are only buffered.
    m_busy = true;
    request.connectionId = m_id;
    m_current = request;
    const auto reply = m_dispatcher(request);
    const bool headRequest = request.method == QLatin1String("HEAD");
    const bool closeAfter
        = clientWantsClose(request) || reply.header("Connection").toLower().contains("close");
    // Checked before the delay, so a reply with both waits for its release and skips the timer.
    if (reply.held) {
        m_heldAnswer = [this, reply, headRequest, closeAfter] { answer(reply, headRequest, closeAfter); };
        emit holding();
        return;
    }
    if (reply.delayMs <= 0) {
        answer(reply, headRequest, closeAfter);
        return;
    }
    // With this object as context, the timer's call is dropped if the connection is deleted first.
    QTimer::singleShot(reply.delayMs, this,
                       [this, reply, headRequest, closeAfter] { answer(reply, headRequest, closeAfter); });
}

void HttpConnection::answer(const FakeReply &reply, bool headRequest, bool closeAfter)
{
    // The client may have left during a delay or hold; then nothing is written and answered() is
    // not emitted.
    if (!isOpen())
        return;
    if (reply.dropConnection) {
        // abort() may report the disconnection at once, but deleteLater() keeps this object alive
        // for the signal that follows.
        m_socket->abort();
        emit answered(m_current);
        return;
    }
    QByteArray out
        = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
    for (const auto &[name, value] : reply.headers)
        out += name + ": " + value + "\r\n";
    const bool noBody = statusWithoutBody(reply.status);
    // A length set by the test goes out as given, even if it differs from the body. A HEAD answer
    // still states the length of the body it leaves out.
    if (!reply.hasHeader("Content-Length") && !noBody)
        out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    if (!reply.hasHeader("Connection"))
        out += closeAfter ? "Connection: close\r\n" : "Connection: keep-alive\r\n";
    out += "\r\n";
    const bool withBody = !noBody && !headRequest;
    if (withBody && reply.trickleMs > 0) {
        m_socket->write(out);
        trickle(reply.body, reply.trickleMs, closeAfter);
        return;
    }
    if (withBody)
        out += reply.body;
    m_socket->write(out);
    finishExchange(closeAfter);
}

// One byte per tick; the exchange ends with the last byte, or with the connection.
void HttpConnection::trickle(const QByteArray &body, int msPerByte, bool closeAfter)
{
    auto *timer = new QTimer(this);
    // Shared, so the count lasts from tick to tick. A 3-byte body at 20 ms goes out at about 20,
    // 40 and 60 ms; the tick at 80 ms finds nothing left and ends the exchange.
    auto sent = std::make_shared<qsizetype>(0);
    connect(timer, &QTimer::timeout, this, [this, timer, body, sent, closeAfter] {
        if (!isOpen() || *sent >= body.size()) {
            timer->deleteLater();
            if (isOpen())
                finishExchange(closeAfter);
            return;
        }
        m_socket->write(body.mid((*sent)++, 1));
    });
    timer->start(msPerByte);
}

void HttpConnection::refuse(int status, const QByteArray &message)
{
    m_busy = true;
    // Closes afterwards, since the start of a further request can't be found reliably after input
    // the parser rejected.
    answer(FakeReply::raw(status, message + '\n', "text/plain; charset=utf-8"), false, true);
}

void HttpConnection::finishExchange(bool closeAfter)
{
    m_socket->flush();
    emit answered(m_current);
    m_busy = false;
    if (closeAfter) {
        // Unlike abort(), this lets bytes still waiting be written before the socket closes.
        m_socket->disconnectFromHost();
        return;
    }
    // The next request may already be buffered whole, and no further readyRead would announce it.
    processNext();
}

bool HttpConnection::isOpen() const
{
    return m_socket->state() == QAbstractSocket::ConnectedState;
}
