#pragma once

#include <QFile>
#include <QtGlobal>

// The bytes this process has taken in since the object was made, through read(2) and its kin on every
// thread, as the kernel counts them (`rchar` of /proc/self/io). Qt's network thread reads its sockets that
// way, so a reply counts here once the client has read it, and not while it waits in the kernel's buffers
// for a client that stopped reading: what a test server managed to send depends on those buffers and on
// the machine's load, what the client read does not. Files the process reads meanwhile count too.
class ProcessReads
{
public:
    ProcessReads() : m_start(total()) {}

    // Whether the kernel tells this process what it read.
    bool isAvailable() const { return m_start >= 0; }
    qint64 sinceStart() const { return total() - m_start; }

private:
    static qint64 total()
    {
        QFile io(QStringLiteral("/proc/self/io"));
        if (!io.open(QIODevice::ReadOnly))
            return -1;
        for (const QByteArray &line : io.readAll().split('\n')) {
            if (line.startsWith("rchar:"))
                return line.mid(6).trimmed().toLongLong();
        }
        return -1;
    }

    qint64 m_start;
};
