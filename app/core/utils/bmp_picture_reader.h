#pragma once

#include "core/utils/picture_bytes.h"

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <array>
#include <expected>

// Reads a Windows or OS/2 BMP picture a piece of a row at a time into the size wanted (BoxShrink):
// uncompressed (1, 4 or 8 bits a pixel with a colour table, 16, 24 or 32 bits, with or without bit
// masks, stored bottom-up or top-down) or run-length compressed (8 or 4 bits a pixel). The rows of an
// uncompressed picture lie at known places in the bytes, so they are taken from the top whatever the
// order they are stored in; a compressed one is read in the order it is stored, from the bottom. What
// its codes skip (the rest of a row, of the picture, the pixels a move jumps over) is transparent; data
// that ends before its last row is a file cut short.
class BmpPictureReader
{
public:
    // Reads the header at once; the bytes must outlive the reader.
    explicit BmpPictureReader(const QByteArray &bytes);

    // The picture's size by its header; empty when the bytes are no BMP this reader reads.
    QSize size() const { return m_size; }
    // What read(target) holds at most, the result included, in bytes.
    qint64 memoryFor(QSize target) const;
    // The picture brought to `target` (at most its size), or why it gives none.
    std::expected<QImage, PictureBytes::Refusal> read(QSize target) const;

private:
    enum class Coding { Plain, RunLength8, RunLength4 };

    void readColourTable(qint64 at, int entryLength, quint32 used);
    bool readMasks(quint32 headerLength, quint32 compression);
    std::expected<QImage, PictureBytes::Refusal> readPlain(QSize target) const;
    std::expected<QImage, PictureBytes::Refusal> readRunLength(QSize target) const;
    void readPiece(const uchar *row, qint64 x, int count, QRgb *out) const;
    int masked(quint32 value, int channel) const;

    const QByteArray &m_bytes;
    QSize m_size;
    Coding m_coding = Coding::Plain;
    bool m_topDown = false;
    bool m_alpha = false;
    bool m_bytesInOrder = false;
    int m_bitsPerPixel = 0;
    qint64 m_pixelsAt = 0;
    qint64 m_stride = 0;
    std::array<QRgb, 256> m_colours{};
    // Red, green, blue and alpha: the mask, its lowest bit and its width.
    std::array<quint32, 4> m_masks{};
    std::array<int, 4> m_shifts{};
    std::array<int, 4> m_widths{};
};
