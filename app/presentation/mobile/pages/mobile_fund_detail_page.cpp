/*
 * Shows one fund held in one account: header figures, three tabs, and the trade records, with a
 * bar of actions at the bottom. loadAll() reads positions, net values and trades side by side,
 * puts them into m_data in one step, and showData() hands that to the widgets; the fund's holdings
 * are read separately by loadHoldings() and fail on their own in their tab. The subpages and the
 * date picker are awaited in coroutines, which check that the page still exists before they touch
 * it and then load again where data may have changed. The widgets must be built before the first
 * load, which uses them at once.
 */
#include "presentation/mobile/pages/mobile_fund_detail_page.h"

#include "shared/theme/app_theme.h"
#include "core/services/mobile_account_scope.h"
#include "core/utils/clock.h"
#include "features/kline/presentation/mobile/mobile_holding_kline_page.h"
#include "presentation/mobile/fund_detail/fund_header_card.h"
#include "presentation/mobile/fund_detail/fund_holdings_tab.h"
#include "presentation/mobile/fund_detail/fund_nav_loader.h"
#include "presentation/mobile/fund_detail/fund_perf_tab.h"
#include "presentation/mobile/fund_detail/fund_profit_tab.h"
#include "presentation/mobile/fund_detail/fund_trade_panel.h"
#include "presentation/mobile/pages/mobile_fund_position_edit_page.h"
#include "presentation/mobile/pages/mobile_fund_trade_import_page.h"
#include "presentation/mobile/pages/mobile_fund_trade_list_page.h"
#include "shared/widgets/elided_label.h"
#include "shared/compact/mobile_icons.h"
#include "shared/navigation/navigator.h"
#include "shared/widgets/date_picker_dialog.h"
#include "shared/widgets/load_state_view.h"
#include "shared/widgets/page_icons.h"
#include "shared/widgets/push_page_or_dialog.h"
#include "shared/widgets/text_label.h"
#include "shared/widgets/thin_scroll_bar.h"
#include "shared/widgets/transient_message_bar.h"
#include "shared/widgets/unread_trades_note.h"
#include "core/utils/journal_time.h"
#include "domain/entities/trade_day_range.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Widest the content may grow, in pixels; buildContent() centres it in a wider window.
constexpr int kContentWidth = 920;
constexpr int kBottomBarHeight = 44;
constexpr int kTitleButton = 40;
constexpr std::chrono::seconds kMessageTime{1};

