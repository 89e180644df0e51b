/*
 * Shows an account's closed positions as a searchable, filterable table whose rows open to the
 * trades of their stock. Bloc states come in through the link: start() asks for the list,
 * onState() picks out the states that concern this account and draw() turns them into rows, a
 * loading view or an error. A loaded list goes to m_remembered and m_chosen, and showRows()
 * derives m_shown from m_chosen by search, filter and sort. Row numbers in the table's callbacks
 * index m_shown, so it has to match what the table was last given. Expansion and trades live in
 * TradesUnderRows, keyed by stock code rather than row.
 */
#include "features/dashboard/presentation/pages/closed_position_page.h"

#include "core/formatting/fixed_decimals.h"
#include "shared/theme/app_theme.h"
#include "core/utils/money_units.h"
#include "domain/entities/trade_type.h"
#include "core/utils/date_utils.h"
#include "features/dashboard/bloc/dashboard_bloc.h"
#include "features/dashboard/presentation/common/dashboard_bloc_link.h"
#include "features/dashboard/presentation/quote_chart/eastmoney_webview_dialog.h"
#include "features/dashboard/presentation/common/dashboard_icons.h"
#include "features/dashboard/presentation/positions/position_tool_tips.h"
#include "features/dashboard/presentation/positions/trades_under_rows.h"
#include "features/dashboard/presentation/common/search_box.h"
#include "features/dashboard/presentation/common/stock_chart_hand_over.h"
#include "core/formatting/money_text.h"
#include "shared/widgets/load_state_view.h"
#include "shared/widgets/table/adaptive_table.h"
#include "shared/widgets/table/expandable_adaptive_table.h"
#include "shared/widgets/table/fluent_table_model.h"
#include "shared/widgets/table/fluent_table_view.h"
#include "shared/widgets/table/table_cell_gestures.h"
#include "shared/widgets/text_label.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kRowHeight = 56;
constexpr int kClosedTradeRowHeight = 48;
// The trades under a row shown at once; more scroll inside.
constexpr qsizetype kClosedTradesShown = 10;
constexpr int kExpandIconSize = 18;
constexpr int kEmptyIconSize = 48;
// Positions in the column list that the constructor passes to setColumns(). Hot spots and taps
// compare against these numbers, so moving one of the first three columns there means changing the
// order here as well.
enum Column { Action, Code, Name };

// A missing list and an empty one both give an empty string, which textWithTip() then turns into
// the placeholder.
QString joined(const std::optional<QStringList> &list, const QString &separator)
{
    return list && !list->isEmpty() ? list->join(separator) : QString();
}

// Only the text is replaced when empty; the tip stays empty, so a placeholder cell has nothing to
// show on hover.
FluentTableCell textWithTip(const QString &text, const QString &tip)
{
    return {.text = text.isEmpty() ? FluentTableCell::emptyText() : text, .toolTip = tip};
}

// A stock's code or name drawn as a link; the table's gestures take the clicks.
class LinkText : public QWidget
{
public:
    LinkText(const QString &text, Qt::Alignment alignment) : m_text(text), m_alignment(alignment)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // The table gives a cell widget its size hint unless it asks for the whole cell.
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        QFont font = AppTheme::tableCellFont();
        font.setUnderline(true);
        painter.setFont(font);
        painter.setPen(AppTheme::accent());
        const QRect box = rect();
        // The text is measured with the painter's metrics, so the font must be set on the painter
        // before this call; otherwise the cut would be worked out for another font and could miss
        // the box width.
        painter.drawText(box, m_alignment | Qt::AlignVCenter,
                         painter.fontMetrics().elidedText(m_text, Qt::ElideRight, box.width()));
    }

private:
    QString m_text;
    Qt::Alignment m_alignment;
};

