/*
 * Shows one account's fund holdings as a table whose rows open to their trades, and starts the
 * dialogs that change them. Positions arrive as bloc states: draw() filters them by account,
 * takePositions() settles which trade rows are out of date, and render() orders m_loaded into
 * m_shown and hands it to the table. Item numbers from the table index m_shown, so both are
 * replaced together. Hold days are worked out while painting, from the position, a day just chosen
 * or trade rows read for the rows in view. Coroutines that touch the page after a wait check a
 * guard first.
 */
#include "features/dashboard/presentation/fund_positions/fund_position_page.h"

#include "core/utils/ends_at_exit.h"
#include "shared/theme/app_theme.h"
#include "shared/bloc/root_link.h"
#include "domain/entities/trade_type.h"
#include "domain/entities/trade_day_range.h"
#include "shared/widgets/floating_note.h"
#include "shared/bloc/bloc_registry.h"
#include "core/utils/clock.h"
#include "core/errors/error_handler.h"
#include "core/errors/failure.h"
#include "features/dashboard/bloc/dashboard_bloc.h"
#include "features/dashboard/presentation/actions/positions_wait.h"
#include "features/dashboard/presentation/positions/expand_sign.h"
#include "features/dashboard/presentation/common/dashboard_icons.h"
#include "features/dashboard/presentation/positions/position_tool_tips.h"
#include "features/dashboard/presentation/common/pull_to_refresh.h"
#include "features/dashboard/presentation/common/sort_order_store.h"
#include "features/dashboard/presentation/common/stale_holdings_notice.h"
#include "features/fund/presentation/dip/fund_dip_list_dialog.h"
#include "features/dashboard/presentation/fund_positions/fund_nav_chart_dialog.h"
#include "features/dashboard/presentation/fund_positions/fund_position_cell.h"
#include "features/dashboard/presentation/fund_positions/fund_position_columns.h"
#include "features/dashboard/presentation/fund_positions/fund_position_format.h"
#include "features/dashboard/presentation/fund_positions/fund_position_row_menu.h"
#include "features/dashboard/presentation/fund_positions/fund_position_sort_order_dialog.h"
#include "features/dashboard/presentation/fund_positions/fund_trade_rows.h"
#include "features/dashboard/presentation/fund_positions/fund_trade_section.h"
#include "features/fund/presentation/show_fund_trade.h"
#include "presentation/mobile/pages/mobile_fund_detail_page.h"
#include "shared/widgets/date_picker_dialog.h"
#include "shared/widgets/dialog_panel.h"
#include "shared/widgets/divider.h"
#include "shared/widgets/load_state_view.h"
#include "shared/widgets/opener_group.h"
#include "shared/widgets/push_page_or_dialog.h"
#include "shared/widgets/table/fluent_table.h"
#include "shared/widgets/table/fluent_table_delegate.h"
#include "shared/widgets/table/fluent_table_model.h"
#include "shared/widgets/table/fluent_table_view.h"
#include "shared/widgets/spinner.h"
#include "shared/widgets/table/table_cell_gestures.h"
#include "shared/widgets/text_label.h"
#include "core/utils/journal_time.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <chrono>

namespace {

constexpr int kPageMargin = 16;
constexpr int kRowHeight = 60;
constexpr int kCountLineHeight = 38;
constexpr int kEmptyHintTop = 120;
constexpr int kDetailWidth = 760;
constexpr int kReorderIconSize = 16;
constexpr int kWaitRingDiameter = 16;
constexpr std::chrono::seconds kOrderNoteTime{1};
constexpr std::chrono::seconds kErrorNoteTime{3};
constexpr int kBuy = TradeType::Buy;
constexpr int kSell = TradeType::Sell;

} // namespace

