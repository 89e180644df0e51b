#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QNetworkReply>
#include <QStringList>

// The URL paths of the network replies released through the event loop while it lives. A reply
// deleted at once, inside its own finished signal where an await of it resumes, never shows here.
class DeferredReplyReleases : public QObject
{
public:
    DeferredReplyReleases() { QCoreApplication::instance()->installEventFilter(this); }
    ~DeferredReplyReleases() override { QCoreApplication::instance()->removeEventFilter(this); }

    const QStringList &paths() const { return m_paths; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::DeferredDelete) {
            if (const auto *reply = qobject_cast<QNetworkReply *>(watched))
                m_paths.append(reply->url().path());
        }
        return false;
    }

private:
    QStringList m_paths;
};
