#pragma once

#include <QFile>
#include <QtGlobal>

#include <malloc.h>

// How far this process's resident memory rose above what it held when the object was made, as the
// kernel counts it: the object resets the peak (`VmHWM` of /proc/self/status, through clear_refs),
// and the rise is the peak since then less the resident size then. Every page a decoder touched
// counts, whichever allocator (libpng's, libjpeg's, the C library's) took it. The memory the C library
// keeps free for later is handed back first: a read that reused it would rise by nothing.
class ResidentPeak
{
public:
    ResidentPeak()
    {
        malloc_trim(0);
        QFile reset(QStringLiteral("/proc/self/clear_refs"));
        m_available = reset.open(QIODevice::WriteOnly) && reset.write("5") == 1;
        reset.close();
        m_start = field("VmRSS:");
        m_available = m_available && m_start >= 0;
    }

    // Whether the kernel lets this process reset and read its peak.
    bool isAvailable() const { return m_available; }
    // Bytes.
    qint64 rise() const { return (field("VmHWM:") - m_start) * 1024; }

private:
    // The value of a line of /proc/self/status in kB; -1 when there is none.
    static qint64 field(const QByteArray &name)
    {
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly))
            return -1;
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith(name))
                return line.mid(name.size()).trimmed().split(' ').value(0).toLongLong();
        }
        return -1;
    }

    bool m_available = false;
    qint64 m_start = -1;
};