// Builds the whole page without a bloc, so it can be made before it is placed. The parts that need
// one wait in the RootLink callback, and until then m_bloc is tested before use.
FundPositionPage::FundPositionPage(qint64 accountId, QString accountName, ApiService api, QWidget *parent)
    : QWidget(parent),
      m_accountId(accountId),
      m_accountName(std::move(accountName)),
      m_api(std::move(api)),
      m_trades(new FundTradeRows(accountId, m_api, this)),
      m_openers(new OpenerGroup(this)),
      m_state(new LoadStateView),
      m_stale(new StaleHoldingsNotice),
      m_count(TextLabel::coloured(QString(), AppTheme::TextStyle::Caption, AppTheme::secondaryText())),
      m_orderButton(DialogPanel::textButton(QStringLiteral("排列顺序"), AppTheme::accent())),
      m_table(new FluentTable<StockPosition>({}, kRowHeight)),
      m_gestures(new TableCellGestures(m_table->view(), this))
{
    setObjectName(QStringLiteral("FundPositionPage"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_stale);
    layout->addWidget(m_state, 1);
    m_state->setErrorInk(AppTheme::errorRed());
    m_state->setRetry(QStringLiteral("重试"), [this] { loadPositions(); });
    m_state->setEmptyView(buildEmptyHint());
    m_state->setContent(buildBody());
    setUpTable();
    m_openers->setScreen(this);
    connect(m_openers, &OpenerGroup::waitingChanged, this, &FundPositionPage::showWaitRing);
    connect(m_trades, &FundTradeRows::changed, this, &FundPositionPage::onTradeRowsChanged);
    // Until the first positions state: the body of an empty list.
    showRowsOrEmpty();
    // The blocs come from the root the page is placed under, which may happen after it was made.
    RootLink::nowOrOnPlacedOrShown(this, [this](BlocRegistry &blocs) {
        // Connect first, then draw the state the bloc is already in, because the signal tells only
        // of later changes. The fetch comes last, so that its answer meets a page that is
        // listening.
        m_bloc = &blocs.get<DashboardBloc>();
        m_stale->follow(*m_bloc, m_accountId);
        connect(m_bloc, &BlocBase::stateChanged, this, &FundPositionPage::onStateChanged);
        connect(m_bloc, &DashboardBloc::tradesChanged, this, &FundPositionPage::onTradesChanged);
        draw(m_bloc->state());
        loadPositions();
    });
}

// The hint is wrapped for pulling as well, so that an empty tab can still be refreshed;
// pullRefresh() looks at the scroll position only while rows are shown.
QWidget *FundPositionPage::buildEmptyHint()
{
    auto *hint = new QWidget;
    hint->setObjectName(QStringLiteral("emptyHint"));
    auto *layout = new QVBoxLayout(hint);
    layout->setContentsMargins(0, kEmptyHintTop, 0, 0);
    layout->setSpacing(6);
    for (const QString &line : {QStringLiteral("暂无基金持仓"), QStringLiteral("请点击底部「同步加仓」录入申购记录")}) {
        QLabel *label = TextLabel::coloured(line, AppTheme::TextStyle::Body, AppTheme::secondaryText());
        label->setAlignment(Qt::AlignCenter);
        layout->addWidget(label);
    }
    layout->addStretch();
    return new PullToRefresh(hint, true, [this] { return pullRefresh(); });
}

QWidget *FundPositionPage::buildBody()
{
    auto *body = new QWidget;
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(kPageMargin, 0, kPageMargin, 0);
    layout->setSpacing(0);
    auto *countLine = new QWidget;
    countLine->setFixedHeight(kCountLineHeight);
    auto *countLayout = new QHBoxLayout(countLine);
    countLayout->setContentsMargins(0, 0, 0, 0);
    m_count->setObjectName(QStringLiteral("fundCount"));
    // The count stays the first item of this line: showWaitRing() finds the line as the parent of
    // m_count, casts its layout to QHBoxLayout and inserts the ring at index 1, between the count
    // and the stretch.
    countLayout->addWidget(m_count);
    countLayout->addStretch();
    m_orderButton->setObjectName(QStringLiteral("fundOrderButton"));
    m_orderButton->setIcon(DashboardIcons::pixmap(DashboardIcons::Shape::Reorder, AppTheme::accent(), kReorderIconSize));
    connect(m_orderButton, &QPushButton::clicked, this, [this] { showPositionSortOrderDialog(); });
    countLayout->addWidget(m_orderButton);
    layout->addWidget(countLine);
    auto *pull = new PullToRefresh(m_table, false, [this] { return pullRefresh(); });
    // The rows take the mouse; a pull counts only with the list at its top.
    m_table->view()->viewport()->installEventFilter(pull);
    layout->addWidget(pull, 1);
    return body;
}

// Describes the columns to the table and connects its signals. The painters are kept by the table
// and run later, so they capture the page and read its current state at each painting, while the
// column number and the sort key are captured by value.
void FundPositionPage::setUpTable()
{
    QList<FluentTableColumn<StockPosition>> columns;
    for (int column = 0; column < FundPositionColumns::count; ++column) {
        FluentTableColumn<StockPosition> spec;
        spec.header = FundPositionColumns::header(column);
        spec.width = FundPositionColumns::width(column);
        spec.alignment = column == FundPositionColumns::Action ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter;
        // Every cell is painted, the expand sign too: no widget is made per row on screen.
        if (column == FundPositionColumns::Action) {
            // m_expanded is read at painting time, so opening a row needs no new column
            // description.
            spec.cellPainter = [this](QPainter &painter, const QRect &box, const StockPosition &position, int) {
                ExpandSign::paint(painter, box, m_expanded.contains(position.stockCode));
            };
            columns.append(spec);
            continue;
        }
        spec.cellPainter = [this, column](QPainter &painter, const QRect &box, const StockPosition &position,
                                          int) {
            // Only the name cell shows the hold days, so the other columns skip the lookup and the
            // clock reading. cellOf() makes the same choice, and the two must agree for hit
            // testing to match what is painted.
            const QString holdDays = column == FundPositionColumns::Name ? holdDaysText(position) : QString();
            FundPositionCell(FundPositionColumns::content(column, position, holdDays), box).paint(painter);
        };
        // The tab orders the rows itself; a comparison only makes the header answer clicks.
        const QString key = FundPositionOrdering::sortKeyOf(column);
        spec.lessThan = [key](const StockPosition &left, const StockPosition &right) {
            return FundPositionOrdering::compare(key, left, right) < 0;
        };
        columns.append(spec);
    }
    m_table->setSortedByCaller(true);
    m_table->view()->setExpandedRowGround(AppTheme::fundTab(AppTheme::FundTab::Expanded));
    m_table->setColumns(std::move(columns));
    m_table->setDetailBuilder([this](int row) { return buildDetail(row); });
    // A negative column means that no column is sorted any more, and the rows fall back to the
    // manual or the incoming order. The table does not reorder by itself, so render() has to hand
    // it the rows anew.
    connect(m_table, &FluentTableBase::sortChanged, this, [this](int column, Qt::SortOrder order) {
        if (column < 0)
            m_ordering.clearSort();
        else
            m_ordering.setSort(FundPositionOrdering::sortKeyOf(column), order == Qt::AscendingOrder);
        render();
    });
    // The hot spot must cover just what onCellTapped() acts on: the expand sign and the two lines
    // of the name cell. A target added there needs adding here as well.
    m_gestures->setHotSpot([this](int row, int column, QPoint inCell) {
        return onExpandSign(column, inCell) || answersPointer(row, column, inCell);
    });
    connect(m_gestures, &TableCellGestures::tapped, this, &FundPositionPage::onCellTapped);
    connect(m_gestures, &TableCellGestures::contextMenuRequested, this,
            [this](int row, int, QPoint, QPoint globalPosition) { showContextMenu(row, globalPosition); });
    new PositionToolTips(m_table->view()->viewport(), [this](QPoint position) { return toolTipAt(position); }, this);
    // Rows come into view as the list scrolls, and as the viewport grows.
    QScrollBar *bar = m_table->view()->verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, &FundPositionPage::readRowsInViewSoon);
    connect(bar, &QScrollBar::rangeChanged, this, &FundPositionPage::readRowsInViewSoon);
}

