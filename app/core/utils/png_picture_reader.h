#pragma once

#include "core/utils/picture_bytes.h"

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <expected>
#include <memory>

// Reads a PNG picture through libpng, a row at a time into the size it is wanted at (BoxShrink): every
// kind (grey, palette, RGB, with or without alpha, 1 to 16 bits a channel, interlaced or not) is brought
// to 8 bits a channel as its rows come, so a picture is never held whole at its own depth. libpng holds
// two rows of it at its own depth, which a picture one row of millions of pixels makes large: memoryFor
// counts them.
class PngPictureReader
{
public:
    // Reads the header at once; the bytes must outlive the reader.
    explicit PngPictureReader(const QByteArray &bytes);
    ~PngPictureReader();
    PngPictureReader(const PngPictureReader &) = delete;
    PngPictureReader &operator=(const PngPictureReader &) = delete;

    // The picture's size by its header; empty when the bytes are no readable PNG.
    QSize size() const { return m_size; }
    // What read(target) holds at most, the result included, in bytes.
    qint64 memoryFor(QSize target) const;
    // The picture brought to `target` (at most its size), or why it gives none.
    std::expected<QImage, PictureBytes::Refusal> read(QSize target);

    struct Stream;

private:
    std::unique_ptr<Stream> m_stream;
    QSize m_size;
};
