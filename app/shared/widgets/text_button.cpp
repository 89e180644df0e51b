/*
 * Sets up a flat push button that a style sheet draws as a coloured word. The theme's colours are
 * read once, as the button is made.
 */
#include "shared/widgets/text_button.h"

#include "shared/theme/app_theme.h"

TextButton::TextButton(const QString &text, const QColor &color, QWidget *parent) : QPushButton(text, parent)
{
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
    // Buttons in a dialog are auto-default; without this, Enter could click this one.
    setAutoDefault(false);
    setFont(AppTheme::font(AppTheme::TextStyle::Body));
    setStyleSheet(QStringLiteral("TextButton { color: %1; border: none; border-radius: 4px; padding: 4px 8px; }"
                                 " TextButton:hover { background: %2; }"
                                 " TextButton:disabled { color: %3; }")
                      .arg(AppTheme::css(color), AppTheme::css(AppTheme::hoverBackground()),
                           AppTheme::css(AppTheme::disabledText())));
}