// itemsInView() gives nothing while the view is hidden, so a reading asked for in that time found
// no rows. Showing the page asks again.
void FundPositionPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    readRowsInViewSoon();
}

// Moves the page to another account without building it anew. The id is stored before anything is
// asked for, because answers are matched against m_accountId and late ones for the former account
// are dropped by that test. Expanded rows, sort and manual order are cleared before render(), so
// the emptied table is drawn without them, and the loads come last.
void FundPositionPage::setAccount(qint64 accountId, QString accountName)
{
    // A row's opening belongs to the account it was asked for.
    m_openers->leave();
    m_accountId = accountId;
    m_accountName = std::move(accountName);
    m_tradeAccount.reset();
    m_trades->setAccount(accountId);
    if (m_bloc)
        m_stale->follow(*m_bloc, accountId);
    m_expanded.clear();
    m_ordering.clearSort();
    m_ordering.setManualOrder(std::nullopt);
    // Column -1 takes the sort mark off the header; the ordering was cleared separately above, and
    // the two must say the same.
    m_table->setSort(-1, Qt::DescendingOrder);
    m_loaded.clear();
    render();
    loadManualSortOrder();
    loadPositions();
}

// An account with another id is ignored, while an empty one is taken and clears the stored
// account. openFundTrade() passes on whatever is held here, even nothing.
void FundPositionPage::setTradeAccount(const std::optional<Account> &account)
{
    if (account && account->id != m_accountId)
        return;
    m_tradeAccount = account;
}

// Does nothing before the bloc is known; the callback in the constructor calls it again once it
// is.
void FundPositionPage::loadPositions()
{
    if (m_bloc)
        m_bloc->add(FetchPositions{m_accountId});
}

void FundPositionPage::onStateChanged()
{
    if (m_bloc)
        draw(m_bloc->state());
}

// The bloc's state may concern another account or something other than positions. Such a state
// matches none of the tests and leaves the screen as it is.
void FundPositionPage::draw(const DashboardState &state)
{
    if (const auto *loading = std::get_if<PositionsLoading>(&state); loading && loading->accountId == m_accountId) {
        m_state->showLoading();
        return;
    }
    if (const auto *error = std::get_if<PositionsError>(&state); error && error->accountId == m_accountId) {
        m_state->showError(QStringLiteral("加载失败：") + error->message);
        return;
    }
    if (const auto *loaded = std::get_if<PositionsLoaded>(&state); loaded && loaded->accountId == m_accountId)
        takePositions(loaded->positions);
}

