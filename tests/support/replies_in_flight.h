#pragma once

#include "support/fake_journal_server.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QObject>
#include <QString>

#include <algorithm>

// The requests under a path that a network manager has in flight, as the client holds them: its replies
// not finished yet. Qt sends at most six requests to one server at a time and queues the rest inside the
// manager, so a server never sees how many a program started; the replies show it. The most at once is
// counted each time the server receives one of those requests, and whenever a test asks.
class RepliesInFlight : public QObject
{
public:
    RepliesInFlight(const QNetworkAccessManager &manager, QString pathPrefix, const FakeJournalServer &server)
        : m_manager(manager), m_prefix(std::move(pathPrefix))
    {
        connect(&server, &FakeJournalServer::requestReceived, this, [this](const RecordedRequest &request) {
            if (request.path.startsWith(m_prefix))
                count();
        });
    }

    // How many are in flight now; counted towards most().
    int count()
    {
        int inFlight = 0;
        for (const QNetworkReply *reply : m_manager.findChildren<QNetworkReply *>()) {
            if (!reply->isFinished() && reply->url().path().startsWith(m_prefix))
                ++inFlight;
        }
        m_most = std::max(m_most, inFlight);
        return inFlight;
    }

    int most() const { return m_most; }

private:
    const QNetworkAccessManager &m_manager;
    QString m_prefix;
    int m_most = 0;
};
