#pragma once

#include <QtGlobal>

#include <atomic>
#include <memory>
#include <optional>

class QObject;

// The memory that every picture being read at once may hold together. A read knows from the picture's
// header what it will hold at most (its rows, the result, and for some kinds a buffer of the whole
// picture) and takes that much of the budget before it starts: one that would pass what is left waits
// until reads before it have given theirs back, in the order they asked, and one that would pass the
// whole budget alone is not read at all. Six large pictures of a note read side by side so hold at most
// the budget, whatever each of them is.
//
// Reads run on workers of their own pool (WorkerPools::pictures); a wait blocks only the worker that asked.
// A read whose screen has gone gives up its wait (Stop), and so does every read once the program ends.
class PictureMemory
{
public:
    static constexpr qint64 budget = qint64(512) * 1024 * 1024;

    // Lets the reads given it go: one not begun never begins, and one waiting for its share stops waiting.
    // Copies share one state; it may be stopped from any thread.
    class Stop
    {
    public:
        Stop();

        void stop() const;
        bool stopped() const;

        // Stopped as `owner` goes (at once when there is none).
        static Stop whenGone(const QObject *owner);

    private:
        std::shared_ptr<std::atomic<bool>> m_stopped;
    };

    // A share of the budget, given back when it goes.
    class Share
    {
    public:
        Share(Share &&other) noexcept;
        // Gives back what this held, and holds what `other` did.
        Share &operator=(Share &&other) noexcept;
        Share(const Share &) = delete;
        Share &operator=(const Share &) = delete;
        ~Share();

        qint64 bytes() const { return m_bytes; }

    private:
        friend class PictureMemory;
        explicit Share(qint64 bytes) : m_bytes(bytes) {}
        void giveBack();
        qint64 m_bytes;
    };

    // Waits until `bytes` (at most the budget) fit beside what other reads hold, and takes them; none when
    // `stop` was stopped, or the program ended, first.
    static std::optional<Share> take(qint64 bytes, const Stop &stop = {});
    // What all reads hold now.
    static qint64 held();
    // How many reads wait for their share now.
    static int waiting();
    // The program is ending: every read waiting gives up, and so does every later one at once.
    static void end();
};
