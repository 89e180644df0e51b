/*
 * Checks the bytes and the type that ImageUploadCompressor::compress() hands over for upload. Most
 * tests write a picture into a temporary folder, compress it and decode the result, so that format
 * and size are read from the bytes and not taken from the stated type. With compression on, a side
 * longer than 1568 pixels gets the picture scaled down and sent as JPEG; with it off the size is
 * left alone. A bmp is re-encoded either way. Content that is no picture goes out unchanged, and a
 * path with nothing to read gives empty bytes, both with the type told by the name.
 */
#include "core/utils/image_upload_compressor.h"
#include "support/large_pictures.h"
#include "support/non_regular_files.h"
#include "support/test_main.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A picture in one colour, encoded by Qt. QVERIFY cannot be used in a function that returns a
// value, so a failure ends the whole run through qFatal; this also happens when Qt has no plugin
// to write the format, as may be the case with webp.
QByteArray encoded(const QSize &size, const char *format)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(30, 120, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, format))
        qFatal("cannot encode %s", format);
    return bytes;
}

QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// What the bytes turn out to hold. The format is empty when no Qt reader recognises them.
struct Decoded
{
    QByteArray format;
    QSize size;
};

Decoded decode(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Asked before read(), since a reader that has consumed its picture may no longer name the
    // format.
    const QByteArray format = reader.format();
    // A picture that fails to decode has a size of 0 x 0, so the caller's size comparison fails
    // too.
    return {format, reader.read().size()};
}

} // namespace

