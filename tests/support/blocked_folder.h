#pragma once

#include <QDir>
#include <QFile>
#include <QString>

// A folder the program writes into (the preferences') made unwritable as a full or broken disk makes it: the
// folder is moved aside and a file takes its name. Put back when it goes out of scope.
class BlockedFolder
{
public:
    explicit BlockedFolder(QString folder) : m_folder(std::move(folder))
    {
        if (!QDir().rename(m_folder, aside()))
            return;
        QFile blocker(m_folder);
        m_blocked = blocker.open(QIODevice::WriteOnly);
        if (!m_blocked)
            QDir().rename(aside(), m_folder);
    }

    ~BlockedFolder() { putBack(); }

    // The folder back in its place, as the user mends the disk; whether it is.
    bool putBack()
    {
        if (!m_blocked)
            return false;
        m_blocked = false;
        return QFile::remove(m_folder) && QDir().rename(aside(), m_folder);
    }

    BlockedFolder(const BlockedFolder &) = delete;
    BlockedFolder &operator=(const BlockedFolder &) = delete;

    bool blocked() const { return m_blocked; }

private:
    QString aside() const { return m_folder + QStringLiteral(".away"); }

    QString m_folder;
    bool m_blocked = false;
};
