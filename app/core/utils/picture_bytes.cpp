#include "core/utils/picture_bytes.h"

#include <QBuffer>
#include <QImageReader>
#include <QList>

#include <cmath>

namespace {

// The widest pixel Qt decodes into (16 bits a channel, with alpha).
constexpr qint64 kWidestPixelBytes = 8;
// Telling a picture from other bytes needs no more than this of it.
constexpr int kCheckSide = 64;

bool isOfferedPictureFormat(const QByteArray &format)
{
    static const QList<QByteArray> formats{"png", "jpeg", "gif", "webp", "bmp"};
    return formats.contains(format);
}

qint64 pixelsOf(QSize size)
{
    return qint64(size.width()) * size.height();
}

// What Qt holds at most for one decoded picture; 0 means no limit.
qint64 allocationLimitBytes()
{
    return qint64(QImageReader::allocationLimit()) * 1024 * 1024;
}

// Whether Qt may hold the whole picture, in the format its header says it decodes into.
bool fitsWhole(QSize stored, QImage::Format format)
{
    const qint64 limit = allocationLimitBytes();
    if (limit == 0)
        return true;
    const int bits = format == QImage::Format_Invalid ? 32 : QImage::toPixelFormat(format).bitsPerPixel();
    return pixelsOf(stored) * std::max(bits, 8) / 8 <= limit;
}

// The size a scaled read of a picture that does not fit whole may ask for: at most half of it each way,
// since a JPEG is decoded at the nearest eighth of it at or above the size asked and only then scaled
// (what it holds meanwhile stays under a quarter of the whole), and within the limit at the widest pixel.
QSize scaledReadSize(QSize stored, QSize wanted)
{
    const QSize half = PictureBytes::fittedWithin(wanted, QSize(stored.width() / 2, stored.height() / 2));
    const qint64 budget = allocationLimitBytes() / kWidestPixelBytes;
    if (budget == 0 || pixelsOf(half) <= budget)
        return half;
    const double shrink = std::sqrt(double(budget) / double(pixelsOf(half)));
    return PictureBytes::fittedWithin(half, QSize(int(half.width() * shrink), int(half.height() * shrink)));
}

} // namespace

QSize PictureBytes::fittedWithin(QSize size, QSize bounds)
{
    if (size.width() <= bounds.width() && size.height() <= bounds.height())
        return size;
    // The side that overflows most takes its bound.
    if (qint64(size.height()) * bounds.width() > qint64(size.width()) * bounds.height()) {
        const int width = qRound(double(size.width()) * bounds.height() / size.height());
        return {qMax(1, width), bounds.height()};
    }
    const int height = qRound(double(size.height()) * bounds.width() / size.width());
    return {bounds.width(), qMax(1, height)};
}

std::expected<QImage, PictureBytes::Refusal> PictureBytes::read(const QByteArray &bytes, QSize bounds)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    if (!isOfferedPictureFormat(reader.format()))
        return std::unexpected(Refusal::NotAPicture);
    const QSize stored = reader.size();
    if (stored.isEmpty())
        return std::unexpected(Refusal::NotAPicture);
    if (pixelsOf(stored) > maxPixels)
        return std::unexpected(Refusal::TooLarge);
    reader.setAutoTransform(true);
    // The bounds hold for the picture as shown; one turned a quarter is stored the other way round.
    const bool turned = reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
    QSize target = fittedWithin(stored, turned ? bounds.transposed() : bounds);
    if (!fitsWhole(stored, reader.imageFormat())) {
        // A format read only whole cannot be read smaller.
        if (!reader.supportsOption(QImageIOHandler::ScaledSize))
            return std::unexpected(Refusal::TooLarge);
        target = scaledReadSize(stored, target);
    }
    if (target != stored)
        reader.setScaledSize(target);
    const QImage image = reader.read();
    if (image.isNull())
        return std::unexpected(Refusal::NotAPicture);
    return image;
}

std::optional<PictureBytes::Refusal> PictureBytes::check(const QByteArray &bytes)
{
    const std::expected<QImage, Refusal> picture = read(bytes, QSize(kCheckSide, kCheckSide));
    if (picture)
        return std::nullopt;
    return picture.error();
}
