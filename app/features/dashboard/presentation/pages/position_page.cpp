/*
 * Shows the stock positions of one account in a table with expandable trades, and opens the charts
 * and dialogs that start from a row. Bloc states enter through onStateChanged and draw, which
 * choose between loading, error and rows; showPositions keeps the delivered list in m_loadedRows,
 * and render sorts it into m_positions. Item numbers from the table are indexes into m_positions,
 * so the two must be set together. Dialogs run as coroutines that check whether the page still
 * exists after waiting and report a saved change to the bloc, which reloads the positions.
 */
#include "features/dashboard/presentation/pages/position_page.h"

#include "shared/theme/app_theme.h"
#include "app_simple/services/api_service.h"
#include "app_simple/widgets/buy_sell_dialog.h"
#include "app_simple/widgets/dividend_entry_dialog.h"
#include "core/errors/error_handler.h"
#include "core/errors/failure.h"
#include "shared/bloc/bloc_registry.h"
#include "shared/bloc/root_link.h"
#include "shared/widgets/floating_note.h"
#include "core/services/money_visibility.h"
#include "features/dashboard/bloc/dashboard_bloc.h"
#include "features/dashboard/presentation/actions/positions_wait.h"
#include "features/dashboard/presentation/quote_chart/eastmoney_webview_dialog.h"
#include "features/dashboard/presentation/positions/dividend_markers.h"
#include "features/dashboard/presentation/positions/expand_sign.h"
#include "features/dashboard/presentation/positions/position_cell.h"
#include "features/dashboard/presentation/common/dashboard_icons.h"
#include "features/dashboard/presentation/positions/position_report.h"
#include "features/dashboard/presentation/positions/position_row_menu.h"
#include "features/dashboard/presentation/positions/position_sort_order_dialog.h"
#include "features/dashboard/presentation/positions/position_tool_tips.h"
#include "features/dashboard/presentation/positions/position_trade_table.h"
#include "features/dashboard/presentation/positions/prediction_badge.h"
#include "features/dashboard/presentation/common/sort_order_store.h"
#include "features/dashboard/presentation/common/stale_holdings_notice.h"
#include "features/dashboard/presentation/common/stock_chart_hand_over.h"
#include "features/dashboard/presentation/positions/stop_loss_dialog.h"
#include "features/dashboard/presentation/positions/trades_under_rows.h"
#include "shared/widgets/after_next_paint.h"
#include "shared/widgets/dialog_panel.h"
#include "shared/widgets/load_state_view.h"
#include "shared/widgets/open_until_finished.h"
#include "shared/widgets/opener_group.h"
#include "shared/widgets/spinner.h"
#include "shared/widgets/table/fluent_table_delegate.h"
#include "shared/widgets/table/fluent_table_model.h"
#include "shared/widgets/table/fluent_table_view.h"
#include "shared/widgets/table/table_cell_gestures.h"
#include "shared/widgets/text_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

constexpr int pageMargin = 16;
constexpr int rowHeight = 60;
constexpr int emptyIconSize = 48;
constexpr std::chrono::seconds orderNoteTime{1};
constexpr int waitRingDiameter = 16;
const QString positionsFailed = QStringLiteral("持仓加载失败，请重试");
constexpr int buy = 1;
constexpr int sell = 2;

// Keeps the order of the list, which decides what the dividend look-up handles first.
QList<qint64> positionIds(const QList<StockPosition> &positions)
{
    QList<qint64> ids;
    ids.reserve(positions.size());
    for (const StockPosition &position : positions)
        ids.append(position.id);
    return ids;
}

// The fold tests each listed type in turn and is true as soon as the state holds one of them.
template<typename... States>
bool holdsAnyOf(const DashboardState &state)
{
    return (std::holds_alternative<States>(state) || ...);
}

} // namespace

