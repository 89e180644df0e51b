#include "shared/widgets/divider.h"

#include "shared/theme/app_theme.h"

#include <QFrame>

QFrame *Divider::horizontal(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFixedHeight(1);
    // A style sheet, not the palette: it holds also inside the style sheet of a parent.
    line->setStyleSheet(
        QStringLiteral("background: %1; border: none;").arg(AppTheme::css(AppTheme::divider())));
    return line;
}

QFrame *Divider::vertical(QWidget *parent)
{
    QFrame *line = horizontal(parent);
    line->setMinimumHeight(0);
    line->setMaximumHeight(QWIDGETSIZE_MAX);
    line->setFixedWidth(1);
    return line;
}
