/*
 * Sets up the whole label once, in the constructor: text, font and colours.
 */
#include "features/notebook/presentation/widgets/stock_tag.h"

#include "shared/theme/app_theme.h"

StockTag::StockTag(const QString &stockKey, QWidget *parent) : QLabel(stockKey, parent)
{
    // The style sheet's "#stockTag" selector matches this name; without it the colours would not
    // apply.
    setObjectName(QStringLiteral("stockTag"));
    // The key names a stock the user tagged: plain text.
    setTextFormat(Qt::PlainText);
    setFont(AppTheme::font(AppTheme::TextStyle::Caption));
    // name() gives "#rrggbb", so an alpha value would be dropped.
    setStyleSheet(QStringLiteral("#stockTag { color: %1; background: %2; border-radius: 4px; padding: 2px 6px; }")
                      .arg(AppTheme::stockTag().name(), AppTheme::stockTagBackground().name()));
}
