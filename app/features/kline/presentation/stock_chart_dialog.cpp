/*
 * Shows one stock's k-line chart in an overlay and keeps the chart, figures and trade list in step
 * while data arrives and the user acts. The loader's signals bring in candles and trades, which
 * are written to m_state first; the price and volume areas are built on that same state and redraw
 * from it when told to rebuild. Gestures, keys and trade pages go through scheduleRebuild, which
 * merges them into one rebuild per frame, while new data, a period switch and a changed first-buy
 * day rebuild at once. The two coroutine handlers for the first-buy day and the trade import
 * outlast a user's wait, so they check that the dialog still exists before they touch it again.
 */
#include "features/kline/presentation/stock_chart_dialog.h"

#include "shared/theme/app_theme.h"
#include "app_simple/services/api_service.h"
#include "core/utils/clock.h"
#include "features/kline/data/kline_chart_loader.h"
#include "features/kline/domain/position_figures.h"
#include "features/kline/presentation/kline_icons.h"
#include "features/kline/presentation/kline_period_toolbar.h"
#include "features/kline/presentation/kline_position_panel.h"
#include "features/kline/presentation/kline_price_area.h"
#include "features/kline/presentation/kline_trade_list.h"
#include "features/kline/presentation/kline_volume_area.h"
#include "features/kline/presentation/stock_chart_overlay.h"
#include "shared/widgets/date_picker_dialog.h"
#include "shared/widgets/divider.h"
#include "shared/widgets/load_state_view.h"
#include "shared/widgets/overlay_dialog.h"
#include "shared/widgets/push_page_or_dialog.h"
#include "shared/widgets/spinner.h"
#include "shared/widgets/text_label.h"
#include "shared/navigation/area_routes.h"
#include "core/utils/journal_time.h"
#include "domain/entities/trade_day_range.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace {

constexpr int kWidestWidth = 1000;
constexpr int kTallestHeight = 800;
// A frame: every gesture step within it ends in one rebuild.
constexpr std::chrono::milliseconds kFrame{16};

QPushButton *iconButton(KLineIcons::Shape shape, const QString &tip, const QString &name)
{
    auto *button = new QPushButton(KLineIcons::icon(shape, AppTheme::secondaryText(), 18), QString());
    button->setObjectName(name);
    button->setToolTip(tip);
    button->setFlat(true);
    // A click must not take the focus from the dialog, because the chart's keys are handled in the
    // dialog's own event().
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
    button->setFixedSize(32, 32);
    return button;
}

QLabel *centredText(const QString &text, const QString &name)
{
    QLabel *label = TextLabel::sized(text, AppTheme::TextStyle::Body, AppTheme::secondaryText());
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}

} // namespace

StockChartDialog::StockChartDialog(Arguments arguments, QWidget *parent)
    : QWidget(parent),
      m_arguments(std::move(arguments)),
      m_loader(new KLineChartLoader({m_arguments.stockCode, m_arguments.stockName, m_arguments.accountId,
                                     m_arguments.trades},
                                    this))
{
    setObjectName(QStringLiteral("stockChartDialog"));
    // Keys reach event() only while the dialog can hold the focus. The background fill below
    // paints with the palette's Window colour, so the two settings belong together.
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, AppTheme::surface());
    setPalette(palette);

    // Builds the toolbar, trade list and areas that the load handlers use, and connects some of
    // them to m_loader. It therefore has to run after the loader is created and before
    // showLoadState.
    m_chartPage = buildChartPage();
    m_body = new LoadStateView(m_chartPage);
    m_body->setLoadingView(buildLoadingPage());
    m_body->setEmptyView(centredText(QStringLiteral("暂无K线数据"), QStringLiteral("noKLineText")));
    m_body->setErrorIcon(KLineIcons::pixmap(KLineIcons::Shape::Error, AppTheme::errorRed(), 40));
    m_body->setErrorInk(AppTheme::secondaryText());
    // The keys belong to the chart: a click on "重试" leaves the focus with the dialog.
    m_body->setRetry(QStringLiteral("重试"), [this] {
        setFocus(Qt::OtherFocusReason);
        m_loader->retry();
    });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The title bar sits outside m_body, so the close button stays reachable while the body shows
    // loading, an error or the empty text.
    layout->addWidget(buildTitleBar());
    layout->addWidget(Divider::horizontal());
    layout->addWidget(m_body, 1);

    connect(m_loader, &KLineChartLoader::stateChanged, this, &StockChartDialog::showLoadState);
    connect(m_loader, &KLineChartLoader::dataChanged, this, &StockChartDialog::takeData);
    connect(m_loader, &KLineChartLoader::tradesReplaced, this, &StockChartDialog::takeTradesAnew);
    connect(m_loader, &KLineChartLoader::tradesAdded, this, &StockChartDialog::takeTrades);
    connect(m_loader, &KLineChartLoader::tradeReadingChanged, this, &StockChartDialog::showTradeReading);
    // The first page is chosen before the load starts, and the signals are connected before it
    // too, so a change reported from within load() is not missed.
    showLoadState();
    m_loader->load();
}