// Profit as a percentage of the trade amount, with an explicit plus for zero and above. A profit
// of 50 on an amount of 2000 gives 2.5 and so a plus sign in front. A buy has no rate, and a zero
// amount would mean dividing by zero; both return the placeholder, which the rate column
// recognises by comparing the text.
QString tradeRate(const TradeRecord &record)
{
    if (record.tradeType == TradeType::Buy || record.tradeAmount == 0)
        return FluentTableCell::emptyText();
    // The sign is chosen from the value as shown at two decimals, not from the raw quotient, so
    // that sign and digits come from the same number.
    const double rate = FixedDecimals::shown(record.tradeProfit / record.tradeAmount * 100, 2);
    return (rate >= 0 ? QStringLiteral("+") : QString()) + FixedDecimals::text(rate, 2) + QLatin1Char('%');
}

// The widths are fixed on purpose: buildSubTable() adds them up to size the table, so a column
// added or widened here also widens the sub-table without further change.
QList<AdaptiveTableColumn<TradeRecord>> tradeColumns()
{
    using Cell = FluentTableCell;
    const Qt::Alignment centre = Qt::AlignCenter;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    const auto isBuy = [](const TradeRecord &record) { return record.tradeType == TradeType::Buy; };
    return {
        {.header = QStringLiteral("类型"), .width = 70, .alignment = centre,
         .cellBuilder = [isBuy](const TradeRecord &record, int) {
             return Cell{.text = isBuy(record) ? QStringLiteral("买入") : QStringLiteral("卖出")};
         }},
        {.header = QStringLiteral("成交价"), .width = 90, .alignment = right,
         .cellBuilder = [](const TradeRecord &record, int) {
             return Cell{.text = MoneyText::fromUnits(MoneyUnits::toUnits(record.tradePrice))};
         }},
        {.header = QStringLiteral("数量"), .width = 80, .alignment = right,
         .cellBuilder = [](const TradeRecord &record, int) { return Cell{.text = QString::number(record.tradeQuantity)}; }},
        {.header = QStringLiteral("费用"), .width = 80, .alignment = right,
         .cellBuilder = [](const TradeRecord &record, int) {
             return Cell{.text = MoneyText::fromUnits(MoneyUnits::toUnits(record.totalFee))};
         }},
        {.header = QStringLiteral("盈亏"), .width = 80, .alignment = right,
         .cellBuilder = [isBuy](const TradeRecord &record, int) {
             // Leaves the colour unset too, so the placeholder of a buy is not tinted as a gain or
             // a loss.
             if (isBuy(record))
                 return Cell{.text = FluentTableCell::emptyText()};
             return Cell{.text = MoneyText::fromUnits(MoneyUnits::toUnits(record.tradeProfit)),
                         .color = AppTheme::changeColour(record.tradeProfit)};
         }},
        {.header = QStringLiteral("盈亏比例"), .width = 90, .alignment = right,
         .cellBuilder = [](const TradeRecord &record, int) {
             const QString rate = tradeRate(record);
             // Without this test the placeholder would take the colour of whatever profit the
             // record carries.
             const bool rated = rate != FluentTableCell::emptyText();
             return Cell{.text = rate,
                         .color = rated ? AppTheme::changeColour(record.tradeProfit) : QColor()};
         }},
        {.header = QStringLiteral("调仓日期"), .width = 160, .alignment = centre,
         .cellBuilder = [](const TradeRecord &record, int) {
             return Cell{.text = DateUtils::formatUnixTimestamp(record.tradeDate)};
         }},
        {.header = QStringLiteral("备注"), .width = 220, .alignment = Qt::AlignLeft | Qt::AlignVCenter,
         .cellBuilder = [](const TradeRecord &record, int) {
             return Cell{.text = record.tradeRemark.value_or(QString()), .toolTip = record.tradeRemark.value_or(QString())};
         }},
    };
}

} // namespace

