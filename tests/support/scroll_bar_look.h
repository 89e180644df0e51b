#pragma once

#include "shared/theme/app_theme.h"

#include <QColor>
#include <QImage>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

#include <cmath>
#include <cstdlib>

// What a user sees of a vertical scroll bar scrolled to its top: the colour in the middle of its handle,
// and of its track a little above the groove's end, as the window paints them.
namespace ScrollBarLook {

struct Seen
{
    QColor handle;
    QColor track;
};

inline Seen atTop(QScrollBar *bar)
{
    bar->setValue(0);
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.subControls = QStyle::SC_All;
    option.orientation = Qt::Vertical;
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    const QRect handle = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar);
    const QRect groove = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarGroove, bar);
    [&] { QVERIFY2(groove.bottom() - handle.bottom() > 8, "the handle leaves no track beneath it"); }();
    QWidget *window = bar->window();
    const QImage seen = window->grab(QRect(bar->mapTo(window, QPoint(0, 0)), bar->size())).toImage();
    return {seen.pixelColor(handle.center() * seen.devicePixelRatio()),
            seen.pixelColor(QPoint(handle.center().x(), groove.bottom() - 4) * seen.devicePixelRatio())};
}

// `over` (translucent) painted on `below`.
inline QColor laidOver(const QColor &below, const QColor &over)
{
    const double alpha = over.alphaF();
    const auto mix = [alpha](int under, int above) { return int(std::lround(under * (1 - alpha) + above * alpha)); };
    return QColor(mix(below.red(), over.red()), mix(below.green(), over.green()), mix(below.blue(), over.blue()));
}

inline bool closeColours(const QColor &left, const QColor &right)
{
    return std::abs(left.red() - right.red()) <= 3 && std::abs(left.green() - right.green()) <= 3
           && std::abs(left.blue() - right.blue()) <= 3;
}

// Fails the running test unless the bar's handle reads darker than its track, in the theme's thumb colour
// laid over the track.
inline void verifyHandleOnTrack(QScrollBar *bar)
{
    const Seen seen = atTop(bar);
    QVERIFY2(seen.handle.lightness() < seen.track.lightness(),
             qPrintable(seen.handle.name() + QStringLiteral(" on ") + seen.track.name()));
    QVERIFY2(closeColours(seen.handle, laidOver(seen.track, AppTheme::scrollbarThumb())),
             qPrintable(seen.handle.name()));
}

} // namespace ScrollBarLook
