#include "core/utils/picture_bytes.h"
#include "core/utils/picture_memory.h"
#include "support/child_report.h"
#include "support/large_pictures.h"
#include "support/resident_peak.h"
#include "support/test_main.h"
#include "support/test_pictures.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>

#include <cstdio>
#include <functional>

// Every kind of picture a user has: read into its bounds upright in its colours, whatever the heap held
// before, and at 8000 x 8000 without holding it whole. A test of its own, apart from tst_picture_bytes:
// a large picture is made and read in seconds, the more on a loaded machine, so only the kinds whose
// reading differs are made large, each once; the others are small.
namespace {

using LargePictures::PngLayout;
using LargePictures::Quarters;

constexpr QSize kLargeSide(8000, 8000);
constexpr QSize kShownBounds(1920, 1920);
// Small pictures whose quarters fall on whole boxes of the result.
constexpr QSize kSmallSide(240, 160);
constexpr QSize kSmallBounds(96, 96);
constexpr qint64 kMiB = 1024 * 1024;

const Quarters kOpaqueQuarters{QColor(200, 40, 40), QColor(40, 200, 40), QColor(40, 40, 200),
                               QColor(220, 220, 60)};
const Quarters kGreyQuarters{QColor(30, 30, 30), QColor(90, 90, 90), QColor(160, 160, 160),
                             QColor(230, 230, 230)};
// One quarter half transparent, one wholly.
const Quarters kSeeThroughQuarters{QColor(200, 40, 40), QColor(40, 200, 40, 128), QColor(40, 40, 200),
                                   QColor(220, 220, 60, 0)};
const Quarters kGreySeeThroughQuarters{QColor(30, 30, 30), QColor(90, 90, 90, 128), QColor(160, 160, 160),
                                       QColor(230, 230, 230, 0)};
// A GIF's transparency is a colour of its table: wholly transparent or not at all.
const Quarters kGifQuarters{QColor(200, 40, 40), QColor(40, 200, 40), QColor(40, 40, 200),
                            QColor(220, 220, 60, 0)};
const QColor kHalfGreen(40, 200, 40, 128);
const QColor kClear(0, 0, 0, 0);

// One kind of picture as a user has it, made at test time at any size a row at a time.
struct Kind
{
    const char *name;
    std::function<QByteArray(QSize)> make;
    Quarters quarters;
    // How far a channel may stray: lossy kinds change colours a little.
    int tolerance;
    // What the reading may hold beside its rows and the result, in bytes a pixel of the picture: a
    // progressive JPEG's coefficients, a lossless WebP's pixels, a moving WebP's first frame.
    double wholeBytesPerPixel = 0;
    // Whether its first half still holds its header: a picture cut short. A lossless WebP of one colour
    // is a few dozen bytes whatever its size.
    bool halfHoldsTheHeader = true;
};

// A moving WebP whose first frame is a lossless picture of one colour on the canvas's lower right
// quarter: the rest of the canvas is transparent, though its header does not say it has transparency.
QByteArray movingWebpOnALowerQuarter(QSize canvas)
{
    const QSize quarter(canvas.width() / 2, canvas.height() / 2);
    return LargePictures::movingWebp(
        canvas,
        {{QPoint(quarter.width(), quarter.height()),
          LargePictures::losslessWebp(quarter, QColor(40, 40, 200))},
         {QPoint(0, 0), LargePictures::losslessWebp(canvas, QColor(200, 40, 40))}},
        false);
}

std::vector<Kind> allKinds()
{
    const auto png = [](PngLayout layout, const Quarters &quarters, bool interlaced) {
        return [=](QSize size) { return LargePictures::pngInQuarters(size, quarters, layout, interlaced); };
    };
    // Two bytes a coefficient, 64 a block: 2 a pixel for the luma, a quarter of that for each chroma.
    const double progressiveCoefficients = 2.0 * (1 + 0.25 + 0.25);
    const Quarters halfGreen{kHalfGreen, kHalfGreen, kHalfGreen, kHalfGreen};
    return {
        {"png rgb 8 bits", png(PngLayout::Rgb8, kOpaqueQuarters, false), kOpaqueQuarters, 1},
        {"png rgb 16 bits", png(PngLayout::Rgb16, kOpaqueQuarters, false), kOpaqueQuarters, 1},
        {"png rgba 8 bits", png(PngLayout::Rgba8, kSeeThroughQuarters, false), kSeeThroughQuarters, 2},
        {"png rgba 16 bits", png(PngLayout::Rgba16, kSeeThroughQuarters, false), kSeeThroughQuarters, 2},
        {"png grey 8 bits", png(PngLayout::Grey8, kGreyQuarters, false), kGreyQuarters, 1},
        {"png grey 16 bits", png(PngLayout::Grey16, kGreyQuarters, false), kGreyQuarters, 1},
        {"png grey and alpha", png(PngLayout::GreyAlpha8, kGreySeeThroughQuarters, false),
         kGreySeeThroughQuarters, 2},
        {"png palette", png(PngLayout::Palette, kSeeThroughQuarters, false), kSeeThroughQuarters, 2},
        {"png interlaced rgb 8 bits", png(PngLayout::Rgb8, kOpaqueQuarters, true), kOpaqueQuarters, 1},
        {"png interlaced rgba 16 bits", png(PngLayout::Rgba16, kSeeThroughQuarters, true),
         kSeeThroughQuarters, 2},
        {"png interlaced palette", png(PngLayout::Palette, kSeeThroughQuarters, true), kSeeThroughQuarters,
         2},
        {"jpeg baseline",
         [](QSize size) { return LargePictures::jpegInQuarters(size, kOpaqueQuarters, false); },
         kOpaqueQuarters, 8},
        {"jpeg progressive",
         [](QSize size) { return LargePictures::jpegInQuarters(size, kOpaqueQuarters, true); },
         kOpaqueQuarters, 8, progressiveCoefficients},
        {"webp lossy", [](QSize size) { return LargePictures::lossyWebpInQuarters(size, kOpaqueQuarters); },
         kOpaqueQuarters, 8},
        // libwebp premultiplies with a rounding of its own: half transparent, a unit is two once undone.
        {"webp lossless with alpha", [](QSize size) { return LargePictures::losslessWebp(size, kHalfGreen); },
         halfGreen, 4, 4, false},
        {"webp moving, its first frame on a lower quarter", &movingWebpOnALowerQuarter,
         Quarters{kClear, kClear, kClear, QColor(40, 40, 200)}, 0, 2, false},
        {"gif", [](QSize size) { return LargePictures::gifInQuarters(size, kGifQuarters, false); },
         kGifQuarters, 0},
        {"gif interlaced", [](QSize size) { return LargePictures::gifInQuarters(size, kGifQuarters, true); },
         kGifQuarters, 0},
        {"gif moving", [](QSize size) { return LargePictures::movingGifInQuarters(size, kGifQuarters, 3); },
         kGifQuarters, 0},
        {"bmp 24 bits", [](QSize size) { return LargePictures::bmpInQuarters(size, kOpaqueQuarters, 24); },
         kOpaqueQuarters, 0},
        {"bmp 8 bits", [](QSize size) { return LargePictures::bmpInQuarters(size, kOpaqueQuarters, 8); },
         kOpaqueQuarters, 0},
        {"bmp run-length 8 bits",
         [](QSize size) { return LargePictures::bmpRunLengthInQuarters(size, kOpaqueQuarters, 8); },
         kOpaqueQuarters, 0},
        {"bmp run-length 4 bits",
         [](QSize size) { return LargePictures::bmpRunLengthInQuarters(size, kOpaqueQuarters, 4); },
         kOpaqueQuarters, 0},
        {"bmp os/2 8 bits",
         [](QSize size) { return LargePictures::os2BmpInQuarters(size, kOpaqueQuarters, 8); },
         kOpaqueQuarters, 0},
        {"bmp os/2 24 bits",
         [](QSize size) { return LargePictures::os2BmpInQuarters(size, kOpaqueQuarters, 24); },
         kOpaqueQuarters, 0},
    };
}

const Kind &kindNamed(const QString &name)
{
    static const std::vector<Kind> kinds = allKinds();
    for (const Kind &kind : kinds) {
        if (name == QLatin1String(kind.name))
            return kind;
    }
    qFatal("no kind of picture named %s", qPrintable(name));
}

// The kinds made large: one of each way of reading (the widest rows, passes, a buffer of the whole
// picture, scaling in the library, frames on a screen, rows at known places, rows coded by runs).
const char *const kLargeKinds[] = {
    "png rgba 16 bits",
    "png interlaced palette",
    "jpeg baseline",
    "jpeg progressive",
    "webp lossy",
    "webp lossless with alpha",
    "webp moving, its first frame on a lower quarter",
    "gif interlaced",
    "bmp 24 bits",
    "bmp run-length 8 bits",
};

bool closeTo(const QColor &seen, const QColor &wanted, int tolerance)
{
    if (wanted.alpha() == 0)
        return seen.alpha() == 0;
    const auto near = [tolerance](int a, int b) { return std::abs(a - b) <= tolerance; };
    return near(seen.red(), wanted.red()) && near(seen.green(), wanted.green())
           && near(seen.blue(), wanted.blue()) && near(seen.alpha(), wanted.alpha());
}

// The middle of each quarter of a picture.
std::array<QPoint, 4> quarterMiddles(QSize size)
{
    const int left = size.width() / 4;
    const int right = size.width() * 3 / 4;
    const int top = size.height() / 4;
    const int bottom = size.height() * 3 / 4;
    return {QPoint(left, top), QPoint(right, top), QPoint(left, bottom), QPoint(right, bottom)};
}

QString refusalName(PictureBytes::Refusal refusal)
{
    switch (refusal) {
    case PictureBytes::Refusal::TooLarge:
        return QStringLiteral("refused as too large");
    case PictureBytes::Refusal::Incomplete:
        return QStringLiteral("refused as incomplete");
    case PictureBytes::Refusal::Stopped:
        return QStringLiteral("given up");
    case PictureBytes::Refusal::NotAPicture:
        break;
    }
    return QStringLiteral("refused as no picture");
}

// Why the quarters are not the colours wanted; empty when they are.
QString quartersAmiss(const QImage &picture, const Quarters &quarters, int tolerance)
{
    const std::array<QPoint, 4> middles = quarterMiddles(picture.size());
    for (std::size_t quarter = 0; quarter < 4; ++quarter) {
        const QColor seen = picture.pixelColor(middles[quarter]);
        if (!closeTo(seen, quarters[quarter], tolerance))
            return QStringLiteral("quarter %1 is %2, alpha %3")
                .arg(quarter)
                .arg(seen.name())
                .arg(seen.alpha());
    }
    return {};
}

// Bytes given as numbers.
QByteArray bytesOf(std::initializer_list<int> values)
{
    QByteArray bytes;
    for (const int value : values)
        bytes.append(char(value));
    return bytes;
}

// The pictures read by a program of this test with its heap filled one way, then another: every kind,
// and the ones whose data leaves pixels unwritten (run-length codes that end the picture at once or
// skip rows and pixels, a moving WebP's first frame on a canvas larger than it) or ends early.
std::vector<std::pair<QString, QByteArray>> heapKinds()
{
    std::vector<std::pair<QString, QByteArray>> kinds;
    for (const Kind &kind : allKinds()) {
        const QByteArray bytes = kind.make(QSize(32, 24));
        kinds.emplace_back(QString::fromLatin1(kind.name), bytes);
        kinds.emplace_back(QString::fromLatin1(kind.name) + QStringLiteral(", its first half"),
                           bytes.left(bytes.size() / 2));
    }
    const QSize side(16, 16);
    kinds.emplace_back("run-length 8 bits, ended at once",
                       LargePictures::bmpRunLengthCoded(side, 8, bytesOf({0, 1})));
    kinds.emplace_back(
        "run-length 8 bits, a move over rows and pixels",
        LargePictures::bmpRunLengthCoded(side, 8, bytesOf({16, 200, 0, 0, 0, 2, 3, 5, 4, 100, 0, 0, 0, 1})));
    kinds.emplace_back("run-length 4 bits, rows ended early",
                       LargePictures::bmpRunLengthCoded(
                           side, 4, bytesOf({6, 0x5a, 0, 0, 3, 0xf0, 0, 0, 0, 3, 0x12, 0x34, 0, 0, 0, 1})));
    kinds.emplace_back("run-length 8 bits, ended in a run",
                       LargePictures::bmpRunLengthCoded(side, 8, bytesOf({16, 200, 0, 0, 0, 10, 1, 2, 3})));
    kinds.emplace_back("run-length 8 bits, without an end",
                       LargePictures::bmpRunLengthCoded(side, 8, bytesOf({16, 200})));
    const QByteArray frame = LargePictures::lossyWebpInQuarters(side, kOpaqueQuarters);
    kinds.emplace_back(
        "moving webp without the alpha flag, its first frame smaller than its canvas",
        LargePictures::movingWebp(QSize(32, 32), {{QPoint(8, 8), frame}, {QPoint(0, 0), frame}}, false));
    return kinds;
}

} // namespace

