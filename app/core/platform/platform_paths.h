#pragma once

#include <QByteArray>
#include <QString>

#include <expected>
#include <memory>
#include <optional>

class QFile;

// Where the program keeps files that must stay the user's own, and how they are opened, on this
// operating system.
class PlatformPaths
{
public:
    // A folder `name` inside the user's own cache folder, made with mode 0700. Refused, with the reason,
    // when it cannot be made or is not a real folder of this user (a link, or another user's folder):
    // downloads that are started later must never land where someone else can swap them.
    static std::expected<QString, QString> privateFolder(const QString &name);
    // Makes `path` (with any missing parents) and makes sure it is a real folder of this user with mode
    // 0700; refused, with the reason, otherwise.
    static std::expected<void, QString> makePrivate(const QString &path);

    // The local AI tool client's folder: ".vornic/vornic-mcp" in the home folder, or relative to the
    // working folder when HOME is not set.
    static QString mcpFolder();
    // The client program's file name in that folder.
    static QString mcpClientName();

    // Makes the folders on the way to `path` and proves that the file can be written there: opened for
    // writing (made empty when missing, never emptied), and replaced whole (a new file made beside it).
    // Refused otherwise, with the reason in words that
    // name the folder or the file at fault ("无法在 /home/u/.config 中创建文件夹 vornic：没有写入权限").
    static std::expected<void, QString> makeWritableFile(const QString &path);

    // Opens `path` for writing without following a link there (a link is an error), created with mode
    // 0600 when missing; emptied, or positioned at its end with `append`. None when it cannot be opened.
    static std::unique_ptr<QFile> openForWriting(const QString &path, bool append);

    // The bytes of `path` when it is a regular file (after links) of at most `maxBytes`, and no more
    // than it held when it was opened; none otherwise. A pipe, a device or a socket named like a
    // picture would block or never end: opening one here never waits, and it is not read.
    static std::optional<QByteArray> readRegularFile(const QString &path, qint64 maxBytes);
};
