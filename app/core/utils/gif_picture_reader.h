#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

// Reads the first frame of a GIF picture through giflib, a row at a time into the size wanted
// (BoxShrink), interlaced or not. The picture is its logical screen: what the first frame leaves
// uncovered is transparent.
class GifPictureReader
{
public:
    // Reads the header at once; the bytes must outlive the reader.
    explicit GifPictureReader(const QByteArray &bytes);
    ~GifPictureReader();
    GifPictureReader(const GifPictureReader &) = delete;
    GifPictureReader &operator=(const GifPictureReader &) = delete;

    // The size of the picture's screen; empty when the bytes are no readable GIF.
    QSize size() const { return m_size; }
    // The first frame on its screen brought to `target` (at most its size), or a null image when its
    // data is broken.
    QImage read(QSize target);

    struct Stream;

private:
    Stream *m_stream = nullptr;
    QSize m_size;
};