class PictureKindsTest : public QObject
{
    Q_OBJECT

private slots:
    void everyKindIsReadInItsColours_data()
    {
        QTest::addColumn<QString>("kind");
        for (const Kind &kind : allKinds())
            QTest::newRow(kind.name) << QString::fromLatin1(kind.name);
    }

    // Given a picture of a kind a user has, when it is read into bounds smaller than it, then it comes at
    // the size that fits with each quarter's colour in place.
    void everyKindIsReadInItsColours()
    {
        QFETCH(QString, kind);
        const Kind &small = kindNamed(kind);
        const QByteArray bytes = small.make(kSmallSide);

        const std::expected<QImage, PictureBytes::Refusal> picture = PictureBytes::read(bytes, kSmallBounds);

        QVERIFY2(picture.has_value(), picture ? "" : qPrintable(refusalName(picture.error())));
        QCOMPARE(picture->size(), QSize(96, 64));
        const QString amiss = quartersAmiss(*picture, small.quarters, small.tolerance);
        QVERIFY2(amiss.isEmpty(), qPrintable(amiss));
    }

    void aLargePictureIsReadWithoutHoldingItWhole_data()
    {
        QTest::addColumn<QString>("kind");
        for (const char *name : kLargeKinds)
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    // Given an 8000 x 8000 picture of a kind a user has, when it is read to be shown at 1920, then it
    // comes at that size with each quarter's colour in place, and the process's resident memory rises by
    // little more than the result (a kind that holds a whole-picture buffer: that buffer too); its first
    // half, where it holds the header, is refused as cut short.
    void aLargePictureIsReadWithoutHoldingItWhole()
    {
        QFETCH(QString, kind);
        const Kind &large = kindNamed(kind);
        QElapsedTimer made;
        made.start();
        const QByteArray bytes = large.make(kLargeSide);
        QVERIFY2(!bytes.isEmpty(), "the picture was not made");
        const qint64 makingMs = made.elapsed();

        QElapsedTimer read;
        read.start();
        const ResidentPeak peak;
        const std::expected<QImage, PictureBytes::Refusal> picture = PictureBytes::read(bytes, kShownBounds);
        const qint64 rise = peak.rise();
        const qint64 readingMs = read.elapsed();

        QVERIFY2(picture.has_value(), picture ? "" : qPrintable(refusalName(picture.error())));
        QCOMPARE(picture->size(), kShownBounds);
        const QString amiss = quartersAmiss(*picture, large.quarters, large.tolerance);
        QVERIFY2(amiss.isEmpty(), qPrintable(amiss));
        if (large.halfHoldsTheHeader) {
            const std::expected<QImage, PictureBytes::Refusal> half
                = PictureBytes::read(bytes.left(bytes.size() / 2), kShownBounds);
            QCOMPARE(half.has_value() ? QStringLiteral("read") : refusalName(half.error()),
                     refusalName(PictureBytes::Refusal::Incomplete));
        }
        qInfo("%s: made in %lld ms, read in %lld ms; resident memory rose %.1f MiB while it was read (%lld "
              "bytes of file)",
              large.name, makingMs, readingMs, double(rise) / kMiB, qint64(bytes.size()));
#if defined(__SANITIZE_ADDRESS__)
        // The sanitizers' shadow and quarantine rise with the reading's own memory: there the case checks
        // what was read, and the ordinary build its memory.
        return;
#endif
        if (!peak.isAvailable())
            VORNIC_SKIP_LACKING("a kernel that lets a process reset its peak resident memory");
        const qint64 whole = qint64(large.wholeBytesPerPixel * kLargeSide.width() * kLargeSide.height());
        const qint64 bound = picture->sizeInBytes() + whole + 16 * kMiB;
        QVERIFY2(rise <= bound,
                 qPrintable(QStringLiteral("rose %1 MiB, bound %2 MiB").arg(rise / kMiB).arg(bound / kMiB)));
    }

    void oneReadHoldsLittleWhateverThePicturesShape_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("outcome");
        // 12.5 MB; it took 1.46 GB to read.
        QTest::newRow("a bmp of one bit a pixel, one row of 100 million pixels")
            << LargePictures::oneBitBmp(QSize(100'000'000, 1), QColor(200, 40, 40), QColor(40, 40, 200))
            << QStringLiteral("read");
        // A few hundred bytes whose coefficients take 600 MB, more than all reads at once may hold: it
        // took that and 5 s of a worker.
        QTest::newRow("a progressive cmyk jpeg claiming 8660 x 8660")
            << LargePictures::cmykJpegClaiming(QSize(8660, 8660))
            << refusalName(PictureBytes::Refusal::TooLarge);
    }

