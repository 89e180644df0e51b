#include "core/utils/bmp_picture_reader.h"

#include "core/utils/box_shrink.h"

#include <QtEndian>

#include <bit>
#include <vector>

namespace {

constexpr qint64 kFileHeaderLength = 14;
constexpr quint32 kInfoHeaderLength = 40;
constexpr quint32 kUncompressed = 0;
constexpr quint32 kBitFields = 3;
constexpr quint32 kAlphaBitFields = 6;

quint32 bmpU32(const QByteArray &bytes, qint64 at)
{
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

quint16 bmpU16(const QByteArray &bytes, qint64 at)
{
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}

} // namespace

BmpPictureReader::BmpPictureReader(const QByteArray &bytes)
    : m_bytes(bytes)
{
    if (bytes.size() < kFileHeaderLength + kInfoHeaderLength || !bytes.startsWith("BM"))
        return;
    const quint32 headerLength = bmpU32(bytes, 14);
    if (headerLength < kInfoHeaderLength || kFileHeaderLength + headerLength > quint64(bytes.size()))
        return;
    const qint32 width = qint32(bmpU32(bytes, 18));
    const qint32 height = qint32(bmpU32(bytes, 22));
    if (width <= 0 || height == 0 || height == std::numeric_limits<qint32>::min())
        return;
    m_size = QSize(width, std::abs(height));
    m_topDown = height < 0;
    m_bitsPerPixel = bmpU16(bytes, 28);
    const quint32 compression = bmpU32(bytes, 30);
    m_pixelsAt = bmpU32(bytes, 10);
    m_stride = (qint64(width) * m_bitsPerPixel + 31) / 32 * 4;

    const bool palette = m_bitsPerPixel == 1 || m_bitsPerPixel == 4 || m_bitsPerPixel == 8;
    const bool direct = m_bitsPerPixel == 16 || m_bitsPerPixel == 24 || m_bitsPerPixel == 32;
    if (compression == kUncompressed && palette) {
        const qint64 tableAt = kFileHeaderLength + headerLength;
        const quint32 used = bmpU32(bytes, 46);
        const qint64 count = std::min<qint64>(used == 0 ? (1 << m_bitsPerPixel) : used, 256);
        m_colours.fill(qRgb(0, 0, 0));
        for (qint64 i = 0; i < count && tableAt + i * 4 + 4 <= bytes.size(); ++i) {
            const auto *entry = reinterpret_cast<const uchar *>(bytes.constData() + tableAt + i * 4);
            m_colours[std::size_t(i)] = qRgb(entry[2], entry[1], entry[0]);
        }
        m_supported = true;
        return;
    }
    if (!direct || (compression != kUncompressed && compression != kBitFields && compression != kAlphaBitFields))
        return;
    if (compression == kUncompressed) {
        // Without masks 16 bits are 5 a colour and 32 bits carry no alpha.
        m_masks = m_bitsPerPixel == 16 ? std::array<quint32, 4>{0x7c00, 0x03e0, 0x001f, 0}
                                       : std::array<quint32, 4>{0xff0000, 0xff00, 0xff, 0};
    } else {
        // The masks follow a 40-byte header, or are its next fields in a longer one.
        const qint64 masksAt = kFileHeaderLength + kInfoHeaderLength;
        const int count = compression == kAlphaBitFields || headerLength >= 56 ? 4 : 3;
        if (masksAt + count * 4 > bytes.size())
            return;
        for (int i = 0; i < count; ++i)
            m_masks[std::size_t(i)] = bmpU32(bytes, masksAt + i * 4);
    }
    if (m_bitsPerPixel == 24)
        m_masks = {0xff0000, 0xff00, 0xff, 0};
    for (std::size_t i = 0; i < 4; ++i) {
        m_shifts[i] = m_masks[i] ? std::countr_zero(m_masks[i]) : 0;
        m_widths[i] = m_masks[i] ? std::popcount(m_masks[i]) : 0;
    }
    m_alpha = m_masks[3] != 0;
    m_supported = true;
}

int BmpPictureReader::masked(quint32 value, int channel) const
{
    const std::size_t at = std::size_t(channel);
    if (m_widths[at] == 0)
        return 0;
    const quint32 raw = (value & m_masks[at]) >> m_shifts[at];
    const quint32 largest = (m_widths[at] >= 32 ? 0xffffffffu : (1u << m_widths[at]) - 1);
    return int(quint64(raw) * 255 / largest);
}

QRgb BmpPictureReader::pixelAt(const uchar *row, int x) const
{
    switch (m_bitsPerPixel) {
    case 1:
        return m_colours[(row[x / 8] >> (7 - x % 8)) & 1];
    case 4:
        return m_colours[(row[x / 2] >> (x % 2 == 0 ? 4 : 0)) & 0xf];
    case 8:
        return m_colours[row[x]];
    default:
        break;
    }
    const uchar *at = row + qsizetype(x) * (m_bitsPerPixel / 8);
    const quint32 value = m_bitsPerPixel == 16 ? qFromLittleEndian<quint16>(at)
                          : m_bitsPerPixel == 24 ? quint32(at[0]) | quint32(at[1]) << 8 | quint32(at[2]) << 16
                                                 : qFromLittleEndian<quint32>(at);
    return qRgba(masked(value, 0), masked(value, 1), masked(value, 2), m_alpha ? masked(value, 3) : 255);
}

QImage BmpPictureReader::read(QSize target) const
{
    if (!m_supported || m_pixelsAt < 0 || m_pixelsAt + m_stride * m_size.height() > m_bytes.size())
        return {};
    BoxShrink shrink(m_size, target, m_alpha);
    if (!shrink.isValid())
        return {};
    std::vector<QRgb> row(std::size_t(m_size.width()));
    shrink.beginWholePass();
    for (int y = 0; y < m_size.height(); ++y) {
        const int stored = m_topDown ? y : m_size.height() - 1 - y;
        const auto *bytes = reinterpret_cast<const uchar *>(m_bytes.constData() + m_pixelsAt + m_stride * stored);
        for (int x = 0; x < m_size.width(); ++x)
            row[std::size_t(x)] = pixelAt(bytes, x);
        shrink.addRow(row.data());
    }
    return shrink.take();
}
