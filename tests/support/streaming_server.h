#pragma once

#include "support/recorded_request.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QUrl>

#include <utility>

class QTcpServer;
class QTcpSocket;

// A loopback HTTP server for downloads larger than a test should hold, standing in for a hostile file
// host. Each answer is a head, the start of a body and then filler bytes up to the body's length, written
// only as fast as the client reads them, so the test process never holds more than a few chunks. The
// connection closes after the body (whatever the headers claim), or with `holdOpen` stays open and silent.
// Requests are answered by method, whatever their path, and recorded.
class StreamingServer : public QObject
{
    Q_OBJECT
public:
    struct Answer
    {
        int status = 200;
        QList<std::pair<QByteArray, QByteArray>> headers;
        QByteArray start;
        // Bytes of body in all, the start included.
        qint64 length = 0;
        bool holdOpen = false;
    };

    explicit StreamingServer(QObject *parent = nullptr);
    ~StreamingServer() override;

    bool listen();
    QUrl url(const QString &path) const;
    void setAnswer(const QString &method, const Answer &answer);
    QList<RecordedRequest> requests() const { return m_requests; }
    qint64 bodyBytesSent() const { return m_sent; }

signals:
    // After each chunk of a body was handed to a connection.
    void bodySent(qint64 total);

private:
    struct Stream
    {
        Answer answer;
        qint64 written = 0;
    };
    void accept();
    void readRequest(QTcpSocket *socket);
    void writeMore(QTcpSocket *socket);

    QTcpServer *m_server = nullptr;
    QMap<QString, Answer> m_answers;
    QMap<QTcpSocket *, QByteArray> m_pending;
    QMap<QTcpSocket *, Stream> m_streams;
    QList<RecordedRequest> m_requests;
    qint64 m_sent = 0;
};

// Data-driven tests carry answers in their tables.
Q_DECLARE_METATYPE(StreamingServer::Answer)