// The chart's areas hold on to m_state, which dies before the children do.
StockChartDialog::~StockChartDialog()
{
    // Both are deleted by hand while the members still exist. Qt takes a deleted child off its
    // parent's list, so the base destructor does not delete them again.
    delete m_chartPage;
    delete m_loader;
}

// Width and height are decided separately, and the full size needs a window strictly larger than
// the limit. A 1400 x 700 window gives 1000 x 616; one of exactly 1000 x 800 gives 950 x 704.
QSize StockChartDialog::sizeFor(QSize window)
{
    const int width = window.width() > kWidestWidth ? kWidestWidth : int(window.width() * 0.95);
    const int height = window.height() > kTallestHeight ? kTallestHeight : int(window.height() * 0.88);
    return {width, height};
}

// Arguments and callback are taken by value because the coroutine is suspended for as long as the
// dialog is up. The result comes from the flag set by tradesImported, not from the way the dialog
// was closed.
QCoro::Task<bool> StockChartDialog::open(QWidget *context, Arguments arguments,
                                         std::function<void(StockChartDialog &)> opened)
{
    auto *dialog = new StockChartOverlay(context);
    auto *chart = new StockChartDialog(std::move(arguments));
    if (opened)
        opened(*chart);
    // The chart goes with the overlay when it closes; the flag outlives both.
    const auto imported = std::make_shared<bool>(false);
    // The flag is only ever set, so one successful import is enough for true, whatever happens in
    // the dialog afterwards. The lambda shares ownership of it with the coroutine.
    connect(chart, &StockChartDialog::tradesImported, chart, [imported] { *imported = true; });
    dialog->setPanel(chart);
    // Neither dialog nor chart is used after this wait, since both may be gone by then.
    co_await dialog->showForResult();
    co_return *imported;
}

QWidget *StockChartDialog::buildTitleBar()
{
    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("klineTitleBar"));
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(16, 8, 8, 8);
    layout->setSpacing(8);
    QLabel *code
        = TextLabel::styled(m_arguments.stockCode,
                            QStringLiteral("background: %1; color: %2; border-radius: 4px;"
                                           " padding: 2px 6px; font-size: %3px;")
                                .arg(AppTheme::css(AppTheme::accentTint()), AppTheme::css(AppTheme::accent()))
                                .arg(AppTheme::pixelSize(AppTheme::TextStyle::Caption)));
    code->setObjectName(QStringLiteral("stockCodeChip"));
    layout->addWidget(code);
    QLabel *name = TextLabel::elided(m_arguments.stockName, AppTheme::TextStyle::BodyMedium,
                                     AppTheme::textColor(AppTheme::TextStyle::Body), nullptr, true);
    name->setObjectName(QStringLiteral("stockNameText"));
    // The stretch gives the name the spare width, which pushes the buttons to the right edge; a
    // name too long for it is elided.
    layout->addWidget(name, 1);
    QPushButton *reset = iconButton(KLineIcons::Shape::Refresh, QStringLiteral("重置视图"),
                                    QStringLiteral("resetViewButton"));
    connect(reset, &QPushButton::clicked, this, &StockChartDialog::resetView);
    layout->addWidget(reset);
    QPushButton *close = iconButton(KLineIcons::Shape::Close, QStringLiteral("关闭"), QStringLiteral("closeButton"));
    connect(close, &QPushButton::clicked, this, &StockChartDialog::closeDialog);
    layout->addWidget(close);
    return bar;
}

