#pragma once

#include <QDir>
#include <QFile>
#include <QString>
#include <QTest>

#include <sys/stat.h>

// Files that are no regular files but carry a picture's name, as a hostile folder would offer them:
// a pipe nobody writes to (opening it to read waits for a writer for ever), a link to a device that
// never ends, and a folder.
namespace NonRegularFiles {

// `kind` is "pipe", "device" or "folder"; the path made in `folder`, empty when it could not be made.
inline QString make(const QString &kind, const QString &folder, const QString &name)
{
    const QString path = QDir(folder).filePath(name);
    bool made = false;
    if (kind == QLatin1String("pipe"))
        made = ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
    else if (kind == QLatin1String("device"))
        made = QFile::link(QStringLiteral("/dev/zero"), path);
    else if (kind == QLatin1String("folder"))
        made = QDir(folder).mkdir(name);
    return made ? path : QString();
}

// The rows of a table of the two that a picture reader must never read: a column "kind" for make().
inline void addPictureLikeRows()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("pipe") << QStringLiteral("pipe");
    QTest::newRow("link to a device") << QStringLiteral("device");
}

} // namespace NonRegularFiles
