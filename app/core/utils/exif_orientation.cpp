/*
 * Walks the first TIFF directory of a JPEG's Exif block to find the orientation, and answers 1
 * when the tag is absent, the structure is cut short or the value is not from 1 to 8. Numbers are
 * read through TiffNumbers, whose nullopt beyond the end stops the search.
 */
#include "core/utils/exif_orientation.h"

#include <QtEndian>

#include <optional>

namespace {

constexpr quint16 kOrientationTag = 0x0112;
constexpr quint16 kShortType = 3;
constexpr int kEntryLength = 12;

// Reads the TIFF structure's numbers in its own byte order, only inside its bounds.
class TiffNumbers
{
public:
    TiffNumbers(const char *data, qsizetype length, bool bigEndian)
        : m_data(data)
        , m_length(length)
        , m_bigEndian(bigEndian)
    {
    }

    std::optional<quint16> u16(qint64 at) const
    {
        // The 64-bit position keeps a 32-bit offset from the data from wrapping when the width is
        // added.
        if (at < 0 || at + 2 > m_length)
            return std::nullopt;
        return m_bigEndian ? qFromBigEndian<quint16>(m_data + at) : qFromLittleEndian<quint16>(m_data + at);
    }

    std::optional<quint32> u32(qint64 at) const
    {
        if (at < 0 || at + 4 > m_length)
            return std::nullopt;
        return m_bigEndian ? qFromBigEndian<quint32>(m_data + at) : qFromLittleEndian<quint32>(m_data + at);
    }

private:
    const char *m_data;
    qsizetype m_length;
    bool m_bigEndian;
};

} // namespace

int ExifOrientation::fromJpegSegment(const QByteArray &exif)
{
    // The length is given because the marker holds zero bytes, at which a plain C string would
    // end.
    static const QByteArray marker("Exif\0\0", 6);
    if (!exif.startsWith(marker))
        return 1;
    // TIFF offsets count from the byte-order mark, so the marker is cut off first.
    const QByteArray tiff = exif.mid(marker.size());
    if (tiff.size() < 8 || (!tiff.startsWith("II") && !tiff.startsWith("MM")))
        return 1;
    const TiffNumbers numbers(tiff.constData(), tiff.size(), tiff.startsWith("MM"));
    const std::optional<quint32> firstDirectory = numbers.u32(4);
    if (!firstDirectory)
        return 1;
    const std::optional<quint16> entries = numbers.u16(*firstDirectory);
    if (!entries)
        return 1;
    for (int i = 0; i < *entries; ++i) {
        // The two-byte count precedes the entries: with the directory at 8, the second entry
        // starts at 8 + 2 + 12 = 22.
        const qint64 entry = qint64(*firstDirectory) + 2 + qint64(i) * kEntryLength;
        const std::optional<quint16> tag = numbers.u16(entry);
        if (!tag)
            return 1;
        if (*tag != kOrientationTag)
            continue;
        const std::optional<quint16> type = numbers.u16(entry + 2);
        // A short fills the first two bytes of the four-byte value field in either byte order.
        const std::optional<quint16> value = numbers.u16(entry + 8);
        if (type != kShortType || !value || *value < 1 || *value > 8)
            return 1;
        return *value;
    }
    return 1;
}