// Takes a fresh list of positions and brings the trade rows in line with it before anything is
// drawn.
void FundPositionPage::takePositions(const QList<StockPosition> &positions)
{
    // Has to run before m_loaded is replaced, since it compares the old holdings with the new.
    const QSet<QString> changed = changedFunds(m_loaded, positions);
    m_loaded = positions;
    QSet<QString> codes;
    for (const StockPosition &position : positions)
        codes.insert(position.stockCode);
    m_trades->keepOnly(codes);
    // A fund whose holding changed has trades that its rows may lack: an expanded one reads them at once,
    // the others when they are next in view.
    m_trades->forget(changed - m_expanded);
    for (const QString &code : changed & m_expanded)
        m_trades->load(code);
    // Asked again with each list while no order is known. This also covers a change of account
    // during a reading: the second call returned at once, the first result was dropped, and the
    // next positions start a new one.
    if (!m_ordering.manualOrder())
        loadManualSortOrder();
    render();
    // render() leaves a loading or error view standing, so the switch to rows or hint after a
    // successful load is made here.
    showRowsOrEmpty();
}

// Names the funds present in both lists whose quantity, average cost or first buy time differ.
// With A at 1000 before and A at 2500 plus a new B after, the result is A alone: B has no earlier
// entry to differ from. Funds that are gone are not named either; takePositions() drops their rows
// through keepOnly().
QSet<QString> FundPositionPage::changedFunds(const QList<StockPosition> &before, const QList<StockPosition> &after)
{
    // Pointers into the caller's list, which is not changed while this runs; nothing is copied.
    QHash<QString, const StockPosition *> earlier;
    for (const StockPosition &position : before)
        earlier.insert(position.stockCode, &position);
    QSet<QString> changed;
    for (const StockPosition &position : after) {
        const StockPosition *was = earlier.value(position.stockCode);
        if (was
            && (was->holdQuantity != position.holdQuantity || was->averageCost != position.averageCost
                || was->firstBuyTime != position.firstBuyTime))
            changed.insert(position.stockCode);
    }
    return changed;
}

// After the rows are laid out and drawn: the funds of the rows in view whose hold days can come only from
// their trades get them read, a few at a time.
void FundPositionPage::readRowsInViewSoon()
{
    // Scrolling, resizing and render() may ask many times in one turn of the event loop; the flag
    // folds these into a single reading.
    if (m_readingRowsSoon)
        return;
    m_readingRowsSoon = true;
    // A zero timer runs once control is back in the event loop. With the page as its context it
    // does not fire after the page is gone.
    QTimer::singleShot(0, this, [this] {
        m_readingRowsSoon = false;
        m_trades->want(holdDaysFromTrades(itemsInView()));
    });
}

// Gives indexes into m_shown, not table rows: an open detail takes a row of its own, so the two
// differ below it. Without a visible view showing rows the list is empty.
QList<int> FundPositionPage::itemsInView() const
{
    const FluentTableView *view = m_table->view();
    const auto *model = qobject_cast<const FluentTableModel *>(view->model());
    if (!model || !view->isVisible() || m_state->state() != LoadStateView::State::Content)
        return {};
    const int first = view->rowAt(0);
    if (first < 0)
        return {};
    // No row lies at the bottom edge when the rows end above it: with three rows of 60 pixels in a
    // viewport of 500, rowAt(499) is -1 and the last row, 2, is taken.
    int last = view->rowAt(view->viewport()->height() - 1);
    if (last < 0)
        last = model->rowCount() - 1;
    QList<int> items;
    for (int row = first; row <= last; ++row) {
        const int item = model->isDetailRow(row) ? -1 : model->itemAt(row);
        if (item >= 0 && item < m_shown.size())
            items.append(item);
    }
    return items;
}

QStringList FundPositionPage::holdDaysFromTrades(const QList<int> &items) const
{
    // In UTC: a local time asks the system for its time zone at every reading, once per fund.
    const QDateTime now = Clock::now().toUTC();
    QStringList codes;
    for (const int item : items) {
        const StockPosition &position = m_shown.at(item);
        // A day just chosen decides the hold days alone in holdDaysText(), so reading trades would
        // change nothing.
        if (m_firstBuyOverrides.contains(position.stockCode))
            continue;
        if (FundPositionFormat::needsTradeRows(position.firstBuyTime, now))
            codes.append(position.stockCode);
    }
    return codes;
}

void FundPositionPage::onTradeRowsChanged(const QString &code)
{
    // Only an expanded row shows more than its hold days, which are painted from the rows as they are.
    if (m_expanded.contains(code))
        render();
    else
        m_table->view()->viewport()->update();
}

