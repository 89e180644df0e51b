/*
 * Runs the form that records a fund subscription or redemption, from choosing the fund to sending
 * the trade. m_rules holds what was entered and judges it; the widgets report edits, the handlers
 * write them into m_rules, and refresh() redraws everything from there. Searches, NAV lookups and
 * trade history run as coroutines that check, after each wait, that the form is still open and
 * their answer still wanted. m_error holds the one message in the banner, and m_closed ends all
 * further work once closing has been requested.
 */
#include "features/fund/presentation/fund_trade_container.h"

#include "shared/theme/app_theme.h"
#include "app_simple/services/api_service.h"
#include "core/utils/clock.h"
#include "features/fund/domain/fund_hold_days.h"
#include "features/fund/presentation/fund_nav_lookup.h"
#include "features/fund/presentation/widgets/fund_amount_section.h"
#include "features/fund/presentation/widgets/fund_buy_rate_editor.h"
#include "features/fund/presentation/widgets/fund_info_card.h"
#include "features/fund/presentation/widgets/fund_search_field.h"
#include "features/fund/presentation/widgets/fund_shares_section.h"
#include "features/fund/presentation/widgets/fund_trade_day_picker.h"
#include "features/fund/presentation/widgets/fund_trade_icons.h"
#include "features/fund/presentation/widgets/fund_trade_style.h"
#include "features/fund/presentation/widgets/fund_trade_summary.h"
#include "features/fund/presentation/widgets/fund_trade_time_row.h"
#include "shared/widgets/account_name_line.h"
#include "shared/widgets/choice_box.h"
#include "shared/widgets/divider.h"
#include "shared/widgets/text_label.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

using Shape = FundTradeIcons::Shape;

constexpr int kMinimumSearch = 2;
// Widths of an "x": a fund's usual name and its code, "易方达蓝筹精选混合 (005827)", whole.
constexpr int kPositionBoxCharacters = 28;

QColor tradeColour(bool isBuy)
{
    return isBuy ? AppTheme::rise() : AppTheme::fall();
}

QWidget *tintedIcon(Shape shape, const QColor &colour)
{
    auto *square = TextLabel::plain();
    square->setFixedSize(40, 40);
    square->setAlignment(Qt::AlignCenter);
    // Alpha 30 of 255 is about 12 percent, so the square is a faint wash of the colour that the
    // icon on it shows in full.
    QColor tint = colour;
    tint.setAlpha(30);
    square->setStyleSheet(QStringLiteral("background: %1; border-radius: 8px;").arg(AppTheme::css(tint)));
    square->setPixmap(FundTradeIcons::pixmap(shape, colour, 22));
    return square;
}

QString positionText(const StockPosition &position)
{
    return position.stockName + QStringLiteral("（") + position.stockCode + QStringLiteral("）");
}

} // namespace

