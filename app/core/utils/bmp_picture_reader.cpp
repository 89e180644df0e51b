#include "core/utils/bmp_picture_reader.h"

#include "core/utils/box_shrink.h"

#include <QtEndian>

#include <bit>
#include <limits>
#include <vector>

namespace {

using Refusal = PictureBytes::Refusal;

constexpr qint64 kFileHeaderLength = 14;
// OS/2 1.x: 16-bit sizes and a colour table of three bytes an entry.
constexpr quint32 kCoreHeaderLength = 12;
// The shortest header with 32-bit sizes (OS/2 2.x may end its header after any field from here on).
constexpr quint32 kShortestLongHeader = 16;
constexpr quint32 kInfoHeaderLength = 40;
// OS/2 2.x's whole header, whose compression 3 and 4 mean other codings than Windows' bit masks.
constexpr quint32 kOs2HeaderLength = 64;
constexpr quint32 kUncompressed = 0;
constexpr quint32 kRunLength8 = 1;
constexpr quint32 kRunLength4 = 2;
constexpr quint32 kBitFields = 3;
constexpr quint32 kAlphaBitFields = 6;
// Pixels handed on at once: a row of a hundred million pixels is never held.
constexpr int kPiecePixels = 4096;
constexpr qint64 kBmpFixedBytes = qint64(64) * 1024;

quint32 bmpU32(const QByteArray &bytes, qint64 at)
{
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

quint16 bmpU16(const QByteArray &bytes, qint64 at)
{
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}

// The pixels of a run-length picture in the order it stores them, handed on in pieces. Its codes move
// only onwards (to the right in a row, to the rows after it); what they move over is transparent, and
// pixels past a row's end are dropped until a code ends the row.
class RunLengthCanvas
{
public:
    RunLengthCanvas(BoxShrink &shrink, QSize size)
        : m_shrink(shrink)
        , m_width(size.width())
        , m_height(size.height())
    {
        m_piece.reserve(kPiecePixels);
    }

    // Whether every pixel has come: the codes that end the last row and the picture may be left out.
    bool isFilled() const { return m_row >= m_height || (m_row == m_height - 1 && m_x >= m_width); }
    qint64 x() const { return m_x; }
    qint64 row() const { return m_row; }

    void put(QRgb colour)
    {
        if (m_x >= m_width || isFilled())
            return;
        m_piece.push_back(colour);
        ++m_x;
        if (m_piece.size() == kPiecePixels)
            handOn();
    }

    // `count` pixels of one colour, as far as the row reaches.
    void putRun(QRgb colour, qint64 count)
    {
        if (isFilled())
            return;
        count = std::min(count, m_width - m_x);
        if (count <= 0)
            return;
        handOn();
        m_shrink.addFill(colour, count);
        m_x += count;
    }

    // Leaves the pixels up to (x, row) transparent; a row past the last leaves the rest of the picture.
    void moveTo(qint64 x, qint64 row)
    {
        handOn();
        if (m_row >= m_height)
            return;
        if (row >= m_height) {
            row = m_height;
            x = 0;
        }
        x = std::min<qint64>(x, m_width);
        const qint64 skipped = (row - m_row) * m_width + x - m_x;
        m_shrink.addFill(0, skipped);
        m_x = x;
        m_row = row;
    }

    void endRow() { moveTo(0, m_row + 1); }
    void endPicture() { moveTo(0, m_height); }

private:
    void handOn()
    {
        m_shrink.addPixels(m_piece.data(), int(m_piece.size()));
        m_piece.clear();
    }

    BoxShrink &m_shrink;
    qint64 m_width;
    qint64 m_height;
    qint64 m_x = 0;
    qint64 m_row = 0;
    std::vector<QRgb> m_piece;
};

} // namespace

BmpPictureReader::BmpPictureReader(const QByteArray &bytes)
    : m_bytes(bytes)
{
    if (bytes.size() < kFileHeaderLength + kCoreHeaderLength || !bytes.startsWith("BM"))
        return;
    const quint32 headerLength = bmpU32(bytes, 14);
    if (headerLength < kCoreHeaderLength || kFileHeaderLength + qint64(headerLength) > bytes.size())
        return;
    if (headerLength > kCoreHeaderLength && headerLength < kShortestLongHeader)
        return;
    m_pixelsAt = bmpU32(bytes, 10);
    const bool core = headerLength == kCoreHeaderLength;
    const qint64 width = core ? bmpU16(bytes, 18) : qint32(bmpU32(bytes, 18));
    const qint64 height = core ? bmpU16(bytes, 20) : qint32(bmpU32(bytes, 22));
    m_bitsPerPixel = core ? bmpU16(bytes, 24) : bmpU16(bytes, 28);
    const quint32 compression = headerLength >= 20 ? bmpU32(bytes, 30) : kUncompressed;
    const quint32 used = headerLength >= 36 ? bmpU32(bytes, 46) : 0;
    const bool os2 = headerLength < kInfoHeaderLength || headerLength == kOs2HeaderLength;
    if (width <= 0 || height == 0 || height == std::numeric_limits<qint32>::min())
        return;

    const bool palette = m_bitsPerPixel == 1 || m_bitsPerPixel == 4 || m_bitsPerPixel == 8;
    const bool direct = m_bitsPerPixel == 16 || m_bitsPerPixel == 24 || m_bitsPerPixel == 32;
    const qint64 tableAt = kFileHeaderLength + headerLength;
    const int entryLength = core ? 3 : 4;
    if (compression == kUncompressed && palette) {
        readColourTable(tableAt, entryLength, used);
    } else if ((compression == kRunLength8 && m_bitsPerPixel == 8)
               || (compression == kRunLength4 && m_bitsPerPixel == 4)) {
        readColourTable(tableAt, entryLength, used);
        m_coding = compression == kRunLength8 ? Coding::RunLength8 : Coding::RunLength4;
    } else if (!direct || (os2 && compression != kUncompressed) || !readMasks(headerLength, compression)) {
        return;
    }
    m_size = QSize(int(width), int(std::abs(height)));
    m_topDown = height < 0;
    m_stride = (width * m_bitsPerPixel + 31) / 32 * 4;
}

// Entries the bytes lack are black.
void BmpPictureReader::readColourTable(qint64 at, int entryLength, quint32 used)
{
    const qint64 count = std::min<qint64>(used == 0 ? (1 << m_bitsPerPixel) : used, 256);
    m_colours.fill(qRgb(0, 0, 0));
    for (qint64 i = 0; i < count && at + (i + 1) * entryLength <= m_bytes.size(); ++i) {
        const auto *entry = reinterpret_cast<const uchar *>(m_bytes.constData() + at + i * entryLength);
        m_colours[std::size_t(i)] = qRgb(entry[2], entry[1], entry[0]);
    }
}

bool BmpPictureReader::readMasks(quint32 headerLength, quint32 compression)
{
    if (compression != kUncompressed && compression != kBitFields && compression != kAlphaBitFields)
        return false;
    if (compression == kUncompressed) {
        // Without masks 16 bits are 5 a colour and 32 bits carry no alpha.
        m_masks = m_bitsPerPixel == 16 ? std::array<quint32, 4>{0x7c00, 0x03e0, 0x001f, 0}
                                       : std::array<quint32, 4>{0xff0000, 0xff00, 0xff, 0};
    } else {
        // The masks follow a 40-byte header, or are its next fields in a longer one.
        const qint64 masksAt = kFileHeaderLength + kInfoHeaderLength;
        const int count = compression == kAlphaBitFields || headerLength >= 56 ? 4 : 3;
        if (masksAt + count * 4 > m_bytes.size())
            return false;
        for (int i = 0; i < count; ++i)
            m_masks[std::size_t(i)] = bmpU32(m_bytes, masksAt + i * 4);
    }
    if (m_bitsPerPixel == 24)
        m_masks = {0xff0000, 0xff00, 0xff, 0};
    for (std::size_t i = 0; i < 4; ++i) {
        m_shifts[i] = m_masks[i] ? std::countr_zero(m_masks[i]) : 0;
        m_widths[i] = m_masks[i] ? std::popcount(m_masks[i]) : 0;
    }
    m_alpha = m_masks[3] != 0;
    // Blue, green, red (and alpha) a byte each, as most pictures of 24 and 32 bits are stored.
    m_bytesInOrder = m_bitsPerPixel != 16 && m_masks[0] == 0xff0000 && m_masks[1] == 0xff00
                     && m_masks[2] == 0xff && (m_masks[3] == 0 || m_masks[3] == 0xff000000);
    return true;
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

// Pixels x to x + count - 1 of a stored row; the depth is asked once a piece, not once a pixel.
void BmpPictureReader::readPiece(const uchar *row, qint64 x, int count, QRgb *out) const
{
    switch (m_bitsPerPixel) {
    case 1:
        for (qint64 at = x; at < x + count; ++at)
            *out++ = m_colours[(row[at >> 3] >> (7 - (at & 7))) & 1];
        return;
    case 4:
        for (qint64 at = x; at < x + count; ++at)
            *out++ = m_colours[(row[at >> 1] >> ((at & 1) == 0 ? 4 : 0)) & 0xf];
        return;
    case 8:
        for (qint64 at = x; at < x + count; ++at)
            *out++ = m_colours[row[at]];
        return;
    default:
        break;
    }
    const int bytesPerPixel = m_bitsPerPixel / 8;
    const uchar *pixel = row + x * bytesPerPixel;
    if (m_bytesInOrder) {
        for (int i = 0; i < count; ++i, pixel += bytesPerPixel)
            *out++ = qRgba(pixel[2], pixel[1], pixel[0], m_alpha ? pixel[3] : 255);
        return;
    }
    for (int i = 0; i < count; ++i, pixel += bytesPerPixel) {
        const quint32 value = m_bitsPerPixel == 16 ? qFromLittleEndian<quint16>(pixel)
                              : m_bitsPerPixel == 24
                                  ? quint32(pixel[0]) | quint32(pixel[1]) << 8 | quint32(pixel[2]) << 16
                                  : qFromLittleEndian<quint32>(pixel);
        *out++ = qRgba(masked(value, 0), masked(value, 1), masked(value, 2), m_alpha ? masked(value, 3) : 255);
    }
}

qint64 BmpPictureReader::memoryFor(QSize target) const
{
    return qint64(kPiecePixels) * qint64(sizeof(QRgb)) + BoxShrink::memoryFor(target) + kBmpFixedBytes;
}

std::expected<QImage, PictureBytes::Refusal> BmpPictureReader::read(QSize target) const
{
    if (m_size.isEmpty())
        return std::unexpected(Refusal::NotAPicture);
    if (m_coding == Coding::Plain)
        return readPlain(target);
    return readRunLength(target);
}

std::expected<QImage, PictureBytes::Refusal> BmpPictureReader::readPlain(QSize target) const
{
    if (m_pixelsAt + m_stride * m_size.height() > m_bytes.size())
        return std::unexpected(Refusal::Incomplete);
    BoxShrink shrink(m_size, target, m_alpha);
    if (!shrink.isValid())
        return std::unexpected(Refusal::NotAPicture);
    std::vector<QRgb> piece(kPiecePixels);
    shrink.beginWholePass();
    for (int y = 0; y < m_size.height(); ++y) {
        const int stored = m_topDown ? y : m_size.height() - 1 - y;
        const auto *bytes
            = reinterpret_cast<const uchar *>(m_bytes.constData() + m_pixelsAt + m_stride * stored);
        for (qint64 x = 0; x < m_size.width(); x += kPiecePixels) {
            const int count = int(std::min<qint64>(kPiecePixels, m_size.width() - x));
            readPiece(bytes, x, count, piece.data());
            shrink.addPixels(piece.data(), count);
        }
    }
    return shrink.take();
}

// The codes come in pairs: a count and a colour (a run of that many pixels; in 4 bits two colours that
// take turns), or 0 and a code: 0 ends the row, 1 the picture, 2 moves on by the next two bytes (right,
// then rows on), any other is that many pixels stored one by one, padded to an even number of bytes.
std::expected<QImage, PictureBytes::Refusal> BmpPictureReader::readRunLength(QSize target) const
{
    if (m_pixelsAt > m_bytes.size())
        return std::unexpected(Refusal::Incomplete);
    BoxShrink shrink(m_size, target, true);
    if (!shrink.isValid())
        return std::unexpected(Refusal::NotAPicture);
    if (m_topDown)
        shrink.beginWholePass();
    else
        shrink.beginPass({0, m_size.height() - 1}, {1, -1}, m_size);
    RunLengthCanvas canvas(shrink, m_size);
    const auto *data = reinterpret_cast<const uchar *>(m_bytes.constData());
    const qint64 end = m_bytes.size();
    const bool fourBits = m_coding == Coding::RunLength4;
    qint64 at = m_pixelsAt;
    while (!canvas.isFilled()) {
        if (at + 2 > end)
            return std::unexpected(Refusal::Incomplete);
        const int count = data[at];
        const int code = data[at + 1];
        at += 2;
        if (count > 0 && (!fourBits || code >> 4 == (code & 0xf))) {
            canvas.putRun(m_colours[fourBits ? code & 0xf : code], count);
            continue;
        }
        if (count > 0) {
            for (int i = 0; i < count; ++i)
                canvas.put(m_colours[i % 2 == 0 ? code >> 4 : code & 0xf]);
            continue;
        }
        if (code == 0) {
            canvas.endRow();
        } else if (code == 1) {
            canvas.endPicture();
        } else if (code == 2) {
            if (at + 2 > end)
                return std::unexpected(Refusal::Incomplete);
            canvas.moveTo(canvas.x() + data[at], canvas.row() + data[at + 1]);
            at += 2;
        } else {
            const qint64 length = fourBits ? (code + 1) / 2 : code;
            if (at + length > end)
                return std::unexpected(Refusal::Incomplete);
            for (int i = 0; i < code; ++i)
                canvas.put(m_colours[fourBits ? (i % 2 == 0 ? data[at + i / 2] >> 4 : data[at + i / 2] & 0xf)
                                              : data[at + i]]);
            at += (length + 1) / 2 * 2;
        }
    }
    canvas.endPicture();
    return shrink.take();
}
