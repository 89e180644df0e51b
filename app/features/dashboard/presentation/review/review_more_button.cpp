/*
 * Sets up a flat, link-like button and supplies the sheet rules that give it this look; the rules
 * select it by the object name set in the constructor, so both must change together.
 */
#include "features/dashboard/presentation/review/review_more_button.h"

#include "shared/theme/app_theme.h"

ReviewMoreButton::ReviewMoreButton(QWidget *parent) : QPushButton(QStringLiteral("加载更多"), parent)
{
    setObjectName(QStringLiteral("reviewLoadMore"));
    setCursor(Qt::PointingHandCursor);
    setFont(AppTheme::font(AppTheme::TextStyle::Caption));
}

QString ReviewMoreButton::styleRules()
{
    return QStringLiteral(" QPushButton#reviewLoadMore { color: %1; background: transparent; border: none;"
                          " padding: 2px 4px; }"
                          " QPushButton#reviewLoadMore:hover { text-decoration: underline; }")
        .arg(AppTheme::accent().name());
}