QWidget *StockChartDialog::buildLoadingPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("klineLoadingPage"));
    auto *layout = new QVBoxLayout(page);
    layout->addStretch();
    layout->addWidget(new Spinner(nullptr, 32), 0, Qt::AlignHCenter);
    layout->addWidget(centredText(QStringLiteral("加载K线数据中..."), QStringLiteral("klineLoadingText")));
    layout->addStretch();
    return page;
}

// The price and volume areas are handed m_state itself, so they see its changes without being
// given data again. Refresh and retry clicks go straight to the loader, whose answers come back
// through the signals connected in the constructor.
QWidget *StockChartDialog::buildChartPage()
{
    const bool isFund = PositionFigures::isFund(m_arguments.stockCode);
    m_panel = new KLinePositionPanel;
    m_toolbar = new KLinePeriodToolbar;
    m_priceArea = new KLinePriceArea(m_state, m_arguments.stockName, isFund);
    m_volumeArea = new KLineVolumeArea(m_state);
    m_tradeList = new KLineTradeList;
    connect(m_panel, &KLinePositionPanel::holdingDaysClicked, this, &StockChartDialog::editFirstBuyTime);
    connect(m_toolbar, &KLinePeriodToolbar::periodChosen, this, &StockChartDialog::switchPeriod);
    connect(m_toolbar, &KLinePeriodToolbar::refreshClicked, m_loader, &KLineChartLoader::forceRefresh);
    connect(m_priceArea, &KLinePriceArea::rebuildRequested, this, &StockChartDialog::scheduleRebuild);
    connect(m_tradeList, &KLineTradeList::importClicked, this, &StockChartDialog::openTradeImport);
    connect(m_tradeList, &KLineTradeList::retryClicked, m_loader, &KLineChartLoader::retryTrades);

    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The order here is the order on screen, each part followed by a divider. addPositionNote
    // relies on the panel being a direct child of this vertical layout.
    for (QWidget *part : std::initializer_list<QWidget *>{m_panel, m_toolbar, m_priceArea, m_volumeArea}) {
        layout->addWidget(part);
        layout->addWidget(Divider::horizontal());
    }
    layout->addWidget(m_tradeList, 1);

    // In a small window the dialog is too low for the chart and the trade list together: the page
    // scrolls then rather than squeezing the chart. It never takes the focus the keys need.
    auto *page = new QScrollArea;
    page->setObjectName(QStringLiteral("klineChartPage"));
    page->setFrameShape(QFrame::NoFrame);
    page->setFocusPolicy(Qt::NoFocus);
    page->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The content follows the viewport's size while it fits, so the trade list can take the spare
    // height; below the content's minimum height the page scrolls.
    page->setWidgetResizable(true);
    page->setWidget(content);
    return page;
}

// Key events go to the widget with the focus, so the dialog takes it each time it is shown.
void StockChartDialog::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    setFocus(Qt::OtherFocusReason);
}

// Every key stays here, handled or not, so that Escape does not close the dialog and no shortcut of
// the window behind fires.
bool StockChartDialog::event(QEvent *event)
{
    switch (event->type()) {
    // Accepting ShortcutOverride tells Qt to deliver the key as a plain KeyPress instead of
    // matching it against shortcuts, which is how it gets to the case below.
    case QEvent::ShortcutOverride:
    case QEvent::KeyRelease:
        event->accept();
        return true;
    // Returning here keeps the key from QWidget::event, so Tab does not move the focus away
    // either.
    case QEvent::KeyPress: {
        const auto *key = static_cast<QKeyEvent *>(event);
        // A rebuild is scheduled only when the state reports that the key had an effect.
        if (m_state.onKey(key->key(), key->modifiers()))
            scheduleRebuild();
        event->accept();
        return true;
    }
    default:
        return QWidget::event(event);
    }
}

