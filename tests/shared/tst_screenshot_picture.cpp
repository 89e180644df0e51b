/*
 * Checks how ScreenshotPicture::read() judges a picked file: which are taken, which message
 * refuses the others, and what bytes and preview come back. Most tests write their content to a
 * temporary file through screenshotFile(), read it with a set of options and compare the three
 * parts of the Reading. The options varied are the size guard, the treatment of unreadable files,
 * and the corner radius, always with preview bounds of 400 x 300.
 */
#include "shared/widgets/screenshot_picture.h"
#include "support/large_pictures.h"
#include "support/test_main.h"
#include "support/test_pictures.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// "shot.png" holding `content` in `dir`.
QString screenshotFile(const QTemporaryDir &dir, const QByteArray &content)
{
    // The name is the same for any content, so a JPEG also ends up under a .png name and has to be
    // recognised by its bytes.
    const QString path = dir.filePath(QStringLiteral("shot.png"));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(content);
    // Returned even if the file could not be opened; the reader then meets a missing file. On
    // return the QFile is destroyed, which closes it with its content written out.
    return path;
}

} // namespace

class ScreenshotPictureTest : public QObject
{
    Q_OBJECT

private slots:
    void takesOnlyPictures_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QSize>("preview");
        const QString taken;
        const QString notAPicture = QStringLiteral("所选的不是图片文件，请重新选择");
        // Refusals are compared through value_or(QString()), so this default string stands for no
        // refusal.
        QTest::newRow("png") << TestPictures::encoded("PNG") << taken << QSize(400, 300);
        QTest::newRow("jpeg under a png's name") << TestPictures::encoded("JPEG") << taken << QSize(400, 300);
        // A null image reports its size as 0 x 0, while a default QSize is -1 x -1, so the zeros
        // are spelled out.
        QTest::newRow("text") << QByteArray("not a picture") << notAPicture << QSize(0, 0);
        QTest::newRow("empty") << QByteArray() << notAPicture << QSize(0, 0);
        QTest::newRow("a png's start only")
            << TestPictures::encoded("PNG").left(40) << notAPicture << QSize(0, 0);
        // Mend: more than Qt holds whole, it was refused as no picture.
        QTest::newRow("8000 x 8000 png")
            << LargePictures::png(QSize(8000, 8000), Qt::white) << taken << QSize(300, 300);
        QTest::newRow("a png claiming 60000 x 60000")
            << LargePictures::pngClaiming(QSize(60000, 60000))
            << QStringLiteral("图片尺寸过大，请压缩或裁剪后再上传") << QSize(0, 0);
        // Mend: it was taken, and sent half grey.
        const QByteArray photo = LargePictures::jpegInQuarters(
            QSize(800, 600), {QColor(200, 40, 40), QColor(40, 200, 40), QColor(40, 40, 200), QColor(220, 220, 60)},
            false);
        // Cut halfway, the photo gets the message for an incomplete file, unlike the 40-byte start
        // of a PNG above, which does not count as a picture at all.
        QTest::newRow("the first half of a photo")
            << photo.left(photo.size() / 2) << QStringLiteral("图片文件不完整，请重新选择") << QSize(0, 0);
        // The zeros after the PNG's end add 6 MiB without changing the picture, so it is the
        // file's size that gets it refused. The guard is on here although the test never sets
        // sizeGuarded.
        QTest::newRow("over the size guard's limit")
            << TestPictures::encoded("PNG") + QByteArray(6 * 1024 * 1024, '\0')
            << QStringLiteral("图片过大（6.0MB，上限 5.0MB），请压缩或裁剪后再上传") << QSize(0, 0);
    }

    // A picture is taken with its bytes as they are and its preview at the bounds asked (made larger
    // too), or refused with the message the dialogs show.
    void takesOnlyPictures()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, refusal);
        QFETCH(QSize, preview);
        QTemporaryDir dir;

        const ScreenshotPicture::Reading read
            = ScreenshotPicture::read(screenshotFile(dir, content), {.previewBounds = QSize(400, 300)});

        QCOMPARE(read.refusal.value_or(QString()), refusal);
        // A refused file must hand back no bytes, so that a caller cannot send them by mistake.
        QCOMPARE(read.bytes, refusal.isEmpty() ? content : QByteArray());
        QCOMPARE(read.preview.size(), preview);
    }

    void whatCannotBeReadIsRefusedOrTakenAsTheRulesSay_data()
    {
        QTest::addColumn<bool>("unreadableTaken");
        QTest::newRow("refused") << false;
        QTest::newRow("taken, to fail when sent") << true;
    }

    void whatCannotBeReadIsRefusedOrTakenAsTheRulesSay()
    {
        QFETCH(bool, unreadableTaken);
        QTemporaryDir dir;

        // Nothing creates gone.png in the new directory, so the read fails on opening, before any
        // content could be judged.
        const ScreenshotPicture::Reading read
            = ScreenshotPicture::read(dir.filePath(QStringLiteral("gone.png")),
                                      {.unreadableTaken = unreadableTaken, .previewBounds = QSize(400, 300)});

        // Compares the optionals themselves, so a refusal with an empty message would not pass for
        // none.
        QCOMPARE(read.refusal, unreadableTaken
                                   ? std::nullopt
                                   : std::optional<QString>(QStringLiteral("无法读取图片，请重新选择")));
        // Holds for both rows: even when the file is taken, there is nothing to send or show.
        QVERIFY(read.bytes.isEmpty());
        QVERIFY(read.preview.isNull());
    }

    // A dropped trade screenshot is held to no size guard, and its preview has rounded corners.
    void aPictureOverTheGuardsLimitIsTakenWhenUnguarded()
    {
        QTemporaryDir dir;
        const QByteArray padded
            = TestPictures::encoded("PNG", QSize(40, 20)) + QByteArray(6 * 1024 * 1024, '\0');

        const ScreenshotPicture::Reading read = ScreenshotPicture::read(
            screenshotFile(dir, padded),
            {.sizeGuarded = false, .previewBounds = QSize(400, 300), .cornerRadius = 8});

        QCOMPARE(read.refusal, std::nullopt);
        QCOMPARE(read.bytes, padded);
        // The picture is enlarged by the smaller of 400 / 40 = 10 and 300 / 20 = 15, so 40 x 20
        // becomes 400 x 200.
        QCOMPARE(read.preview.size(), QSize(400, 200));
        // The outermost corner pixel lies outside the rounding of radius 8 and must be fully
        // transparent, while the centre stays opaque.
        QCOMPARE(qAlpha(read.preview.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(read.preview.pixel(200, 100)), 255);
    }
};

VORNIC_TEST_MAIN(ScreenshotPictureTest)
#include "tst_screenshot_picture.moc"
