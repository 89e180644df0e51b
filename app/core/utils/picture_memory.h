#pragma once

#include <QtGlobal>

// The memory that every picture being read at once may hold together. A read knows from the picture's
// header what it will hold at most (its rows, the result, and for some kinds a buffer of the whole
// picture) and takes that much of the budget before it starts: one that would pass what is left waits
// until reads before it have given theirs back, in the order they asked, and one that would pass the
// whole budget alone is not read at all. Six large pictures of a note read side by side so hold at most
// the budget, whatever each of them is.
//
// Reads run on workers; a wait blocks only the worker that asked.
class PictureMemory
{
public:
    static constexpr qint64 budget = qint64(512) * 1024 * 1024;

    // A share of the budget, given back when it goes.
    class Share
    {
    public:
        Share(Share &&other) noexcept;
        Share &operator=(Share &&) = delete;
        Share(const Share &) = delete;
        Share &operator=(const Share &) = delete;
        ~Share();

        qint64 bytes() const { return m_bytes; }

    private:
        friend class PictureMemory;
        explicit Share(qint64 bytes) : m_bytes(bytes) {}
        qint64 m_bytes;
    };

    // Waits until `bytes` (at most the budget) fit beside what other reads hold, and takes them.
    static Share take(qint64 bytes);
    // What all reads hold now.
    static qint64 held();
};
