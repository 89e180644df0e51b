#include "core/utils/picture_bytes.h"
#include "support/large_pictures.h"
#include "support/test_main.h"
#include "support/test_pictures.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QtEndian>
#include <QTest>

#include <limits>

namespace {

using LargePictures::PngLayout;
using LargePictures::Quarters;

// The colour TestPictures paints too.
const QColor kPictureBytesColour(30, 120, 200);

const Quarters kBrokenOpaqueQuarters{QColor(200, 40, 40), QColor(40, 200, 40), QColor(40, 40, 200),
                                     QColor(220, 220, 60)};
const Quarters kBrokenSeeThroughQuarters{QColor(200, 40, 40), QColor(40, 200, 40, 128), QColor(40, 40, 200),
                                         QColor(220, 220, 60, 0)};

// The start of a BMP (24 bits a pixel) whose header claims `size`, and none of its rows.
QByteArray bmpClaiming(QSize size)
{
    QByteArray bytes(54, '\0');
    const auto put = [&bytes](int at, quint32 value) { qToLittleEndian(value, bytes.data() + at); };
    bytes[0] = 'B';
    bytes[1] = 'M';
    put(2, 54 + 3 * quint32(size.width()) * quint32(size.height()));
    put(10, 54);
    put(14, 40);
    put(18, quint32(size.width()));
    put(22, quint32(size.height()));
    bytes[26] = 1;
    bytes[28] = 24;
    return bytes;
}

// A grey JPEG in quarters of greys, as a camera or a scanner keeps one.
QByteArray greyJpegInQuarters(QSize size)
{
    QImage picture(size, QImage::Format_Grayscale8);
    QPainter painter(&picture);
    const int halfWidth = size.width() / 2;
    const int halfHeight = size.height() / 2;
    painter.fillRect(0, 0, halfWidth, halfHeight, QColor(30, 30, 30));
    painter.fillRect(halfWidth, 0, size.width() - halfWidth, halfHeight, QColor(90, 90, 90));
    painter.fillRect(0, halfHeight, halfWidth, size.height() - halfHeight, QColor(160, 160, 160));
    painter.fillRect(halfWidth, halfHeight, size.width() - halfWidth, size.height() - halfHeight, Qt::white);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPEG", 90);
    return bytes;
}

} // namespace

