/*
 * Restyles one scroll bar through a style sheet, with the theme's thumb colour as read at the
 * call.
 */
#include "shared/widgets/thin_scroll_bar.h"

#include "shared/theme/app_theme.h"

#include <QScrollBar>

void ThinScrollBar::apply(QScrollBar *bar)
{
    // The radius of 3px is half the bar's 6px, which makes the handle's ends round. The minimum
    // length keeps the handle from shrinking to a dot on a long page.
    bar->setStyleSheet(
        QStringLiteral("QScrollBar { background: transparent; margin: 0; border: none; }"
                       " QScrollBar:vertical { width: 6px; } QScrollBar:horizontal { height: 6px; }"
                       " QScrollBar::handle { background: %1; border-radius: 3px; }"
                       " QScrollBar::handle:vertical { min-height: 24px; }"
                       " QScrollBar::handle:horizontal { min-width: 24px; }"
                       " QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; }"
                       " QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }")
            .arg(AppTheme::css(AppTheme::scrollbarThumb())));
}
