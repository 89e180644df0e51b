#pragma once

#include <QString>

#include <expected>

// Unpacks a zip archive into a folder, in process. Every entry name is checked first (the installer's
// rule: no links, no absolute names, no ".." parts), so nothing lands outside the folder; files keep the
// permission bits the archive records (execute bits included, never setuid, setgid or sticky), are
// written without following a link at their place, and replace files of the same name.
class ArchiveExtractor
{
public:
    // Nothing, or the reason the archive could not be unpacked (the archive is unreadable, an entry is
    // unsafe, or a file cannot be written).
    static std::expected<void, QString> extract(const QString &archive, const QString &folder);
};
