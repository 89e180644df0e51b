/*
 * Serves HTTP or HTTPS on loopback from tables of handlers and queued replies, and keeps the
 * requests received and answered. Each accepted socket gets an HttpConnection, which passes its
 * requests to answer(): that records the request, emits requestReceived, then tries a queued
 * reply, the exact handler, the longest matching prefix, the fallback and last a 404. m_mutex
 * guards the routes and both records and is released before a handler or signal runs, so these may
 * call back into the server. m_holding is used without the lock and so belongs to this object's
 * thread.
 */
#include "support/fake_journal_server.h"

#include "support/http_connection.h"
#include "support/test_certificates.h"

#include <QJsonValue>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>

#include <algorithm>
#include <utility>

FakeJournalServer::FakeJournalServer(Scheme scheme, QObject *parent)
    : QObject(parent)
    , m_scheme(scheme)
{
}

FakeJournalServer::~FakeJournalServer() = default;

bool FakeJournalServer::listen(quint16 port)
{
    // m_server is set only while listening succeeded; a failed attempt clears it again below, so
    // listen() can be retried.
    if (m_server) {
        m_error = QStringLiteral("already listening");
        return false;
    }
    if (m_scheme == Scheme::Https) {
        if (!TestCertificates::isAvailable()) {
            m_error = TestCertificates::errorString();
            return false;
        }
        auto *sslServer = new QSslServer(this);
        sslServer->setSslConfiguration(TestCertificates::serverConfiguration());
        m_server = sslServer;
    } else {
        m_server = new QTcpServer(this);
    }
    // Not newConnection: QSslServer emits that before the handshake, when nothing is pending yet.
    connect(m_server, &QTcpServer::pendingConnectionAvailable, this, &FakeJournalServer::acceptConnections);
    // Port 0 lets the system choose a free port, which port() then reports.
    if (m_server->listen(QHostAddress::LocalHost, port))
        return true;
    // The text is taken before the server that holds it is deleted.
    m_error = m_server->errorString();
    delete m_server;
    m_server = nullptr;
    return false;
}

bool FakeJournalServer::isListening() const
{
    return m_server && m_server->isListening();
}

QString FakeJournalServer::errorString() const
{
    return m_error;
}

FakeJournalServer::Scheme FakeJournalServer::scheme() const
{
    return m_scheme;
}

quint16 FakeJournalServer::port() const
{
    // 0 before listen() succeeds, so an origin built earlier ends in ":0" and must not be kept.
    return isListening() ? m_server->serverPort() : 0;
}

QString FakeJournalServer::baseOrigin() const
{
    const auto scheme = m_scheme == Scheme::Https ? QStringLiteral("https") : QStringLiteral("http");
    return QStringLiteral("%1://127.0.0.1:%2").arg(scheme).arg(port());
}

QUrl FakeJournalServer::url(const QString &pathAndQuery) const
{
    return QUrl(baseOrigin() + pathAndQuery);
}

void FakeJournalServer::setReply(const QString &method, const QString &path, const FakeReply &reply)
{
    // The reply is captured by value and repeats for every request; replies already queued for the
    // route still go first.
    setHandler(method, path, [reply](const RecordedRequest &) { return reply; });
}

void FakeJournalServer::setHandler(const QString &method, const QString &path, Handler handler)
{
    QMutexLocker lock(&m_mutex);
    // Only the handler is replaced; the route's queued replies stay.
    m_routes[keyOf(method, path)].handler = std::move(handler);
}

void FakeJournalServer::enqueueReply(const QString &method, const QString &path, const FakeReply &reply)
{
    QMutexLocker lock(&m_mutex);
    // May create a route that has no handler; answer() then goes on to the prefixes once the queue
    // is empty.
    m_routes[keyOf(method, path)].oneShots.push_back(reply);
}

void FakeJournalServer::setPrefixHandler(const QString &method, const QString &prefix, Handler handler)
{
    QMutexLocker lock(&m_mutex);
    m_prefixRoutes[keyOf(method, prefix)] = std::move(handler);
}

void FakeJournalServer::removeRoute(const QString &method, const QString &path)
{
    QMutexLocker lock(&m_mutex);
    // Takes the replies still queued for the route along with its handler.
    m_routes.erase(keyOf(method, path));
}

void FakeJournalServer::clearRoutes()
{
    QMutexLocker lock(&m_mutex);
    // The fallback handler is kept.
    m_routes.clear();
    m_prefixRoutes.clear();
}

void FakeJournalServer::setFallbackHandler(Handler handler)
{
    QMutexLocker lock(&m_mutex);
    m_fallback = std::move(handler);
}

QList<RecordedRequest> FakeJournalServer::requests() const
{
    QMutexLocker lock(&m_mutex);
    // A copy, so the caller can walk it while further requests arrive.
    return m_requests;
}

RecordedRequest FakeJournalServer::lastRequest() const
{
    QMutexLocker lock(&m_mutex);
    return m_requests.isEmpty() ? RecordedRequest() : m_requests.last();
}