    // Given a picture of a shape that takes much memory to read whatever its bytes, when it is read, then
    // it is read holding little beside its result, or refused as too large before anything is held.
    void oneReadHoldsLittleWhateverThePicturesShape()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, outcome);

        QElapsedTimer read;
        read.start();
        const ResidentPeak peak;
        const std::expected<QImage, PictureBytes::Refusal> picture = PictureBytes::read(bytes, kShownBounds);
        const qint64 rise = peak.rise();
        const qint64 readingMs = read.elapsed();

        QCOMPARE(picture ? QStringLiteral("read") : refusalName(picture.error()), outcome);
        if (picture)
            QCOMPARE(picture->size(), QSize(1920, 1));
        qInfo("read in %lld ms; resident memory rose %.1f MiB while it was read", readingMs, double(rise) / kMiB);
#if defined(__SANITIZE_ADDRESS__)
        // The sanitizers' shadow and quarantine rise with the reading's own memory: there the case checks
        // what was read, and the ordinary build its memory.
        return;
#endif
        if (!peak.isAvailable())
            VORNIC_SKIP_LACKING("a kernel that lets a process reset its peak resident memory");
        QVERIFY2(rise <= 16 * kMiB, qPrintable(QStringLiteral("rose %1 MiB").arg(rise / kMiB)));
    }

    // Given a photo whose camera data says it was taken turned a quarter, when it is read, then it is
    // turned upright before it is brought into the bounds, which hold for it as shown.
    void aTurnedPhotoIsShownUpright()
    {
        const QByteArray bytes = LargePictures::jpegInQuarters(QSize(800, 600), kOpaqueQuarters, false, 6);

        const std::expected<QImage, PictureBytes::Refusal> picture
            = PictureBytes::read(bytes, QSize(192, 192));

        QVERIFY(picture);
        QCOMPARE(picture->size(), QSize(144, 192));
        // A quarter turn clockwise: the stored top left is now at the top right, and so on round.
        const std::array<QPoint, 4> middles = quarterMiddles(picture->size());
        const std::array<std::size_t, 4> storedQuarterAt{2, 0, 3, 1};
        for (std::size_t place = 0; place < 4; ++place) {
            const QColor wanted = kOpaqueQuarters[storedQuarterAt[place]];
            QVERIFY2(closeTo(picture->pixelColor(middles[place]), wanted, 8),
                     qPrintable(QString::number(place)));
        }
    }

    void runLengthCodesLeaveWhatTheyPassOverTransparent_data()
    {
        QTest::addColumn<int>("bitsPerPixel");
        QTest::addColumn<QByteArray>("codes");
        // Top row first, a character a pixel: '.' transparent, a hex digit d the grey d * 17 of the table.
        QTest::addColumn<QStringList>("rows");
        const QStringList passedOver{"55..", "..4.", "3...", "1..2"};
        const QStringList nothing{"....", "....", "....", "...."};
        for (const int bits : {8, 4}) {
            // The code of grey d * 17: its index, twice over in a byte of 4 bits.
            const auto grey = [bits](int digit) { return bits == 4 ? digit << 4 | digit : digit * 17; };
            // Stored bottom row first.
            const QByteArray codes = bytesOf({
                1, grey(1), 0, 2, 2, 0, 1, grey(2), 0, 0, // a pixel, a move right over two, a pixel, its end
                1, grey(3), 0, 2, 1, 1,                   // a pixel, a move one right and one row on
                1, grey(4), 0, 0,                         // a pixel, the end of the row
                2, grey(5), 0, 1,                         // two pixels, the end of the picture
            });
            QTest::addRow("%d bits: moves, ends of rows, the end", bits) << bits << codes << passedOver;
            QTest::addRow("%d bits: ended at once", bits) << bits << bytesOf({0, 1}) << nothing;
        }
    }

    // Given a run-length BMP whose codes move over pixels, end rows early and end the picture early, when
    // it is read at its own size, then every pixel they pass over is transparent and every pixel written
    // is its colour of the table, opaque.
    void runLengthCodesLeaveWhatTheyPassOverTransparent()
    {
        QFETCH(int, bitsPerPixel);
        QFETCH(QByteArray, codes);
        QFETCH(QStringList, rows);
        const QSize size(4, 4);

        const std::expected<QImage, PictureBytes::Refusal> picture
            = PictureBytes::read(LargePictures::bmpRunLengthCoded(size, bitsPerPixel, codes), size);

        QVERIFY2(picture.has_value(), picture ? "" : qPrintable(refusalName(picture.error())));
        QCOMPARE(picture->size(), size);
        QStringList seen;
        for (int y = 0; y < size.height(); ++y) {
            QString row;
            for (int x = 0; x < size.width(); ++x) {
                const QRgb pixel = picture->pixel(x, y);
                const bool grey = qAlpha(pixel) == 255 && qRed(pixel) % 17 == 0
                                  && qRed(pixel) == qGreen(pixel) && qRed(pixel) == qBlue(pixel);
                row += qAlpha(pixel) == 0 ? QChar(u'.')
                       : grey             ? QString::number(qRed(pixel) / 17, 16).at(0)
                                          : QChar(u'?');
            }
            seen.append(row);
        }
        QCOMPARE(seen.join(u'/'), rows.join(u'/'));
    }

    // Run as a program of its own by the next case: prints what each picture read gives.
    void printsThePixelsOfEveryKind()
    {
        for (const auto &[name, bytes] : heapKinds()) {
            const std::expected<QImage, PictureBytes::Refusal> picture
                = PictureBytes::read(bytes, QSize(64, 64));
            QByteArray outcome = picture ? QByteArray() : refusalName(picture.error()).toLatin1();
            if (picture) {
                QCryptographicHash pixels(QCryptographicHash::Sha1);
                for (int y = 0; y < picture->height(); ++y)
                    pixels.addData(
                        QByteArrayView(picture->constScanLine(y), qsizetype(picture->width()) * 4));
                outcome = QByteArray::number(int(picture->format())) + ' ' + pixels.result().toHex();
            }
            std::printf("pixels of %s: %s\n", qPrintable(name), outcome.constData());
        }
        std::fflush(stdout);
    }

    // Given every kind of picture, and pictures whose data leaves pixels unwritten or ends early, when a
    // program reads them with its heap filled with one byte (MALLOC_PERTURB_) and again with another, then
    // each gives the same pixels both times, or the same refusal: no pixel holds what memory held before.
    void everyPixelIsThePicturesWhateverTheHeapHeld()
    {
        std::array<QByteArray, 2> outputs;
        const std::array<const char *, 2> fills{"85", "170"};
        for (std::size_t run = 0; run < 2; ++run) {
            QProcess program;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("MALLOC_PERTURB_"), QString::fromLatin1(fills[run]));
            // Under AddressSanitizer, whose allocator takes no heed of the C library's setting.
            environment.insert(QStringLiteral("ASAN_OPTIONS"),
                               environment.value(QStringLiteral("ASAN_OPTIONS"))
                                   + QStringLiteral(":malloc_fill_byte=%1:max_malloc_fill_size=16777216")
                                         .arg(QString::fromLatin1(fills[run])));
            program.setProcessEnvironment(environment);
            program.setProcessChannelMode(QProcess::MergedChannels);
            program.start(
                QCoreApplication::applicationFilePath(),
                {QStringLiteral("tst_picture_kinds"), QStringLiteral("printsThePixelsOfEveryKind")});
            QTRY_VERIFY2_WITH_TIMEOUT(program.state() == QProcess::NotRunning, "the program's end",
                                      4 * TestWait::limitMs);
            const QByteArray output = program.readAll();
            QVERIFY2(ChildReport::endedWell(program, output), ChildReport::seeAbove);
            for (const QByteArray &line : output.split('\n')) {
                if (line.startsWith("pixels of "))
                    outputs[run] += line + '\n';
            }
        }

        QCOMPARE(outputs[0].count('\n'), qsizetype(heapKinds().size()));
        const QList<QByteArray> first = outputs[0].split('\n');
        const QList<QByteArray> second = outputs[1].split('\n');
        QStringList differing;
        for (qsizetype i = 0; i < first.size(); ++i) {
            if (second.value(i) != first[i])
                differing.append(QString::fromUtf8(first[i] + " / " + second.value(i)));
        }
        QVERIFY2(differing.isEmpty(),
                 qPrintable(QStringLiteral("read otherwise with the heap filled otherwise: ")
                            + differing.join(QStringLiteral("; "))));
    }
};

VORNIC_TEST_GUILESS_MAIN(PictureKindsTest)
#include "tst_picture_kinds.moc"
