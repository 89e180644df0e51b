#include "core/utils/picture_bytes.h"
#include "support/large_pictures.h"
#include "support/resident_peak.h"
#include "support/test_main.h"

#include <QTest>

#include <functional>

// Every kind of picture a user has, at 8000 x 8000: read into its bounds, without holding it whole. A
// test of its own, apart from tst_picture_bytes: each picture is made and read in seconds, the more on a loaded
// machine.
namespace {

using LargePictures::PngLayout;
using LargePictures::Quarters;

constexpr QSize kLargeSide(8000, 8000);
constexpr QSize kShownBounds(1920, 1920);
constexpr qint64 kMiB = 1024 * 1024;

const Quarters kOpaqueQuarters{QColor(200, 40, 40), QColor(40, 200, 40), QColor(40, 40, 200), QColor(220, 220, 60)};
const Quarters kGreyQuarters{QColor(30, 30, 30), QColor(90, 90, 90), QColor(160, 160, 160), QColor(230, 230, 230)};
// One quarter half transparent, one wholly.
const Quarters kSeeThroughQuarters{QColor(200, 40, 40), QColor(40, 200, 40, 128), QColor(40, 40, 200),
                                   QColor(220, 220, 60, 0)};
const Quarters kGreySeeThroughQuarters{QColor(30, 30, 30), QColor(90, 90, 90, 128), QColor(160, 160, 160),
                                       QColor(230, 230, 230, 0)};
// A GIF's transparency is a colour of its table: wholly transparent or not at all.
const Quarters kGifQuarters{QColor(200, 40, 40), QColor(40, 200, 40), QColor(40, 40, 200), QColor(220, 220, 60, 0)};

// One kind of picture as a user has it, made at test time a row at a time.
struct LargeKind
{
    const char *name;
    std::function<QByteArray()> make;
    Quarters quarters;
    // How far a channel may stray: lossy kinds change colours a little.
    int tolerance;
    // What the reading may hold beside its rows and the result, in bytes a pixel of the picture: a
    // progressive JPEG's coefficients, a lossless WebP's pixels.
    double wholeBytesPerPixel;
};

std::vector<LargeKind> largeKinds()
{
    const auto png = [](PngLayout layout, const Quarters &quarters, bool interlaced) {
        return [=] { return LargePictures::pngInQuarters(kLargeSide, quarters, layout, interlaced); };
    };
    // Two bytes a coefficient, 64 a block: 2 a pixel for the luma, a quarter of that for each chroma.
    const double progressiveCoefficients = 2.0 * (1 + 0.25 + 0.25);
    return {
        {"png rgb 8 bits", png(PngLayout::Rgb8, kOpaqueQuarters, false), kOpaqueQuarters, 1, 0},
        {"png rgb 16 bits", png(PngLayout::Rgb16, kOpaqueQuarters, false), kOpaqueQuarters, 1, 0},
        {"png rgba 8 bits", png(PngLayout::Rgba8, kSeeThroughQuarters, false), kSeeThroughQuarters, 2, 0},
        {"png rgba 16 bits", png(PngLayout::Rgba16, kSeeThroughQuarters, false), kSeeThroughQuarters, 2, 0},
        {"png grey 8 bits", png(PngLayout::Grey8, kGreyQuarters, false), kGreyQuarters, 1, 0},
        {"png grey 16 bits", png(PngLayout::Grey16, kGreyQuarters, false), kGreyQuarters, 1, 0},
        {"png grey and alpha", png(PngLayout::GreyAlpha8, kGreySeeThroughQuarters, false),
         kGreySeeThroughQuarters, 2, 0},
        {"png palette", png(PngLayout::Palette, kSeeThroughQuarters, false), kSeeThroughQuarters, 2, 0},
        {"png interlaced rgb 8 bits", png(PngLayout::Rgb8, kOpaqueQuarters, true), kOpaqueQuarters, 1, 0},
        {"png interlaced rgba 16 bits", png(PngLayout::Rgba16, kSeeThroughQuarters, true), kSeeThroughQuarters,
         2, 0},
        {"png interlaced palette", png(PngLayout::Palette, kSeeThroughQuarters, true), kSeeThroughQuarters, 2, 0},
        {"jpeg baseline", [] { return LargePictures::jpegInQuarters(kLargeSide, kOpaqueQuarters, false); },
         kOpaqueQuarters, 8, 0},
        {"jpeg progressive", [] { return LargePictures::jpegInQuarters(kLargeSide, kOpaqueQuarters, true); },
         kOpaqueQuarters, 8, progressiveCoefficients},
        {"webp lossy", [] { return LargePictures::lossyWebpInQuarters(kLargeSide, kOpaqueQuarters); },
         kOpaqueQuarters, 8, 0},
        {"webp lossless with alpha", [] { return LargePictures::losslessWebp(kLargeSide, QColor(40, 200, 40, 128)); },
         Quarters{QColor(40, 200, 40, 128), QColor(40, 200, 40, 128), QColor(40, 200, 40, 128),
                  QColor(40, 200, 40, 128)},
         // libwebp premultiplies with a rounding of its own: half transparent, a unit is two once undone.
         4, 4},
        {"gif", [] { return LargePictures::gifInQuarters(kLargeSide, kGifQuarters, false); }, kGifQuarters, 0, 0},
        {"gif interlaced", [] { return LargePictures::gifInQuarters(kLargeSide, kGifQuarters, true); },
         kGifQuarters, 0, 0},
        {"bmp 24 bits", [] { return LargePictures::bmpInQuarters(kLargeSide, kOpaqueQuarters, 24); },
         kOpaqueQuarters, 0, 0},
        {"bmp 8 bits", [] { return LargePictures::bmpInQuarters(kLargeSide, kOpaqueQuarters, 8); }, kOpaqueQuarters,
         0, 0},
    };
}

bool closeTo(const QColor &seen, const QColor &wanted, int tolerance)
{
    if (wanted.alpha() == 0)
        return seen.alpha() == 0;
    const auto near = [tolerance](int a, int b) { return std::abs(a - b) <= tolerance; };
    return near(seen.red(), wanted.red()) && near(seen.green(), wanted.green()) && near(seen.blue(), wanted.blue())
           && near(seen.alpha(), wanted.alpha());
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

} // namespace

class PictureKindsTest : public QObject
{
    Q_OBJECT

private slots:
    // Given an 8000 x 8000 picture of a kind a user has, when it is read to be shown at 1920, then it
    // comes at that size with each quarter's colour in place, and the process's resident memory rises by
    // little more than the result (a kind that holds a whole-picture buffer: that buffer too).
    void everyKindIsReadIntoItsBounds_data()
    {
        QTest::addColumn<int>("kind");
        const std::vector<LargeKind> kinds = largeKinds();
        for (std::size_t i = 0; i < kinds.size(); ++i)
            QTest::newRow(kinds[i].name) << int(i);
    }

