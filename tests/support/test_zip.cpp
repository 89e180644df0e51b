/*
 * Collects entries through chained calls and turns them into a zip archive when bytes() is called.
 * build() lets libzip write a correct archive to a temporary file and reads it back. Since libzip
 * records the true size and CRC, patchHeaders() then overwrites those fields in the bytes for the
 * entries that should lie. A failure in libzip or in opening the file gives an empty array.
 */
#include "support/test_zip.h"

#include <QFile>
#include <QTemporaryDir>

#include <zip.h>

#include <cstring>

namespace {

constexpr quint32 kLocalHeader = 0x04034b50;
constexpr quint32 kCentralHeader = 0x02014b50;

// Copies into the low bytes of a zeroed value, which gives the right number on a little-endian
// machine: 50 4b 03 04 reads as 0x04034b50. `width` is at most 4, and the caller keeps the range
// inside `bytes`.
quint32 littleEndianAt(const QByteArray &bytes, qsizetype at, int width)
{
    quint32 value = 0;
    std::memcpy(&value, bytes.constData() + at, size_t(width));
    return value;
}

} // namespace

TestZip &TestZip::file(const QByteArray &name, const QByteArray &content, mode_t mode)
{
    m_entries.append({name, content, mode, std::nullopt, false});
    return *this;
}

TestZip &TestZip::folder(const QByteArray &name)
{
    m_entries.append({name, {}, S_IFDIR | 0755, std::nullopt, false});
    return *this;
}

TestZip &TestZip::link(const QByteArray &name, const QByteArray &target)
{
    return file(name, target, S_IFLNK | 0777);
}

TestZip &TestZip::declaring(quint32 size)
{
    m_entries.last().declaredSize = size;
    return *this;
}

TestZip &TestZip::withWrongCrc()
{
    m_entries.last().wrongCrc = true;
    return *this;
}

TestZip &TestZip::paddedTo(qsizetype size)
{
    m_size = size;
    return *this;
}

QByteArray TestZip::bytes() const
{
    const QByteArray plain = build({});
    if (plain.size() >= m_size)
        return plain;
    // A comment adds just its own length: 300 plain bytes padded to 1000 take a comment of 700.
    // The length field has 16 bits, so the gap can be 65535 at most.
    return build(QByteArray(m_size - plain.size(), 'c'));
}

QByteArray TestZip::build(const QByteArray &comment) const
{
    QTemporaryDir folder;
    const QByteArray path = QFile::encodeName(folder.filePath(QStringLiteral("test.zip")));
    int error = 0;
    zip_t *archive = zip_open(path.constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        return {};
    for (const Entry &entry : m_entries) {
        zip_int64_t index = -1;
        if (S_ISDIR(entry.mode)) {
            index = zip_dir_add(archive, entry.name.constData(), ZIP_FL_ENC_UTF_8);
        } else {
            // The final 0 leaves the buffer owned by m_entries. libzip reads it as late as
            // zip_close(), so it has to live until then.
            zip_source_t *source
                = zip_source_buffer(archive, entry.content.constData(), entry.content.size(), 0);
            index
                = zip_file_add(archive, entry.name.constData(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
        }
        if (index < 0) {
            zip_discard(archive);
            return {};
        }
        // A lie about the size only shows in a compressed entry: a stored one is read by its length.
        if (entry.declaredSize)
            zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 0);
        // The Unix mode sits in the upper 16 bits: 0100644 is 0x81a4 and becomes 0x81a40000.
        zip_file_set_external_attributes(archive, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX,
                                         zip_uint32_t(entry.mode) << 16);
    }
    if (!comment.isEmpty())
        zip_set_archive_comment(archive, comment.constData(), zip_uint16_t(comment.size()));
    if (zip_close(archive) != 0) {
        zip_discard(archive);
        return {};
    }
    QFile file(QFile::decodeName(path));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray zip = file.readAll();
    patchHeaders(zip);
    return zip;
}

// Rewrites the uncompressed size or the CRC in the local and the central header of each entry that lies.
void TestZip::patchHeaders(QByteArray &zip) const
{
    for (const Entry &entry : m_entries) {
        if (!entry.declaredSize && !entry.wrongCrc)
            continue;
        for (qsizetype at = 0; at + 46 < zip.size(); ++at) {
            const quint32 signature = littleEndianAt(zip, at, 4);
            const bool local = signature == kLocalHeader;
            if (!local && signature != kCentralHeader)
                continue;
            // The central header has two more bytes ahead of the CRC, size and name length, so
            // these lie at 16, 24 and 28 instead of 14, 22 and 26.
            const qsizetype nameAt = at + (local ? 30 : 46);
            const quint32 nameLength = littleEndianAt(zip, at + (local ? 26 : 28), 2);
            // A signature can also turn up by chance inside an entry's data, so the name must
            // match as well.
            if (nameLength != quint32(entry.name.size()) || zip.mid(nameAt, nameLength) != entry.name)
                continue;
            if (entry.declaredSize)
                std::memcpy(zip.data() + at + (local ? 22 : 24), &*entry.declaredSize, 4);
            if (entry.wrongCrc) {
                // Inverting every bit gives a value that differs from the recorded CRC, whatever
                // that is.
                const quint32 crc = ~littleEndianAt(zip, at + (local ? 14 : 16), 4);
                std::memcpy(zip.data() + at + (local ? 14 : 16), &crc, 4);
            }
        }
    }
}
