#pragma once

#include "support/fake_reply.h"
#include "support/http_request_parser.h"
#include "support/recorded_request.h"

#include <QObject>

#include <functional>

class QTcpSocket;

// One client connection of FakeJournalServer: reads requests one at a time (keep-alive,
// no pipelining), asks the server for the answer and writes it, late or not at all when
// the answer says so. Deletes itself when the socket closes.
class HttpConnection : public QObject
{
    Q_OBJECT

public:
    using Dispatcher = std::function<FakeReply(const RecordedRequest &)>;

    HttpConnection(QTcpSocket *socket, quint64 id, Dispatcher dispatcher, QObject *parent = nullptr);

    // Sends the answer held back (FakeReply::held), if any.
    void releaseHeld();

signals:
    // The answer to `request` has been handed to the connection whole (its last byte written and
    // flushed), or the connection was dropped in its place.
    void answered(const RecordedRequest &request);
    // The connection `id` has closed, from either side.
    void closed(quint64 id);
    // The answer to the request being served is held back until releaseHeld().
    void holding();

private:
    void readAvailable();
    void processNext();
    void dispatch(RecordedRequest request);
    void answer(const FakeReply &reply, bool headRequest, bool closeAfter);
    void trickle(const QByteArray &body, int msPerByte, bool closeAfter);
    void refuse(int status, const QByteArray &message);
    void finishExchange(bool closeAfter);
    bool isOpen() const;

    QTcpSocket *m_socket;
    quint64 m_id;
    Dispatcher m_dispatcher;
    HttpRequestParser m_parser;
    bool m_busy = false;
    // The request being answered.
    RecordedRequest m_current;
    std::function<void()> m_heldAnswer;
};
