#pragma once

#include "support/fake_reply.h"
#include "support/recorded_request.h"

#include <QList>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <deque>
#include <functional>
#include <map>
#include <utility>

class HttpConnection;
class QTcpServer;

// A loopback HTTP(S) server with programmed answers, standing in for the journal server,
// the remote configuration host and the AI prediction service. Routes are matched on the
// method and the decoded path; the query is ignored for matching. Per route, one-shot
// replies queued with enqueueReply() are used first, in order, then the fixed reply or the
// handler. A request that matches no route goes to the handler of the longest path prefix
// set for its method (paths that carry an id: "/api-trade/review/log/update/12"), then to the
// fallback handler, else 404 with a JSON envelope.
// The routes and the log may be set and read from another thread than the one it serves on
// (ServingThread); handlers run on the serving thread, and signals reach a receiver of another
// thread queued.
class FakeJournalServer : public QObject
{
    Q_OBJECT

public:
    enum class Scheme { Http, Https };
    using Handler = std::function<FakeReply(const RecordedRequest &)>;

    explicit FakeJournalServer(Scheme scheme = Scheme::Https, QObject *parent = nullptr);
    ~FakeJournalServer() override;

    // Listens on 127.0.0.1; port 0 picks a free one. HTTPS uses TestCertificates.
    bool listen(quint16 port = 0);
    bool isListening() const;
    QString errorString() const;
    Scheme scheme() const;
    quint16 port() const;
    // "https://127.0.0.1:PORT" or "http://127.0.0.1:PORT", no trailing slash.
    QString baseOrigin() const;
    // baseOrigin() followed by pathAndQuery ("/api-trade/user/login?x=1").
    QUrl url(const QString &pathAndQuery) const;

    void setReply(const QString &method, const QString &path, const FakeReply &reply);
    void setHandler(const QString &method, const QString &path, Handler handler);
    void enqueueReply(const QString &method, const QString &path, const FakeReply &reply);
    // Answers the requests whose path begins with `prefix` and that no route matches.
    void setPrefixHandler(const QString &method, const QString &prefix, Handler handler);
    void removeRoute(const QString &method, const QString &path);
    void clearRoutes();
    // Answers every request that matches no route (instead of the 404 envelope).
    void setFallbackHandler(Handler handler);

    QList<RecordedRequest> requests() const;
    // The latest request; a default one when none came yet.
    RecordedRequest lastRequest() const;
    QList<RecordedRequest> requestsTo(const QString &method, const QString &path) const;
    void clearRequests();
    // The requests whose answers have gone out, in the order they went (see replySent).
    QList<RecordedRequest> answeredTo(const QString &method, const QString &path) const;
    // Answers held back (FakeReply::heldBack) on connections still open; releaseHeld() sends them all, in
    // the order their requests came.
    int heldCount() const;
    void releaseHeld();
    // Sends only the answer held back longest, for a test that lets answers go one by one.
    void releaseFirstHeld();

signals:
    // Emitted before the answer is chosen, so a slot sees every request as it arrives.
    void requestReceived(const RecordedRequest &request);
    // Emitted once the answer to a request has gone out whole (or its connection was dropped), late
    // answers included: a test of a late answer waits for this rather than for a time.
    void replySent(const RecordedRequest &request);
    // The connection of that id (RecordedRequest::connectionId) has closed, from either side: a client
    // that gave up on a slow answer closes it before the answer is through.
    void connectionClosed(quint64 connectionId);

private:
    using RouteKey = std::pair<QString, QString>;
    struct Route
    {
        std::deque<FakeReply> oneShots;
        Handler handler;
    };

    void acceptConnections();
    FakeReply answer(const RecordedRequest &request);
    // The prefix or fallback handler for a request no route answers; empty for the 404 envelope.
    Handler unknownHandler(const RecordedRequest &request) const;
    static RouteKey keyOf(const QString &method, const QString &path);

    Scheme m_scheme;
    QTcpServer *m_server = nullptr;
    QString m_error;
    // Guards the routes and the log, which a test may change or read while the server answers on
    // a thread of its own. Handlers run without it: they may set routes themselves.
    mutable QMutex m_mutex;
    std::map<RouteKey, Route> m_routes;
    std::map<RouteKey, Handler> m_prefixRoutes;
    Handler m_fallback;
    QList<RecordedRequest> m_requests;
    QList<RecordedRequest> m_answered;
    QList<QPointer<HttpConnection>> m_holding;
    quint64 m_lastConnectionId = 0;
};
