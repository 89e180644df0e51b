#pragma once

#include "core/utils/picture_bytes.h"

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <expected>
#include <memory>

// Reads a JPEG picture through libjpeg: it decodes straight at the nearest eighth of the picture's
// size at or above the size wanted (the decoder's own scaling of its blocks), whose rows are then
// brought to that size (BoxShrink). A baseline picture is read a band of rows at a time; a progressive
// one, or one whose colours come in scans of their own, cannot be: libjpeg keeps its coefficients for
// the whole picture until the last scan (two bytes a pixel of each colour component at its own
// sampling), which memoryFor counts from the header.
//
// libjpeg takes data that ends early as a picture, the rest of it grey; here that is a refusal.
class JpegPictureReader
{
public:
    // Reads the header at once; the bytes must outlive the reader.
    explicit JpegPictureReader(const QByteArray &bytes);
    ~JpegPictureReader();
    JpegPictureReader(const JpegPictureReader &) = delete;
    JpegPictureReader &operator=(const JpegPictureReader &) = delete;

    // The picture's size as stored; empty when the bytes are no readable JPEG.
    QSize size() const { return m_size; }
    // How the camera data says the stored picture is turned (EXIF orientation, 1 to 8; 1 when none).
    int orientation() const { return m_orientation; }
    // What read(target) holds at most, the result included, in bytes.
    qint64 memoryFor(QSize target) const;
    // The stored picture brought to `target` (at most its size), or why it gives none.
    std::expected<QImage, PictureBytes::Refusal> read(QSize target);

    struct Stream;

private:
    std::unique_ptr<Stream> m_stream;
    QSize m_size;
    int m_orientation = 1;
};