class PictureBytesTest : public QObject
{
    Q_OBJECT

private slots:
    void fittedWithin_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QSize>("bounds");
        QTest::addColumn<QSize>("fitted");
        QTest::newRow("wide into a square") << QSize(4000, 3000) << QSize(1920, 1920) << QSize(1920, 1440);
        QTest::newRow("tall into a square") << QSize(3000, 4000) << QSize(1920, 1920) << QSize(1440, 1920);
        QTest::newRow("square") << QSize(2000, 2000) << QSize(1920, 1920) << QSize(1920, 1920);
        QTest::newRow("inside is kept") << QSize(1000, 800) << QSize(1920, 1920) << QSize(1000, 800);
        QTest::newRow("by the width alone") << QSize(4320, 9000) << QSize(1080, 1 << 24) << QSize(1080, 2250);
        QTest::newRow("a thread stays a pixel") << QSize(10000, 2) << QSize(100, 100) << QSize(100, 1);
    }

    void fittedWithin()
    {
        QFETCH(QSize, size);
        QFETCH(QSize, bounds);
        QFETCH(QSize, fitted);
        QCOMPARE(PictureBytes::fittedWithin(size, bounds), fitted);
    }

    // Given the bytes, when they are read inside the bounds, then they give a picture of this size
    // (an empty size: no picture) or this refusal.
    void readsWithinBounds_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QSize>("bounds");
        QTest::addColumn<QSize>("read");
        QTest::addColumn<int>("refusal");
        const int none = -1;
        const QByteArray huge = LargePictures::png(QSize(8000, 8000), kPictureBytesColour);
        QTest::newRow("a small png, whole")
            << TestPictures::encoded("PNG", QSize(40, 30)) << PictureBytes::anySize << QSize(40, 30) << none;
        QTest::newRow("a small png, shrunk")
            << TestPictures::encoded("PNG", QSize(40, 30)) << QSize(20, 20) << QSize(20, 15) << none;
        // Qt refuses to hold this one whole (256 MB): it was "no picture".
        QTest::newRow("8000 x 8000 png, shrunk") << huge << QSize(1920, 1920) << QSize(1920, 1920) << none;
        // As large as Qt's allocation limit (128 MiB) holds at four bytes a pixel.
        QTest::newRow("8000 x 8000 png, as large as may be")
            << huge << PictureBytes::anySize << QSize(5792, 5792) << none;
        QTest::newRow("a png claiming 60000 x 60000")
            << LargePictures::pngClaiming(QSize(60000, 60000)) << QSize(1920, 1920) << QSize()
            << int(PictureBytes::Refusal::TooLarge);
        QTest::newRow("a png claiming a pixel over the bound")
            << LargePictures::pngClaiming(QSize(10000, 10001)) << QSize(64, 64) << QSize()
            << int(PictureBytes::Refusal::TooLarge);
        // Mend: libpng's own limit of a million pixels a side made it "no picture".
        QTest::newRow("a png of (2^31 - 1) x 1")
            << LargePictures::pngClaiming(QSize(std::numeric_limits<int>::max(), 1)) << QSize(1920, 1920) << QSize()
            << int(PictureBytes::Refusal::TooLarge);
        // Its rows are missing: a file cut short (it was "too large" when a BMP could only be read whole,
        // then "no picture").
        QTest::newRow("a bmp claiming 6000 x 6000") << bmpClaiming(QSize(6000, 6000)) << QSize(1920, 1920)
                                                    << QSize() << int(PictureBytes::Refusal::Incomplete);
        QTest::newRow("a bmp claiming 20000 x 20000") << bmpClaiming(QSize(20000, 20000)) << QSize(1920, 1920)
                                                      << QSize() << int(PictureBytes::Refusal::TooLarge);
        QTest::newRow("text") << QByteArray("买入理由：估值低") << QSize(64, 64) << QSize()
                              << int(PictureBytes::Refusal::NotAPicture);
        QTest::newRow("a png's start only") << TestPictures::encoded("PNG").left(40) << QSize(64, 64)
                                            << QSize() << int(PictureBytes::Refusal::NotAPicture);
    }

    void readsWithinBounds()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QSize, bounds);
        QFETCH(QSize, read);
        QFETCH(int, refusal);

        const std::expected<QImage, PictureBytes::Refusal> picture = PictureBytes::read(bytes, bounds);

        QCOMPARE(picture.has_value(), read.isValid());
        if (!picture) {
            QCOMPARE(int(picture.error()), refusal);
            QCOMPARE(PictureBytes::check(bytes), std::optional<PictureBytes::Refusal>(picture.error()));
            return;
        }
        QCOMPARE(picture->size(), read);
        QCOMPARE(PictureBytes::check(bytes), std::nullopt);
        QCOMPARE(picture->pixelColor(picture->width() / 2, picture->height() / 2), kPictureBytesColour);
    }

    // Given a picture cut short or with bytes changed at many places, when it is read, then it gives a
    // picture within the bounds or a refusal, never a crash (the libraries' errors end the read).
    void brokenPicturesAreReadSafely_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QSize size(300, 200);
        QTest::newRow("png") << LargePictures::pngInQuarters(size, kBrokenSeeThroughQuarters, PngLayout::Rgba16);
        QTest::newRow("png interlaced")
            << LargePictures::pngInQuarters(size, kBrokenSeeThroughQuarters, PngLayout::Palette, true);
        QTest::newRow("jpeg") << LargePictures::jpegInQuarters(size, kBrokenOpaqueQuarters, false, 6);
        QTest::newRow("jpeg progressive") << LargePictures::jpegInQuarters(size, kBrokenOpaqueQuarters, true);
        QTest::newRow("webp lossy") << LargePictures::lossyWebpInQuarters(size, kBrokenOpaqueQuarters);
        QTest::newRow("webp lossless") << LargePictures::losslessWebp(size, QColor(1, 2, 3, 4));
        QTest::newRow("gif interlaced") << LargePictures::gifInQuarters(size, kBrokenSeeThroughQuarters, true);
        QTest::newRow("bmp") << LargePictures::bmpInQuarters(size, kBrokenOpaqueQuarters, 8);
    }

    void brokenPicturesAreReadSafely()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(PictureBytes::read(bytes, QSize(100, 100)));
        const auto readsWithin = [](const QByteArray &broken) {
            const std::expected<QImage, PictureBytes::Refusal> picture = PictureBytes::read(broken, QSize(100, 100));
            return !picture || (picture->width() <= 100 && picture->height() <= 100);
        };
        for (qsizetype length = 0; length < bytes.size(); length += std::max<qsizetype>(1, bytes.size() / 97))
            QVERIFY2(readsWithin(bytes.left(length)), qPrintable(QStringLiteral("cut at %1").arg(length)));
        for (qsizetype at = 0; at < bytes.size(); at += std::max<qsizetype>(1, bytes.size() / 211)) {
            QByteArray changed = bytes;
            changed[at] = char(changed[at] ^ 0x5a);
            QVERIFY2(readsWithin(changed), qPrintable(QStringLiteral("changed at %1").arg(at)));
        }
    }

    void aPictureCutShortIsRefusedAsIncomplete_data()
    {
        QTest::addColumn<QByteArray>("whole");
        const QSize size(300, 200);
        const QByteArray lossyFrame = LargePictures::lossyWebpInQuarters(QSize(150, 100), kBrokenOpaqueQuarters);
        QTest::newRow("png") << LargePictures::pngInQuarters(size, kBrokenSeeThroughQuarters, PngLayout::Rgba16);
        QTest::newRow("png interlaced")
            << LargePictures::pngInQuarters(size, kBrokenSeeThroughQuarters, PngLayout::Palette, true);
        QTest::newRow("jpeg baseline") << LargePictures::jpegInQuarters(size, kBrokenOpaqueQuarters, false);
        QTest::newRow("jpeg progressive") << LargePictures::jpegInQuarters(size, kBrokenOpaqueQuarters, true);
        QTest::newRow("jpeg grey") << greyJpegInQuarters(size);
        QTest::newRow("jpeg cmyk")
            << LargePictures::cmykJpegInQuarters(size, {0x00ff0000, 0x8000ff00, 0x4040c000, 0x202020a0}, false);
        QTest::newRow("jpeg cmyk progressive")
            << LargePictures::cmykJpegInQuarters(size, {0x00ff0000, 0x8000ff00, 0x4040c000, 0x202020a0}, true);
        QTest::newRow("jpeg turned by its camera data")
            << LargePictures::jpegInQuarters(size, kBrokenOpaqueQuarters, false, 6);
        QTest::newRow("webp lossy") << LargePictures::lossyWebpInQuarters(size, kBrokenOpaqueQuarters);
        QTest::newRow("webp moving")
            << LargePictures::movingWebp(size, {{QPoint(0, 0), lossyFrame}, {QPoint(150, 100), lossyFrame}}, false);
        QTest::newRow("gif") << LargePictures::gifInQuarters(size, kBrokenSeeThroughQuarters, false);
        QTest::newRow("gif interlaced") << LargePictures::gifInQuarters(size, kBrokenSeeThroughQuarters, true);
        QTest::newRow("gif moving") << LargePictures::movingGifInQuarters(size, kBrokenSeeThroughQuarters, 3);
        QTest::newRow("bmp") << LargePictures::bmpInQuarters(size, kBrokenOpaqueQuarters, 24);
        QTest::newRow("bmp run-length 8 bits") << LargePictures::bmpRunLengthInQuarters(size, kBrokenOpaqueQuarters, 8);
        QTest::newRow("bmp run-length 4 bits") << LargePictures::bmpRunLengthInQuarters(size, kBrokenOpaqueQuarters, 4);
        QTest::newRow("bmp os/2") << LargePictures::os2BmpInQuarters(size, kBrokenOpaqueQuarters, 8);
    }

    // Given a picture of any kind, whole and then its first half (a download or a copy that stopped),
    // then the whole is read and the half refused as cut short: libjpeg and Qt's readers showed it, the
    // rest grey or what memory held before.
    void aPictureCutShortIsRefusedAsIncomplete()
    {
        QFETCH(QByteArray, whole);
        const QByteArray half = whole.left(whole.size() / 2);

        QVERIFY(PictureBytes::read(whole, QSize(100, 100)));
        const std::expected<QImage, PictureBytes::Refusal> picture = PictureBytes::read(half, QSize(100, 100));

        QVERIFY2(!picture, "the first half was read as a picture");
        QCOMPARE(int(picture.error()), int(PictureBytes::Refusal::Incomplete));
        QCOMPARE(PictureBytes::check(half), std::optional<PictureBytes::Refusal>(PictureBytes::Refusal::Incomplete));
    }

    // What the fuzz target found (scripts/run-fuzz), kept fixed.
    void fuzzFindingsAreReadSafely_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QSize>("read");
        // A run-length BMP of one column and 33 million rows whose codes end it after its first pixel: the
        // rest was filled a row at a time, 30 s of a worker under the sanitizers; whole rows of a fill now
        // go in as many at once as fall in one row of the result.
        QTest::newRow("a run-length bmp of 1 x 33554432 ended by its codes") << QByteArray::fromHex(
            "424d8a0000000000000076000000280000000100000000000002010004000200000014000000a9abd8ffc40018110100"
            "0301000000000000000000454250565038580a000000000000000000ffff50200004c978000000000000000000000000"
            "00000000000000000000080001880099999900aaaaaa00bbbbbb00cccccc00dddd000002565038208a0000005001009d"
            "012a0d00070002c04c25b000058c0000fec3dfff3fef8e5fffc24e7fdf1cf07efb73bfaffd7ffc7fc40421729ffd33c7"
            "2bcf607fcd117e2b7fff437fa03ff12966dfdbfe7efdfd600ef62c4be1ef9d5154ecda70000089414e4d462600000000"
            "00000000000c0000060000640000025650394c0d0000002f0c800110a840033a50820200000000000100119131333300"
            "c444440055555500666666007777770088880100000000080001880099999900aaaaaa00bbbbbb00cccccc00dddddd00"
            "eeeeee00ffffff00061f000000051234500000000000010103ee0001")
            << QSize(1, 48);
        // The same, ended after three pixels of its first row: the rest of the row, then the rows after it.
        QTest::newRow("a run-length bmp of 8 x 8519684 ended by its codes in its first row") << QByteArray::fromHex(
            "424d8a0000000000000076000000280000000800000004008200000004000200000014060000edf4ffffec0b00001000"
            "00000000000000000055550066666600777777008888880099999900aaaaaa00bbbbbb00cccccc00dddddd00eeeeee00"
            "ff4749ffff00061f000000051234500000000002010103ee0001")
            << QSize(1, 48);
    }

    void fuzzFindingsAreReadSafely()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QSize, read);

        const std::expected<QImage, PictureBytes::Refusal> picture = PictureBytes::read(bytes, QSize(64, 48));

        QCOMPARE(picture ? picture->size() : QSize(), read);
    }

    // The allocation limit is Qt's own: a picture under it is still read whole.
    void aPictureUnderQtsLimitIsReadWhole()
    {
        const QByteArray bytes = LargePictures::png(QSize(5000, 4000), kPictureBytesColour);
        QVERIFY(qint64(5000) * 4000 * 4 < qint64(QImageReader::allocationLimit()) * 1048576);

        QCOMPARE(PictureBytes::read(bytes, PictureBytes::anySize)->size(), QSize(5000, 4000));
    }
};

VORNIC_TEST_GUILESS_MAIN(PictureBytesTest)
#include "tst_picture_bytes.moc"
