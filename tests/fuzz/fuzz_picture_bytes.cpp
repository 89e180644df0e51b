// A picture comes from the user's files, the clipboard and the server; whatever its bytes, reading it
// (the signature, the header, the rows through libpng, libjpeg, libwebp, giflib or the BMP reader, the
// EXIF orientation) must neither crash nor read out of bounds, and what it gives lies within the bounds.
#include "core/utils/picture_bytes.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::expected<QImage, PictureBytes::Refusal> picture = PictureBytes::read(bytes, QSize(64, 48));
    if (picture && (picture->width() > 64 || picture->height() > 48))
        std::abort();
    return 0;
}
