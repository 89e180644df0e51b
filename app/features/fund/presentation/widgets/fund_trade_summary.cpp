/*
 * Shows three captioned figures side by side and refills them from the trade rules. The captions
 * are fixed at construction by the direction of the trade, while the values follow the direction
 * the rules report, so both must agree. Captions, labels and values are matched by position alone.
 */
#include "features/fund/presentation/widgets/fund_trade_summary.h"

#include "shared/theme/app_theme.h"
#include "features/fund/presentation/rules/fund_trade_rules.h"
#include "shared/widgets/text_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

QString yuan(const ExactFraction &value)
{
    return QStringLiteral("¥") + FundTradeRules::fmt(value);
}

QString shares(const ExactFraction &value)
{
    return FundTradeRules::fmt(value) + QStringLiteral(" 份");
}

} // namespace

FundTradeSummary::FundTradeSummary(bool isBuy, QWidget *parent)
    : QWidget(parent)
{
    const QStringList titles = isBuy
        ? QStringList{QStringLiteral("申购金额"), QStringLiteral("估算份额"), QStringLiteral("手续费")}
        : QStringList{QStringLiteral("赎回份额"), QStringLiteral("预计到账"), QStringLiteral("手续费")};
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(18);
    // Each caption list needs as many entries as there are labels. The values stay empty until the
    // first present().
    for (int i = 0; i < int(m_values.size()); ++i) {
        auto *column = new QVBoxLayout;
        column->setSpacing(2);
        column->addWidget(TextLabel::coloured(titles.at(i), AppTheme::TextStyle::Caption, AppTheme::secondaryText()));
        m_values[i] = TextLabel::coloured(QString(), AppTheme::TextStyle::BodyStrong, AppTheme::neutral());
        m_values[i]->setObjectName(QStringLiteral("summaryValue%1").arg(i));
        column->addWidget(m_values[i]);
        row->addLayout(column);
    }
    row->addStretch(1);
}

void FundTradeSummary::present(const FundTradeRules &rules)
{
    const QStringList texts = values(rules);
    for (int i = 0; i < int(m_values.size()); ++i)
        m_values[i]->setText(texts.at(i));
}

// Each branch returns exactly three texts in caption order, which present() relies on when it
// indexes them.
QStringList FundTradeSummary::values(const FundTradeRules &rules)
{
    if (!rules.hasInput())
        return {QStringLiteral("--"), QStringLiteral("--"), QStringLiteral("¥0.00")};
    const QString fee = yuan(rules.estimatedFeeYuan());
    if (!rules.isBuy())
        return {shares(rules.estimatedShares()), yuan(rules.proceedsYuan()), fee};
    // A subscription can have an amount but no positive share estimate; the middle value is then
    // "--" while amount and fee still show.
    const ExactFraction estimated = rules.estimatedShares();
    return {yuan(rules.amountYuan()), estimated.isPositive() ? shares(estimated) : QStringLiteral("--"), fee};
}
