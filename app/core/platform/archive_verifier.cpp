/*
 * Checks a downloaded archive in order of what each step needs: verify compares the file's SHA-256
 * with the published one and opens it as a zip only when they match. The first step that fails
 * decides the Problem returned.
 */
#include "core/platform/archive_verifier.h"

#include <QCryptographicHash>
#include <QFile>

#include <zip.h>

std::expected<void, ArchiveVerifier::Problem> ArchiveVerifier::verify(const QString &path,
                                                                      const QString &publishedSha256)
{
    const QByteArray expected = publishedSha256.trimmed().toLower().toLatin1();
    if (expected.isEmpty())
        return std::unexpected(Problem::NoChecksum);
    const QByteArray actual = sha256Of(path);
    // A digest is 64 hex characters, so an empty one can only mean a failed read.
    if (actual.isEmpty())
        return std::unexpected(Problem::Unreadable);
    if (actual != expected)
        return std::unexpected(Problem::Mismatch);
    if (!isWholeZip(path))
        return std::unexpected(Problem::NotWhole);
    return {};
}

QByteArray ArchiveVerifier::sha256Of(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return {};
    return hash.result().toHex();
}

bool ArchiveVerifier::isWholeZip(const QString &path)
{
    int code = 0;
    // ZIP_CHECKCONS makes the open itself fail on inconsistent headers.
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!archive)
        return false;
    const bool listed = zip_get_num_entries(archive, 0) >= 0;
    zip_discard(archive);
    return listed;
}
