/*
 * The look is settled once, in the constructor: the selected flag picks the ground, text and
 * border colours, which are written into the button's own style sheet. No method here changes the
 * flag or the colours afterwards.
 */
#include "features/condition/presentation/widgets/condition_chip.h"

#include "shared/theme/app_theme.h"

ConditionChip::ConditionChip(const QString &name, bool selected, QWidget *parent)
    : QPushButton(name, parent), m_selected(selected)
{
    setCursor(Qt::PointingHandCursor);
    setFont(AppTheme::font(AppTheme::TextStyle::Body));
    const QColor ground = selected ? AppTheme::accent() : AppTheme::surface();
    const QColor text = selected ? AppTheme::onAccent() : AppTheme::textColor(AppTheme::TextStyle::Body);
    const QColor border = selected ? AppTheme::accent() : AppTheme::border();
    setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %3;"
                                 " border-radius: 16px; padding: 6px 16px; }")
                      .arg(ground.name(), text.name(), border.name()));
}
