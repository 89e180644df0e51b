/*
 * Lays out a clickable row with the trade day, its period and, for the later period, the NAV
 * confirmation day. The constructor builds the fixed parts and leaves the changing labels empty;
 * present() fills them from the rules and has to be called again after each change. The row does
 * not act on its own click, which is left to whoever connects to it.
 */
#include "features/fund/presentation/widgets/fund_trade_time_row.h"

#include "shared/theme/app_theme.h"
#include "features/fund/presentation/rules/fund_trade_rules.h"
#include "features/fund/presentation/widgets/fund_trade_icons.h"
#include "features/fund/presentation/widgets/fund_trade_style.h"
#include "shared/widgets/text_label.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {

using Shape = FundTradeIcons::Shape;

} // namespace

FundTradeTimeRow::FundTradeTimeRow(bool isBuy, QWidget *parent)
    : QPushButton(parent),
      m_day(TextLabel::create(QString(), AppTheme::TextStyle::BodyStrong)),
      m_period(TextLabel::plain()),
      m_confirmDay(TextLabel::coloured(QString(), AppTheme::TextStyle::Body, AppTheme::caution()))
{
    setObjectName(QStringLiteral("tradeTimeRow"));
    setCursor(Qt::PointingHandCursor);
    setAutoDefault(false);
    // A push button's size hint ignores the layout inside it, so the height is given here.
    setMinimumHeight(48);
    setStyleSheet(QStringLiteral("#tradeTimeRow { background: %1; border: 1px solid %2; border-radius: 8px; }")
                      .arg(AppTheme::css(AppTheme::surface()), AppTheme::css(AppTheme::divider())));
    m_day->setObjectName(QStringLiteral("tradeDayText"));
    m_period->setObjectName(QStringLiteral("tradePeriodChip"));
    m_confirmDay->setObjectName(QStringLiteral("confirmDayText"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(14, 8, 14, 8);
    row->setSpacing(8);
    QLabel *calendar = FundTradeStyle::icon(FundTradeIcons::pixmap(Shape::Calendar, AppTheme::secondaryText(), 18));
    QLabel *title = TextLabel::coloured(isBuy ? QStringLiteral("原平台买入时间") : QStringLiteral("原平台卖出时间"),
                                        AppTheme::TextStyle::Body, AppTheme::secondaryText());
    QLabel *edit = FundTradeStyle::icon(FundTradeIcons::pixmap(Shape::Edit, AppTheme::secondaryText(), 16));
    for (QWidget *child : {static_cast<QWidget *>(calendar), static_cast<QWidget *>(title),
                           static_cast<QWidget *>(m_day), static_cast<QWidget *>(m_period),
                           static_cast<QWidget *>(m_confirmDay), static_cast<QWidget *>(edit)}) {
        // Without this the child under the cursor would get the mouse event first, instead of the
        // row.
        FundTradeStyle::passClicks(child);
        row->addWidget(child);
    }
    // With six children the stretch goes in at index 5, just before the edit icon, and pushes that
    // icon to the right edge.
    row->insertStretch(row->count() - 1, 1);
}

// Sets every changing label on each call, so nothing is left over from the period shown before.
void FundTradeTimeRow::present(const FundTradeRules &rules)
{
    m_day->setText(dayText(rules.tradeTime()));
    const bool after = rules.tradePeriod() == FundTradeRules::Period::AfterThree;
    if (after)
        FundTradeStyle::setChip(m_period, QStringLiteral("下午3点后"), AppTheme::caution(), AppTheme::cautionBackground());
    else
        FundTradeStyle::setChip(m_period, QStringLiteral("下午3点前"), AppTheme::accent(), AppTheme::accentTint());
    m_confirmDay->setText(QStringLiteral("净值确认日") + dayText(rules.navConfirmDate()));
    // The text is set in both cases but shown only for the later period. The label already has the
    // row as its parent here; showing it without one would open a separate window.
    m_confirmDay->setVisible(after);
}

// The year is left out: 5 March 2025 and 5 March 2026 both read "03月05日".
QString FundTradeTimeRow::dayText(const QDateTime &day)
{
    return FundTradeRules::fmt2(day.date().month()) + QStringLiteral("月") + FundTradeRules::fmt2(day.date().day())
        + QStringLiteral("日");
}
