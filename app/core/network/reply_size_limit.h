#pragma once

#include <QtGlobal>

#include <functional>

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

    // Aborts `reply` as soon as the length it declares, or the bytes that came, pass `limit`: the rest
    // is not read. `onPassed` runs first, once. For a reply that is read whole once it has ended.
    static void watch(QNetworkReply *reply, qint64 limit, std::function<void()> onPassed);
};