namespace {

QList<RecordedRequest> requestsMatching(const QList<RecordedRequest> &requests, const QString &method,
                                        const QString &path)
{
    QList<RecordedRequest> matching;
    for (const auto &request : requests) {
        // The method matches in any case, the path only exactly.
        if (request.method.compare(method, Qt::CaseInsensitive) == 0 && request.path == path)
            matching.append(request);
    }
    return matching;
}

} // namespace

QList<RecordedRequest> FakeJournalServer::requestsTo(const QString &method, const QString &path) const
{
    QMutexLocker lock(&m_mutex);
    return requestsMatching(m_requests, method, path);
}

QList<RecordedRequest> FakeJournalServer::answeredTo(const QString &method, const QString &path) const
{
    QMutexLocker lock(&m_mutex);
    // Filled when a connection reports its reply as answered, so a request still being held is in
    // requestsTo() but not here.
    return requestsMatching(m_answered, method, path);
}

int FakeJournalServer::heldCount() const
{
    // A connection destroyed while holding leaves a null pointer in the list, which is not
    // counted.
    return int(std::ranges::count_if(m_holding, [](const QPointer<HttpConnection> &held) { return !held.isNull(); }));
}

void FakeJournalServer::releaseHeld()
{
    // The list is emptied before the first release, so a connection that starts to hold meanwhile
    // joins the new list and is neither released here nor lost.
    for (const QPointer<HttpConnection> &held : std::exchange(m_holding, {})) {
        if (held)
            held->releaseHeld();
    }
}

void FakeJournalServer::releaseFirstHeld()
{
    // Passes over connections that are gone, so one call releases one live answer, the oldest, or
    // does nothing when none is left.
    while (!m_holding.isEmpty()) {
        const QPointer<HttpConnection> held = m_holding.takeFirst();
        if (!held)
            continue;
        held->releaseHeld();
        return;
    }
}

void FakeJournalServer::clearRequests()
{
    QMutexLocker lock(&m_mutex);
    m_requests.clear();
    m_answered.clear();
}

void FakeJournalServer::acceptConnections()
{
    // One signal may stand for several waiting connections, so all are taken.
    while (auto *socket = m_server->nextPendingConnection()) {
        const auto dispatcher = [this](const RecordedRequest &request) { return answer(request); };
        auto *connection = new HttpConnection(socket, ++m_lastConnectionId, dispatcher, this);
        connect(connection, &HttpConnection::answered, this, [this](const RecordedRequest &request) {
            {
                // The lock ends before replySent, so that a slot can read the records without a
                // deadlock.
                QMutexLocker lock(&m_mutex);
                m_answered.append(request);
            }
            emit replySent(request);
        });
        connect(connection, &HttpConnection::closed, this, &FakeJournalServer::connectionClosed);
        // Kept as QPointer, so a client that leaves while held does not leave a dangling pointer.
        connect(connection, &HttpConnection::holding, this,
                [this, connection] { m_holding.append(connection); });
    }
}

FakeReply FakeJournalServer::answer(const RecordedRequest &request)
{
    {
        QMutexLocker lock(&m_mutex);
        m_requests.append(request);
    }
    // Before the route is looked up: a slot on this thread may still set the answer to this request.
    emit requestReceived(request);
    Handler handler;
    {
        QMutexLocker lock(&m_mutex);
        const auto found = m_routes.find(keyOf(request.method, request.path));
        if (found != m_routes.end()) {
            auto &route = found->second;
            if (!route.oneShots.empty()) {
                // Taken off the queue under the lock, so each one-shot answers a single request;
                // the handler does not run for it.
                auto reply = route.oneShots.front();
                route.oneShots.pop_front();
                return reply;
            }
            // A copy: the handler may replace or remove its own route while it runs.
            handler = route.handler;
        }
        // Also reached by a route that exists but has only had one-shots, all used by now.
        if (!handler)
            handler = unknownHandler(request);
    }
    // Called without the lock, as a handler may itself set routes or read the requests.
    if (handler)
        return handler(request);
    const auto message = QStringLiteral("no route for %1 %2").arg(request.method, request.path);
    // 404 goes both into the envelope and into the HTTP status, so a client reading either sees
    // the failure.
    return FakeReply::envelope(QJsonValue::Null, 404, message).withStatus(404);
}

// Called with m_mutex already held by answer(), so it must not lock again. The longest prefix
// wins: for "/preload/a/600519", "/preload/a/" goes before "/preload/".
FakeJournalServer::Handler FakeJournalServer::unknownHandler(const RecordedRequest &request) const
{
    const Handler *byPrefix = nullptr;
    // Below zero, so that even an empty prefix, of length 0, can match.
    qsizetype longest = -1;
    for (const auto &[key, handler] : m_prefixRoutes) {
        const bool matches = key.first == request.method.toUpper() && request.path.startsWith(key.second);
        if (matches && key.second.size() > longest) {
            byPrefix = &handler;
            longest = key.second.size();
        }
    }
    // Returned by copy, as the entry may be replaced once the lock is gone. Empty when no prefix
    // matches and no fallback is set.
    return byPrefix ? *byPrefix : m_fallback;
}

FakeJournalServer::RouteKey FakeJournalServer::keyOf(const QString &method, const QString &path)
{
    // Upper case on both setting and lookup, so a route set for "get" answers "GET"; the path is
    // compared as given.
    return {method.toUpper(), path};
}