// The order of the tests is the priority: loading hides an earlier error, and an error hides
// whether there is data. The emptiness test reads m_state, so new data must be stored there before
// this is called.
void StockChartDialog::showLoadState()
{
    if (m_loader->isLoading())
        m_body->showLoading();
    else if (!m_loader->errorText().isEmpty())
        m_body->showError(QStringLiteral("加载失败: ") + m_loader->errorText());
    else if (m_state.size() == 0)
        m_body->showEmpty();
    else
        m_body->showContent();
    // Set whichever page is shown, because the refreshing flag can change while the page stays the
    // same.
    m_toolbar->setState(m_state.size(), m_state.period(), m_loader->isRefreshing());
}

void StockChartDialog::takeData()
{
    // The state comes first: the list, the page choice and the rebuild below all read from it.
    m_state.setData(m_loader->daily(), m_loader->records());
    m_tradeList->setRecords(m_state.records());
    showLoadState();
    rebuildChart();
}

// The first page of a load's trades, which may come after the chart: its markers and rows replace the
// shown ones where the user is.
void StockChartDialog::takeTradesAnew()
{
    // State and list change at once; only the drawing waits for the next frame.
    m_state.setRecords(m_loader->records());
    m_tradeList->setRecords(m_state.records());
    scheduleRebuild();
}

// A page of older trades: their markers and rows join the shown ones where the user is. Pages that come
// within a frame of each other are drawn once.
void StockChartDialog::takeTrades(const QList<TradeRecord> &added)
{
    // Only the added page is passed on, so the rows already listed are not set again.
    m_state.addRecords(added);
    m_tradeList->addRecords(added);
    scheduleRebuild();
}

void StockChartDialog::showTradeReading()
{
    switch (m_loader->tradeReading()) {
    case KLineChartLoader::TradeReading::Reading:
        m_tradeList->setMore(KLineTradeList::More::Loading);
        break;
    case KLineChartLoader::TradeReading::Failed:
        m_tradeList->setMore(KLineTradeList::More::Failed,
                             QStringLiteral("加载失败: ") + m_loader->tradeFailure());
        break;
    case KLineChartLoader::TradeReading::Complete:
        m_tradeList->setMore(KLineTradeList::More::Nothing);
        break;
    case KLineChartLoader::TradeReading::Unread:
        m_tradeList->setMore(KLineTradeList::More::Unread);
        break;
    }
    // The summed figures depend on whether reading is complete, so each change of the reading
    // state can bring them in or take them away.
    showFigures();
}

// The first request starts the timer and later ones are absorbed until it fires. Requests at 0, 5
// and 12 ms give one rebuild at about 16 ms, drawn from the state as it is then; one at 20 ms
// starts a new frame.
void StockChartDialog::scheduleRebuild()
{
    if (m_rebuildPending)
        return;
    m_rebuildPending = true;
    QTimer::singleShot(kFrame, this, [this] {
        // Cleared before the rebuild, so that a request made during it schedules another frame
        // instead of being dropped. With the dialog as the timer's context, nothing runs once the
        // dialog is destroyed.
        m_rebuildPending = false;
        rebuildChart();
    });
}

// Runs at once and leaves m_rebuildPending alone, so a frame already scheduled still follows.
void StockChartDialog::rebuildChart()
{
    ++m_rebuilds;
    showFigures();
    m_toolbar->setState(m_state.size(), m_state.period(), m_loader->isRefreshing());
    m_priceArea->rebuild();
    m_volumeArea->rebuild();
}

// The figures summed from the trades wait until every trade of the stock is read.
void StockChartDialog::showFigures()
{
    // Without a value the trades are not fully read; an empty list means the reading is complete
    // and there are none.
    std::optional<QList<TradeRecord>> everyTrade;
    if (m_loader->tradeReading() == KLineChartLoader::TradeReading::Complete)
        everyTrade = m_state.records();
    const std::optional<StockPosition> &position = m_arguments.position;
    const std::optional<qint64> days
        = PositionFigures::holdingDays(everyTrade, position, m_firstBuyOverride, Clock::nowMsecs());
    m_panel->setFigures(PositionFigures::panelItems(position, PositionFigures::isFund(m_arguments.stockCode),
                                                    everyTrade, days),
                        position ? std::optional<double>(position->currentPrice) : std::nullopt);
}

