#pragma once

#include "core/utils/picture_memory.h"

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
// quarter of a gigabyte of pixels. Every pixel of a picture returned is the picture's own or a fill
// its format defines (transparent where a GIF's or a moving WebP's first frame or a run-length BMP's
// codes leave the canvas uncovered): a picture whose data ends before its last row is refused, never
// shown with what the memory held before.
//
// Its size is read from its header first, and a header that claims more than maxPixels is refused
// unread: a few hundred bytes can claim billions of pixels, and even a scaled read goes through every
// one of them. The reader then says from the header what the read will hold at most (its rows, the
// result, and for some kinds a buffer of the whole picture: a progressive JPEG's coefficients, a
// lossless WebP's pixels); that much is taken from the memory all reads at once share
// (PictureMemory) before the read starts, waiting while other reads hold it, and given back once the
// reader has gone with every buffer it held. A picture whose read at the size asked would need more than
// the whole budget is read at the largest smaller size whose read fits (a progressive CMYK photo of 8000 x
// 8000 keeps half a gigabyte of coefficients whatever the size it is read at), and refused as too large
// only when not even the smallest does: a picture that check() passes can be read into any bounds. The
// result is never larger than Qt's own allocation limit allows for one picture.
//
// Workers call it at the same time; what they share is the memory budget alone.
class PictureBytes
{
public:
    enum class Refusal {
        NotAPicture,
        // More pixels than maxPixels, or more memory to read, even at one pixel a side, than all reads at
        // once may hold.
        TooLarge,
        // The picture's data ends before its last row: a file cut short.
        Incomplete,
        // Not read: its stop came (its screen went), or the program ended, before it began or while it
        // waited for memory.
        Stopped,
    };

    static constexpr qint64 maxPixels = 100'000'000;
    // The bounds of a picture wanted as large as it comes, within what Qt may hold (its allocation
    // limit, at four bytes a pixel).
    static constexpr QSize anySize{1 << 24, 1 << 24};

    // The picture, turned as its camera data says, brought inside `bounds` (proportions kept) when it
    // is larger, and smaller still when the memory of reading it at that size passes the budget; never
    // made larger.
    static std::expected<QImage, Refusal> read(const QByteArray &bytes, QSize bounds,
                                               const PictureMemory::Stop &stop = {});
    // Why the bytes give no picture; none when they do.
    static std::optional<Refusal> check(const QByteArray &bytes, const PictureMemory::Stop &stop = {});

    // `size` brought inside `bounds` with its proportions kept: the side that overflows most takes
    // the bound and the other follows, rounded (at least 1). A size inside the bounds is kept.
    static QSize fittedWithin(QSize size, QSize bounds);
};
