#include "shared/theme/app_style.h"

#include "shared/theme/app_theme.h"

#include <QApplication>
#include <QPainter>
#include <QStyleOptionSlider>

#include <algorithm>

namespace {

constexpr qsizetype kMostPalettes = 32;
// Between the handle and the long sides of the groove.
constexpr int kHandleInset = 2;

} // namespace

AppStyle::AppStyle(QStyle *base) : QProxyStyle(base) {}

void AppStyle::install()
{
    if (!qobject_cast<AppStyle *>(QApplication::style()))
        QApplication::setStyle(new AppStyle);
}

void AppStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                                  QPainter *painter, const QWidget *widget) const
{
    const auto *slider = qstyleoption_cast<const QStyleOptionSlider *>(option);
    if (control != CC_ScrollBar || !slider) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    QStyleOptionSlider bar(*slider);
    bar.palette = shared(slider->palette);
    bar.palette.setCurrentColorGroup(slider->palette.currentColorGroup());
    const bool withHandle = bar.subControls & SC_ScrollBarSlider;
    bar.subControls &= ~SC_ScrollBarSlider;
    QProxyStyle::drawComplexControl(control, &bar, painter, widget);
    if (withHandle)
        drawScrollBarHandle(bar, painter, widget);
}

// The thumb's translucent ink over the groove, darker still under the pointer and while it is dragged.
void AppStyle::drawScrollBarHandle(const QStyleOptionSlider &bar, QPainter *painter, const QWidget *widget) const
{
    const bool horizontal = bar.orientation == Qt::Horizontal;
    const QRect handle = subControlRect(CC_ScrollBar, &bar, SC_ScrollBarSlider, widget)
                             .adjusted(horizontal ? 0 : kHandleInset, horizontal ? kHandleInset : 0,
                                       horizontal ? 0 : -kHandleInset, horizontal ? -kHandleInset : 0);
    if (handle.isEmpty())
        return;
    QColor ink = AppTheme::scrollbarThumb();
    const bool onHandle = bar.activeSubControls & SC_ScrollBarSlider;
    if (onHandle && (bar.state & State_Sunken))
        ink.setAlphaF(std::min(1.0f, ink.alphaF() * 2));
    else if (onHandle && (bar.state & State_MouseOver))
        ink.setAlphaF(std::min(1.0f, ink.alphaF() * 1.5f));
    const qreal radius = std::min(handle.width(), handle.height()) / 2.0;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(ink);
    painter->drawRoundedRect(QRectF(handle), radius, radius);
    painter->restore();
}

const QPalette &AppStyle::shared(const QPalette &palette) const
{
    // Equal colours draw equal pixels, whatever widget the palette came from.
    const auto found = std::find(m_palettes.cbegin(), m_palettes.cend(), palette);
    if (found != m_palettes.cend())
        return *found;
    // Colours that keep changing (none do today) are drawn as Qt would, rather than kept without end.
    if (m_palettes.size() >= kMostPalettes)
        return palette;
    m_palettes.append(palette);
    return m_palettes.constLast();
}
