#pragma once

#include <QString>

#include <expected>
#include <functional>
#include <optional>

// Unpacks a zip archive into a folder, in process. Nothing is written before every entry name is checked
// (the installer's rule: no links, no absolute names, no ".." parts) and the sizes the entries declare are
// known to fit: their count and sum within the limits and within the free space of the folder's disk. Each
// folder on the way to a file is opened relative to its parent without following a link, so nothing lands
// outside the folder even when a link already sits inside it. An entry is stopped at the size it
// declares; an entry that holds more, or fails its CRC, refuses the archive.
//
// A refused archive may leave part of itself in the folder: unpack into a staging folder of its own
// (`StagingFolder`) and move the files into place only when the whole archive was good.
//
// Files keep the permission bits the archive records (execute bits included, never setuid, setgid or
// sticky) and replace files of the same name.
class ArchiveExtractor
{
public:
    // Free bytes on the disk of a folder; none when unknown.
    using FreeSpace = std::function<std::optional<quint64>(const QString &folder)>;

    struct Limits
    {
        // The most the entries may declare in all.
        quint64 maxUnpackedBytes = 0;
        // The file system's own figure when empty.
        FreeSpace freeSpace;
        // The most entries the archive may hold, folders included: each is a file or folder made on the
        // disk, and an archive of hundreds of thousands of tiny entries would take minutes and the
        // disk's free inodes. The AI tool client is a program with its libraries, a few hundred files.
        quint64 maxEntries = 20000;
    };

    // Nothing, or the reason the archive could not be unpacked (the archive is unreadable, holds too many
    // entries, an entry is unsafe or lies about its size, the files would not fit, or a file cannot be
    // written).
    static std::expected<void, QString> extract(const QString &archive, const QString &folder,
                                                const Limits &limits);
    static std::optional<quint64> systemFreeSpace(const QString &folder);
};