// Trades of this account changed: the expanded funds are read again, and render() follows because
// their details take the rows and the loading state from m_trades when they are built.
void FundPositionPage::onTradesChanged(qint64 accountId)
{
    if (accountId != m_accountId)
        return;
    m_trades->readAgain(m_expanded);
    render();
}

QCoro::Task<> FundPositionPage::loadManualSortOrder()
{
    // One reading at a time, as each list of positions may ask for it while none is known.
    if (m_readingOrder)
        co_return;
    m_readingOrder = true;
    QPointer guard(this);
    // Remembered because setAccount() may run during the wait; the order read belongs to this
    // account, not to the one shown afterwards.
    const qint64 accountId = m_accountId;
    QCoro::Task<std::optional<QStringList>> reading = SortOrderStore::fundPositionOrder(accountId);
    const std::optional<QStringList> codes = co_await std::move(reading);
    if (!guard)
        co_return;
    // Reset before the result is judged, so that an empty or outdated answer does not block later
    // readings.
    m_readingOrder = false;
    if (!codes || codes->isEmpty() || accountId != m_accountId)
        co_return;
    m_ordering.setManualOrder(*codes);
    render();
}

// The one place that fills m_shown and the table, to be called after any change to the loaded
// positions, the ordering or the set of expanded funds. It may run at any time: a loading or error
// view stays up until takePositions() replaces it.
void FundPositionPage::render()
{
    m_shown = m_ordering.apply(m_loaded);
    m_count->setText(QStringLiteral("共 ") + QString::number(m_shown.size()) + QStringLiteral(" 只基金持仓"));
    // Expansion is remembered by fund code and translated to row numbers here, so an open row
    // stays with its fund when the order changes.
    QHash<int, bool> expandedRows;
    for (int row = 0; row < m_shown.size(); ++row) {
        if (m_expanded.contains(m_shown.at(row).stockCode))
            expandedRows.insert(row, true);
    }
    m_table->setItems(m_shown, expandedRows);
    const LoadStateView::State shown = m_state->state();
    if (shown == LoadStateView::State::Empty || shown == LoadStateView::State::Content)
        showRowsOrEmpty();
    readRowsInViewSoon();
}

void FundPositionPage::showRowsOrEmpty()
{
    if (m_shown.isEmpty())
        m_state->showEmpty();
    else
        m_state->showContent();
}

// Makes the hold-days text from the best source at hand. It runs for each painting of a name cell
// and again in hit testing, so it only reads what is already loaded and starts no request.
QString FundPositionPage::holdDaysText(const StockPosition &position) const
{
    const auto chosen = m_firstBuyOverrides.constFind(position.stockCode);
    if (chosen != m_firstBuyOverrides.cend()) {
        // A first buy day the user just chose counts alone: today's is 0 days.
        static const QList<TradeRecord> none;
        // The empty list says "read, but nothing there", unlike a null one, which says "not read
        // yet". Nine hours into the chosen day no full day has passed and the figure is 0; 33
        // hours after its start it is 1.
        return FundPositionFormat::holdDaysText(FundPositionFormat::holdDays(
            {.firstBuyTime = *chosen, .trades = &none, .tradesMayMissFirst = false, .holdingDays = 0}, Clock::now()));
    }
    // Null until this fund's trades are there; holdDays() then falls back on the first buy time or
    // shows the days as unknown.
    const FundTradeRows::Rows *rows = m_trades->rows(position.stockCode);
    const FundPositionFormat::HoldDaysInput input{
        .firstBuyTime = position.firstBuyTime,
        .trades = rows ? &rows->trades : nullptr,
        .tradesMayMissFirst = rows && rows->mayMissFirst,
        .holdingDays = position.holdingDays};
    return FundPositionFormat::holdDaysText(FundPositionFormat::holdDays(input, Clock::now()));
}

// --- Rows -----------------------------------------------------------------------------------------

// Where the expand sign answers, in a cell's own coordinates. It sits alike in every data row.
bool FundPositionPage::onExpandSign(int column, QPoint inCell) const
{
    if (column != FundPositionColumns::Action)
        return false;
    const FluentTableView *view = m_table->view();
    // Laid out from the origin, as inCell is measured from the cell's corner. The box must equal
    // the one the sign is painted in, or it would answer beside where it is seen.
    const QRect box = FluentTableDelegate::contentBox(QRect(0, 0, view->columnWidth(column), view->dataRowHeight()));
    return ExpandSign::answers(box, inCell);
}

QString FundPositionPage::toolTipAt(QPoint viewportPosition) const
{
    FluentTableView *view = m_table->view();
    const QModelIndex index = view->indexAt(viewportPosition);
    const auto *model = qobject_cast<const FluentTableModel *>(view->model());
    if (!index.isValid() || !model || model->isDetailRow(index.row()))
        return {};
    const int item = model->itemAt(index.row());
    // Subtracting the cell's corner turns viewport coordinates into the cell's own: a pointer at
    // (30, 150) over a cell that starts at (0, 120) becomes (30, 30).
    if (item < 0 || item >= m_shown.size()
        || !onExpandSign(index.column(), viewportPosition - view->visualRect(index).topLeft()))
        return {};
    return m_expanded.contains(m_shown.at(item).stockCode) ? QStringLiteral("收起") : QStringLiteral("展开");
}

