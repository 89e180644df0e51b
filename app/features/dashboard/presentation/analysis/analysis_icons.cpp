/*
 * Turns a named shape into a coloured pixmap, an icon or a ready paging button. Each step builds
 * on the one before: shapeSvg() gives the outline as SVG elements, pixmap() has it drawn in a
 * colour and size, icon() wraps the pixmap and navButton() puts the icon on a button. Nothing is
 * cached, so each call draws anew.
 */
#include "features/dashboard/presentation/analysis/analysis_icons.h"

#include "shared/theme/app_theme.h"
#include "shared/widgets/icon_pixmap.h"

#include <QToolButton>

namespace {

// 24 x 24 outlines; "C" stands for the colour.
const char *shapeSvg(AnalysisIcons::Shape shape)
{
    switch (shape) {
    case AnalysisIcons::Shape::TrendingUp:
        // SVG's y grows downwards: the line runs (3,17), (9,11), (13,15), (21,7) and so ends
        // higher, where the arrowhead has its corner.
        return R"(<path d="M3 17l6-6 4 4 8-8" fill="none" stroke="C" stroke-width="2.2"
                        stroke-linecap="round" stroke-linejoin="round"/>
                  <path d="M15 7h6v6" fill="none" stroke="C" stroke-width="2.2" stroke-linecap="round"
                        stroke-linejoin="round"/>)";
    case AnalysisIcons::Shape::TrendingDown:
        // The rising shape mirrored top to bottom, each y becoming 24 - y: 17 turns into 7 and 11
        // into 13.
        return R"(<path d="M3 7l6 6 4-4 8 8" fill="none" stroke="C" stroke-width="2.2"
                        stroke-linecap="round" stroke-linejoin="round"/>
                  <path d="M15 17h6v-6" fill="none" stroke="C" stroke-width="2.2" stroke-linecap="round"
                        stroke-linejoin="round"/>)";
    case AnalysisIcons::Shape::BarChart:
        // "V" goes to an absolute height and "v" moves by a distance, so the bars are 9, 16 and 6
        // tall.
        return R"(<path d="M5 20V11M12 20V4M19 20v-6" fill="none" stroke="C" stroke-width="2.6"
                        stroke-linecap="round"/>
                  <path d="M3 21h18" stroke="C" stroke-width="1.4" stroke-linecap="round"/>)";
    case AnalysisIcons::Shape::Calendar:
        return R"(<rect x="3.5" y="5" width="17" height="15.5" rx="2" fill="none" stroke="C" stroke-width="1.8"/>
                  <path d="M3.5 10h17M8 3v4M16 3v4" stroke="C" stroke-width="1.8" stroke-linecap="round"/>)";
    case AnalysisIcons::Shape::ChevronLeft:
        return R"(<path d="M15 5l-7 7 7 7" fill="none" stroke="C" stroke-width="2.2" stroke-linecap="round"
                        stroke-linejoin="round"/>)";
    case AnalysisIcons::Shape::ChevronRight:
        // The left chevron with each x turned into 24 - x, so the two match as a pair.
        return R"(<path d="M9 5l7 7-7 7" fill="none" stroke="C" stroke-width="2.2" stroke-linecap="round"
                        stroke-linejoin="round"/>)";
    }
    // Reached only by a value outside the enum, since each enumerator returns above.
    return "";
}

} // namespace

QPixmap AnalysisIcons::pixmap(Shape shape, const QColor &color, int size)
{
    return IconPixmap::fromSvg(QString::fromLatin1(shapeSvg(shape)), color, size);
}

QIcon AnalysisIcons::icon(Shape shape, const QColor &color, int size)
{
    return QIcon(pixmap(shape, color, size));
}

// The parent owns the button, and the caller connects its click. The colour is read from the theme
// once, when the button is made.
QToolButton *AnalysisIcons::navButton(Shape shape, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setIcon(icon(shape, AppTheme::textColor(AppTheme::TextStyle::Body), 18));
    button->setIconSize(QSize(18, 18));
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    // A click on the button leaves the keyboard focus where it was.
    button->setFocusPolicy(Qt::NoFocus);
    button->setFixedSize(28, 28);
    return button;
}
