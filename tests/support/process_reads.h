#pragma once

#include <QFile>
#include <QString>
#include <QtGlobal>

// The bytes this process has taken in since the object was made, through read(2) and its kin on every
// thread, as the kernel counts them (`rchar` of /proc/self/io). Qt's network thread reads its sockets that
// way, so a reply counts here once the client has read it, and not while it waits in the kernel's buffers
// for a client that stopped reading: what a test server managed to send depends on those buffers and on
// the machine's load, what the client read does not. Files the process reads meanwhile count too.
//
// `ProcessReads(ProcessReads::Of::thisThread)` counts only what the thread that makes it reads (the window's,
// while a worker reads a file), and is read on that thread.
class ProcessReads
{
public:
    enum class Of { process, thisThread };

    explicit ProcessReads(Of of = Of::process)
        : m_source(of == Of::process ? QStringLiteral("/proc/self/io")
                                     : QStringLiteral("/proc/thread-self/io")),
          m_start(total())
    {
    }

    // Whether the kernel tells this process what it read.
    bool isAvailable() const { return m_start >= 0; }
    qint64 sinceStart() const { return total() - m_start; }

private:
    qint64 total() const
    {
        QFile io(m_source);
        if (!io.open(QIODevice::ReadOnly))
            return -1;
        for (const QByteArray &line : io.readAll().split('\n')) {
            if (line.startsWith("rchar:"))
                return line.mid(6).trimmed().toLongLong();
        }
        return -1;
    }

    QString m_source;
    qint64 m_start;
};
