/*
 * Builds the block under an expanded fund row for one state, chosen once in the constructor:
 * loading, failed, empty or filled. The first three return early, so the section ends up with a
 * single child whichever way it goes. For the filled state rowList() sets up a list view whose
 * model supplies the text and whose delegate paints, both working on their own copy of the trades.
 * badgeOf() and rightEndOf() are static and turn a trade into the letters, colours and amounts of
 * its row, without needing a section.
 */
#include "features/dashboard/presentation/fund_positions/fund_trade_section.h"

#include "shared/theme/app_theme.h"
#include "core/utils/money_units.h"
#include "domain/entities/trade_record.h"
#include "domain/entities/trade_type.h"
#include "features/dashboard/presentation/fund_positions/fund_trade_row_delegate.h"
#include "core/formatting/fixed_decimals.h"
#include "shared/widgets/load_state_view.h"
#include "shared/widgets/computed_list_model.h"
#include "shared/widgets/painted_list_view.h"
#include "shared/widgets/spinner.h"
#include "shared/widgets/text_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kSpinnerSize = 18;
constexpr int kFundListBottom = 8;

// The rows are painted by a list view over the trades: a server may answer the first page with tens of
// thousands of them, and each stays in reach by scrolling the list, which paints what is in view.
QWidget *rowList(const QList<TradeRecord> &trades)
{
    auto *rows = new ComputedListModel;
    // The lambda holds the list by value, as the caller's trades may be gone when the view asks
    // for a row. Both roles give the same text, so a screen reader gets the row as one line.
    rows->reset(int(trades.size()), [trades](int row, int role) -> QVariant {
        if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)
            return {};
        return FundTradeRowDelegate::rowText(trades.at(row));
    });
    auto *list = new PaintedListView;
    list->setObjectName(QStringLiteral("tradeRows"));
    // A view does not take ownership of its model or its delegate, so both are made children of
    // the list and go with it.
    rows->setParent(list);
    list->setModel(rows);
    list->setItemDelegate(new FundTradeRowDelegate(trades, list));
    // The row height comes from the delegate and the model, so both must be set before this line.
    // The list is never empty here, as the constructor returns earlier without trades.
    const int rowsHeight = int(trades.size()) * list->sizeHintForRow(0);
    // The space below the list counts towards the limit, which leaves 300 - 8 = 292 px for rows.
    // At 34 px a row, 8 rows take 272 px and show in full; 9 would take 306, so the list stays at
    // 292 and scrolls.
    list->setFixedHeight(std::min(FundTradeSection::maxListHeight - kFundListBottom, rowsHeight));
    // Space after the last row.
    auto *area = new QWidget;
    auto *layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, kFundListBottom);
    layout->addWidget(list);
    return area;
}

} // namespace

FundTradeSection::FundTradeSection(bool loading, const QList<TradeRecord> *trades, const QString &failure,
                                   std::function<void()> retry, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("fundTradeSection"));
    auto *section = new QVBoxLayout(this);
    section->setContentsMargins(0, 8, 0, 0);
    // Loading is tested first, so a retry shows the spinner even if the caller still passes the
    // failure or the trades of the read before.
    if (loading) {
        section->addWidget(LoadStateView::onlyLoading(new Spinner(nullptr, kSpinnerSize)), 0, Qt::AlignHCenter);
        return;
    }
    if (!failure.isEmpty()) {
        section->addWidget(LoadStateView::onlyError(QStringLiteral("加载交易记录失败: ") + failure,
                                                    QStringLiteral("重试"), std::move(retry)));
        return;
    }
    auto *listed = new QWidget;
    auto *layout = new QVBoxLayout(listed);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    // Null (nothing loaded) and an empty list both count as 0 and end in the note that there are
    // no trades; past that branch the pointer is known to be set.
    const qsizetype count = trades ? trades->size() : 0;
    auto *header = new QHBoxLayout;
    header->setSpacing(8);
    QLabel *title = TextLabel::sized(QStringLiteral("交易记录"), AppTheme::TextStyle::Caption,
                                     AppTheme::fundTab(AppTheme::FundTab::Title), nullptr, true);
    header->addWidget(title);
    if (count > 0) {
        QLabel *counted
            = TextLabel::sized(QString::number(count) + QStringLiteral("条"), AppTheme::TextStyle::Caption,
                               AppTheme::fundTab(AppTheme::FundTab::Muted));
        counted->setObjectName(QStringLiteral("tradeCount"));
        header->addWidget(counted);
    }
    header->addStretch();
    layout->addLayout(header);
    if (count == 0) {
        QLabel *none
            = TextLabel::sized(QStringLiteral("暂无交易记录（期初导入的持仓无BS点）"),
                               AppTheme::TextStyle::Caption, AppTheme::fundTab(AppTheme::FundTab::Muted));
        none->setObjectName(QStringLiteral("noTradesText"));
        none->setAlignment(Qt::AlignCenter);
        layout->addWidget(none);
        section->addWidget(LoadStateView::onlyEmpty(listed));
        return;
    }
    layout->addWidget(rowList(*trades));
    section->addWidget(LoadStateView::onlyContent(listed));
}

// A type without a case of its own still gets a badge, the muted dot, so an unknown number from
// the server leaves no row blank.
FundTradeSection::Badge FundTradeSection::badgeOf(int tradeType)
{
    switch (tradeType) {
    case TradeType::Buy:
        return {QStringLiteral("B"), AppTheme::fundTab(AppTheme::FundTab::Gain), QStringLiteral("申购")};
    case TradeType::Sell:
        return {QStringLiteral("S"), AppTheme::fundTab(AppTheme::FundTab::Loss), QStringLiteral("赎回")};
    case TradeType::CashDividend:
        return {QStringLiteral("息"), AppTheme::fundTab(AppTheme::FundTab::Dividend), QStringLiteral("现金分红")};
    case TradeType::DividendReinvestment:
        return {QStringLiteral("再"), AppTheme::fundTab(AppTheme::FundTab::Reinvest), QStringLiteral("红利再投")};
    default:
        return {QStringLiteral("·"), AppTheme::fundTab(AppTheme::FundTab::Muted), QStringLiteral("其他")};
    }
}

FundTradeSection::RightEnd FundTradeSection::rightEndOf(const TradeRecord &trade)
{
    RightEnd end;
    if (trade.tradeType != TradeType::Buy && trade.tradeQuantity > 0) {
        end.shares = FixedDecimals::text(MoneyUnits::toUnits(trade.tradeQuantity), 2)
            + QStringLiteral("份 · ");
    }
    end.amount = QStringLiteral("¥") + FixedDecimals::text(MoneyUnits::toUnits(trade.tradeAmount), 2);
    if (trade.totalFee > 0)
        end.fee = QStringLiteral("  (费¥") + FixedDecimals::text(trade.totalFee, 2) + QStringLiteral(")");
    return end;
}
