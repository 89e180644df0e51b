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
// that a step sends nothing runs what the step left queued (PostedWork::run) and looks here, instead of
// giving the request some time to reach the fake server, which a loaded machine may not give it.
// Also the body bytes each reply handed to the program, as Qt counts them and tells them again when the
// reply ends: what a client read of an answer, whatever a server managed to write into the kernel's
// buffers meanwhile.
class ClientReplies : public QObject
{
public:
    ClientReplies() { QCoreApplication::instance()->installEventFilter(this); }
    ~ClientReplies() override { QCoreApplication::instance()->removeEventFilter(this); }

    // "METHOD /url/path" of each reply made, in the order they were made; a reply already gone before it
    // was looked at shows as "?".
    QStringList requests() const
    {
        QStringList made;
        for (const Made &one : m_made) {
            if (one.kind == Kind::Reply)
                made.append(one.request);
            else if (const auto *reply = qobject_cast<const QNetworkReply *>(one.child.data()))
                made.append(requestOf(*reply));
            else if (one.kind == Kind::Unknown && !one.child)
                made.append(QStringLiteral("?"));
        }
        return made;
    }

    // How many of the replies made were for this method and URL path ("GET", "/api-trade/account/list").
    qsizetype madeTo(const QString &method, const QString &path) const
    {
        return requests().count(method + u' ' + path);
    }

    // How many of the replies made for this method and URL path are still under way: neither finished nor
    // gone. A test that the client asks nothing more once a step is done waits for none to be left, then runs
    // what that left queued (PostedWork::run), and counts madeTo().
    qsizetype underWayTo(const QString &method, const QString &path) const
    {
        qsizetype underWay = 0;
        for (const Made &one : m_made) {
            const auto *reply = qobject_cast<const QNetworkReply *>(one.child.data());
            if (reply && !reply->isFinished() && requestOf(*reply) == method + u' ' + path)
                ++underWay;
        }
        return underWay;
    }

    // How many of the replies made for this method and URL path the client aborted (Qt's
    // OperationCanceledError) before they were answered: a read that a step stopped, told from one the
    // server answered or failed.
    qsizetype abortedTo(const QString &method, const QString &path) const
    {
        return m_aborted.count(method + u' ' + path);
    }

    // The most body bytes one of the replies has handed to the program so far.
    qint64 mostDelivered() const { return m_mostDelivered; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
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
        QString request;
    };

    static QString requestOf(const QNetworkReply &reply)
    {
        QString method;
        switch (reply.operation()) {
        case QNetworkAccessManager::HeadOperation:
            method = QStringLiteral("HEAD");
            break;
        case QNetworkAccessManager::GetOperation:
            method = QStringLiteral("GET");
            break;
        case QNetworkAccessManager::PutOperation:
            method = QStringLiteral("PUT");
            break;
        case QNetworkAccessManager::PostOperation:
            method = QStringLiteral("POST");
            break;
        case QNetworkAccessManager::DeleteOperation:
            method = QStringLiteral("DELETE");
            break;
        default:
            method = QString::fromLatin1(reply.request().attribute(QNetworkRequest::CustomVerbAttribute).toByteArray());
        }
        return method + u' ' + reply.url().path();
    }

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
        made.request = requestOf(*reply);
        connect(reply, &QNetworkReply::downloadProgress, this,
                [this](qint64 received, qint64) { m_mostDelivered = std::max(m_mostDelivered, received); });
        connect(reply, &QNetworkReply::finished, this, [this, reply, request = made.request] {
            if (reply->error() == QNetworkReply::OperationCanceledError)
                m_aborted.append(request);
        });
    }

    QList<Made> m_made;
    QStringList m_aborted;
    qint64 m_mostDelivered = 0;
};