QToolButton *titleButton(const QIcon &icon, const QString &name)
{
    auto *button = new QToolButton;
    button->setObjectName(name);
    button->setIcon(icon);
    button->setFixedSize(kTitleButton, kTitleButton);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

// Reads go through m_reads, which is made for this page, while the one change the page sends
// itself, the first buy time, goes through m_api.
MobileFundDetailPage::MobileFundDetailPage(qint64 accountId, const QString &accountName, const QString &fundCode,
                                           const QString &fundName, QWidget *parent)
    : QWidget(parent), m_accountId(accountId), m_accountName(accountName), m_fundCode(fundCode),
      m_fundName(fundName), m_reads(m_api.readingFor(*this))
{
    setObjectName(QStringLiteral("mobileFundDetailPage"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#mobileFundDetailPage { background: %1; }")
                      .arg(AppTheme::css(AppTheme::subtleBackground())));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildTitleBar());
    layout->addWidget(buildContent(), 1);
    layout->addWidget(buildBottomBar());
    m_message = new TransientMessageBar(this, kMessageTime);
    // Comes last: it switches m_states to loading before its first wait, so the content must be
    // built by now.
    loadAll();
}

QWidget *MobileFundDetailPage::buildTitleBar()
{
    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("fundDetailTitleBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(QStringLiteral("#fundDetailTitleBar { background: %1; }").arg(AppTheme::css(AppTheme::compactAccent())));
    QToolButton *back = titleButton(MobileIcons::icon(MobileIcons::Shape::ArrowBack, AppTheme::onAccent(), 20),
                                    QStringLiteral("fundDetailBack"));
    QToolButton *close = titleButton(PageIcons::icon(PageIcons::Shape::Close, AppTheme::onAccent(), 20),
                                     QStringLiteral("fundDetailClose"));
    // Both buttons do the same: they pop the page from the navigator around it, and do nothing
    // when there is none.
    for (QToolButton *button : {back, close}) {
        connect(button, &QToolButton::clicked, this, [this] {
            if (Navigator *navigator = Navigator::of(this))
                navigator->pop();
        });
    }
    auto *name = new ElidedLabel(m_fundName);
    name->setObjectName(QStringLiteral("fundDetailName"));
    name->setAlignment(Qt::AlignCenter);
    name->setStyleSheet(QStringLiteral("color: %1; font-weight: 700; font-size: %2px;")
                            .arg(AppTheme::css(AppTheme::onAccent()))
                            .arg(AppTheme::pixelSize(AppTheme::TextStyle::Subtitle)));
    // The code is drawn in the title's own colour at three quarters opacity, so it stays behind
    // the name in weight.
    QColor faded = AppTheme::onAccent();
    faded.setAlphaF(0.75);
    // Works on a copy, as remove() changes the string it is called on: 000001.OF is shown as
    // 000001, while requests still send m_fundCode whole.
    auto *code = new ElidedLabel(QString(m_fundCode).remove(QStringLiteral(".OF")));
    code->setObjectName(QStringLiteral("fundDetailCode"));
    code->setAlignment(Qt::AlignCenter);
    code->setStyleSheet(QStringLiteral("color: %1; font-size: %2px;")
                            .arg(AppTheme::css(faded))
                            .arg(AppTheme::pixelSize(AppTheme::TextStyle::Footnote)));
    auto *titles = new QVBoxLayout;
    titles->setSpacing(0);
    titles->addWidget(name);
    titles->addWidget(code);
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(4, 6, 4, 6);
    layout->addWidget(back);
    layout->addLayout(titles, 1);
    layout->addWidget(close);
    return bar;
}

QWidget *MobileFundDetailPage::buildContent()
{
    // The figures, charts and trades all come from the one load: one that failed shows why in their
    // place, never empty figures or "暂无交易记录" that a user would take for the server's word.
    m_states = new LoadStateView(buildLoadedView());
    m_states->setRetry(QStringLiteral("重试"), [this] { loadAll(); });
    m_states->setMaximumWidth(kContentWidth);

    // The view takes all the width up to its maximum, and the two stretches share what is left: in
    // a holder 1200 wide it gets 920 with 140 on either side.
    auto *holder = new QWidget;
    auto *layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch(0);
    layout->addWidget(m_states, 1);
    layout->addStretch(0);
    return holder;
}

// The header, the tabs and the trade records scroll as one page. At the window's first size (1280 × 720
// screens and up) a tab squeezed between a fixed header and the records would keep its table and chart in
// a strip less than 100 px high, scrolling inside it; here the chosen tab shows its whole height.
QWidget *MobileFundDetailPage::buildLoadedView()
{
    auto *view = new QWidget;
    view->setObjectName(QStringLiteral("fundDetailContent"));
    auto *layout = new QVBoxLayout(view);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(8);
    // The figures count only the trades read: above them, when not every trade could be read.
    m_unreadTrades = new UnreadTradesNote;
    layout->addWidget(m_unreadTrades);
    m_header = new FundHeaderCard;
    connect(m_header, &FundHeaderCard::buyTimeRequested, this, [this] { pickBuyTime(); });
    layout->addWidget(m_header);

    m_tabBar = new QTabBar;
    m_tabBar->setObjectName(QStringLiteral("fundDetailTabs"));
    m_tabBar->setExpanding(true);
    m_tabBar->setDrawBase(false);
    // The titles stand in the same order as tabPages(), because the tab's index is what picks the
    // page to show; a new tab must be added to both at the same place.
    for (const QString &title : {QStringLiteral("基金持仓"), QStringLiteral("业绩走势"), QStringLiteral("我的收益")})
        m_tabBar->addTab(title);
    m_tabBar->setStyleSheet(QStringLiteral("QTabBar { background: %1; } QTabBar::tab { padding: 8px; color: %2;"
                                           " border: none; background: %1; }"
                                           " QTabBar::tab:selected { color: %3; font-weight: 700;"
                                           " border-bottom: 2px solid %3; }")
                                .arg(AppTheme::css(AppTheme::surface()), AppTheme::css(AppTheme::secondaryText()),
                                     AppTheme::css(AppTheme::compactAccent())));
    layout->addWidget(m_tabBar);

    // Made before tabPages() is first called, since that returns these three pointers.
    m_holdingsTab = new FundHoldingsTab;
    m_perfTab = new FundPerfTab;
    m_profitTab = new FundProfitTab;
    // Only the chosen tab is shown, so that the page is as high as that tab and no higher.
    for (QWidget *tab : tabPages()) {
        layout->addWidget(tab);
        tab->setVisible(tab == m_holdingsTab);
    }
    // Connected only after the tabs were added and their pages made: QTabBar already reports a
    // change of index when it gets its first tab, and the handler needs the pages.
    connect(m_tabBar, &QTabBar::currentChanged, this, [this](int index) {
        const QList<QWidget *> tabs = tabPages();
        for (int i = 0; i < tabs.size(); ++i)
            tabs.at(i)->setVisible(i == index);
    });

    connect(m_holdingsTab, &FundHoldingsTab::retry, this, [this] { loadHoldings(); });
    connect(m_holdingsTab, &FundHoldingsTab::holdingChosen, this,
            [this](const QString &name, const QString &code, const QString &market) {
                openHoldingKLine(name, code, market);
            });
    // A new range drops the crosshair, since its index was set on the chart of the range before.
    // setData() passes the cleared index on, so the tab bar, disabled while a crosshair shows, is
    // enabled here directly.
    connect(m_perfTab, &FundPerfTab::rangeChosen, this, [this](int days) {
        m_perfDays = days;
        m_crossIndex = -1;
        m_perfTab->setData(m_data, m_perfDays, m_crossIndex);
        m_tabBar->setEnabled(true);
    });
    connect(m_perfTab, &FundPerfTab::crossMoved, this, &MobileFundDetailPage::setCrossIndex);
    connect(m_perfTab, &FundPerfTab::crossCleared, this, [this] { setCrossIndex(-1); });
    connect(m_perfTab, &FundPerfTab::message, this, &MobileFundDetailPage::toast);
    connect(m_profitTab, &FundProfitTab::rangeChosen, this, [this](int days) {
        m_profitDays = days;
        m_profitTab->setData(m_data, m_profitDays);
    });

    m_tradePanel = new FundTradePanel;
    connect(m_tradePanel, &FundTradePanel::allRequested, this, [this] { openRecords(); });
    layout->addWidget(m_tradePanel);
    layout->addStretch(1);

    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("fundDetailScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // The view follows the width of the scroll area, so with the horizontal bar off its content
    // has to fit that width and only the height scrolls.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(view);
    // The page's grey ground shows through, as it did around the cards before they scrolled.
    scroll->viewport()->setAutoFillBackground(false);
    // Must follow setWidget(), which turns the fill on for the widget it is given; set earlier, it
    // would be undone and the view would cover the page's ground.
    view->setAutoFillBackground(false);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    ThinScrollBar::apply(scroll->verticalScrollBar());
    return scroll;
}

// The one place that fixes the order of the tab pages; buildLoadedView() uses it both to lay them
// out and to match them to the tab bar's index.
QList<QWidget *> MobileFundDetailPage::tabPages() const
{
    return {m_holdingsTab, m_perfTab, m_profitTab};
}

QWidget *MobileFundDetailPage::buildBottomBar()
{
    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("fundDetailBottomBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(QStringLiteral("#fundDetailBottomBar { background: %1; }").arg(AppTheme::css(AppTheme::surface())));
    bar->setFixedHeight(kBottomBarHeight);
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Builds one button of the bar and gives it an equal share of the width. The actions below
    // drop the task they get back: a QCoro coroutine starts at once and runs on without it.
    const auto item = [this, layout](MobileIcons::Shape shape, const QString &label, const QString &name,
                                     std::function<void()> action) {
        auto *button = new QToolButton;
        button->setObjectName(name);
        button->setText(label);
        button->setIcon(MobileIcons::icon(shape, AppTheme::secondaryText(), 18));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setAutoRaise(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        // QString::arg() fills the lowest marker first, so the colour, given first, goes to %1
        // although %2 stands before it in the text.
        button->setStyleSheet(QStringLiteral("QToolButton { font-size: %2px; color: %1; border: none; }")
                                  .arg(AppTheme::css(AppTheme::secondaryText()))
                                  .arg(AppTheme::pixelSize(AppTheme::TextStyle::Footnote)));
        connect(button, &QToolButton::clicked, this, std::move(action));
        layout->addWidget(button, 1);
    };
    item(MobileIcons::Shape::Edit, QStringLiteral("修改持仓"), QStringLiteral("editPositionButton"),
         [this] { openEdit(); });
    item(MobileIcons::Shape::Add, QStringLiteral("添加交易记录"), QStringLiteral("addTradeButton"),
         [this] { openAddTrade(); });
    item(MobileIcons::Shape::DragHandle, QStringLiteral("更多"), QStringLiteral("moreButton"),
         [this] { toast(QStringLiteral("更多功能即将上线")); });
    return bar;
}

// Loads run side by side when one starts before the last ended; only the newest may set the data, so
// an older one that ends last cannot bring back what a change has already replaced.
QCoro::Task<> MobileFundDetailPage::loadAll()
{
    // If load 1 is still waiting when load 2 starts, the counter stands at 2; load 1 then finds
    // its own 1 out of date and returns without touching the data or the view.
    const quint64 generation = ++m_loadGeneration;
    m_loading = true;
    m_states->showLoading();
    QPointer guard(this);
    // Local copies, because the coroutine may resume after the page is gone: between the waits
    // below only locals are used, and members are read again only after the guard is tested.
    const ApiService api = m_reads;
    const qint64 accountId = m_accountId;
    const QString code = m_fundCode;
    // Read strictly: a refusal is no account without the fund, and shows in the page's place.
    QCoro::Task<ApiResult<QList<QJsonObject>>> positionsReading
        = api.getPositionsRaw(accountId, ApiService::Refusal::AsError);
    QCoro::Task<ApiResult<QList<QJsonObject>>> navReading = FundNavLoader::load(api, code);
    // The trades of a load that a newer one replaced, or of a page that closed, are asked no further.
    delete m_tradeReading;
    // A child of the page, so it goes when the page goes, and with it the reading of further
    // trades.
    m_tradeReading = new QObject(this);
    QCoro::Task<ApiResult<TradeHistory>> tradesReading
        = api.getAllTradeRecords(*m_tradeReading, accountId, code);
    // All three requests are already under way here, so the order of the waits sets only which
    // answer is looked at first, and the total wait is that of the slowest.
    const ApiResult<QList<QJsonObject>> positions = co_await std::move(positionsReading);
    const ApiResult<QList<QJsonObject>> navRows = co_await std::move(navReading);
    const ApiResult<TradeHistory> trades = co_await std::move(tradesReading);
    // The guard is tested first, since the counter is a member and cannot be read once the page is
    // deleted.
    if (!guard || generation != m_loadGeneration)
        co_return;
    m_loading = false;
    // One failure is enough to show the error, and the first in the order positions, net values,
    // trades gives the message. The function returns before m_data is assigned, so a failed load
    // leaves the former data whole.
    for (const ApiResult<QList<QJsonObject>> *reply : {&positions, &navRows}) {
        if (!*reply) {
            m_states->showError(QStringLiteral("加载失败: ") + reply->error().printed());
            co_return;
        }
    }
    if (!trades) {
        m_states->showError(QStringLiteral("加载失败: ") + trades.error().printed());
        co_return;
    }
    // Filled apart and moved into m_data in one step, so no widget can be given the new position
    // with the old trades.
    FundDetailData data;
    for (const QJsonObject &position : *positions) {
        // The account's answer covers its other positions too; the first with this fund's code is
        // taken. With none, data.position stays empty, which pickBuyTime() checks for.
        if (position.value(QLatin1String("stockCode")).toString() == code) {
            data.position = position;
            break;
        }
    }
    data.nav = FundDetailSeries::toNav(*navRows);
    data.trades = trades->records;
    m_data = std::move(data);
    m_unreadTrades->showFor(trades->records.size(), trades->complete);
    showData();
    // Not awaited: the page already shows its figures, and the holdings fill their tab when they
    // arrive.
    loadHoldings();
}

// Hands m_data to each widget that draws from it, keeping the ranges chosen in the two chart tabs.
// The content is revealed last, when the figures are in place.
void MobileFundDetailPage::showData()
{
    m_header->setCells(FundHeaderFigures::cells(m_data, Clock::nowMsecs(), Clock::today()));
    m_perfTab->setData(m_data, m_perfDays, m_crossIndex);
    m_profitTab->setData(m_data, m_profitDays);
    m_tradePanel->setTrades(m_data.trades);
    refreshHoldings();
    // A load brings the page back to the holdings tab; the tab bar's own signal then shows and
    // hides the tab pages.
    m_tabBar->setCurrentIndex(0);
    m_tabBar->setEnabled(m_crossIndex < 0);
    m_states->showContent();
}

QCoro::Task<> MobileFundDetailPage::loadHoldings()
{
    // Lets one request run at a time. A second call, from the tab's retry or another loadAll(),
    // can rely on the answer under way, since the fund's code is the same for the life of the
    // page.
    if (m_holdingsLoading)
        co_return;
    m_holdingsLoading = true;
    // Clears only the error. The holdings read before stay in m_holdings and go to the tab
    // together with the loading flag.
    m_holdingsError.clear();
    refreshHoldings();
    QPointer guard(this);
    QCoro::Task<ApiResult<QJsonObject>> reading = m_reads.getFundPortfolio(m_fundCode);
    const ApiResult<QJsonObject> reply = co_await std::move(reading);
    if (!guard)
        co_return;
    m_holdingsLoading = false;
    if (!reply) {
        // Only the message is set, so holdings from an earlier answer are still passed to the tab
        // beside it.
        m_holdingsError = reply.error().printed();
    } else {
        QList<QJsonObject> holdings;
        // A reply without a "list" array reads as an empty one and gives no holdings; entries that
        // are not objects are passed over.
        for (const QJsonValue &item : reply->value(QLatin1String("list")).toArray()) {
            if (item.isObject())
                holdings.append(item.toObject());
        }
        m_holdings = holdings;
    }
    refreshHoldings();
}

// Passes rows, loading flag and error together, so it is called after each change to one of them
// and the tab never has to combine separate updates.
void MobileFundDetailPage::refreshHoldings()
{
    m_holdingsTab->setState(m_holdings, m_holdingsLoading, m_holdingsError);
}

// A negative index means no crosshair. The same index again returns early, so moves of the pointer
// within one point cost no redraw.
void MobileFundDetailPage::setCrossIndex(int index)
{
    if (index == m_crossIndex)
        return;
    m_crossIndex = index;
    m_perfTab->setCrossIndex(index);
    // A drag across the chart moves the crosshair; it must not switch tabs meanwhile.
    m_tabBar->setEnabled(index < 0);
}

QCoro::Task<> MobileFundDetailPage::pickBuyTime()
{
    // No position gives 0, and an id of 0 or less is refused before the picker opens, as the
    // update needs an id to send. It is kept in a local because a load may replace m_data while
    // the picker is open.
    const qint64 positionId = m_data.position ? FundDetailSeries::intOf(*m_data.position, "id") : 0;
    if (positionId <= 0) {
        toast(QStringLiteral("暂无持仓记录，无法修改买入时间"));
        co_return;
    }
    const qint64 stored = FundDetailSeries::intOf(*m_data.position, "firstBuyTime");
    // A stored time below 1 counts as not set, and the picker opens on today.
    const QDateTime initial = stored >= 1 ? JournalTime::at(stored) : Clock::now();
    // Every day a trade can bear: a first buy before 2000 opens on its own day rather than on 2000-01-01.
    const QDate first = TradeDayRange::first();
    const QDate last = Clock::today();
    // A first buy time recorded in the future still opens the picker, on its last day.
    const QDate shown = std::clamp(initial.date(), first, last);
    QPointer guard(this);
    QCoro::Task<std::optional<QDate>> picking = DatePickerDialog::pick(
        this, {.first = first,
               .last = last,
               .shown = shown,
               .objectName = QStringLiteral("firstBuyTimePicker"),
               .accent = AppTheme::compactAccent()});
    const std::optional<QDate> picked = co_await std::move(picking);
    // The day it held, confirmed again, keeps its time of day: a look changes no hold days.
    if (!guard || !picked || (stored >= 1 && *picked == initial.date()))
        co_return;
    // A newly picked day is stored as its start, so the former time of day is not carried over.
    const qint64 chosen = JournalTime::startOfDay(*picked);
    QCoro::Task<ApiResult<Unit>> sending = m_api.updatePositionFirstBuyTime(positionId, chosen);
    const ApiResult<Unit> sent = co_await std::move(sending);
    if (!guard)
        co_return;
    if (!sent) {
        toast(QStringLiteral("更新失败：") + sent.error().printed());
        co_return;
    }
    toast(QStringLiteral("买入时间已更新"));
    // Loads everything again instead of changing m_data here, so the header shows what the server
    // now holds.
    QCoro::Task<> reloading = loadAll();
    co_await std::move(reloading);
}

void MobileFundDetailPage::toast(const QString &text)
{
    m_message->showMessage(text);
}

// Not a coroutine itself: it makes the page and returns the task of showThenReload(), which does
// the waiting.
QCoro::Task<> MobileFundDetailPage::openEdit()
{
    return showThenReload(new MobileFundPositionEditPage(m_accountId, m_accountName, m_fundCode, m_fundName));
}

QCoro::Task<> MobileFundDetailPage::openAddTrade()
{
    return showThenReload(new MobileFundTradeImportPage(m_accountId, m_fundCode, m_fundName));
}

// The whole list reads the history for itself; this page keeps what it read unless trades were imported
// from the list meanwhile: at the reader's bound reading it again is hundreds of pages.
QCoro::Task<> MobileFundDetailPage::openRecords()
{
    // Read before the list opens and compared after it closes: 4 before and 5 after means data
    // changed meanwhile and a load is due, while 4 and 4 keeps what is shown.
    const int versionBefore = MobileAccountScope::dataVersion().value();
    QPointer guard(this);
    QCoro::Task<QVariant> shown
        = pushPageOrDialog(this, new MobileFundTradeListPage(m_accountId, m_accountName, m_fundCode, m_fundName));
    co_await std::move(shown);
    if (guard && MobileAccountScope::dataVersion().value() != versionBefore)
        loadAll();
}

// Loads again whenever the page closes, whatever result it gave, so a visit that changed nothing
// costs one load too. The guard covers this page being closed while the other was open.
QCoro::Task<> MobileFundDetailPage::showThenReload(QWidget *page)
{
    QPointer guard(this);
    QCoro::Task<QVariant> shown = pushPageOrDialog(this, page);
    co_await std::move(shown);
    if (guard)
        loadAll();
}

// The strings are taken by value, as a coroutine keeps its own copies of such parameters while the
// signal's references end with the signal. A holding without a code opens nothing, and one without
// a name is titled with its code.
QCoro::Task<> MobileFundDetailPage::openHoldingKLine(QString name, QString code, QString market)
{
    if (code.isEmpty())
        co_return;
    QCoro::Task<QVariant> shown
        = pushPageOrDialog(this, new MobileHoldingKLinePage(code, name.isEmpty() ? code : name, market));
    // Nothing is read from this page after the wait, so no guard is needed, and looking at a chart
    // causes no load.
    co_await std::move(shown);
}
