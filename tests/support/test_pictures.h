#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSize>

// Pictures to pick and drop where a recognition reads them, as a file's bytes: the dialogs send nothing
// that does not read as a picture.
namespace TestPictures {

// A small plain picture in `format` ("PNG", "JPEG", "WEBP"...).
inline QByteArray encoded(const char *format, QSize size = QSize(4, 3))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(30, 120, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

} // namespace TestPictures