// Members are built in the order the header declares them: m_state and m_gestures take m_table, so
// it must stay declared before both. The link's callback leads to start(), which uses m_state and
// m_trades; both are built after the link, so it must not run before they exist. The search box
// and the table begin without a parent and are taken over by the layouts and the state view.
ClosedPositionPage::ClosedPositionPage(qint64 accountId, QWidget *parent)
    : QWidget(parent),
      m_accountId(accountId),
      m_link(new DashboardBlocLink(this, [this](DashboardBloc &bloc) { start(bloc); })),
      m_search(new SearchBox(QStringLiteral("搜索股票名称 / 代码"), SearchBox::Clear::Cross)),
      m_chips(new QButtonGroup(this)),
      m_table(new ExpandableAdaptiveTable<ClosedPosition>({}, kRowHeight)),
      m_state(new LoadStateView(m_table)),
      m_gestures(new TableCellGestures(m_table->view(), this)),
      m_trades(new TradesUnderRows(accountId, [this] { showRows(); }, this))
{
    setObjectName(QStringLiteral("ClosedPositionPage"));
    using Cell = FluentTableCell;
    const Qt::Alignment centre = Qt::AlignCenter;
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    // The first three entries must keep the order of the Column enum. The money fields differ in
    // scale: netProfitLoss is in thousandths and currentPrice in units, so their formatting calls
    // cannot be swapped.
    m_table->setColumns({
        {.header = QStringLiteral("操作"), .width = 78, .alignment = centre,
         .cellWidgetBuilder = [this](const ClosedPosition &row, int) { return expandButton(row); }},
        {.header = QStringLiteral("股票代码"), .width = 130, .alignment = centre,
         .cellWidgetBuilder = [](const ClosedPosition &row, int) { return new LinkText(row.stockCode, Qt::AlignHCenter); }},
        {.header = QStringLiteral("股票名称"), .width = 130, .alignment = left,
         .cellWidgetBuilder = [](const ClosedPosition &row, int) { return new LinkText(row.stockName, Qt::AlignLeft); }},
        {.header = QStringLiteral("盈亏(元)"), .width = 130, .alignment = centre,
         .cellBuilder = [](const ClosedPosition &row, int) { return Cell{.text = MoneyText::fromThousandths(row.netProfitLoss)}; }},
        {.header = QStringLiteral("盈亏比例"), .width = 130, .alignment = centre,
         .cellBuilder = [](const ClosedPosition &row, int) {
             return Cell{.text = rateText(row), .color = AppTheme::changeColour(row.profitLossRate)};
         }},
        {.header = QStringLiteral("现价"), .width = 130, .alignment = centre,
         .cellBuilder = [](const ClosedPosition &row, int) {
             // A price of zero or below counts as not known and shows the placeholder instead of
             // an amount.
             const bool priced = row.currentPrice > 0;
             const QString none = FluentTableCell::emptyText();
             return Cell{.text = priced ? MoneyText::fromUnits(row.currentPrice) : none};
         }},
        {.header = QStringLiteral("开仓日期"), .width = 156, .alignment = left,
         .cellBuilder = [](const ClosedPosition &row, int) {
             return Cell{.text = DateUtils::formatUnixTimestamp(row.openPositionTime)};
         }},
        {.header = QStringLiteral("清仓日期"), .width = 156, .alignment = left,
         .cellBuilder = [](const ClosedPosition &row, int) {
             return Cell{.text = DateUtils::formatUnixTimestamp(row.closePositionTime)};
         }},
        {.header = QStringLiteral("大盘条件"), .width = 160, .alignment = left,
         .cellBuilder = [](const ClosedPosition &row, int) {
             // The cell lists the conditions on one line, the tooltip one below the other, so a
             // list cut off by the column width can still be read in full.
             return textWithTip(joined(row.marketIndicators, QStringLiteral(", ")),
                                joined(row.marketIndicators, QStringLiteral("\n")));
         }},
        {.header = QStringLiteral("个股条件"), .width = 160, .alignment = left,
         .cellBuilder = [](const ClosedPosition &row, int) {
             return textWithTip(joined(row.stockIndicators, QStringLiteral(", ")),
                                joined(row.stockIndicators, QStringLiteral("\n")));
         }},
        {.header = QStringLiteral("备注"), .width = 160, .alignment = left,
         .cellBuilder = [](const ClosedPosition &row, int) {
             const QString remark = row.tradeRemark.value_or(QString());
             return textWithTip(remark, remark);
         }},
    });
    // The row number handed in refers to the items last set, which is why buildSubTable() can look
    // it up in m_shown.
    m_table->setDetailBuilder([this](int row) { return buildSubTable(row); });
    // The same two columns that are drawn with LinkText, so what looks like a link is also what
    // reacts.
    m_gestures->setHotSpot([](int, int column, QPoint) { return column == Code || column == Name; });
    connect(m_gestures, &TableCellGestures::tapped, this,
            [this](int row, int column, QPoint) { onCellTapped(row, column); });
    // Attached to the viewport because toolTipAt() passes the position to indexAt(), which expects
    // viewport coordinates.
    new PositionToolTips(m_table->view()->viewport(), [this](QPoint position) { return toolTipAt(position); },
                         this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(10);
    layout->addWidget(buildFilterBar());
    layout->addWidget(m_state, 1);
    m_state->setEmptyView(buildEmptyView());
    // Searching works on the rows already held; it sends no request to the bloc.
    connect(m_search, &SearchBox::searchChanged, this, [this] { showRows(); });
}

// The rate is already a percentage, unlike in tradeRate(), so it is not multiplied by 100: 12.5 is
// shown as 12.5 percent with a plus in front. Zero also gets the plus.
QString ClosedPositionPage::rateText(const ClosedPosition &row)
{
    const double rate = FixedDecimals::shown(row.profitLossRate, 2);
    return (rate >= 0 ? QStringLiteral("+") : QString()) + FixedDecimals::text(rate, 2) + QLatin1Char('%');
}

QWidget *ClosedPositionPage::buildFilterBar()
{
    auto *bar = new QWidget;
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    // An exclusive group would not let a click uncheck the active chip, and that click is how the
    // filter is taken off. setFilter() keeps at most one chip checked instead.
    m_chips->setExclusive(false);
    const QList<std::pair<Filter, QString>> chips{{Profitable, QStringLiteral("盈利股票")},
                                                 {Losing, QStringLiteral("亏损股票")}};
    for (const auto &[filter, text] : chips) {
        auto *chip = new QPushButton(text);
        chip->setObjectName(QStringLiteral("filterChip%1").arg(int(filter)));
        chip->setCheckable(true);
        chip->setCursor(Qt::PointingHandCursor);
        chip->setMinimumHeight(32);
        const QColor tone = filter == Profitable ? AppTheme::rise() : AppTheme::fall();
        chip->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid %1; border-radius: 16px; padding: 0 14px;"
                                           " background: %2; }"
                                           " QPushButton:checked { background: %3; border-color: %3; color: %4; }")
                                .arg(AppTheme::divider().name(), AppTheme::surface().name(), tone.name(),
                                     AppTheme::onAccent().name()));
        // The button id is the filter's enum value, which lets the click handler cast it straight
        // back. NoFilter has no chip of its own.
        m_chips->addButton(chip, int(filter));
        layout->addWidget(chip);
    }
    // With Profitable active, a click on its chip gives NoFilter, while a click on the other gives
    // Losing. The signal comes from clicks and not from setChecked(), so setFilter() can update
    // the chips without setting this off again.
    connect(m_chips, &QButtonGroup::idClicked, this, [this](int id) {
        setFilter(m_filter == Filter(id) ? NoFilter : Filter(id));
    });
    layout->addSpacing(8);
    layout->addWidget(m_search, 1);
    return bar;
}

