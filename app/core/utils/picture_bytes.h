#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <expected>
#include <optional>

// Tells a picture from other bytes before anything is sent, and decodes one within bounds. Only the
// formats the pickers offer (PNG, JPEG, GIF, WebP, BMP) count, told by the signature their bytes
// start with.
//
// A picture is never decoded whole when it is larger than it is wanted: each format has a reader of
// its own (PngPictureReader, JpegPictureReader, WebpPictureReader, GifPictureReader,
// BmpPictureReader) that brings its rows straight to the size asked for, at 8 bits a channel whatever
// the depth it is stored at, so a few hundred kilobytes of an 8000 x 8000 screenshot never become a
// quarter of a gigabyte of pixels. Two kinds hold more than their rows while they are read, bounded by
// the picture's size: a progressive JPEG its coefficients (two bytes a pixel of each component) and a
// lossless WebP its pixels (four bytes a pixel). Its size is read from its header first, and a header
// that claims more than maxPixels is refused unread: a few hundred bytes can claim billions of pixels,
// and even a scaled read goes through every one of them. The result is never larger than Qt's own
// allocation limit allows for one picture.
//
// Pure and free of shared state: workers call it at the same time.
class PictureBytes
{
public:
    enum class Refusal {
        NotAPicture,
        // More pixels than maxPixels, or, in a kind that only Qt reads and only whole (an animated WebP,
        // a compressed BMP), more than Qt may hold.
        TooLarge,
    };

    static constexpr qint64 maxPixels = 100'000'000;
    // The bounds of a picture wanted as large as it comes, within what Qt may hold (its allocation
    // limit, at four bytes a pixel).
    static constexpr QSize anySize{1 << 24, 1 << 24};

    // The picture, turned as its camera data says, brought inside `bounds` (proportions kept) when it
    // is larger; never made larger.
    static std::expected<QImage, Refusal> read(const QByteArray &bytes, QSize bounds);
    // Why the bytes give no picture; none when they do.
    static std::optional<Refusal> check(const QByteArray &bytes);

    // `size` brought inside `bounds` with its proportions kept: the side that overflows most takes
    // the bound and the other follows, rounded (at least 1). A size inside the bounds is kept.
    static QSize fittedWithin(QSize size, QSize bounds);
};
