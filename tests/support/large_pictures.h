#pragma once

#include <QByteArray>
#include <QColor>
#include <QSize>

#include <QPoint>

#include <array>
#include <vector>

// Pictures of tens of megapixels, made a row at a time: a test never holds one decoded, which
// would take hundreds of megabytes (and which Qt refuses to hold at all past its allocation limit).
namespace LargePictures {

// An RGB picture of one colour; a flat 8000 x 8000 one is about 200 KB. Each row gets
// `noisyPixels` pixels of noise at a place of its own, a few bytes each once compressed.
QByteArray png(QSize size, QColor colour, int noisyPixels = 0);

// A PNG whose header claims `size`, followed by a few pixels only: what a decompression bomb
// shows before it is read.
QByteArray pngClaiming(QSize size);

// The four colours of a picture cut in quarters: top left, top right, bottom left, bottom right (the
// halves rounded down go to the left and the top). A picture that shows them at each quarter's middle
// has its rows and columns in place.
using Quarters = std::array<QColor, 4>;

// How a PNG stores its pixels.
enum class PngLayout {
    Grey8,
    Grey16,
    GreyAlpha8,
    Rgb8,
    Rgb16,
    Rgba8,
    Rgba16,
    Palette,  // up to four colours, with a transparency table where one is not opaque
};

// A PNG in quarters: a grey layout takes each colour's red as its grey, one without alpha takes the
// colours as opaque. `interlaced`: Adam7, its passes written one after the other.
QByteArray pngInQuarters(QSize size, const Quarters &colours, PngLayout layout, bool interlaced = false);

// A JPEG in quarters (YCbCr, its colour halved each way), baseline or progressive; with an EXIF
// orientation (1 to 8) when `orientation` is not 0.
QByteArray jpegInQuarters(QSize size, const Quarters &colours, bool progressive, int orientation = 0);

// A lossy WebP in quarters, opaque (its colour halved each way).
QByteArray lossyWebpInQuarters(QSize size, const Quarters &colours);
// A lossless WebP of one colour, with alpha when the colour has it: a few bytes whatever its size.
QByteArray losslessWebp(QSize size, QColor colour);

// A GIF in quarters (a table of four colours; an alpha below 255 makes that one transparent).
QByteArray gifInQuarters(QSize size, const Quarters &colours, bool interlaced);

// An uncompressed BMP in quarters, stored bottom-up: 8 bits a pixel with a table of the four colours,
// or 24 bits a pixel.
QByteArray bmpInQuarters(QSize size, const Quarters &colours, int bitsPerPixel);

// A BMP in quarters compressed by runs (RLE8 with 8 bits a pixel, RLE4 with 4), stored bottom-up: each
// row its runs, the end of the row, and the end of the picture after the last.
QByteArray bmpRunLengthInQuarters(QSize size, const Quarters &colours, int bitsPerPixel);
// A run-length BMP (8 or 4 bits a pixel) of the codes given, with a table of 16 or 256 greys (entry i
// is grey i * 17 or i).
QByteArray bmpRunLengthCoded(QSize size, int bitsPerPixel, const QByteArray &codes);
// An OS/2 BMP in quarters (its first header, of 12 bytes: 16-bit sizes, a colour table of three bytes
// an entry), stored bottom-up, 8 or 24 bits a pixel.
QByteArray os2BmpInQuarters(QSize size, const Quarters &colours, int bitsPerPixel);
// A BMP of one bit a pixel: the left half of each row `left`, the rest `right`.
QByteArray oneBitBmp(QSize size, QColor left, QColor right);

// A frame of a moving WebP: where it lies on the canvas (even numbers) and a still WebP whose picture
// it shows.
struct WebpFrame
{
    QPoint at;
    QByteArray still;
};
// A moving WebP of the frames given, on a canvas of `canvas`; `alphaFlag`: whether its header says it
// has transparency.
QByteArray movingWebp(QSize canvas, const std::vector<WebpFrame> &frames, bool alphaFlag);

// A moving GIF of `frames` frames, each the picture in quarters (as gifInQuarters).
QByteArray movingGifInQuarters(QSize size, const Quarters &colours, int frames);

// A CMYK JPEG (as Adobe's programs store it) in quarters of the colours, their cyan, magenta, yellow and
// black as given, progressive or not.
QByteArray cmykJpegInQuarters(QSize size, const std::array<quint32, 4> &cmykColours, bool progressive);
// A progressive CMYK JPEG a few hundred bytes long whose header claims `size`: its scans hold a
// picture of 16 x 16 pixels.
QByteArray cmykJpegClaiming(QSize size);

} // namespace LargePictures