// Sets every chip from the new filter, because a click has toggled only the clicked one and the
// other may still be checked. It may be called before a list has arrived: showRows() then does
// nothing, and the filter takes effect with the next list.
void ClosedPositionPage::setFilter(Filter filter)
{
    m_filter = filter;
    for (QAbstractButton *chip : m_chips->buttons())
        chip->setChecked(m_chips->id(chip) == int(filter));
    showRows();
}

// The order matters. m_trades needs the bloc before draw() can reach it, the connection must stand
// before the request so that no state answering it is missed, and the current state is drawn by
// hand because the signal reports only later changes.
void ClosedPositionPage::start(DashboardBloc &bloc)
{
    m_trades->setBloc(bloc);
    connect(&bloc, &BlocBase::stateChanged, this, &ClosedPositionPage::onState);
    draw(bloc.state());
    bloc.add(FetchClosedPositions{m_accountId});
}

void ClosedPositionPage::onState()
{
    const DashboardState &state = m_link->bloc()->state();
    const bool ownList = std::visit(
        [this](const auto &s) {
            using S = std::decay_t<decltype(s)>;
            // The account id is read only inside this branch, so the visitor also compiles for
            // state types that have no such member.
            if constexpr (std::is_same_v<S, ClosedPositionsLoading> || std::is_same_v<S, ClosedPositionsLoaded>
                          || std::is_same_v<S, ClosedPositionsError>)
                return s.accountId == m_accountId;
            return false;
        },
        state);
    // Called on its own line rather than inside the condition below, where a list state would
    // short-circuit it and m_trades would not see that state. It also has to come before draw(),
    // since the rows ask m_trades what is expanded.
    const bool trades = m_trades->take(state);
    if (ownList || trades)
        draw(state);
}

