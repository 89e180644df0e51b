/*
 * Accepts web-socket clients whose token passes the check handed to the constructor, and tells
 * every open one which accounts have changed. Changed ids gather in a set until control returns to
 * the event loop, where a zero-delay timer sends one message for each id. Without a running event
 * loop nothing is announced.
 */
#include "demo_push_channel.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <QUrlQuery>

#include <algorithm>
#include <cstdio>

namespace {

void log(const QString &line)
{
    std::fprintf(stderr, "PUSH %s\n", line.toUtf8().constData());
    std::fflush(stderr);
}

} // namespace

DemoPushChannel::DemoPushChannel(TokenCheck isIssued, QObject *parent)
    : QObject(parent), m_isIssued(std::move(isIssued)), m_server(FakePushServer::Scheme::Ws)
{
    connect(&m_server, &FakePushServer::clientConnected, this, &DemoPushChannel::admit);
    connect(&m_server, &FakePushServer::clientDisconnected, this,
            [this] { log(QStringLiteral("closed (%1 open)").arg(m_server.openConnectionCount())); });
}

bool DemoPushChannel::listen()
{
    return m_server.listen();
}

QString DemoPushChannel::errorString() const
{
    return m_server.errorString();
}

QString DemoPushChannel::origin() const
{
    return m_server.baseOrigin();
}

void DemoPushChannel::accountChanged(qint64 accountId)
{
    // The set is empty only for the first change since the last announcement, so this test must
    // come before the insert. Changes to accounts 7, 3 and 7 start one timer and give two
    // messages.
    if (m_changed.isEmpty())
        QTimer::singleShot(0, this, &DemoPushChannel::announce);
    m_changed.insert(accountId);
}

void DemoPushChannel::admit(const QUrl &requestUrl)
{
    const QString token = QUrlQuery(requestUrl).queryItemValue("token", QUrl::FullyDecoded);
    if (requestUrl.path() != QLatin1String("/wss") || !m_isIssued(token)) {
        log(QStringLiteral("refused %1 (not signed in)").arg(requestUrl.path()));
        m_server.dropLatest();
        return;
    }
    log(QStringLiteral("connected %1 (%2 open)").arg(requestUrl.path()).arg(m_server.openConnectionCount()));
}

void DemoPushChannel::announce()
{
    QList<qint64> accounts(m_changed.cbegin(), m_changed.cend());
    // Emptied before sending, so that a change reported meanwhile starts a new timer instead of
    // being cleared unsent.
    m_changed.clear();
    std::sort(accounts.begin(), accounts.end());
    for (const qint64 accountId : accounts) {
        const QJsonObject message{{"type", "ACCOUNT_DATA_UPDATED"}, {"accountId", accountId}};
        m_server.sendToAll(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
        log(QStringLiteral("ACCOUNT_DATA_UPDATED accountId=%1 to %2 open").arg(accountId).arg(
            m_server.openConnectionCount()));
    }
}