void FundPositionPage::toggleExpand(const QString &code)
{
    // remove() tells whether the fund was expanded, so one call both tests and closes.
    if (m_expanded.remove(code)) {
        render();
        return;
    }
    m_expanded.insert(code);
    // Drawn before the load, so that the row opens at once. The fund must already be in m_expanded
    // when its trades arrive, since onTradeRowsChanged() rebuilds details only for funds in that
    // set.
    render();
    m_trades->load(code);
}

// Builds the panel below an expanded row from what is loaded at that moment. It is not updated in
// place: when trades arrive, render() leads to a new panel. The row given is an index into
// m_shown, and one out of range gets no panel.
QWidget *FundPositionPage::buildDetail(int row)
{
    if (row < 0 || row >= m_shown.size())
        return nullptr;
    // A copy, because the chart button keeps it in its handler while m_shown may be replaced.
    const StockPosition position = m_shown.at(row);
    const FundTradeRows::Rows *rows = m_trades->rows(position.stockCode);
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("fundDetailPanel"));
    auto *outer = new QHBoxLayout(panel);
    outer->setContentsMargins(24, 4, 0, 4);
    // Narrower than the table, so that the amounts at the right end show without scrolling.
    auto *content = new QWidget;
    content->setFixedWidth(kDetailWidth);
    outer->addWidget(content);
    outer->addStretch();
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    // The retry goes after the click: the load it starts makes this detail anew, button and all.
    const QString code = position.stockCode;
    const auto retry = [this, code] {
        QMetaObject::invokeMethod(this, [this, code] { m_trades->load(code); }, Qt::QueuedConnection);
    };
    layout->addWidget(new FundTradeSection(m_trades->isLoading(code), rows ? &rows->trades : nullptr,
                                           rows ? rows->failure : QString(), retry));
    layout->addWidget(Divider::horizontal());
    auto *navLine = new QHBoxLayout;
    navLine->addWidget(TextLabel::coloured(QStringLiteral("净值走势"), AppTheme::TextStyle::Caption,
                                           AppTheme::secondaryText()));
    navLine->addStretch();
    QPushButton *chart = DialogPanel::textButton(QStringLiteral("查看走势 →"), AppTheme::accent());
    chart->setObjectName(QStringLiteral("navChartButton"));
    connect(chart, &QPushButton::clicked, this, [this, position] { showNavChart(position); });
    navLine->addWidget(chart);
    layout->addLayout(navLine);
    return panel;
}

// Lays out again the cell that was painted, so that a pointer position can be tested against its
// lines. The result is in the cell's own coordinates, from (0, 0). The Action column has no text
// cell and gives none, as does an item or column out of range.
std::optional<FundPositionCell> FundPositionPage::cellOf(int item, int column) const
{
    FluentTableView *view = m_table->view();
    const auto *model = qobject_cast<const FluentTableModel *>(view->model());
    if (!model || item < 0 || item >= m_shown.size() || column <= FundPositionColumns::Action
        || column >= FundPositionColumns::count)
        return std::nullopt;
    // Open details shift the rows below them, so the item number has to be translated before the
    // model is asked.
    const QModelIndex index = model->index(model->rowOfItem(item), column);
    if (!index.isValid())
        return std::nullopt;
    const StockPosition &position = m_shown.at(item);
    const QString holdDays = column == FundPositionColumns::Name ? holdDaysText(position) : QString();
    // Only the size of the visual rectangle is used; its position would bring the scroll offset
    // into the test.
    const QRect cell(QPoint(0, 0), view->visualRect(index).size());
    return FundPositionCell(FundPositionColumns::content(column, position, holdDays),
                            FluentTableDelegate::contentBox(cell));
}

// The first line of the name cell sits over a second one: the fund's detail page and its first buy day.
bool FundPositionPage::answersPointer(int row, int column, QPoint inCell) const
{
    if (column != FundPositionColumns::Name)
        return false;
    const std::optional<FundPositionCell> cell = cellOf(row, column);
    return cell && (cell->firstLineRect().contains(inCell) || cell->secondLineRect().contains(inCell));
}

