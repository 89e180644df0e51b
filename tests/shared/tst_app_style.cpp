#include "shared/theme/app_style.h"
#include "support/test_main.h"

#include <QApplication>
#include <QCommonStyle>
#include <QImage>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOptionSlider>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Stands beneath the application's style and notes the palette each scroll bar reaches it with.
class PaletteRecorder : public QCommonStyle
{
public:
    mutable QList<QPalette> scrollBarPalettes;

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget) const override
    {
        if (control == CC_ScrollBar)
            scrollBarPalettes.append(option->palette);
        QCommonStyle::drawComplexControl(control, option, painter, widget);
    }
};

// A scroll bar inside a holder with a palette of its own, which the bar inherits.
QScrollBar *scrollBarInPalette(QWidget &holder, const QColor &text)
{
    QPalette palette = holder.palette();
    palette.setColor(QPalette::WindowText, text);
    holder.setPalette(palette);
    auto *bar = new QScrollBar(Qt::Vertical);
    bar->setRange(0, 100);
    (new QVBoxLayout(&holder))->addWidget(bar);
    holder.resize(40, 200);
    return bar;
}

} // namespace

class TestAppStyle : public QObject
{
    Q_OBJECT

private slots:
    void scrollBarsOfEqualColoursReachTheBaseStyleWithOnePalette();
    void drawsAScrollBarAsItsBaseStyleDoesButForItsHandle();
};

// Fusion names its cached scroll bar pixmaps after the palette's cache key, which differs between palettes
// of equal colours and changes as palettes are copied and changed: bars of equal colours must come with
// one key, or every dialog opened leaves new entries behind.
void TestAppStyle::scrollBarsOfEqualColoursReachTheBaseStyleWithOnePalette()
{
    auto *recorder = new PaletteRecorder;
    QApplication::setStyle(new AppStyle(recorder));
    QWidget first;
    QWidget second;
    QWidget other;
    QScrollBar *firstBar = scrollBarInPalette(first, QColor(0x12, 0x34, 0x56));
    QScrollBar *secondBar = scrollBarInPalette(second, QColor(0x12, 0x34, 0x56));
    QScrollBar *otherBar = scrollBarInPalette(other, QColor(0x65, 0x43, 0x21));
    QCOMPARE(firstBar->palette(), secondBar->palette());
    QVERIFY(firstBar->palette().cacheKey() != secondBar->palette().cacheKey());

    for (QScrollBar *bar : {firstBar, secondBar, otherBar, firstBar})
        bar->grab();

    const QList<QPalette> &seen = recorder->scrollBarPalettes;
    QCOMPARE(seen.size(), 4);
    QCOMPARE(seen.at(1).cacheKey(), seen.at(0).cacheKey());
    QCOMPARE(seen.at(3).cacheKey(), seen.at(0).cacheKey());
    QVERIFY(seen.at(2).cacheKey() != seen.at(0).cacheKey());
    QCOMPARE(seen.at(0).color(QPalette::WindowText), QColor(0x12, 0x34, 0x56));
    QCOMPARE(seen.at(2).color(QPalette::WindowText), QColor(0x65, 0x43, 0x21));
}

// Fusion's groove and arrows stay; its handle, lighter than the groove, gives way to the theme's thumb,
// darker than the groove.
void TestAppStyle::drawsAScrollBarAsItsBaseStyleDoesButForItsHandle()
{
    std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    AppStyle style(QStyleFactory::create(QStringLiteral("Fusion")));
    QWidget holder;
    QScrollBar *bar = scrollBarInPalette(holder, QColor(0x12, 0x34, 0x56));
    bar->setValue(40);

    bar->setStyle(fusion.get());
    const QImage expected = bar->grab().toImage();
    bar->setStyle(&style);
    const QImage drawn = bar->grab().toImage();
    bar->setStyle(nullptr);

    QStyleOptionSlider option;
    option.initFrom(bar);
    option.subControls = QStyle::SC_All;
    option.orientation = Qt::Vertical;
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.pageStep = bar->pageStep();
    const QRect handle = fusion->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar);
    QVERIFY(!handle.isEmpty());
    QCOMPARE(drawn.size(), expected.size());
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            // Fusion's handle reaches a pixel past its rectangle.
            if (!handle.adjusted(-1, -1, 1, 1).contains(QPoint(x, y) / drawn.devicePixelRatio()))
                QVERIFY2(drawn.pixel(x, y) == expected.pixel(x, y), qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
        }
    }
    const QPoint middle = handle.center() * drawn.devicePixelRatio();
    const QPoint track = QPoint(handle.center().x(), handle.bottom() + 10) * drawn.devicePixelRatio();
    QVERIFY(drawn.pixelColor(middle).lightness() < drawn.pixelColor(track).lightness());
    QVERIFY(expected.pixelColor(middle).lightness() > expected.pixelColor(track).lightness());
}

VORNIC_TEST_MAIN(TestAppStyle)
#include "tst_app_style.moc"
