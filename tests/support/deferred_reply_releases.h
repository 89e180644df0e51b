#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QNetworkReply>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <utility>

// The URL paths of the network replies released through the event loop while it lives. A reply
// deleted at once, inside its own finished signal where an await of it resumes, never shows here.
// The application lets every reply go this way once it has read it (ReplyOwner, HttpTransport), so a
// reply seen here was taken: the code that awaited it has run up to its next wait. A test waits for
// that to prove that an answer changed nothing, rather than for a time.
class DeferredReplyReleases : public QObject
{
public:
    // `released` runs with each reply's URL as the reply goes, to read the screen at that moment.
    explicit DeferredReplyReleases(std::function<void(const QUrl &url)> released = {})
        : m_released(std::move(released))
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~DeferredReplyReleases() override { QCoreApplication::instance()->removeEventFilter(this); }

    const QStringList &paths() const { return m_paths; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::DeferredDelete) {
            if (const auto *reply = qobject_cast<QNetworkReply *>(watched)) {
                m_paths.append(reply->url().path());
                if (m_released)
                    m_released(reply->url());
            }
        }
        return false;
    }

private:
    std::function<void(const QUrl &url)> m_released;
    QStringList m_paths;
};
