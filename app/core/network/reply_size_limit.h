#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <functional>
#include <memory>

class QNetworkReply;

// The most that a client of ours reads of one reply of the journal server, the AI service or the
// remote configuration: 32 MiB. The largest real replies are a few megabytes (the notebook's list with
// a 7 MB note in it, about 8 MB); a reply is parsed on the window's thread, at about 5 s for 25 MB of
// JSON, so one far beyond any real reply would hold the window for tens of seconds and take gigabytes.
// A reply over the limit is refused unread, told as a reply that cannot be read. Downloads (updates,
// the AI tool client) keep their own limits.
class ReplySizeLimit
{
public:
    static constexpr qint64 maxBytes = qint64(32) * 1024 * 1024;

    // Reads the body of `reply` as it comes into the buffer returned, which holds the whole body once
    // the reply has finished, and aborts the reply as soon as the length it declares, or the bytes that
    // came, pass `limit`: the rest is not read. `onPassed` runs first, once.
    //
    // Qt reads the socket on a thread of its own and hands the bytes over in queued events, which it
    // gathers while the window's thread is busy: a check of what waits in the reply falls behind a
    // peer that never pauses, and the reply grows without end meanwhile. So the reply's own buffer is
    // kept small and emptied here as it fills; Qt stops reading the socket while it is full. What is
    // held stays within the limit and a few megabytes however fast the bytes come.
    static std::shared_ptr<QByteArray> collect(QNetworkReply *reply, qint64 limit,
                                               std::function<void()> onPassed);
};