// Acts on a tap by the same rectangles that answersPointer() and onExpandSign() offer as hot
// spots. The expand sign is tried first, and other taps count only in the name column.
void FundPositionPage::onCellTapped(int row, int column, QPoint inCell)
{
    if (row < 0 || row >= m_shown.size())
        return;
    if (onExpandSign(column, inCell)) {
        toggleExpand(m_shown.at(row).stockCode);
        return;
    }
    if (column != FundPositionColumns::Name)
        return;
    const std::optional<FundPositionCell> cell = cellOf(row, column);
    if (!cell)
        return;
    // Copied, since the dialogs opened from here outlast the current m_shown.
    const StockPosition position = m_shown.at(row);
    if (cell->firstLineRect().contains(inCell))
        openFundDetail(position.stockCode, position.stockName);
    else if (cell->secondLineRect().contains(inCell))
        changeBuyTime(position);
}

void FundPositionPage::showContextMenu(int row, QPoint globalPosition)
{
    // While a row's redemption waits for the holdings, the rows open nothing more.
    if (row < 0 || row >= m_shown.size() || m_openers->isOpening())
        return;
    // The menu entries run after this method has returned, perhaps after a reload, so each keeps
    // its own copy of the position and not the row number.
    const StockPosition position = m_shown.at(row);
    FundPositionRowMenu::popup(this, globalPosition,
                               {.buy = [this, position] { openFundTrade(position, kBuy); },
                                .sell = [this, position] { openFundTrade(position, kSell); },
                                .plans = [this, position] { openPlans(position); }});
}

// Fetches the positions and ends after a fixed pause, not when the answer arrives; that comes
// through the bloc as usual. A list scrolled away from its top is left alone.
QCoro::Task<> FundPositionPage::pullRefresh()
{
    if (m_table->view()->verticalScrollBar()->value() > 0 && m_state->state() == LoadStateView::State::Content)
        co_return;
    loadPositions();
    co_await EndsAtExit::sleep(std::chrono::milliseconds(pullPause));
}

// --- Dialogs ----------------------------------------------------------------------------------------

QCoro::Task<> FundPositionPage::showPositionSortOrderDialog()
{
    if (m_shown.isEmpty())
        co_return;
    const QPointer<FundPositionPage> guard(this);
    // The order is saved for the account the dialog was opened for, whichever the page shows by
    // then.
    const qint64 accountId = m_accountId;
    FundPositionSortOrderDialog::SaveCodes save = [guard, accountId](QStringList codes) -> QCoro::Task<> {
        const QPointer<FundPositionPage> page = guard;
        QCoro::Task<bool> saving = SortOrderStore::saveFundPositionOrder(accountId, codes);
        const bool stored = co_await std::move(saving);
        // An order saved for an account no longer shown must not be applied to the rows of the
        // present one.
        if (!page || page->m_accountId != accountId)
            co_return;
        // Applied even when storing failed, which is why the note speaks of this run only.
        page->m_ordering.setManualOrder(codes);
        // A column sort goes before the manual order in apply(), so without this the new order
        // would stay hidden.
        page->m_ordering.clearSort();
        page->m_table->setSort(-1, Qt::DescendingOrder);
        page->render();
        FloatingNote::show(page, stored ? QStringLiteral("持仓排列顺序已保存")
                                        : QStringLiteral("持仓排列顺序未能保存，仅在本次运行中有效"),
                           kOrderNoteTime);
    };
    co_await FundPositionSortOrderDialog::open(this, m_shown, std::move(save));
}

QCoro::Task<> FundPositionPage::changeBuyTime(StockPosition position)
{
    QPointer guard(this);
    const QDate today = Clock::today();
    // The day the row's hold days count from: the one just chosen here, else the stored one.
    const qint64 held = m_firstBuyOverrides.value(position.stockCode, position.firstBuyTime);
    // With no stored first buy time the value is 0, and the picker opens on today.
    const QDate shown = held >= 1 ? JournalTime::dayOf(held) : today;
    // Every day a trade can bear: a first buy before 2000 opens on its own day rather than on 2000-01-01.
    QCoro::Task<std::optional<QDate>> picking = DatePickerDialog::pick(
        this, {.first = TradeDayRange::first(),
               .last = today,
               .shown = shown,
               .objectName = QStringLiteral("firstBuyDatePicker"),
               .accent = std::nullopt,
               .title = QStringLiteral("选择首次买入日期")});
    const std::optional<QDate> picked = co_await std::move(picking);
    // The day it held, confirmed again, keeps its time of day: a look changes no hold days.
    if (!guard || !picked || (held >= 1 && *picked == JournalTime::dayOf(held)))
        co_return;
    // The picker gives a day without a time, and its start is what gets sent and kept.
    const qint64 firstBuy = JournalTime::startOfDay(*picked);
    QCoro::Task<ApiResult<Unit>> sending = m_api.updatePositionFirstBuyTime(position.id, firstBuy);
    const ApiResult<Unit> sent = co_await std::move(sending);
    if (!guard)
        co_return;
    // On failure no override is stored, so the row goes on showing the days it showed before.
    if (!sent) {
        FloatingNote::show(this, QStringLiteral("修改失败: ") + sent.error().printed(), kErrorNoteTime,
                           FloatingNote::Tone::Error);
        co_return;
    }
    // Kept by the page so that the row shows the new day at once, without waiting for reloaded
    // positions. It goes before the stored first buy time until openFundDetail() removes it for
    // that fund.
    m_firstBuyOverrides.insert(position.stockCode, firstBuy);
    render();
    reportChange();
}