PositionPage::PositionPage(qint64 accountId, const QString &accountName, double availableCash, bool isMargin,
                           const QString &currencySymbol, bool etfFeeEnabled, bool isFund, QWidget *parent)
    : QWidget(parent),
      m_accountId(accountId),
      m_accountName(accountName),
      m_availableCash(availableCash),
      m_isMargin(isMargin),
      m_currencySymbol(currencySymbol),
      m_etfFeeEnabled(etfFeeEnabled),
      m_isFund(isFund),
      m_columns(isFund),
      m_table(new ExpandableAdaptiveTable<StockPosition>({}, rowHeight)),
      m_state(new LoadStateView(m_table)),
      m_stale(new StaleHoldingsNotice),
      m_toolbar(new QWidget),
      m_count(TextLabel::coloured(QString(), AppTheme::TextStyle::Caption, AppTheme::secondaryText())),
      m_orderButton(DialogPanel::textButton(QStringLiteral("排列顺序"), AppTheme::accent())),
      m_gestures(new TableCellGestures(m_table->view(), this)),
      m_trades(new TradesUnderRows(accountId, [this] { refreshCells(); }, this)),
      m_dividends(new DividendMarkers(this)),
      m_openers(new OpenerGroup(this))
{
    setObjectName(QStringLiteral("PositionPage"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(pageMargin, pageMargin, pageMargin, pageMargin);
    auto *toolbarLayout = new QHBoxLayout(m_toolbar);
    toolbarLayout->setContentsMargins(0, 0, 0, 8);
    toolbarLayout->addWidget(m_count);
    toolbarLayout->addStretch();
    m_openers->setScreen(this);
    connect(m_openers, &OpenerGroup::waitingChanged, this, &PositionPage::showWaitRing);
    m_orderButton->setObjectName(QStringLiteral("positionOrderButton"));
    m_orderButton->setIcon(DashboardIcons::pixmap(DashboardIcons::Shape::Reorder, AppTheme::accent(), 16));
    connect(m_orderButton, &QPushButton::clicked, this, [this] { showPositionSortOrderDialog(); });
    toolbarLayout->addWidget(m_orderButton);
    // Stays hidden until render has rows, as there is nothing to count or reorder before that.
    m_toolbar->hide();
    layout->addWidget(m_stale);
    layout->addWidget(m_toolbar);
    layout->addWidget(m_state, 1);
    m_state->setEmptyView(buildEmptyView());
    m_state->setRetry(QStringLiteral("重试"), [this] { loadPositions(); });

    // The page puts its rows in order itself, so that a row's index is its place on screen.
    m_table->setSortedByCaller(true);
    // Set before the columns are handed to the table, so the first rows already follow the
    // setting; later changes come through the notifier connected below.
    m_columns.setAmountsHidden(MoneyVisibility::instance().hidden());
    m_table->setColumns(tableColumns());
    m_table->setDetailBuilder([this](int row) { return buildSubTable(row); });
    connect(m_table, &FluentTableBase::sortChanged, this, [this](int column, Qt::SortOrder order) {
        // A column without a sort key gives an empty key, which is stored as no column sort at
        // all.
        const QString key = PositionColumns::sortKeyOf(column);
        m_ordering.setSort(key.isEmpty() ? std::nullopt : std::optional(key), order == Qt::AscendingOrder);
        // A new sort collapses every row; trades are asked for again on the next expansion.
        m_trades->clear();
        if (m_showingRows)
            render();
    });
    // Uses the same tests as the tap handler, so the places that react to the pointer are those
    // where a tap does something. Change both together.
    m_gestures->setHotSpot([this](int row, int column, QPoint inCell) {
        return onControl(row, column, inCell) || answersPointer(row, column, inCell);
    });
    connect(m_gestures, &TableCellGestures::tapped, this, &PositionPage::onCellTapped);
    connect(m_gestures, &TableCellGestures::longPressed, this, &PositionPage::onCellLongPressed);
    connect(m_gestures, &TableCellGestures::contextMenuRequested, this, &PositionPage::showContextMenu);
    // The look-up ends after the rows are drawn, so its result is put into the column settings and
    // the cells are then built again.
    connect(m_dividends, &DividendMarkers::found, this, [this](const QSet<qint64> &marked) {
        m_columns.setDividendPositionIds(marked);
        refreshCells();
    });
    new PositionToolTips(m_table->view()->viewport(),
                         [this](QPoint position) { return toolTipAt(position); }, this);

    // Passing the page as context ends this connection with the page, which matters because the
    // notifier belongs to an application-wide instance.
    connect(&MoneyVisibility::instance().notifier(), &ObservableBase::changed, this, [this] {
        m_columns.setAmountsHidden(MoneyVisibility::instance().hidden());
        refreshCells();
    });
    m_refreshTimer.setInterval(defaultReloadInterval);
    connect(&m_refreshTimer, &QTimer::timeout, this, &PositionPage::loadPositions);
    m_reportTimer.setInterval(defaultReportInterval);
    connect(&m_reportTimer, &QTimer::timeout, this, &PositionPage::reportPositionsToServer);
    // The blocs come from the root the page is placed under, which may happen after it was made.
    RootLink::nowOrOnPlacedOrShown(this, [this](BlocRegistry &blocs) {
        // Must be set before loadPositions below, which returns without a request while there is
        // no bloc.
        m_bloc = &blocs.get<DashboardBloc>();
        m_trades->setBloc(*m_bloc);
        m_stale->follow(*m_bloc, m_accountId);
        // Asked for before the bloc's current state is drawn, which would ask for them itself while it
        // knows of no positions of the account. The states the request brings at once (an answer that
        // came ahead) are drawn once, as the current state, not once as they come and again after.
        loadPositions();
        connect(m_bloc, &BlocBase::stateChanged, this, &PositionPage::onStateChanged);
        draw(m_bloc->state());
        m_refreshTimer.start();
        m_reportTimer.start();
    });
}

// The expand sign and the prediction badge are the page's own controls, painted like the other cells (no
// widget per row, so that a start with thousands of rows costs little more than one with a few); a tap on
// either is answered by the page.
QList<AdaptiveTableColumn<StockPosition>> PositionPage::tableColumns()
{
    // The general columns come from m_columns; just the two control columns get a painter here,
    // because painting the expand sign needs the page's m_trades.
    QList<AdaptiveTableColumn<StockPosition>> columns = m_columns.columns();
    columns[PositionColumns::Action].cellPainter = [this](QPainter &painter, const QRect &box,
                                                          const StockPosition &position, int) {
        ExpandSign::paint(painter, box, m_trades->isExpanded(position.stockCode));
    };
    columns[PositionColumns::Prediction].cellPainter = [](QPainter &painter, const QRect &box,
                                                          const StockPosition &, int) {
        PredictionBadge::paint(painter, PredictionBadge::placeIn(box));
    };
    return columns;
}

// Where the expand sign and the badge answer, in a cell's own coordinates.
bool PositionPage::onControl(int item, int column, QPoint inCell) const
{
    if (column != PositionColumns::Action && column != PositionColumns::Prediction)
        return false;
    const auto *model = qobject_cast<const FluentTableModel *>(m_table->view()->model());
    // The table speaks of items, while the view's model also has its own row numbers, so the item
    // is translated before its cell is looked up.
    const QModelIndex index = model ? model->index(model->rowOfItem(item), column) : QModelIndex();
    if (!index.isValid())
        return false;
    // The cell is placed at the origin with its real size, which puts the box in the same
    // coordinates as inCell. A cell of 120 by 60 becomes the rectangle (0, 0, 120, 60), wherever
    // it is on screen.
    const QRect box = FluentTableDelegate::contentBox(QRect(QPoint(0, 0), m_table->view()->visualRect(index).size()));
    if (column == PositionColumns::Prediction)
        return PredictionBadge::placeIn(box).contains(inCell);
    return ExpandSign::answers(box, inCell);
}

// Before the page has a bloc this just stores the interval, and the timer later starts with it. On
// a running timer the count begins anew, so the next reload is one full new interval away.
void PositionPage::setReloadInterval(std::chrono::milliseconds interval)
{
    m_refreshTimer.setInterval(interval);
    if (m_refreshTimer.isActive())
        m_refreshTimer.start();
}

// Follows the same rule as the reload interval: a timer that is not running stays stopped, so
// calling this early sends no report.
void PositionPage::setReportInterval(std::chrono::milliseconds interval)
{
    m_reportTimer.setInterval(interval);
    if (m_reportTimer.isActive())
        m_reportTimer.start();
}

std::chrono::milliseconds PositionPage::reloadInterval() const
{
    return m_refreshTimer.intervalAsDuration();
}

std::chrono::milliseconds PositionPage::reportInterval() const
{
    return m_reportTimer.intervalAsDuration();
}

// Called for the first load, by the refresh timer, by the retry button and by drawNewestPositions
// when nothing is known yet.
void PositionPage::loadPositions()
{
    if (!m_bloc)
        return;
    // Set before the request because the answer may arrive inside add, where draw clears the flag.
    // Set afterwards, it would stay true with nothing outstanding, and drawNewestPositions would
    // then hold back a request it needs.
    m_loadPending = true;
    m_bloc->add(FetchPositions{m_accountId});
}

// Started with each delivered list, but it reads the store once: a read in progress or an order
// already known ends it at once. When the store gives no order, the next list tries again.
QCoro::Task<> PositionPage::readManualOrder()
{
    if (m_readingOrder || m_ordering.manualOrder())
        co_return;
    m_readingOrder = true;
    // The page may be destroyed while the read is suspended. The guard is a local of the
    // coroutine, so it can still be asked afterwards, when touching a member would be use of a
    // dead object.
    QPointer guard(this);
    const std::optional<QStringList> codes = co_await SortOrderStore::positionOrder(m_accountId);
    if (!guard)
        co_return;
    m_readingOrder = false;
    if (!codes)
        co_return;
    m_ordering.setManualOrder(*codes);
    // The rows may already stand on screen in another order by now, so they are sorted again.
    // Without rows, the next render picks the order up.
    if (m_showingRows)
        render();
}

// Sends the list as last rendered. dropRows does not empty m_positions, so a report that falls
// into a reload or an error still carries the last rows.
void PositionPage::reportPositionsToServer()
{
    if (m_positions.isEmpty())
        return;
    PositionReport::send(m_positions);
}

void PositionPage::onStateChanged()
{
    if (!m_bloc)
        return;
    const DashboardState &state = m_bloc->state();
    // The account is compared inside the type test because not every state type needs to have an
    // accountId; if constexpr keeps that access from being compiled for the others.
    const bool ownPositionsState = std::visit(
        [this](const auto &s) {
            using S = std::decay_t<decltype(s)>;
            if constexpr (std::is_same_v<S, PositionsLoading> || std::is_same_v<S, PositionsLoaded>
                          || std::is_same_v<S, PositionsError>)
                return s.accountId == m_accountId;
            return false;
        },
        state);
    // Called on its own line, not inside the condition, so that short-circuit evaluation cannot
    // skip it. It also has to come before draw, which reads the expanded rows from m_trades.
    const bool tradeRecordsState = m_trades->take(state);
    if (ownPositionsState || tradeRecordsState)
        draw(state);
}

// The first matching case wins. Position states of this account decide directly, trade and
// adjustment states fall back to the newest known positions, and for the rest the last loaded rows
// stay, or the loading view if there are none. A position state of another account matches none of
// the first three cases and so never supplies rows here.
void PositionPage::draw(const DashboardState &state)
{
    const auto *loaded = std::get_if<PositionsLoaded>(&state);
    if (loaded && loaded->accountId == m_accountId) {
        m_loadPending = false;
        showPositions(ownRows(loaded->positions));
        return;
    }
    const auto *loading = std::get_if<PositionsLoading>(&state);
    if (loading && loading->accountId == m_accountId) {
        // Rows leave the table, but m_loadedRows keeps them, so a trade state that comes during
        // the reload can still be answered with positions.
        dropRows();
        m_state->showLoading();
        return;
    }
    const auto *error = std::get_if<PositionsError>(&state);
    if (error && error->accountId == m_accountId) {
        // An error also ends the request; otherwise drawNewestPositions would go on waiting for an
        // answer that has already come.
        m_loadPending = false;
        dropRows();
        m_state->showError(QStringLiteral("加载失败: ") + error->message);
        return;
    }
    if (holdsAnyOf<TradeRecordsLoading, TradeRecordsLoaded, TradeRecordsError, AdjustmentsLoading,
                   AdjustmentsLoaded>(state)) {
        drawNewestPositions();
        return;
    }
    if (m_positionsKnown && !m_loadedRows.isEmpty()) {
        showPositions(m_loadedRows);
        return;
    }
    dropRows();
    m_state->showLoading();
}

// The states of another tab carry no positions: the newest the bloc remembers of this account stand in.
void PositionPage::drawNewestPositions()
{
    if (const auto newest = m_bloc->latestState<PositionsLoaded>(m_accountId)) {
        showPositions(ownRows(newest->positions));
        return;
    }
    if (m_positionsKnown) {
        showPositions(m_loadedRows);
        return;
    }
    // Nothing of this account is known yet: wait for its own positions rather than show any others.
    dropRows();
    m_state->showLoading();
    // A request already under way will bring the positions, so a second one is not sent for each
    // trade state that arrives meanwhile.
    if (!m_loadPending)
        loadPositions();
}

// The same list when every row is the account's, so that an unchanged list is not sorted again.
QList<StockPosition> PositionPage::ownRows(const QList<StockPosition> &rows) const
{
    const auto ownAccount = [this](const StockPosition &position) {
        return position.accountId == m_accountId;
    };
    if (std::all_of(rows.cbegin(), rows.cend(), ownAccount))
        return rows;
    // With account 7 on this page, rows of accounts 7, 9 and 7 give the first and third, in that
    // order.
    QList<StockPosition> own;
    std::copy_if(rows.cbegin(), rows.cend(), std::back_inserter(own), ownAccount);
    return own;
}

// The list is stored first because render sorts m_loadedRows, and trades of stocks no longer held
// are dropped before render asks which rows are expanded. readManualOrder may finish later and
// then renders again by itself.
void PositionPage::showPositions(const QList<StockPosition> &rows)
{
    m_loadedRows = rows;
    m_positionsKnown = true;
    forgetTradesNoLongerHeld(rows);
    readManualOrder();
    render();
    // The flag is cleared at the first list that has rows, so the regular reloads do not repeat
    // the look-up. An empty list leaves it set for a later one.
    if (m_dividendsWanted && m_showingRows) {
        m_dividendsWanted = false;
        // The ids are those of the positions the bloc delivered (reading the positions once more for
        // them would send the account's positions request twice), in display order, so that the rows
        // on screen are looked up first; after the rows are on screen, which the look-ups never delay.
        AfterNextPaint::run(m_table->view()->viewport(),
                            [this] { m_dividends->lookUp(positionIds(m_positions)); });
    }
}

// Stocks no longer held take their expansion and trades with them. Most starts have none to forget, and
// the set of thousands of codes is not made for nothing.
void PositionPage::forgetTradesNoLongerHeld(const QList<StockPosition> &rows)
{
    if (m_trades->isEmpty())
        return;
    QSet<QString> codes;
    for (const StockPosition &position : rows)
        codes.insert(position.stockCode);
    // Trades are kept by stock code, not by row, so they stay with their stock when a new list
    // puts it in another place.
    m_trades->keepOnly(codes);
}

// No rows to show; what the page says instead is the caller's.
void PositionPage::dropRows()
{
    // m_loadedRows and m_positions are left as they are. This flag alone tells that they are not
    // on screen, and it stops refreshCells, a sort change or a late manual order from putting them
    // back over a loading or error view.
    m_showingRows = false;
    m_toolbar->hide();
    m_table->setItems({});
}

// Each change of the rows or their order ends here. m_positions and the table's items are replaced
// in the same call, so that an item number from a click or a tooltip points at the stock the user
// sees.
void PositionPage::render()
{
    m_positions = m_ordering.apply(m_loadedRows);
    m_showingRows = !m_positions.isEmpty();
    m_count->setText(QStringLiteral("共 ") + QString::number(m_positions.size()) + QStringLiteral(" 只持仓"));
    m_toolbar->setVisible(m_showingRows);
    if (m_showingRows)
        m_state->showContent();
    else
        m_state->showEmpty();
    // The expanded rows are worked out from the newly sorted list, since their numbers are indexes
    // into it and the numbers of the old order would open other stocks.
    m_table->setItems(m_positions, m_trades->expandedRows(m_positions));
}

// Hands over the same rows in the same order so that the cells are built again from changed column
// settings or trades. Nothing is sorted and the count stays, which makes it cheaper than render.
void PositionPage::refreshCells()
{
    if (m_showingRows) {
        m_table->setItems(m_positions, m_trades->expandedRows(m_positions));
    }
}

QWidget *PositionPage::buildEmptyView()
{
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    auto *icon = TextLabel::plain();
    icon->setPixmap(
        DashboardIcons::pixmap(DashboardIcons::Shape::Inventory, AppTheme::secondaryText(), emptyIconSize));
    layout->addWidget(icon, 0, Qt::AlignHCenter);
    QLabel *text = TextLabel::coloured(QStringLiteral("当前账户暂无持仓"), AppTheme::TextStyle::Body,
                                       AppTheme::secondaryText());
    layout->addWidget(text, 0, Qt::AlignHCenter);
    return LoadStateView::centred(content);
}

QString PositionPage::toolTipAt(QPoint viewportPosition) const
{
    FluentTableView *view = m_table->view();
    const QModelIndex index = view->indexAt(viewportPosition);
    const auto *model = qobject_cast<const FluentTableModel *>(view->model());
    if (!index.isValid() || !model)
        return {};
    // Goes from view row to item and then to the cell. Positions that belong to no item, or to a
    // control column, give no cell and so an empty tooltip.
    const std::optional<PositionCell> cell = cellOf(model->itemAt(index.row()), index.column());
    if (!cell)
        return {};
    // The cell expects a point relative to its own corner: with the cell at (200, 120), a pointer
    // at (230, 135) becomes (30, 15).
    return cell->toolTipAt(viewportPosition - view->visualRect(index).topLeft());
}

// --- Trades under the rows ------------------------------------------------------------------------

QWidget *PositionPage::buildSubTable(int row)
{
    // From here on the stock is known by its code, captured by value, because a row number means
    // another stock after the next sort.
    const QString code = m_positions.value(row).stockCode;
    return m_trades->detail(code, [this, code](const QList<TradeRecord> &trades) {
        auto *table = new PositionTradeTable(trades);
        table->setProperty("stockCode", code);
        m_trades->keepScrolledPlace(table, code);
        auto *scroll = new QScrollArea;
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setWidget(table);
        // The area takes the full size of its table and has no vertical bar, so the trades are
        // laid out at their whole height under the row.
        scroll->setFixedSize(table->width(), table->height());
        return scroll;
    });
}

// --- Row actions -----------------------------------------------------------------------------------

std::optional<PositionCell> PositionPage::cellOf(int item, int column) const
{
    FluentTableView *view = m_table->view();
    const auto *model = qobject_cast<const FluentTableModel *>(view->model());
    // The range is checked before m_positions.at, which needs a valid index. The two control
    // columns are left out because they are painted by the page and answered by onControl.
    if (!model || item < 0 || item >= m_positions.size() || column == PositionColumns::Action
        || column == PositionColumns::Prediction)
        return std::nullopt;
    const QModelIndex index = model->index(model->rowOfItem(item), column);
    if (!index.isValid())
        return std::nullopt;
    // As in onControl, the cell lies at the origin, so inCell can be compared with its rectangles
    // directly.
    const QRect cell(QPoint(0, 0), view->visualRect(index).size());
    return PositionCell(m_columns.content(column, m_positions.at(item)), FluentTableDelegate::contentBox(cell));
}

// The name and its markers answer; the market value under them does not.
bool PositionPage::onNameLine(int item, QPoint inCell) const
{
    const std::optional<PositionCell> cell = cellOf(item, PositionColumns::MarketValue);
    // The line is widened by 2 pixels on each side to make it easier to hit: a rectangle at (10,
    // 8) of 60 by 16 answers from (8, 6) over 64 by 20.
    return cell && cell->firstLineRect().adjusted(-2, -2, 2, 2).contains(inCell);
}

bool PositionPage::answersPointer(int row, int column, QPoint inCell) const
{
    return column == PositionColumns::Code || (column == PositionColumns::MarketValue && onNameLine(row, inCell));
}

void PositionPage::onCellTapped(int row, int column, QPoint inCell)
{
    if (row < 0 || row >= m_positions.size())
        return;
    // A copy, so that it does not depend on m_positions, which render replaces.
    const StockPosition position = m_positions.at(row);
    // The controls are asked first. A tap in their columns beside the sign or badge matches none
    // of the cases below and does nothing.
    if (onControl(row, column, inCell)) {
        if (column == PositionColumns::Action)
            m_trades->toggle(position.stockCode);
        else
            openPrediction(position);
        return;
    }
    if (column == PositionColumns::Code)
        openQuoteChart(position);
    else if (column == PositionColumns::MarketValue && onNameLine(row, inCell))
        openKLineChart(position);
}

// Answers in the same places where a tap opens a chart, but not on the expand sign or the badge.
void PositionPage::onCellLongPressed(int row, int column, QPoint inCell)
{
    if (row >= 0 && row < m_positions.size() && answersPointer(row, column, inCell))
        openStopLoss(m_positions.at(row));
}

void PositionPage::showContextMenu(int row, int column, QPoint inCell, QPoint globalPosition)
{
    // Columns numbered before the code column have no menu, and neither has a row number that
    // m_positions does not cover.
    if (row < 0 || row >= m_positions.size() || column < PositionColumns::Code)
        return;
    if (column == PositionColumns::MarketValue && !onNameLine(row, inCell))
        return;
    // While a row's trade waits for the holdings, the rows open nothing more.
    if (m_openers->isOpening())
        return;
    // The menu entries hold this copy, so they act on the stock that was clicked even if a reload
    // changes the rows while the menu is open.
    const StockPosition position = m_positions.at(row);
    PositionRowMenu::popup(this, globalPosition,
                           {.buy = [this, position] { openTrade(position, buy); },
                            .sell = [this, position] { openTrade(position, sell); },
                            .stopLoss = [this, position] { openStopLoss(position); },
                            .kLineChart = [this, position] { openKLineChart(position); },
                            .dividend = [this, position] { openDividend(position); }});
}

// The position is taken by value because the coroutine goes on after its caller has returned; a
// reference could point to a list that is gone by then.
QCoro::Task<> PositionPage::openTrade(StockPosition position, int tradeType)
{
    // Nothing opens when start gives no Opening. The value is kept in this coroutine until it
    // returns, so it also spans the time the dialog is open.
    const std::optional<OpenerGroup::Opening> opening = m_openers->start(nullptr);
    if (!opening || !m_bloc)
        co_return;
    QPointer guard(this);
    const PositionsWait::Answer held
        = co_await PositionsWait::newest(*m_bloc, m_accountId, PositionsWait::defaultLimit, *m_openers);
    if (!guard || held.left)
        co_return;
    BuySellDialogInputs inputs;
    inputs.accountId = m_accountId;
    inputs.accountName = m_accountName;
    inputs.tradeType = tradeType;
    inputs.stockCode = position.stockCode;
    inputs.stockName = position.stockName;
    // A sale is capped at what is held now; a buy lists the held stocks as a help only, none when they
    // cannot load.
    if (tradeType == sell) {
        if (!held.positions) {
            showError(positionsFailed);
            co_return;
        }
        // The quantity comes from the fresh holdings, not from the clicked row: if the row showed
        // 500 and 300 are held now, the limit is 300. Without a matching code the limit stays
        // unset, and the sale ends with a message.
        for (const StockPosition &now : *held.positions) {
            if (now.stockCode == position.stockCode)
                inputs.maxSellQuantity = now.holdQuantity;
        }
        if (!inputs.maxSellQuantity) {
            showError(QStringLiteral("当前账户没有该股票的持仓，无法卖出"));
            co_return;
        }
    }
    inputs.availableCash = m_availableCash;
    inputs.isMargin = m_isMargin;
    inputs.currencySymbol = m_currencySymbol;
    // In the tab's order, as the rows show them.
    const QList<StockPosition> shown = m_ordering.apply(held.positions.value_or(QList<StockPosition>()));
    inputs.positions = BuySellDialogInputs::positionsOf(shown);
    inputs.etfFeeEnabled = m_etfFeeEnabled;
    inputs.isFund = m_isFund;
    // The dialog is a child of the page and is deleted with it, possibly while this coroutine
    // waits; the QPointer then becomes null and deleteLater is skipped.
    QPointer<BuySellDialog> dialog = new BuySellDialog(ApiService(), std::move(inputs), this);
    const std::optional<int> result = co_await openUntilFinished(dialog);
    if (dialog)
        dialog->deleteLater();
    // A result that is missing or not Accepted changes nothing, so no reload is asked for.
    if (guard && result == QDialog::Accepted)
        reportChange();
}

// Looks the stock up again by its code in the newest holdings. It shows the message itself when
// loading fails or the stock is gone, so the caller just stops on an empty result. m_bloc must be
// set before the call.
QCoro::Task<std::optional<StockPosition>> PositionPage::holdingNow(StockPosition position, QString whenGone)
{
    QPointer guard(this);
    const PositionsWait::Answer held
        = co_await PositionsWait::newest(*m_bloc, m_accountId, PositionsWait::defaultLimit, *m_openers);
    if (!guard || held.left)
        co_return std::nullopt;
    if (!held.positions) {
        showError(positionsFailed);
        co_return std::nullopt;
    }
    for (const StockPosition &now : *held.positions) {
        if (now.stockCode == position.stockCode)
            co_return now;
    }
    showError(whenGone);
    co_return std::nullopt;
}

// Beside the count while a row's trade waits for the holdings after the account's last change; made at the
// first wait.
void PositionPage::showWaitRing(bool waiting)
{
    if (!m_waitRing && waiting) {
        m_waitRing = new Spinner(m_toolbar, waitRingDiameter);
        m_waitRing->setObjectName(QStringLiteral("rowTradeWaitRing"));
        // The toolbar holds the count, a stretch and the order button; index 1 puts the ring
        // between the count and the stretch. The cast relies on the constructor having made this
        // layout a QHBoxLayout.
        static_cast<QHBoxLayout *>(m_toolbar->layout())->insertWidget(1, m_waitRing);
    }
    if (m_waitRing)
        m_waitRing->setVisible(waiting);
}

void PositionPage::reportChange()
{
    if (!m_bloc)
        return;
    // The report reloads the positions.
    m_loadPending = true;
    // The flag above is set before this call for the same reason as in loadPositions: the answer
    // may come while the call still runs.
    m_bloc->changeSaved(m_accountId);
}

void PositionPage::showError(const QString &message)
{
    ErrorHandler::showErrorDialog(this, Failure::business(message));
}

// The holding's quantity and cost are those after the account's last change, as a trade's are.
QCoro::Task<> PositionPage::openDividend(StockPosition position)
{
    const std::optional<OpenerGroup::Opening> opening = m_openers->start(nullptr);
    if (!opening || !m_bloc)
        co_return;
    QPointer guard(this);
    const std::optional<StockPosition> now
        = co_await holdingNow(position, QStringLiteral("当前账户没有该股票的持仓，无法录入除权"));
    if (!guard || !now)
        co_return;
    auto *dialog = new DividendEntryDialog(ApiService(),
                                           {.positionId = now->id,
                                            .accountId = m_accountId,
                                            .accountName = m_accountName,
                                            .stockCode = now->stockCode,
                                            .stockName = now->stockName,
                                            .holdQuantity = now->holdQuantity,
                                            .costPrice = now->averageCost},
                                           false, this);
    const QVariant saved = co_await dialog->showForResult();
    // Closing the dialog without a value gives an invalid QVariant, which reads as false and ends
    // here.
    if (!guard || !saved.toBool())
        co_return;
    reportChange();
    // The guard is asked again because reportChange may run other code before it returns. The
    // look-up is repeated since the new entry can change which rows carry a marker.
    if (guard)
        m_dividends->lookUp(positionIds(m_positions));
}

// Works with the position as the row showed it and does not wait for newer holdings, so it does
// not go through m_openers either.
QCoro::Task<> PositionPage::openStopLoss(StockPosition position)
{
    QPointer guard(this);
    const bool saved = co_await StopLossDialog::open(this, ApiService(), position);
    if (guard && saved)
        reportChange();
}

// The trades go with the stock they were loaded for, none when its row was never expanded.
QCoro::Task<> PositionPage::openKLineChart(StockPosition position)
{
    QPointer guard(this);
    StockChartHandOver::KLineChart chart{.stockCode = position.stockCode,
                                         .stockName = position.stockName,
                                         .accountId = m_accountId,
                                         .trades = m_trades->trades(position.stockCode),
                                         .position = position,
                                         .positions = m_bloc};
    const bool imported = co_await StockChartHandOver::openKLineChart(this, std::move(chart));
    // Imported trades change the holdings, so they are reported like a trade made in the dialog.
    if (guard && imported)
        reportChange();
}

// Needs no guard, as nothing of the page is touched after the wait.
QCoro::Task<> PositionPage::openPrediction(StockPosition position)
{
    co_await StockChartHandOver::openAiPrediction(this, DashboardBloc::detectMarket(position.stockCode),
                                                  position.stockCode, position.stockName);
}

QCoro::Task<> PositionPage::openQuoteChart(StockPosition position)
{
    co_await EastMoneyWebViewDialog::open(this, position.stockCode, position.stockName);
}

// --- The user's own order --------------------------------------------------------------------------

QCoro::Task<> PositionPage::showPositionSortOrderDialog()
{
    const QPointer<PositionPage> guard(this);
    const qint64 accountId = m_accountId;
    // The callback captures a guard and the account id instead of the page itself. If the page is
    // gone when the order is saved, the order is still stored and just the update of the rows is
    // left out.
    PositionSortOrderDialog::SavePositions save = [guard, accountId](QList<StockPosition> ordered)
        -> QCoro::Task<> {
        QStringList codes;
        for (const StockPosition &position : ordered)
            codes.append(position.stockCode);
        // Copied into the coroutine before it suspends: captures live in the lambda object, which
        // may be destroyed during the wait, while locals stay until the coroutine ends.
        const QPointer<PositionPage> page = guard;
        const bool stored = co_await SortOrderStore::savePositionOrder(accountId, codes);
        if (page)
            page->applySavedOrder(codes, stored);
    };
    // Gives the dialog the rows as they stand on screen, so an active column sort is the starting
    // point for the user's changes.
    co_await PositionSortOrderDialog::open(this, m_positions, std::move(save));
}

// The saved order shows at once, also when it could not be stored; a column sort gives way to it.
void PositionPage::applySavedOrder(const QStringList &codes, bool stored)
{
    m_ordering.setManualOrder(codes);
    // Without clearing the column sort, the rows would keep following that column and the new
    // order would not be seen.
    m_ordering.setSort(std::nullopt, true);
    // Column -1 is no column, so the header stops marking a sort that the rows no longer follow.
    m_table->setSort(-1, Qt::DescendingOrder);
    if (m_showingRows)
        render();
    FloatingNote::show(this,
                       stored ? QStringLiteral("持仓排列顺序已保存")
                              : QStringLiteral("持仓排列顺序未能保存，仅在本次运行中有效"),
                       orderNoteTime);
}