// States of this account's list are matched first, each with its account id, so another account's
// list falls through to the fallbacks below. Loading and error clear the rows on screen but leave
// m_remembered alone, so a later state about trades can bring the list back.
void ClosedPositionPage::draw(const DashboardState &state)
{
    if (const auto *loaded = std::get_if<ClosedPositionsLoaded>(&state); loaded && loaded->accountId == m_accountId) {
        useList(loaded->closedPositions);
        return;
    }
    if (const auto *loading = std::get_if<ClosedPositionsLoading>(&state); loading && loading->accountId == m_accountId) {
        dropRows();
        m_state->showLoading();
        return;
    }
    if (const auto *error = std::get_if<ClosedPositionsError>(&state); error && error->accountId == m_accountId) {
        dropRows();
        m_state->showError(QStringLiteral("加载失败: ") + error->message);
        return;
    }
    const bool trades = std::holds_alternative<TradeRecordsLoading>(state)
        || std::holds_alternative<TradeRecordsLoaded>(state) || std::holds_alternative<TradeRecordsError>(state);
    if (trades) {
        // Only this account's newest list stands in; the states of trades carry none. Without one (none
        // loaded yet, or forgotten after a change of the account) the list this page last drew stands in.
        if (const auto newest = m_link->bloc()->latestState<ClosedPositionsLoaded>(m_accountId))
            useList(newest->closedPositions);
        else if (!m_remembered.isEmpty())
            useList(m_remembered);
        else
            showNoRows();
        return;
    }
    // Reached when the state concerns neither this account's list nor trades, for instance the
    // bloc's current state when start() draws it. Known rows are kept; without them the page shows
    // loading, as start() requests the list right after drawing.
    if (!m_remembered.isEmpty()) {
        useList(m_remembered);
        return;
    }
    dropRows();
    m_state->showLoading();
}

// The argument may be m_remembered itself, as draw() passes it. Assigning it to itself is
// harmless, but clearing the member before the assignment would lose the rows.
void ClosedPositionPage::useList(const QList<ClosedPosition> &rows)
{
    m_remembered = rows;
    m_chosen = rows;
    QSet<QString> codes;
    for (const ClosedPosition &row : rows)
        codes.insert(row.stockCode);
    // Comes before showRows(), which asks m_trades for the expanded rows and should get an answer
    // that fits the new list.
    m_trades->keepOnly(codes);
    if (rows.isEmpty()) {
        // Resets m_chosen again, although it was just set to the empty list: otherwise a keystroke
        // in the search box would run showRows() and swap the empty view for a bare table.
        dropRows();
        m_state->showEmpty();
        return;
    }
    showRows();
}

// No rows to choose from; what the page says instead is the caller's.
void ClosedPositionPage::dropRows()
{
    // No value differs from an empty list here: it makes showRows() return at once, so that a
    // search, a filter click or a callback from m_trades cannot replace a loading or error message
    // with the table.
    m_chosen.reset();
    m_shown.clear();
    m_table->setItems({});
}

