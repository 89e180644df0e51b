#include "core/utils/picture_bytes.h"

#include <QBuffer>
#include <QImageReader>
#include <QList>

namespace {

bool isOfferedPictureFormat(const QByteArray &format)
{
    static const QList<QByteArray> formats{"png", "jpeg", "gif", "webp", "bmp"};
    return formats.contains(format);
}

} // namespace

QImage PictureBytes::decode(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    if (!isOfferedPictureFormat(reader.format()))
        return {};
    reader.setAutoTransform(true);
    return reader.read();
}

bool PictureBytes::isPicture(const QByteArray &bytes)
{
    return !decode(bytes).isNull();
}