// The compact fund detail page, for the fund of this tab's account.
QWidget *FundPositionPage::fundDetailPage(const QString &code, const QString &name) const
{
    return new MobileFundDetailPage(m_accountId, m_accountName, code, name);
}

QCoro::Task<> FundPositionPage::openFundDetail(QString code, QString name)
{
    QPointer guard(this);
    QCoro::Task<QVariant> showing = pushPageOrDialog(this, fundDetailPage(code, name));
    co_await std::move(showing);
    if (!guard)
        co_return;
    // The hold days follow the reloaded position again.
    m_firstBuyOverrides.remove(code);
    reportChange();
    // The guard is read again because reportChange() hands control to the bloc. The drawing is
    // needed since the override is gone and the hold days may differ.
    if (guard)
        render();
}

QCoro::Task<> FundPositionPage::showNavChart(StockPosition position)
{
    co_await FundNavChartDialog::open(this, m_api, std::move(position));
}

// A redemption offers this account's funds as they are after its last change, never a list of another
// account nor one from before a trade; without them it opens nothing. A subscription takes no holdings.
QCoro::Task<> FundPositionPage::openFundTrade(StockPosition position, int tradeType)
{
    // Kept in a local variable, so it lives until this coroutine ends, through both the wait and
    // the trade dialog. Without an opening nothing is started.
    const std::optional<OpenerGroup::Opening> opening = m_openers->start(nullptr);
    if (!opening || !m_bloc)
        co_return;
    QPointer guard(this);
    FundTradeOptions options;
    options.account = m_tradeAccount;
    options.initialFundCode = position.stockCode;
    options.initialFundName = position.stockName;
    // Only a sale needs the holdings, so a purchase goes straight to its dialog.
    if (tradeType == kSell) {
        QCoro::Task<PositionsWait::Answer> waiting
            = PositionsWait::newest(*m_bloc, m_accountId, PositionsWait::defaultLimit, *m_openers);
        const PositionsWait::Answer held = co_await std::move(waiting);
        // Leaving ends the call silently, whereas holdings that could not be had are reported to
        // the user below.
        if (!guard || held.left)
            co_return;
        if (!held.positions) {
            ErrorHandler::showErrorDialog(this, Failure::business(QStringLiteral("持仓加载失败，请重试")));
            co_return;
        }
        // In the tab's order, as the rows show them.
        options.positions = m_ordering.apply(*held.positions);
    }
    QCoro::Task<std::optional<bool>> trading
        = showFundTrade(this, m_accountId, m_accountName, m_api, tradeType, std::move(options));
    const std::optional<bool> recorded = co_await std::move(trading);
    if (!guard)
        co_return;
    // An empty optional does not equal true, so a dialog closed without an answer is treated like
    // one answering false: the positions are merely fetched again and no change is reported.
    if (recorded == true)
        reportChange();
    else
        loadPositions();
    if (guard)
        render();
}

QCoro::Task<> FundPositionPage::openPlans(StockPosition position)
{
    QPointer guard(this);
    QCoro::Task<> showing = FundDipListDialog::open(this, m_accountId, m_api, position.stockCode, position.stockName);
    co_await std::move(showing);
    if (!guard)
        co_return;
    // The plans dialog returns no result, so its closing is reported as a change whether or not
    // something was edited in it.
    reportChange();
    if (guard)
        render();
}

// Beside the count while a row's redemption waits for the holdings after the account's last change; made
// at the first wait.
void FundPositionPage::showWaitRing(bool waiting)
{
    // The end of a wait makes no ring when there was none. Once made, the ring is kept and only
    // shown or hidden.
    if (!m_waitRing && waiting) {
        QWidget *countLine = m_count->parentWidget();
        m_waitRing = new Spinner(countLine, kWaitRingDiameter);
        m_waitRing->setObjectName(QStringLiteral("rowTradeWaitRing"));
        // Index 1 is the place right after the count and before the stretch that buildBody()
        // added.
        static_cast<QHBoxLayout *>(countLine->layout())->insertWidget(1, m_waitRing);
    }
    if (m_waitRing)
        m_waitRing->setVisible(waiting);
}

// Tells the bloc that data of this account was changed, and fetches nothing itself. Callers apply
// their own local changes before calling it, so a redraw it may set off already finds them.
void FundPositionPage::reportChange()
{
    if (m_bloc)
        m_bloc->changeSaved(m_accountId);
}
