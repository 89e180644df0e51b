/*
 * Builds one legend entry as a parentless row, so the caller has to put it into a layout or delete
 * it.
 */
#include "presentation/mobile/fund_detail/fund_legend.h"

#include "shared/theme/app_theme.h"
#include "shared/widgets/text_label.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>

QWidget *FundLegend::entry(const QColor &colour, const QString &text)
{
    auto *entry = new QWidget;
    auto *layout = new QHBoxLayout(entry);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto *bar = new QFrame;
    bar->setFixedSize(10, 3);
    bar->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(AppTheme::css(colour)));
    QLabel *label = TextLabel::sized(text, AppTheme::TextStyle::Footnote, AppTheme::secondaryText());
    // FundProfitTab::legendText finds the label by this name, so the two have to change together.
    label->setObjectName(QStringLiteral("legendText"));
    layout->addWidget(bar, 0, Qt::AlignVCenter);
    layout->addWidget(label);
    return entry;
}
