#pragma once

#include <QByteArray>
#include <QString>

#include <expected>

// Whether a downloaded archive is the one that was published: of the published SHA-256 and whole (its
// central directory reads and agrees with the entries' own headers). Without a published checksum nothing
// counts as verified: downloaded code that cannot be checked is never installed or run.
class ArchiveVerifier
{
public:
    enum class Problem {
        NoChecksum,
        Unreadable,
        Mismatch,
        NotWhole,
    };

    // `publishedSha256` in hex, either case.
    static std::expected<void, Problem> verify(const QString &path, const QString &publishedSha256);
    // Lower-case hex; empty when the file cannot be read.
    static QByteArray sha256Of(const QString &path);
    static bool isWholeZip(const QString &path);
};
