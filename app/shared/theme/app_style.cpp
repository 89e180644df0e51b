#include "shared/theme/app_style.h"

#include <QApplication>
#include <QStyleOptionSlider>

#include <algorithm>

namespace {

constexpr qsizetype kMostPalettes = 32;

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
    QProxyStyle::drawComplexControl(control, &bar, painter, widget);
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
