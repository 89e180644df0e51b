#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <array>

// Reads an uncompressed Windows BMP picture (1, 4 or 8 bits a pixel with a colour table, 16, 24 or 32
// bits, with or without bit masks, stored bottom-up or top-down) a row at a time into the size wanted
// (BoxShrink). Its rows lie at known places in the bytes, so they are taken from the top whatever the
// order they are stored in. Run-length compressed and OS/2 pictures are not read here.
class BmpPictureReader
{
public:
    // Reads the header at once; the bytes must outlive the reader.
    explicit BmpPictureReader(const QByteArray &bytes);

    // The picture's size by its header; empty when the bytes are no BMP at all.
    QSize size() const { return m_size; }
    // Whether this reader reads the kind of BMP the header describes.
    bool isSupported() const { return m_supported; }
    // The picture brought to `target` (at most its size), or a null image when its data is cut short.
    QImage read(QSize target) const;

private:
    QRgb pixelAt(const uchar *row, int x) const;
    int masked(quint32 value, int channel) const;

    const QByteArray &m_bytes;
    QSize m_size;
    bool m_supported = false;
    bool m_topDown = false;
    bool m_alpha = false;
    int m_bitsPerPixel = 0;
    qint64 m_pixelsAt = 0;
    qint64 m_stride = 0;
    std::array<QRgb, 256> m_colours{};
    // Red, green, blue and alpha: the mask, its lowest bit and its width.
    std::array<quint32, 4> m_masks{};
    std::array<int, 4> m_shifts{};
    std::array<int, 4> m_widths{};
};
