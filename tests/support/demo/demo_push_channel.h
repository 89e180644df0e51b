#pragma once

#include "support/fake_push_server.h"

#include <QObject>
#include <QSet>

#include <functional>

// The demo's push channel: plain web sockets on 127.0.0.1 at "/wss?token=". A connection whose token
// this run did not issue is cut at once. After the writes of one request, every open connection hears
// {"type": "ACCOUNT_DATA_UPDATED", "accountId": id} once for each account they changed. Connections
// and messages are logged to stderr without their address, which holds the token.
class DemoPushChannel : public QObject
{
public:
    using TokenCheck = std::function<bool(const QString &token)>;

    explicit DemoPushChannel(TokenCheck isIssued, QObject *parent = nullptr);

    bool listen();
    QString errorString() const;
    // "ws://127.0.0.1:PORT".
    QString origin() const;

    // Announced once the request that made the change has been answered.
    void accountChanged(qint64 accountId);

private:
    void admit(const QUrl &requestUrl);
    void announce();

    TokenCheck m_isIssued;
    FakePushServer m_server;
    QSet<qint64> m_changed;
};
