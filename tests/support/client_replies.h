#pragma once

#include <QChildEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QStringList>

#include <algorithm>

// The network replies the application makes while this lives, seen from the client's side. A reply is a
// child of its network manager from the moment it is made, before a byte of its request has left: a test
// that a step sends nothing runs what the step left queued (runPostedWork) and looks here, instead of
// giving the request some time to reach the fake server, which a loaded machine may not give it.
// Also the body bytes each reply handed to the program, as Qt counts them and tells them again when the
// reply ends: what a client read of an answer, whatever a server managed to write into the kernel's
// buffers meanwhile.
class ClientReplies : public QObject
{
public:
    ClientReplies() { QCoreApplication::instance()->installEventFilter(this); }
    ~ClientReplies() override { QCoreApplication::instance()->removeEventFilter(this); }

    // The URL paths of the replies made, in the order they were made; a reply already gone before it was
    // looked at shows as "?".
    QStringList paths() const
    {
        QStringList paths;
        for (const Made &made : m_made) {
            if (made.kind == Kind::Reply)
                paths.append(made.path);
            else if (const auto *reply = qobject_cast<const QNetworkReply *>(made.child.data()))
                paths.append(reply->url().path());
            else if (made.kind == Kind::Unknown && !made.child)
                paths.append(QStringLiteral("?"));
        }
        return paths;
    }

    // The most body bytes one of the replies has handed to the program so far.
    qint64 mostDelivered() const { return m_mostDelivered; }

    // Runs the events that the steps so far have posted to this thread (queued calls, and the coroutines
    // they resume), then those that these post in turn, until none is left; what waits for a timer, the
    // network or another thread is not waited for. False if the thread never ran out of posted events.
    bool runPostedWork()
    {
        // An object that posts to itself for ever would keep this going; no step of a test does that.
        for (int pass = 0; pass < 1000; ++pass) {
            m_delivered = 0;
            QCoreApplication::sendPostedEvents();
            if (m_delivered == 0)
                return true;
        }
        return false;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        ++m_delivered;
        if (event->type() == QEvent::ChildAdded && qobject_cast<QNetworkAccessManager *>(watched)) {
            // The child is still being made. It is looked at once it is whole, on the next turn of the
            // event loop, before the request it may be starts: a reply posts its own start after this.
            QObject *child = static_cast<QChildEvent *>(event)->child();
            m_made.append({child, Kind::Unknown, {}});
            const qsizetype index = m_made.size() - 1;
            QMetaObject::invokeMethod(this, [this, index] { look(index); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    // A manager has other children than its replies (its cookie jar).
    enum class Kind { Unknown, Reply, Other };
    struct Made
    {
        QPointer<QObject> child;
        Kind kind;
        QString path;
    };

    void look(qsizetype index)
    {
        Made &made = m_made[index];
        auto *reply = qobject_cast<QNetworkReply *>(made.child.data());
        if (!reply) {
            if (made.child)
                made.kind = Kind::Other;
            return;
        }
        made.kind = Kind::Reply;
        made.path = reply->url().path();
        connect(reply, &QNetworkReply::downloadProgress, this,
                [this](qint64 received, qint64) { m_mostDelivered = std::max(m_mostDelivered, received); });
    }

    QList<Made> m_made;
    qint64 m_mostDelivered = 0;
    int m_delivered = 0;
};
