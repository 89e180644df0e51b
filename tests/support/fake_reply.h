#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QMetaType>
#include <QString>

#include <utility>

// What a fake server answers to one request. The server writes the headers exactly as
// given (no Content-Type is added when none is set) and adds only Content-Length when the
// list has none, and Connection.
struct FakeReply
{
    using Header = std::pair<QByteArray, QByteArray>;

    int status = 200;
    QList<Header> headers;
    QByteArray body;
    // The answer is held back this long on a timer; the event loop keeps running.
    int delayMs = 0;
    // The answer waits, the event loop running, until the test lets it go (FakeJournalServer::releaseHeld):
    // an answer that comes after a step of the test on any machine, where a delay may run out first on a
    // busy one.
    bool held = false;
    // Close the connection without answering (after the delay, if any).
    bool dropConnection = false;
    // After the headers the body goes out one byte every this many milliseconds, as a server
    // would send it that never lets a limit on silence run out.
    int trickleMs = 0;

    // The JSON text of any value, Content-Type "application/json" without a charset.
    static FakeReply json(const QJsonValue &value, int status = 200);
    // {"code": code, "msg": msg, "data": data} as json() with status 200.
    static FakeReply envelope(const QJsonValue &data, int code = 200,
                              const QString &msg = QStringLiteral("success"));
    // Raw bytes; an empty contentType sends no Content-Type header at all.
    static FakeReply raw(int status, const QByteArray &body = {}, const QByteArray &contentType = {});
    static FakeReply redirect(const QString &location, int status = 302);
    static FakeReply dropped();

    // Sets a header, replacing any of the same name (compared without case).
    FakeReply &withHeader(const QByteArray &name, const QByteArray &value);
    FakeReply &withoutHeader(const QByteArray &name);
    FakeReply &withStatus(int newStatus);
    FakeReply &withDelay(int ms);
    FakeReply &heldBack();
    FakeReply &trickled(int msPerByte);

    QByteArray header(const QByteArray &name) const;
    bool hasHeader(const QByteArray &name) const;
};

// Data-driven tests carry replies in their tables.
Q_DECLARE_METATYPE(FakeReply)