// No list of this account known yet while the trades of a row come: the table's own "暂无数据".
void ClosedPositionPage::showNoRows()
{
    dropRows();
    m_state->showContent();
}

QWidget *ClosedPositionPage::buildEmptyView()
{
    auto *panel = new QWidget;
    auto *layout = new QVBoxLayout(panel);
    layout->addStretch(1);
    auto *icon = TextLabel::plain();
    icon->setPixmap(DashboardIcons::pixmap(DashboardIcons::Shape::Inventory, AppTheme::secondaryText(), kEmptyIconSize));
    layout->addWidget(icon, 0, Qt::AlignHCenter);
    layout->addWidget(TextLabel::coloured(QStringLiteral("当前账户暂无已清仓股票"), AppTheme::TextStyle::Body,
                                          AppTheme::secondaryText()),
                      0, Qt::AlignHCenter);
    layout->addStretch(1);
    return panel;
}

// Search first, then the profit filter, which also orders the rows it keeps.
void ClosedPositionPage::showRows()
{
    if (!m_chosen)
        return;
    const QString query = m_search->search().toLower();
    m_shown.clear();
    for (const ClosedPosition &row : std::as_const(*m_chosen)) {
        // The query may stand anywhere in the code or the name, regardless of case; one match of
        // the two is enough.
        if (!query.isEmpty() && !row.stockCode.toLower().contains(query) && !row.stockName.toLower().contains(query))
            continue;
        // A position closed at exactly zero fails both filters and appears only when none is set.
        if ((m_filter == Profitable && row.netProfitLoss <= 0) || (m_filter == Losing && row.netProfitLoss >= 0))
            continue;
        m_shown.append(row);
    }
    // Largest gain first, and below, largest loss first: profits of 300, 500 and 300 become 500,
    // 300, 300, and losses of -200 and -500 become -500, -200. The stable sort leaves equal
    // results in the order of the list.
    if (m_filter == Profitable)
        std::stable_sort(m_shown.begin(), m_shown.end(),
                         [](const auto &a, const auto &b) { return a.netProfitLoss > b.netProfitLoss; });
    if (m_filter == Losing)
        std::stable_sort(m_shown.begin(), m_shown.end(),
                         [](const auto &a, const auto &b) { return a.netProfitLoss < b.netProfitLoss; });
    // With rows to choose from, an empty result shows the table's own "暂无数据".
    m_state->showContent();
    // The expanded rows are worked out from m_shown after filtering and sorting, because they are
    // positions in this very list. m_shown must be complete by now, as the detail builder looks up
    // its rows there.
    m_table->setItems(m_shown, m_trades->expandedRows(m_shown));
}

// The icon is fixed when the button is built, so a toggle becomes visible only once the rows are
// built anew.
QWidget *ClosedPositionPage::expandButton(const ClosedPosition &row)
{
    auto *button = new QToolButton;
    button->setObjectName(QStringLiteral("expandButton"));
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setIconSize(QSize(kExpandIconSize, kExpandIconSize));
    const bool expanded = m_trades->isExpanded(row.stockCode);
    button->setIcon(DashboardIcons::pixmap(expanded ? DashboardIcons::Shape::Minus : DashboardIcons::Shape::Plus,
                                          AppTheme::accent(), kExpandIconSize));
    button->setProperty("expanded", expanded);
    // The code is copied because the row reference may no longer be valid when the click or the
    // queued call runs.
    const QString code = row.stockCode;
    // After the click: redrawing the rows replaces the button that was clicked.
    connect(button, &QToolButton::clicked, this, [this, code] {
        // The page is the receiver, so Qt drops the queued call if the page is destroyed first.
        QMetaObject::invokeMethod(this, [this, code] { m_trades->toggle(code); }, Qt::QueuedConnection);
    });
    auto *cell = new QWidget;
    auto *layout = new QHBoxLayout(cell);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(button, 0, Qt::AlignCenter);
    return cell;
}

