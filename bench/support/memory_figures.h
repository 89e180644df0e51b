#pragma once

#include <QFile>

#include <malloc.h>

// This process's memory in kB: what is resident (VmRSS), and what the heap holds in use (freed blocks
// that the allocator keeps for later do not count).
namespace MemoryFigures {

inline long long residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// What is resident once the allocator has given its free pages back (malloc_trim): between the cycles
// of the benchmark this is what the program holds, whatever high-water mark an earlier moment left in
// the allocator (glibc keeps freed memory, and once a large block was freed it keeps more).
inline long long heldResidentKb()
{
    malloc_trim(0);
    return residentKb();
}

inline long long heapInUseKb()
{
    const struct mallinfo2 heap = mallinfo2();
    return static_cast<long long>((heap.uordblks + heap.hblkhd) / 1024);
}

} // namespace MemoryFigures
