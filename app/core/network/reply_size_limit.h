#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <functional>
#include <memory>

class QNetworkReply;

// The most that a client of ours reads of one reply of the journal server, in bytes, in JSON items and
// in JSON objects; the AI service and the conditions client set bounds of their own, by the same rule.
// A reply is parsed and read on the window's thread, and what that costs follows the count of its values,
// and of the objects a reader turns into models, far more than its bytes: 32 MiB holding long texts parse
// in about 0.1 s, 32 MiB of numbers (16 million values) held the window for seconds, and 200,000 small
// objects that are no model took the trade list's reader about a second. So each bound is four times the
// largest real reply in its measure, rounded up (measured against the demo server with 3,000 positions,
// 2,000 notes and 10,000 trades; bench_reply_bounds reads replies at the bounds):
// - bytes: 32 MiB; the largest is the notebook's list with a 7 MB note in it (about 8 MB; 10,000 trades
//   of the trade list are 2.7 MB, 3,000 positions 1.7 MB, 2,000 ordinary notes 1.3 MB);
// - items (the elements of arrays and the members of objects): 610,000; the largest is the 10,000
//   trades (150,003; 3,000 positions 80,995);
// - objects: 41,000; the largest is the 10,000 trades (10,001).
// A reply over any of them is refused unread, told as a reply that cannot be read. Downloads (updates,
// the AI tool client) keep their own limits.
class ReplySizeLimit
{
public:
    static constexpr qint64 maxBytes = qint64(32) * 1024 * 1024;
    static constexpr qint64 maxItems = 610000;
    static constexpr qint64 maxObjects = 41000;
    // The most a reply read by collect() holds beside what was taken from it: Qt stops reading the
    // network while the reply's buffer is full.
    static constexpr qint64 readBufferBytes = 1024 * 1024;

    // Whether the JSON text `body` holds more than `items` items or more than `objects` objects, counted
    // in one pass over its bytes, outside its texts and stopped at a limit: the opening braces, and the
    // commas and opening brackets (an empty array or object counts one item, `[1,2]` two). Bytes that are
    // no JSON are counted alike.
    static bool holdsMoreThan(const QByteArray &body, qint64 items, qint64 objects);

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
