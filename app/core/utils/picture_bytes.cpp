#include "core/utils/picture_bytes.h"

#include "core/utils/bmp_picture_reader.h"
#include "core/utils/gif_picture_reader.h"
#include "core/utils/jpeg_picture_reader.h"
#include "core/utils/png_picture_reader.h"
#include "core/utils/webp_picture_reader.h"

#include <QImageReader>
#include <QTransform>

#include <cmath>

namespace {

using Refusal = PictureBytes::Refusal;

// Bytes a pixel of every picture read here (8 bits a channel, with alpha or an unused byte).
constexpr qint64 kResultPixelBytes = 4;
// Telling a picture from other bytes needs no more than this of it.
constexpr int kCheckSide = 64;

enum class PictureKind { Png, Jpeg, Gif, Webp, Bmp, Other };

// By the signature its bytes start with: the formats the pickers offer.
PictureKind kindOf(const QByteArray &bytes)
{
    if (bytes.startsWith("\x89PNG\r\n\x1a\n"))
        return PictureKind::Png;
    if (bytes.startsWith("\xff\xd8\xff"))
        return PictureKind::Jpeg;
    if (bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a"))
        return PictureKind::Gif;
    if (bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WEBP")
        return PictureKind::Webp;
    if (bytes.startsWith("BM"))
        return PictureKind::Bmp;
    return PictureKind::Other;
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

// `size` made small enough that `pixelBytes` a pixel of it fit in Qt's allocation limit, proportions kept.
QSize withinAllocationLimit(QSize size, qint64 pixelBytes)
{
    const qint64 budget = allocationLimitBytes() / pixelBytes;
    if (budget == 0 || pixelsOf(size) <= budget)
        return size;
    const double shrink = std::sqrt(double(budget) / double(pixelsOf(size)));
    return PictureBytes::fittedWithin(size, QSize(int(size.width() * shrink), int(size.height() * shrink)));
}

// Whether an EXIF orientation stands the stored picture on its side.
bool turnsAQuarter(int orientation)
{
    return orientation >= 5;
}

// The stored picture turned as the EXIF orientation says (mirrored or flipped first, then a quarter
// clockwise, as the standard numbers them).
QImage oriented(QImage image, int orientation)
{
    const bool mirror = orientation == 2 || orientation == 3 || orientation == 7;
    const bool flip = orientation == 3 || orientation == 4 || orientation == 5;
    if (orientation == 8)
        return image.transformed(QTransform().rotate(270));
    if (mirror || flip)
        image = image.mirrored(mirror, flip);
    if (orientation == 5 || orientation == 6 || orientation == 7)
        image = image.transformed(QTransform().rotate(90));
    return image;
}

// What reading at `target` holds at most: the reader's own, and a second picture of the result's size
// when turning it.
template <typename Reader> qint64 memoryToRead(const Reader &reader, QSize target, int orientation)
{
    const qint64 turning = orientation == 1 ? 0 : pixelsOf(target) * kResultPixelBytes;
    return reader.memoryFor(target) + turning;
}

// The largest size within `wanted`, proportions kept, whose read fits the budget; none when not even a
// picture of one pixel a side does. Some pictures hold most of their memory whatever the size (a
// progressive JPEG's coefficients): those fit only at a smaller size, or not at all.
template <typename Reader>
std::optional<QSize> largestFitting(const Reader &reader, QSize wanted, int orientation)
{
    const auto fits
        = [&](QSize target) { return memoryToRead(reader, target, orientation) <= PictureMemory::budget; };
    if (fits(wanted))
        return wanted;
    const auto withLongerSide
        = [wanted](int side) { return PictureBytes::fittedWithin(wanted, QSize(side, side)); };
    // The longer side of a size that fits (0: none found yet) and of one that does not.
    int fitting = 0;
    int over = qMax(wanted.width(), wanted.height());
    while (over - fitting > 1) {
        const int side = fitting + (over - fitting) / 2;
        if (fits(withLongerSide(side)))
            fitting = side;
        else
            over = side;
    }
    if (fitting == 0)
        return std::nullopt;
    return withLongerSide(fitting);
}

template <typename Reader> int orientationOf(const Reader &reader)
{
    if constexpr (requires { reader.orientation(); })
        return reader.orientation();
    return 1;
}

// Reads a picture whose kind the reader knows: its size first, refused unread past the bound; then,
// once the memory the read will hold is free, straight at the size wanted, or at the largest smaller one
// whose memory fits.
template <typename Reader>
std::expected<QImage, Refusal> readAs(const QByteArray &bytes, QSize bounds, const PictureMemory::Stop &stop)
{
    // Made before the reader, so given back after it: a reader frees some buffers only as it goes (libjpeg
    // a progressive picture's coefficients), and the next read must not start while they are still held.
    std::optional<PictureMemory::Share> share;
    Reader reader(bytes);
    const QSize stored = reader.size();
    if (stored.isEmpty())
        return std::unexpected(Refusal::NotAPicture);
    if (pixelsOf(stored) > PictureBytes::maxPixels)
        return std::unexpected(Refusal::TooLarge);
    const int orientation = orientationOf(reader);
    // The bounds hold for the picture as shown; one turned a quarter is stored the other way round.
    const QSize wanted
        = PictureBytes::fittedWithin(stored, turnsAQuarter(orientation) ? bounds.transposed() : bounds);
    const std::optional<QSize> target
        = largestFitting(reader, withinAllocationLimit(wanted, kResultPixelBytes), orientation);
    if (!target)
        return std::unexpected(Refusal::TooLarge);
    share = PictureMemory::take(memoryToRead(reader, *target, orientation), stop);
    if (!share)
        return std::unexpected(Refusal::Stopped);
    const std::expected<QImage, Refusal> image = reader.read(*target);
    if (!image)
        return image;
    return oriented(*image, orientation);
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

std::expected<QImage, PictureBytes::Refusal> PictureBytes::read(const QByteArray &bytes, QSize bounds,
                                                                const PictureMemory::Stop &stop)
{
    if (stop.stopped())
        return std::unexpected(Refusal::Stopped);
    switch (kindOf(bytes)) {
    case PictureKind::Png:
        return readAs<PngPictureReader>(bytes, bounds, stop);
    case PictureKind::Jpeg:
        return readAs<JpegPictureReader>(bytes, bounds, stop);
    case PictureKind::Gif:
        return readAs<GifPictureReader>(bytes, bounds, stop);
    case PictureKind::Webp:
        return readAs<WebpPictureReader>(bytes, bounds, stop);
    case PictureKind::Bmp:
        return readAs<BmpPictureReader>(bytes, bounds, stop);
    case PictureKind::Other:
        break;
    }
    return std::unexpected(Refusal::NotAPicture);
}

std::optional<PictureBytes::Refusal> PictureBytes::check(const QByteArray &bytes,
                                                         const PictureMemory::Stop &stop)
{
    const std::expected<QImage, Refusal> picture = read(bytes, QSize(kCheckSide, kCheckSide), stop);
    if (picture)
        return std::nullopt;
    return picture.error();
}
