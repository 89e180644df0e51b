/*
 * Makes a row of checkable buttons, one for each option, and keeps them exclusive by comparing
 * each one's days with the chosen number. Only a click emits chosen, so an owner may call
 * setSelected while refilling its view.
 */
#include "presentation/mobile/fund_detail/fund_range_chips.h"

#include "shared/theme/app_theme.h"

#include <QHBoxLayout>
#include <QPushButton>

FundRangeChips::FundRangeChips(const Options &options, QWidget *parent) : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    for (const auto &[days, label] : options) {
        auto *chip = new QPushButton(label);
        chip->setObjectName(QStringLiteral("rangeChip%1").arg(days));
        chip->setCheckable(true);
        chip->setCursor(Qt::PointingHandCursor);
        chip->setStyleSheet(
            QStringLiteral("QPushButton { border: none; border-radius: 12px; padding: 4px 12px; color: %1;"
                           " background: %2; } QPushButton:checked { color: %3; background: %4; font-weight: 700; }")
                .arg(AppTheme::css(AppTheme::secondaryText()), AppTheme::css(AppTheme::subtleBackground()),
                     AppTheme::css(AppTheme::compactAccent()), AppTheme::css(AppTheme::compactAccentBackground())));
        // A checkable button toggles itself on a click, so clicking the chosen chip would uncheck
        // it; setSelected checks it again before chosen goes out.
        connect(chip, &QPushButton::clicked, this, [this, days] {
            setSelected(days);
            emit chosen(days);
        });
        layout->addWidget(chip);
        m_chips.append({days, chip});
    }
    layout->addStretch(1);
}

// A number that no chip carries, such as 45 among 30 and 90, leaves them all unchecked.
void FundRangeChips::setSelected(int days)
{
    for (const auto &[chipDays, chip] : m_chips)
        chip->setChecked(chipDays == days);
}
