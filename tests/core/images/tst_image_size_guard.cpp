/*
 * Checks the limit of 5 MiB on a chosen picture file. ImageSizeGuard::check() gives the message to
 * show, or nothing when there is no objection, and read() gives the bytes, or nothing. The tests
 * call both on one path, because read() must hold to the limit by itself and not rely on an
 * earlier check(). A missing file is where they differ: check() has no objection, yet read() gives
 * nothing.
 */
#include "core/utils/image_size_guard.h"
#include "support/non_regular_files.h"
#include "support/test_main.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// "shot.png" of `length` bytes 'p' in `dir`; empty when it could not be written.
QString fileOfLength(const QTemporaryDir &dir, qint64 length)
{
    const QString path = dir.filePath(QStringLiteral("shot.png"));
    // Being local, the file is flushed and closed on return, before the caller measures it.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray(length, 'p')) != length)
        return {};
    return path;
}

} // namespace

class ImageSizeGuardTest : public QObject
{
    Q_OBJECT

private slots:
    void limitsTheFileSize_data()
    {
        QTest::addColumn<qint64>("length");
        QTest::addColumn<QString>("message");
        const QString none;
        QTest::newRow("empty file") << qint64(0) << none;
        QTest::newRow("exactly 5 MiB") << qint64(5 * 1048576) << none;
        // The limit is compared in bytes: 5242881 is refused although it rounds to the same 5.0MB
        // as the limit in its message.
        QTest::newRow("one byte over") << qint64(5 * 1048576 + 1)
                                       << QStringLiteral("图片过大（5.0MB，上限 5.0MB），请压缩或裁剪后再上传");
        QTest::newRow("7.5 MiB") << qint64(7864320)
                                 << QStringLiteral("图片过大（7.5MB，上限 5.0MB），请压缩或裁剪后再上传");
    }

    // What passes the check is read whole; nothing past the limit is read at all.
    void limitsTheFileSize()
    {
        QFETCH(qint64, length);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString path = fileOfLength(dir, length);
        QVERIFY(!path.isEmpty());

        const std::optional<QString> result = ImageSizeGuard::check(path);
        const std::optional<QByteArray> bytes = ImageSizeGuard::read(path);

        // No message and an empty one look the same here; the comparison of the bytes below tells
        // whether the file was accepted.
        QCOMPARE(result.value_or(QString()), message);
        QCOMPARE(bytes,
                 message.isEmpty() ? std::optional<QByteArray>(QByteArray(length, 'p')) : std::nullopt);
    }

    void aMissingFileIsLeftToTheReader()
    {
        QTemporaryDir dir;
        QCOMPARE(ImageSizeGuard::check(dir.filePath(QStringLiteral("gone.jpg"))), std::nullopt);
        QCOMPARE(ImageSizeGuard::read(dir.filePath(QStringLiteral("gone.jpg"))), std::nullopt);
    }

    void whatIsNoRegularFileIsRefusedAndNeverRead_data()
    {
        // This call comes first because it also sets up the "kind" column, which the folder row
        // needs.
        NonRegularFiles::addPictureLikeRows();
        QTest::newRow("folder") << QStringLiteral("folder");
    }

    // Each of them reports a length of 0; reading the pipe would wait for ever, the device never end.
    void whatIsNoRegularFileIsRefusedAndNeverRead()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString path = NonRegularFiles::make(kind, dir.path(), QStringLiteral("x.png"));
        QVERIFY(!path.isEmpty());

        QCOMPARE(ImageSizeGuard::check(path),
                 std::optional<QString>(QStringLiteral("所选的不是图片文件，请重新选择")));
        QCOMPARE(ImageSizeGuard::read(path), std::nullopt);
    }
};

VORNIC_TEST_GUILESS_MAIN(ImageSizeGuardTest)
#include "tst_image_size_guard.moc"