    void everyKindIsReadIntoItsBounds()
    {
        QFETCH(int, kind);
        const LargeKind large = largeKinds()[std::size_t(kind)];
        const QByteArray bytes = large.make();
        QVERIFY2(!bytes.isEmpty(), "the picture was not made");

        const ResidentPeak peak;
        const std::expected<QImage, PictureBytes::Refusal> picture = PictureBytes::read(bytes, kShownBounds);
        const qint64 rise = peak.rise();

        QVERIFY2(picture.has_value(), picture ? "" : (picture.error() == PictureBytes::Refusal::TooLarge
                                                          ? "refused as too large"
                                                          : "refused as no picture"));
        QCOMPARE(picture->size(), kShownBounds);
        const std::array<QPoint, 4> middles = quarterMiddles(picture->size());
        for (std::size_t quarter = 0; quarter < 4; ++quarter) {
            const QColor seen = picture->pixelColor(middles[quarter]);
            QVERIFY2(closeTo(seen, large.quarters[quarter], large.tolerance),
                     qPrintable(QStringLiteral("quarter %1 is %2, alpha %3")
                                    .arg(quarter)
                                    .arg(seen.name())
                                    .arg(seen.alpha())));
        }
        const qint64 result = picture->sizeInBytes();
        qInfo("%s: resident memory rose %.1f MiB while it was read (%lld bytes of file)", large.name,
              double(rise) / kMiB, qint64(bytes.size()));
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("AddressSanitizer's shadow and quarantine are counted with the reading's own memory");
#endif
        if (!peak.isAvailable())
            QSKIP("this kernel does not let the process reset its peak resident memory");
        const qint64 whole = qint64(large.wholeBytesPerPixel * kLargeSide.width() * kLargeSide.height());
        const qint64 bound = result + whole + 16 * kMiB;
        QVERIFY2(rise <= bound, qPrintable(QStringLiteral("rose %1 MiB, bound %2 MiB").arg(rise / kMiB).arg(bound / kMiB)));
    }

    // Given a photo whose camera data says it was taken turned a quarter, when it is read, then it is
    // turned upright before it is brought into the bounds, which hold for it as shown.
    void aTurnedPhotoIsShownUpright()
    {
        const QByteArray bytes = LargePictures::jpegInQuarters(QSize(8000, 6000), kOpaqueQuarters, false, 6);

        const std::expected<QImage, PictureBytes::Refusal> picture = PictureBytes::read(bytes, kShownBounds);

        QVERIFY(picture);
        QCOMPARE(picture->size(), QSize(1440, 1920));
        // A quarter turn clockwise: the stored top left is now at the top right, and so on round.
        const std::array<QPoint, 4> middles = quarterMiddles(picture->size());
        const std::array<std::size_t, 4> storedQuarterAt{2, 0, 3, 1};
        for (std::size_t place = 0; place < 4; ++place) {
            const QColor wanted = kOpaqueQuarters[storedQuarterAt[place]];
            QVERIFY2(closeTo(picture->pixelColor(middles[place]), wanted, 8), qPrintable(QString::number(place)));
        }
    }

};

VORNIC_TEST_GUILESS_MAIN(PictureKindsTest)
#include "tst_picture_kinds.moc"