// The row is turned into a stock code at once, and the builder given to m_trades works with the
// code alone, so it does not depend on the row keeping its place. value() gives a default position
// for a row out of range, hence an empty code instead of an invalid access.
QWidget *ClosedPositionPage::buildSubTable(int row)
{
    const QString code = m_shown.value(row).stockCode;
    return m_trades->detail(code, [this, code](const QList<TradeRecord> &trades) {
        auto *table = new AdaptiveTable<TradeRecord>(tradeColumns(), kClosedTradeRowHeight);
        table->setObjectName(QStringLiteral("closedTradeTable"));
        table->setProperty("stockCode", code);
        table->setItems(trades);
        // As tall as its trades up to ten of them; more scroll under its header, so that a stock of
        // thousands of trades keeps the closed positions below it near and every trade in reach.
        int width = 0;
        // The columns of tradeColumns() add up to 870, so a table without a scroll bar becomes 872
        // wide with the 2 added below.
        for (const auto &column : table->columns())
            width += int(column.width);
        const bool scrolls = trades.size() > kClosedTradesShown;
        table->view()->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        table->view()->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        // The horizontal scroll bar is switched off, so without this extra room the vertical one
        // would take its width from the last column with no way to scroll there.
        if (scrolls)
            width += table->view()->verticalScrollBar()->sizeHint().width();
        const int headerHeight = table->view()->horizontalHeader()->minimumHeight();
        // Three trades give 3 * 48 = 144 for the rows, twenty-five give 10 * 48 = 480; the header
        // and 2 more are added to either.
        const int shown = int(std::min<qsizetype>(trades.size(), kClosedTradesShown));
        table->setFixedSize(width + 2, headerHeight + shown * kClosedTradeRowHeight + 2);
        m_trades->keepScrolledPlace(table->view(), code);
        return table;
    });
}

// Opens the outside quote chart for the code and the k-line chart for the name; a tap on another
// column does nothing. The position is copied, so it stays valid if m_shown is replaced while a
// chart is being opened.
void ClosedPositionPage::onCellTapped(int row, int column)
{
    if (row < 0 || row >= m_shown.size())
        return;
    const ClosedPosition position = m_shown.at(row);
    if (column == Code) {
        EastMoneyWebViewDialog::open(this, position.stockCode, position.stockName);
        return;
    }
    // The returned task is not awaited: a QCoro task starts running when called and goes on after
    // its handle is dropped.
    if (column == Name)
        openKLineChart(position);
}

// Takes the position by value, because the caller returns at the first suspension and a reference
// to its local would then dangle.
QCoro::Task<> ClosedPositionPage::openKLineChart(ClosedPosition position)
{
    // The page may be destroyed while the chart is open. The guard turns null then, and it must be
    // tested after the await before any member is touched.
    QPointer guard(this);
    // The position is left empty, as the stock is no longer held; the trades are those m_trades
    // has for it at this moment.
    StockChartHandOver::KLineChart chart{.stockCode = position.stockCode,
                                         .stockName = position.stockName,
                                         .accountId = m_accountId,
                                         .trades = m_trades->trades(position.stockCode),
                                         .position = std::nullopt};
    const bool imported = co_await StockChartHandOver::openKLineChart(this, std::move(chart));
    if (!guard || !imported)
        co_return;
    // Trades of the account were imported from the chart.
    if (DashboardBloc *bloc = m_link->bloc()) {
        // The change is reported before the list is requested again. Until the new list arrives,
        // m_remembered can stand in for the rows if the bloc has none to offer.
        bloc->changeSaved(m_accountId);
        bloc->add(FetchClosedPositions{m_accountId});
    }
}

QString ClosedPositionPage::toolTipAt(QPoint viewportPosition) const
{
    // The cell's own text: PositionToolTips makes it a plain-text tooltip, as the model's tooltip role
    // already is.
    const QModelIndex index = m_table->view()->indexAt(viewportPosition);
    // Off the cells indexAt() returns an invalid index whose model is null; the cast then gives
    // null as well, and the result is an empty text.
    const auto *model = qobject_cast<const FluentTableModel *>(index.model());
    const std::optional<FluentTableCell> cell = model ? model->cell(index) : std::nullopt;
    return cell ? cell->toolTip : QString();
}