// Only the panel is refreshed. A first-buy day chosen in this dialog is kept and still goes into
// the hold days.
void StockChartDialog::setPosition(std::optional<StockPosition> position)
{
    m_arguments.position = std::move(position);
    showFigures();
}

void StockChartDialog::addPositionNote(QWidget *note)
{
    // The cast holds because buildChartPage puts the panel into a QVBoxLayout. The panel is at
    // index 0, so the note goes to 1, above the divider; a second note would land above the first.
    auto *parts = static_cast<QVBoxLayout *>(m_panel->parentWidget()->layout());
    parts->insertWidget(parts->indexOf(m_panel) + 1, note);
}

void StockChartDialog::switchPeriod(KLinePeriod period)
{
    // A false return ends the switch here, leaving the list and chart untouched.
    if (!m_state.setPeriod(period))
        return;
    m_tradeList->setRecords(m_state.records());
    rebuildChart();
}

void StockChartDialog::resetView()
{
    if (m_state.resetView())
        scheduleRebuild();
}

void StockChartDialog::closeDialog()
{
    // Does nothing when the chart's window is not an OverlayDialog, for example when the chart is
    // used as a window of its own.
    if (auto *dialog = qobject_cast<OverlayDialog *>(window()))
        dialog->pop();
}

QCoro::Task<> StockChartDialog::editFirstBuyTime()
{
    // Without a position there is no id to send the new day for.
    if (!m_arguments.position)
        co_return;
    QPointer guard(this);
    // A copy, because setPosition may replace or clear the position while the picker is open; the
    // day is then still sent for the position the edit began with.
    const StockPosition position = *m_arguments.position;
    const QDate today = Clock::today();
    // The day the hold days count from: the one just chosen here, else the stored one.
    const qint64 held = m_firstBuyOverride >= 1 ? m_firstBuyOverride : position.firstBuyTime;
    const QDate shown = held < 1 ? today : JournalTime::dayOf(held);
    // Every day a trade can bear: a stock first bought in the nineties opens on its own day, which a picker
    // starting in 2000 moved to 2000-01-01 and "确定" then stored. Tasks are made before they are awaited:
    // g++ 12 destroys the temporaries of a co_await's expression twice.
    QCoro::Task<std::optional<QDate>> picking = DatePickerDialog::pick(
        this, {.first = TradeDayRange::first(),
               .last = today,
               .shown = shown,
               .objectName = QStringLiteral("firstBuyDatePicker"),
               .accent = AppTheme::kLine(AppTheme::KLine::PeriodChosen)});
    const std::optional<QDate> picked = co_await std::move(picking);
    // The day it held, confirmed again, keeps its time of day: a look changes no hold days.
    if (!guard || !picked || (held >= 1 && *picked == JournalTime::dayOf(held)))
        co_return;
    const qint64 firstBuy = JournalTime::startOfDay(*picked);
    QCoro::Task<ApiResult<Unit>> sending = ApiService().updatePositionFirstBuyTime(position.id, firstBuy);
    const ApiResult<Unit> sent = co_await std::move(sending);
    // On failure the override stays as it was, so the panel does not show a day that was not
    // accepted.
    if (!guard || !sent)
        co_return;
    // From here on this value goes ahead of the position's own first-buy time when the picker is
    // opened again.
    m_firstBuyOverride = firstBuy;
    rebuildChart();
}

// The import page closes with true once trades were imported.
QCoro::Task<> StockChartDialog::openTradeImport()
{
    QPointer guard(this);
    QWidget *page = AreaRoutes::build(AreaRoutes::stockTradeImport,
                                      {{QStringLiteral("accountId"), m_arguments.accountId},
                                       {QStringLiteral("stockCode"), m_arguments.stockCode},
                                       {QStringLiteral("stockName"), m_arguments.stockName}});
    const QVariant imported = co_await pushPageOrDialog(this, page);
    // A page closed without a result gives an invalid QVariant, which toBool() reads as false, so
    // nothing is reloaded.
    if (!guard || !imported.toBool())
        co_return;
    // This sets the flag that open() returns, and the reload then brings the new trades into this
    // chart.
    emit tradesImported();
    m_loader->reloadAfterImport();
}
