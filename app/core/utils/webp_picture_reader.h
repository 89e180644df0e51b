#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

// Reads a still WebP picture through libwebp, which decodes straight into the size wanted (its own
// scaling as the rows come). A lossy picture is decoded a few rows at a time (its alpha plane, where it
// has one, whole at a byte a pixel); a lossless one is held whole by libwebp (four bytes a pixel), since
// its pixels may copy any earlier ones.
class WebpPictureReader
{
public:
    // The bytes must outlive the reader.
    explicit WebpPictureReader(const QByteArray &bytes);

    // The picture's size; empty when the bytes are no readable WebP.
    QSize size() const { return m_size; }
    // Whether it is a moving picture, which this reader does not read.
    bool isAnimated() const { return m_animated; }
    // The picture brought to `target` (at most its size), or a null image when its data is broken.
    QImage read(QSize target) const;

private:
    const QByteArray &m_bytes;
    QSize m_size;
    bool m_alpha = false;
    bool m_animated = false;
};