class ImageUploadCompressorTest : public QObject
{
    Q_OBJECT

private slots:
    void typeFollowsTheFileName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("type");
        QTest::newRow("png in capitals") << "SHOT.PNG" << "png";
        QTest::newRow("webp") << "shot.webp" << "webp";
        QTest::newRow("jpg") << "shot.jpg" << "jpeg";
        // A bmp and a bare name both get jpeg, the type that a re-encoded picture is sent with.
        QTest::newRow("bmp") << "shot.bmp" << "jpeg";
        QTest::newRow("no extension") << "shot" << "jpeg";
    }

    void typeFollowsTheFileName()
    {
        QFETCH(QString, name);
        QFETCH(QString, type);
        QCOMPARE(ImageUploadCompressor::typeByName(name), type);
    }

    // Given a picture of this format and size, when compression is on, then the upload has this
    // type and size; "same" means the file's own bytes are sent.
    void shrinksLargePicturesOnly_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QSize>("sentSize");
        QTest::addColumn<bool>("same");
        // The longer side is brought to 1568 and the other follows: 1568 * 1568 / 3000 is 819.5,
        // rounded to 820.
        QTest::newRow("tall png is resized to jpeg")
            << "tall.png" << QByteArray("png") << QSize(1568, 3000) << "jpeg" << QSize(820, 1568) << false;
        QTest::newRow("wide webp is resized to jpeg")
            << "wide.webp" << QByteArray("webp") << QSize(4000, 3000) << "jpeg" << QSize(1568, 1176) << false;
        // The limit itself is still allowed, so neither the size nor the format changes.
        QTest::newRow("square png at the limit is kept")
            << "square.png" << QByteArray("png") << QSize(1568, 1568) << "png" << QSize(1568, 1568) << true;
        QTest::newRow("small jpeg is kept")
            << "small.jpg" << QByteArray("jpeg") << QSize(800, 600) << "jpeg" << QSize(800, 600) << true;
        // Well within the size limit, so it is the format alone that forces the new encoding.
        QTest::newRow("small bmp is re-encoded as jpeg")
            << "small.bmp" << QByteArray("bmp") << QSize(300, 200) << "jpeg" << QSize(300, 200) << false;
        // The content decides here: by its name the file would be a png, but its bytes are a JPEG
        // and are sent unchanged as one.
        QTest::newRow("jpeg named png is sent as jpeg")
            << "photo.png" << QByteArray("jpeg") << QSize(300, 200) << "jpeg" << QSize(300, 200) << true;
    }

    void shrinksLargePicturesOnly()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, format);
        QFETCH(QSize, size);
        QFETCH(QString, type);
        QFETCH(QSize, sentSize);
        QFETCH(bool, same);
        QTemporaryDir dir;
        const QByteArray original = encoded(size, format.constData());
        const QString path = writeFile(dir, name, original);

        const UploadImage upload = ImageUploadCompressor::compress(path, true);

        QCOMPARE(upload.imageType, type);
        // Compared as a yes or no, so a row also fails when bytes that should have been re-encoded
        // come back untouched.
        QCOMPARE(upload.bytes == original, same);
        const Decoded sent = decode(upload.bytes);
        QCOMPARE(sent.format, type.toLatin1());
        QCOMPARE(sent.size, sentSize);
    }

    // Mend: Qt holds no 8000 x 8000 picture whole (256 MB), so it went up at full size as it was.
    void aPictureTooLargeToHoldWholeIsReadAtItsUploadSize()
    {
        QTemporaryDir dir;
        // At four bytes a pixel this picture needs 192 million bytes, above the default allocation
        // limit of QImageReader. The sides are 4 to 3, so a width of 1568 gives a height of 1176.
        const QString path
            = writeFile(dir, QStringLiteral("huge.png"), LargePictures::png(QSize(8000, 6000), Qt::white));

        const UploadImage upload = ImageUploadCompressor::compress(path, true);

        QCOMPARE(upload.imageType, QStringLiteral("jpeg"));
        const Decoded sent = decode(upload.bytes);
        QCOMPARE(sent.format, QByteArray("jpeg"));
        QCOMPARE(sent.size, QSize(1568, 1176));
    }

    void switchedOffSendsTheFileByteForByte()
    {
        QTemporaryDir dir;
        const QByteArray original = encoded(QSize(4000, 3000), "jpeg");
        const QString path = writeFile(dir, QStringLiteral("big.jpg"), original);

        const UploadImage upload = ImageUploadCompressor::compress(path, false);

        // At 4000 x 3000 the picture would be scaled if compression were on, so equal bytes show
        // that the switch was followed.
        QCOMPARE(upload, (UploadImage{original, QStringLiteral("jpeg")}));
    }

    void switchedOffStillReencodesAFormatTheServerDoesNotTake()
    {
        QTemporaryDir dir;
        const QString path = writeFile(dir, QStringLiteral("big.bmp"), encoded(QSize(2000, 1000), "bmp"));

        const UploadImage upload = ImageUploadCompressor::compress(path, false);

        QCOMPARE(upload.imageType, QStringLiteral("jpeg"));
        const Decoded sent = decode(upload.bytes);
        QCOMPARE(sent.format, QByteArray("jpeg"));
        // The width of 2000 is over 1568 and still kept: switched off, the picture changes its
        // format but not its size.
        QCOMPARE(sent.size, QSize(2000, 1000));
    }

    void aFileThatIsNoPictureIsSentAsItIs()
    {
        QTemporaryDir dir;
        const QByteArray text("not a picture at all");
        const QString path = writeFile(dir, QStringLiteral("notes.png"), text);

        // No format can be found in the content, so the type falls back to the one the name gives.
        QCOMPARE(ImageUploadCompressor::compress(path, true), (UploadImage{text, QStringLiteral("png")}));
    }

    void aMissingFileGivesNoBytes()
    {
        QTemporaryDir dir;
        const UploadImage upload =
            ImageUploadCompressor::compress(dir.filePath(QStringLiteral("gone.webp")), true);
        // The type is filled in even without bytes, so a caller has to look at the bytes to tell
        // that nothing was read.
        QCOMPARE(upload, (UploadImage{QByteArray(), QStringLiteral("webp")}));
    }

    void whatIsNoRegularFileGivesNoBytes_data() { NonRegularFiles::addPictureLikeRows(); }

    // A dropped picture is not size-checked; still, a pipe would block the read and a device never end it.
    void whatIsNoRegularFileGivesNoBytes()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString path = NonRegularFiles::make(kind, dir.path(), QStringLiteral("x.png"));
        QVERIFY(!path.isEmpty());

        // The outcome is the same as for a missing file: no bytes, and the type from the name.
        QCOMPARE(ImageUploadCompressor::compress(path, true),
                 (UploadImage{QByteArray(), QStringLiteral("png")}));
    }
};

VORNIC_TEST_GUILESS_MAIN(ImageUploadCompressorTest)
#include "tst_image_upload_compressor.moc"
