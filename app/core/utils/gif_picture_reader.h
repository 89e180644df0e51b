#pragma once

#include "core/utils/picture_bytes.h"

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <expected>

// Reads the first frame of a GIF picture through giflib, a row at a time into the size wanted
// (BoxShrink), interlaced or not. The picture is its logical screen: what the first frame leaves
// uncovered is transparent. The frames after it are skipped to the file's end without being decoded:
// a file that ends inside one of them was cut short.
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
    // What read(target) holds at most, the result included, in bytes.
    qint64 memoryFor(QSize target) const;
    // The first frame on its screen brought to `target` (at most its size), or why it gives none.
    std::expected<QImage, PictureBytes::Refusal> read(QSize target);

    struct Stream;

private:
    Stream *m_stream = nullptr;
    QSize m_size;
};
