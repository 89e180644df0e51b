#include "shared/widgets/icon_pixmap.h"

#include "support/test_main.h"

#include <QImage>
#include <QTest>

namespace {

const QString kBar = QStringLiteral(R"(<path d="M4 12h16" stroke="C" stroke-width="4"/>)");

bool hasInk(const QPixmap &pixmap)
{
    const QImage image = pixmap.toImage();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) > 0)
                return true;
        }
    }
    return false;
}

} // namespace

// The program's icons are drawn once per shape, colour and size. A screen made again gets the very
// pixmaps it had, so that what Qt caches under a pixmap's identity (its scaled copies) is reused
// rather than added again at every opening.
class TestIconPixmap : public QObject
{
    Q_OBJECT

private slots:
    void theSameIconIsTheSamePixmap()
    {
        const QPixmap first = IconPixmap::fromSvg(kBar, Qt::red, 16);
        const QPixmap again = IconPixmap::fromSvg(kBar, Qt::red, 16);

        QVERIFY(hasInk(first));
        QCOMPARE(again.cacheKey(), first.cacheKey());
        QVERIFY(IconPixmap::fromSvg(kBar, Qt::blue, 16).cacheKey() != first.cacheKey());
        QVERIFY(IconPixmap::fromSvg(kBar, Qt::red, 20).cacheKey() != first.cacheKey());
        QCOMPARE(IconPixmap::fromSvg(kBar, Qt::blue, 16).toImage().pixelColor(16, 16), QColor(Qt::blue));
    }
};

VORNIC_TEST_MAIN(TestIconPixmap)
#include "tst_icon_pixmap.moc"
