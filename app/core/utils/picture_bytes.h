#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <expected>
#include <optional>

// Tells a picture from other bytes before anything is sent, and decodes one within bounds. Only the
// formats the pickers offer (PNG, JPEG, GIF, WebP, BMP) count; Qt reads a few more (TGA, WBMP) whose
// headers are so loose that random bytes now and then pass for one.
//
// A picture is never decoded whole when it is larger than it is wanted: Qt refuses to hold more than
// its allocation limit (an 8000 x 8000 screenshot of a few hundred kilobytes already needs twice
// that), so it is read straight into the size asked for. Its size is read from its header first, and
// a header that claims more than maxPixels is refused unread: a few hundred bytes can claim billions
// of pixels, and even a scaled read goes through every one of them.
class PictureBytes
{
public:
    enum class Refusal {
        NotAPicture,
        // More pixels than maxPixels, or more than Qt may hold in a format that is only read whole.
        TooLarge,
    };

    static constexpr qint64 maxPixels = 100'000'000;
    // The bounds of a picture wanted as large as it comes, within what Qt may hold.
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
