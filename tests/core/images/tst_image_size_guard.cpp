#include "core/utils/image_size_guard.h"
#include "support/test_main.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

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
        QTest::newRow("one byte over") << qint64(5 * 1048576 + 1)
                                       << QStringLiteral("图片过大（5.0MB，上限 5.0MB），请压缩或裁剪后再上传");
        QTest::newRow("7.5 MiB") << qint64(7864320)
                                 << QStringLiteral("图片过大（7.5MB，上限 5.0MB），请压缩或裁剪后再上传");
    }

    void limitsTheFileSize()
    {
        QFETCH(qint64, length);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("shot.png"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(length));
        file.close();

        const std::optional<QString> result = ImageSizeGuard::check(path);

        QCOMPARE(result.value_or(QString()), message);
    }

    void aMissingFileIsLeftToTheReader()
    {
        QTemporaryDir dir;
        QCOMPARE(ImageSizeGuard::check(dir.filePath(QStringLiteral("gone.jpg"))), std::nullopt);
    }
};

VORNIC_TEST_GUILESS_MAIN(ImageSizeGuardTest)
#include "tst_image_size_guard.moc"