// Two services are kept: the trade is submitted through m_api, while searches, NAV lookups and the
// trade history go through m_reads.
FundTradeContainer::FundTradeContainer(const ApiService &api, const ApiService &reads, qint64 accountId,
                                       QString accountName, int tradeType, FundTradeOptions options, QWidget *parent)
    : QWidget(parent),
      m_api(std::make_unique<ApiService>(api)),
      m_reads(std::make_unique<ApiService>(reads)),
      m_accountId(accountId),
      m_accountName(std::move(accountName)),
      m_positions(options.positions),
      m_rules(tradeType, FundFeeSettings::of(options.account), Clock::now())
{
    setObjectName(QStringLiteral("fundTradeContainer"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#fundTradeContainer { background: %1; border-radius: 12px; }")
                      .arg(AppTheme::css(AppTheme::surface())));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // sizeHint finds these rows by their place in the layout: header 0, content 1, banner 2,
    // divider 3, action bar 4. Adding or moving a row means changing the indexes there too.
    layout->addWidget(buildHeader());
    layout->addWidget(buildContent(), 1);
    layout->addWidget(buildErrorBanner());
    layout->addWidget(Divider::horizontal());
    layout->addWidget(buildActionBar());
    // Sets only the rules and queues the lookups, so the refresh after it draws the preselected
    // fund in the first picture. Both need the widgets and rules above to exist.
    preselect(options);
    refresh();
}

FundTradeContainer::~FundTradeContainer() = default;

QSize FundTradeContainer::sizeHint() const
{
    // isVisibleTo tells whether the banner itself is hidden, also before the dialog is on screen,
    // when isVisible would still be false.
    const int banner = m_errorBanner->isVisibleTo(this) ? m_errorBanner->sizeHint().height() : 0;
    const int chrome = layout()->itemAt(0)->sizeHint().height() + banner + 1
        + layout()->itemAt(4)->sizeHint().height();
    // The content's own hint is used because a scroll area limits its hint however tall its widget
    // is. With a header of 68, a bar of 60, no banner and content of 500, the chrome is 68 + 0 + 1
    // + 60 = 129 and the height 129 + 500 + 2 = 631, or maxHeight if that is less; the content
    // then scrolls.
    return {width, std::min(maxHeight, chrome + m_content->sizeHint().height() + 2)};
}

QWidget *FundTradeContainer::buildHeader()
{
    const bool isBuy = m_rules.isBuy();
    auto *header = new QWidget;
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(20, 14, 14, 14);
    row->setSpacing(12);
    row->addWidget(tintedIcon(isBuy ? Shape::Cart : Shape::SellTag, tradeColour(isBuy)));
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    QLabel *title = TextLabel::create(isBuy ? QStringLiteral("同步加仓（申购）") : QStringLiteral("同步减仓（赎回）"),
                                      AppTheme::TextStyle::Title);
    title->setObjectName(QStringLiteral("dialogTitle"));
    // The account the trade is recorded in; a long name ends in "…" with the whole of it in the tooltip.
    auto *subtitle = new AccountNameLine(m_accountName, QStringLiteral("场外基金 · "));
    subtitle->setObjectName(QStringLiteral("dialogSubtitle"));
    titles->addWidget(title);
    titles->addWidget(subtitle);
    row->addLayout(titles, 1);
    m_closeButton = new QPushButton;
    m_closeButton->setObjectName(QStringLiteral("closeButton"));
    m_closeButton->setFlat(true);
    m_closeButton->setAutoDefault(false);
    m_closeButton->setFixedSize(32, 32);
    m_closeButton->setCursor(Qt::PointingHandCursor);
    m_closeButton->setIcon(QIcon(FundTradeIcons::pixmap(Shape::Close, AppTheme::secondaryText(), 18)));
    connect(m_closeButton, &QPushButton::clicked, this, [this] { close(false); });
    row->addWidget(m_closeButton, 0, Qt::AlignTop);
    return header;
}

QWidget *FundTradeContainer::buildContent()
{
    const bool isBuy = m_rules.isBuy();
    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("fundTradeContent"));
    m_content->setAttribute(Qt::WA_StyledBackground);
    m_content->setStyleSheet(QStringLiteral("#fundTradeContent { background: %1; }")
                                 .arg(AppTheme::css(AppTheme::subtleBackground())));
    auto *layout = new QVBoxLayout(m_content);
    layout->setContentsMargins(20, 16, 20, 16);
    layout->setSpacing(14);

    QWidget *notice = FundTradeStyle::box(QStringLiteral("fundTradeNotice"), AppTheme::cautionBackground());
    auto *noticeRow = new QHBoxLayout(notice);
    noticeRow->setContentsMargins(12, 8, 12, 8);
    noticeRow->addWidget(FundTradeStyle::icon(FundTradeIcons::pixmap(Shape::Warning, AppTheme::caution(), 16)));
    QLabel *noticeText = TextLabel::coloured(QStringLiteral("模拟操作，并非真实交易，请确保已在原平台进行操作！"),
                                             AppTheme::TextStyle::Body, AppTheme::caution());
    noticeText->setObjectName(QStringLiteral("noticeText"));
    noticeRow->addWidget(noticeText, 1);
    layout->addWidget(notice);

    layout->addWidget(FundTradeStyle::card(isBuy ? QStringLiteral("选择基金") : QStringLiteral("选择持仓基金"),
                                           buildFundChoice()));
    m_info = new FundInfoCard;
    layout->addWidget(FundTradeStyle::card(QStringLiteral("基金信息"), m_info));
    layout->addWidget(FundTradeStyle::card(isBuy ? QStringLiteral("同步加仓金额") : QStringLiteral("同步卖出份额"),
                                           buildInput()));
    m_timeRow = new FundTradeTimeRow(isBuy);
    connect(m_timeRow, &QPushButton::clicked, this, [this] { pickTradeTime(); });
    layout->addWidget(m_timeRow);
    layout->addWidget(buildHint());
    layout->addStretch(1);

    m_scroll = new QScrollArea;
    m_scroll->setObjectName(QStringLiteral("fundTradeScroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The content is resized to the viewport's width, so it scrolls only up and down.
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidget(m_content);
    return m_scroll;
}

// Makes the search field for a subscription or the box of holdings for a redemption. The pointer
// of the one not made stays null, which is why refresh tests both before use.
QWidget *FundTradeContainer::buildFundChoice()
{
    if (m_rules.isBuy()) {
        m_search = new FundSearchField;
        connect(m_search, &FundSearchField::searchTextChanged, this, &FundTradeContainer::onSearchTextChanged);
        connect(m_search, &FundSearchField::hitChosen, this, &FundTradeContainer::selectFund);
        connect(m_search, &FundSearchField::reselectRequested, this, &FundTradeContainer::reselectFund);
        // Retrying takes the same road as typing, so the minimum length and the rule of one search
        // at a time hold for it as well.
        connect(m_search, &FundSearchField::retryRequested, this,
                [this] { onSearchTextChanged(m_search->edit()->text()); });
        return m_search;
    }
    auto *holder = new QWidget;
    auto *layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    // Without holdings there is nothing to choose from, so the card stays empty and
    // m_positionChoice null. choosePosition relies on this: it is reached only from the box, and
    // therefore only with at least one holding.
    if (m_positions.isEmpty())
        return holder;
    m_positionChoice = new ChoiceBox;
    m_positionChoice->setObjectName(QStringLiteral("fundPositionChoice"));
    m_positionChoice->setMinimumHeight(38);
    m_positionChoice->fitNamesOfAnyLength(kPositionBoxCharacters);
    for (const StockPosition &position : std::as_const(m_positions))
        m_positionChoice->addItem(positionText(position), position.stockCode);
    // activated comes only from the user's choice. refresh sets the current index itself, and with
    // currentIndexChanged that could lead back into choosePosition, which clears the shares and
    // starts new lookups.
    connect(m_positionChoice, &QComboBox::activated, this,
            [this](int index) { choosePosition(m_positionChoice->itemData(index).toString()); });
    layout->addWidget(m_positionChoice);
    return holder;
}

// Makes either m_amount or m_shares, never both. Their handlers share one order: the new text goes
// into m_rules first, then partChanged judges the rules and redraws.
QWidget *FundTradeContainer::buildInput()
{
    if (m_rules.isBuy()) {
        m_amount = new FundAmountSection;
        connect(m_amount, &FundAmountSection::amountChanged, this, [this] {
            m_rules.setAmountText(m_amount->edit()->text());
            partChanged(FundTradeRules::Part::Input);
        });
        connect(m_amount, &FundAmountSection::buyRateClicked, this, [this] { editBuyRate(); });
        return m_amount;
    }
    m_shares = new FundSharesSection(m_rules);
    connect(m_shares, &FundSharesSection::sharesChanged, this, [this] {
        m_rules.setSharesText(m_shares->edit()->text());
        partChanged(FundTradeRules::Part::Input);
    });
    connect(m_shares, &FundSharesSection::ratioChosen, this, &FundTradeContainer::applyRatio);
    connect(m_shares, &FundSharesSection::tierClicked, this, [this](int index) {
        m_rules.toggleTier(index);
        partChanged(FundTradeRules::Part::Tier);
    });
    connect(m_shares, &FundSharesSection::earliestTradeRetryRequested, this, [this] { readEarliestTrade(); });
    return m_shares;
}

QWidget *FundTradeContainer::buildHint()
{
    const bool isBuy = m_rules.isBuy();
    auto *hint = new QWidget;
    auto *row = new QHBoxLayout(hint);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addStretch(1);
    row->addWidget(TextLabel::coloured(isBuy ? QStringLiteral("手动加仓太麻烦？可以试试") : QStringLiteral("手动减仓太麻烦？可以试试"),
                                       AppTheme::TextStyle::Caption, AppTheme::secondaryText()));
    row->addWidget(TextLabel::coloured(isBuy ? QStringLiteral("一键同步加仓") : QStringLiteral("一键同步减仓"),
                                       AppTheme::TextStyle::Caption, AppTheme::accent()));
    row->addStretch(1);
    return hint;
}

QWidget *FundTradeContainer::buildErrorBanner()
{
    QWidget *box = FundTradeStyle::box(QStringLiteral("errorBox"), AppTheme::errorBackground());
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(14, 8, 14, 8);
    row->addWidget(FundTradeStyle::icon(FundTradeIcons::pixmap(Shape::Error, AppTheme::errorRed(), 16)));
    m_errorText = TextLabel::coloured(QString(), AppTheme::TextStyle::Body, AppTheme::errorRed());
    m_errorText->setObjectName(QStringLiteral("errorText"));
    m_errorText->setWordWrap(true);
    row->addWidget(m_errorText, 1);
    // The box sits in an outer widget that carries the margins, so hiding the banner takes its
    // spacing away too and leaves no gap above the divider.
    m_errorBanner = new QWidget;
    m_errorBanner->setObjectName(QStringLiteral("errorBanner"));
    auto *margins = new QVBoxLayout(m_errorBanner);
    margins->setContentsMargins(20, 8, 20, 8);
    margins->addWidget(box);
    m_errorBanner->hide();
    return m_errorBanner;
}

QWidget *FundTradeContainer::buildActionBar()
{
    const bool isBuy = m_rules.isBuy();
    auto *bar = new QWidget;
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(20, 12, 20, 12);
    row->setSpacing(10);
    m_summary = new FundTradeSummary(isBuy);
    row->addWidget(m_summary, 1);
    m_cancel = new QPushButton(QStringLiteral("取消"));
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    // In a QDialog an auto-default button can be pressed by Enter from a text field. Switching it
    // off on close, cancel and confirm keeps Enter in the amount or search field from closing the
    // form or sending the trade.
    m_cancel->setAutoDefault(false);
    m_cancel->setStyleSheet(FundTradeStyle::outlinedButton(AppTheme::textColor(AppTheme::TextStyle::Body)));
    connect(m_cancel, &QPushButton::clicked, this, [this] { close(false); });
    // Made without a text: refresh sets it, as it changes while a trade is being sent.
    m_confirm = new QPushButton;
    m_confirm->setObjectName(QStringLiteral("confirmButton"));
    m_confirm->setAutoDefault(false);
    m_confirm->setStyleSheet(FundTradeStyle::filledButton(tradeColour(isBuy)));
    connect(m_confirm, &QPushButton::clicked, this, [this] { submit(); });
    row->addWidget(m_cancel);
    row->addWidget(m_confirm);
    return bar;
}

// A redemption starts on the first holding, or on the one named by the opener; a subscription on the
// fund the opener named. Its NAV is asked for once the dialog is drawn.
void FundTradeContainer::preselect(const FundTradeOptions &options)
{
    bool lookUp = false;
    if (!m_rules.isBuy() && !m_positions.isEmpty()) {
        m_rules.choosePosition(m_positions.first());
        lookUp = true;
    }
    const QString code = options.initialFundCode.value_or(QString());
    if (!code.isEmpty() && m_rules.isBuy()) {
        // Without a name the code stands in for it, so the chosen fund still has something to
        // show. The hit is put together here and not by a search, hence the id 0 and the empty
        // Chinese name.
        const QString name = options.initialFundName.value_or(code);
        m_rules.selectFund(StockSearchResult{0, code, name, QString()});
        lookUp = true;
    } else if (!code.isEmpty()) {
        const auto held = std::find_if(m_positions.cbegin(), m_positions.cend(),
                                       [&code](const StockPosition &position) { return position.stockCode == code; });
        // A code that is not among the holdings changes nothing, and the first holding chosen
        // above stays.
        if (held != m_positions.cend()) {
            m_rules.choosePosition(*held);
            lookUp = true;
        }
    }
    if (lookUp)
        QTimer::singleShot(0, this, [this] {
            // Both read the fund from m_rules when they run, and each returns early when it has
            // nothing to ask. The timer is bound to this widget, so neither runs if the form is
            // gone by then.
            loadNav();
            readEarliestTrade();
        });
}

void FundTradeContainer::onSearchTextChanged(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.size() < kMinimumSearch) {
        // Short text empties the list at once, whether or not a search is running; searchFund
        // drops the answer of that search when it sees the text has changed.
        setSearchResults({});
        return;
    }
    // The running search looks at the text again when it ends.
    if (m_searching)
        return;
    searchFund(trimmed);
}

// Searches for the text and, if the field has moved on by the time the answer comes, for the
// newest text. The text is held by value since it is compared after the wait.
QCoro::Task<> FundTradeContainer::searchFund(QString text)
{
    QPointer guard(this);
    m_searching = true;
    refresh();
    const ApiResult<QList<StockSearchResult>> hits = co_await m_reads->searchFund(m_accountId, text);
    // The widget may outlive the request to close it, so being alive is not enough: m_closed is
    // checked as well.
    if (!guard || m_closed)
        co_return;
    m_searching = false;
    const QString latest = m_search->edit()->text().trimmed();
    // With "易方" sent and "易方达" now typed, the answer is dropped and the new text searched. The
    // nested call sets m_searching again before it refreshes, so the field is not drawn as idle in
    // between.
    if (latest != text && latest.size() >= kMinimumSearch) {
        searchFund(latest);
        co_return;
    }
    // The text has become too short to search, so the answer no longer belongs to it and the list
    // is emptied.
    if (latest != text) {
        setSearchResults({});
    } else if (!hits) {
        // A failed search found nothing out: it says why rather than looking like one without a match.
        m_searchResults.clear();
        m_search->showFailure(QStringLiteral("搜索失败: ") + hits.error().printed());
        // This branch does not pass through setSearchResults, so it has to announce the possible
        // change of height itself.
        updateGeometry();
        emit preferredHeightChanged();
    } else {
        setSearchResults(*hits);
    }
    refresh();
}

void FundTradeContainer::setSearchResults(QList<StockSearchResult> hits)
{
    m_searchResults = std::move(hits);
    m_search->setHits(m_searchResults);
    // updateGeometry makes a surrounding layout ask for sizeHint again; the signal tells whoever
    // sizes the dialog by other means.
    updateGeometry();
    emit preferredHeightChanged();
}

// The rules take the fund first, since both partChanged and loadNav read it from there. loadNav
// comes last and replaces the NAV of any fund chosen before.
void FundTradeContainer::selectFund(const StockSearchResult &hit)
{
    m_rules.selectFund(hit);
    setSearchResults({});
    partChanged(FundTradeRules::Part::Fund);
    loadNav();
}

void FundTradeContainer::reselectFund()
{
    m_rules.clearFund();
    // No new lookup starts without a fund, so nothing else would outdate a running one, and its
    // late answer would give a NAV to an empty choice.
    dropNavLookup();
    m_search->edit()->clear();
    setSearchResults({});
    partChanged(FundTradeRules::Part::Fund);
}

void FundTradeContainer::choosePosition(const QString &code)
{
    const auto held = std::find_if(m_positions.cbegin(), m_positions.cend(),
                                   [&code](const StockPosition &position) { return position.stockCode == code; });
    m_rules.choosePosition(held != m_positions.cend() ? *held : m_positions.first());
    // Shares typed for the previous holding say nothing about this one, so the field starts empty
    // again.
    m_shares->edit()->clear();
    partChanged(FundTradeRules::Part::Fund);
    loadNav();
    readEarliestTrade();
}

QCoro::Task<> FundTradeContainer::readEarliestTrade()
{
    // Deleting the previous reader empties the QPointer its coroutine holds, so that read ends
    // without writing. It comes before the check below, so that changing to a fund that needs no
    // history also drops the old read.
    delete m_tradeReading;
    if (!m_rules.needsEarliestTrade() || m_closed)
        co_return;
    auto *reading = new QObject(this);
    m_tradeReading = reading;
    const QPointer<QObject> newest(reading);
    const QString code = m_rules.fundCode();
    // Back to the default state before the wait, so the day found for another holding is not
    // applied to this one meanwhile.
    m_rules.setEarliestTrade({});
    refresh();
    QCoro::Task<ApiResult<TradeHistory>> asked = m_reads->getAllTradeRecords(*reading, m_accountId, code);
    const ApiResult<TradeHistory> history = co_await std::move(asked);
    // Its reader goes with the dialog, and when another fund or a newer read replaced it.
    if (!newest || m_closed)
        co_return;
    delete reading;
    using Status = FundTradeRules::EarliestTrade::Status;
    FundTradeRules::EarliestTrade earliest;
    // Four outcomes are kept apart: the read failed, the history is incomplete, a first day was
    // found, or there are no trades. An incomplete history gives no day even if it holds trades,
    // because an earlier one may be among those not read.
    if (!history) {
        earliest.status = Status::Failed;
        earliest.failure = history.error().printed();
    } else if (!history->complete) {
        earliest.status = Status::NotAllRead;
    } else if (const std::optional<QDate> day = FundHoldDays::earliestDay(FundHoldDays::tradesOf(history->records))) {
        earliest.status = Status::Found;
        earliest.day = *day;
    } else {
        earliest.status = Status::NoTrades;
    }
    m_rules.setEarliestTrade(earliest);
    // The message in the banner may have rested on the missing history, so it is judged again now
    // that the rules know more.
    dropMendedRefusal();
    refresh();
}

// Asks for the NAV of the chosen fund and trade day. It is called after every change of either,
// and the newest call wins.
QCoro::Task<> FundTradeContainer::loadNav()
{
    const QString code = m_rules.fundCode();
    if (code.isEmpty() || m_closed)
        co_return;
    // Each lookup takes a number. If lookup 4 is waiting when a new day starts lookup 5, the
    // answer to 4 finds 5 in the member and returns, leaving m_navLoading set for 5.
    const quint64 lookup = ++m_newestNavLookup;
    m_navLoading = true;
    // The old NAV goes before the wait, so amounts are not worked out from the NAV of another fund
    // or day. If nothing is found it stays empty.
    m_rules.setNav(std::nullopt, std::nullopt);
    refresh();
    std::optional<double> positionPrice;
    if (!m_rules.isBuy() && m_rules.selectedPosition())
        positionPrice = m_rules.selectedPosition()->currentPrice;
    QPointer guard(this);
    const std::optional<FundNavLookup::Found> found
        = co_await FundNavLookup::find(*m_reads, code, m_rules.navDayKey(), positionPrice);
    // An answer for a fund or day that is no longer chosen is dropped.
    if (!guard || m_closed || lookup != m_newestNavLookup)
        co_return;
    m_navLoading = false;
    if (found)
        m_rules.setNav(found->nav, found->date);
    dropMendedRefusal();
    refresh();
}

// Takes down a message once the rules no longer give it. A message without a part is a failed
// submission, which no rule can mend, so it stays. Otherwise it goes when there is no refusal left
// or the present one reads differently.
void FundTradeContainer::dropMendedRefusal()
{
    if (!m_error || !m_error->part)
        return;
    const std::optional<FundTradeRules::Refusal> refusal = m_rules.refusal();
    if (!refusal || refusal->message != m_error->text)
        m_error.reset();
}

// Outdates the running lookup by moving the number on. The flag has to be cleared here because an
// outdated lookup returns before it would clear it.
void FundTradeContainer::dropNavLookup()
{
    ++m_newestNavLookup;
    m_navLoading = false;
}

QCoro::Task<> FundTradeContainer::pickTradeTime()
{
    QPointer guard(this);
    const std::optional<FundTradeDayPicker::Choice> choice = co_await FundTradeDayPicker::pick(
        this, m_rules.isBuy(), m_rules.tradeTime().date(), m_rules.tradePeriod(), Clock::now());
    if (!guard || m_closed || !choice)
        co_return;
    m_rules.setTradeDay(choice->day, choice->period);
    // Drawn here as well, because loadNav returns without a refresh when no fund is chosen, and
    // the new day would not show.
    refresh();
    loadNav();
}

QCoro::Task<> FundTradeContainer::editBuyRate()
{
    QPointer guard(this);
    // The rules keep the rate as a fraction and the editor works in percent: a rate of 0.0015 is
    // edited as 0.15, and 0.15 comes back as 0.0015. Exact fractions keep the two conversions free
    // of rounding.
    const ExactFraction hundred = ExactFraction::integer(100);
    const std::optional<FundBuyRateEditor::Outcome> outcome = co_await FundBuyRateEditor::edit(
        this, m_rules.buyRate() * hundred, m_rules.defaultBuyRate() * hundred, m_rules.buyRateOverride().has_value());
    if (!guard || m_closed || !outcome)
        co_return;
    // An empty override lets the default rate apply again, which differs from an override that
    // happens to equal the default.
    if (outcome->restoreDefault)
        m_rules.setBuyRateOverride(std::nullopt);
    else
        m_rules.setBuyRateOverride(outcome->percent / hundred);
    // The rate belongs to the amount's card: a refusal of the fee it gives goes with it.
    partChanged(FundTradeRules::Part::Input);
}

// Writes into the field and not into the rules: they take the shares from the field's text in the
// sharesChanged handler, so field and rules do not drift apart.
void FundTradeContainer::applyRatio(int numerator, int denominator)
{
    m_shares->edit()->setText(m_rules.sharesForRatio(numerator, denominator));
}

// Called after a part of the form has changed in m_rules. A message about that part goes at once,
// and one about another part goes only if it is mended. A problem with the input is shown only
// when no message is left, so it does not push out an earlier one.
void FundTradeContainer::partChanged(FundTradeRules::Part part)
{
    if (m_error && m_error->part == part)
        m_error.reset();
    dropMendedRefusal();
    if (!m_error) {
        if (const std::optional<QString> problem = m_rules.inputProblem())
            m_error = Message{*problem, FundTradeRules::Part::Input};
    }
    refresh();
}

QCoro::Task<> FundTradeContainer::submit()
{
    // A second click while the first trade is on its way must not record it twice.
    if (m_submitting || m_closed)
        co_return;
    // Checked before m_submitting is set, so a refused trade leaves the buttons working and the
    // message tied to the part it is about.
    if (const std::optional<FundTradeRules::Refusal> refusal = m_rules.refusal()) {
        m_error = Message{refusal->message, refusal->part};
        refresh();
        co_return;
    }
    m_submitting = true;
    m_error.reset();
    refresh();
    // The request is built in full before the wait, so edits made while it is being sent do not
    // change it.
    const TradeTransaction trade = m_rules.request(m_accountId, Clock::nowMsecs());
    QPointer guard(this);
    const ApiResult<bool> sent = co_await m_api->submitTrade(trade);
    if (!guard || m_closed)
        co_return;
    if (sent) {
        // m_submitting is still set here, and close lets a submission through only when it is told
        // the trade was recorded.
        close(true);
        co_return;
    }
    m_submitting = false;
    // No part is given, so editing the form does not take this message away; the next accepted
    // submission clears it.
    m_error = Message{QStringLiteral("提交失败: ") + sent.error().printed(), std::nullopt};
    refresh();
}

// Asks the owner to close and emits at most once. While a trade is being sent a plain close is
// ignored, as its outcome is not known yet. Setting m_closed first makes any coroutine still
// waiting return without touching the form.
void FundTradeContainer::close(bool recorded)
{
    if (m_closed || (m_submitting && !recorded))
        return;
    m_closed = true;
    emit closeRequested(recorded);
}

// Draws the whole form from m_rules, m_error and the flags. It changes none of them, so a handler
// can set several and call it once at the end. Each pair of optional widgets is tested, as only
// those for the trade's direction exist.
void FundTradeContainer::refresh()
{
    if (m_search)
        m_search->present(m_rules.selectedFund(), m_searching);
    if (m_positionChoice && m_rules.selectedPosition()) {
        // The holding is found by its code, so the box follows the rules even when the choice was
        // made by preselect and not by the user.
        const int index = m_positionChoice->findData(m_rules.selectedPosition()->stockCode);
        m_positionChoice->setCurrentIndex(index);
    }
    m_info->present(m_rules, m_navLoading);
    if (m_amount)
        m_amount->present(m_rules);
    if (m_shares)
        m_shares->present(m_rules);
    m_timeRow->present(m_rules);
    m_summary->present(m_rules);
    const bool bannerWasShown = m_errorBanner->isVisibleTo(this);
    m_errorText->setText(m_error ? m_error->text : QString());
    m_errorBanner->setVisible(m_error.has_value());
    // The form's height changes only when the banner appears or goes, so the signal is kept for
    // those two cases and not sent on every redraw.
    if (bannerWasShown != m_error.has_value()) {
        updateGeometry();
        emit preferredHeightChanged();
    }
    // Locked together while a trade is being sent, in step with close, which would ignore the
    // first two, and submit, which would ignore the third.
    m_closeButton->setEnabled(!m_submitting);
    m_cancel->setEnabled(!m_submitting);
    m_confirm->setEnabled(!m_submitting);
    if (m_submitting)
        m_confirm->setText(QStringLiteral("提交中…"));
    else
        m_confirm->setText(m_rules.isBuy() ? QStringLiteral("确认加仓") : QStringLiteral("确认减仓"));
}
