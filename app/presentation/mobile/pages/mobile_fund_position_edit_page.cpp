/*
 * Shows one fund holding as a form and writes corrections of it to the journal server. load()
 * reads the account's positions and the fund's NAV rows, picks out the holding, refills the three
 * editable fields and calls redraw(), which alone turns the page's state into texts and colours.
 * Typed figures stay in those fields until saveEdits() has FundPositionEditRules turn them into a
 * correction, while a new first buy day is sent as soon as it is picked. The work is done in
 * coroutines that can outlive the page, so those that use it after a wait test a QPointer to it
 * first. A saved correction or a recorded trade is announced through MobileAccountScope and
 * followed by a new load.
 */
#include "presentation/mobile/pages/mobile_fund_position_edit_page.h"

#include "core/formatting/fixed_decimals.h"
#include "core/utils/ends_at_exit.h"
#include "shared/theme/app_theme.h"
#include "shared/bloc/bloc_registry.h"
#include "shared/bloc/root_link.h"
#include "core/utils/clock.h"
#include "core/utils/money_units.h"
#include "core/utils/time_limit.h"
#include "features/account/bloc/account_bloc.h"
#include "features/fund/presentation/dip/fund_dip_list_dialog.h"
#include "features/fund/presentation/show_fund_trade.h"
#include "features/fund/presentation/snapshot/fund_position_snapshot_dialog.h"
#include "core/services/mobile_account_scope.h"
#include "shared/compact/md.h"
#include "presentation/mobile/widgets/value_edit_dialog.h"
#include "shared/widgets/date_picker_dialog.h"
#include "shared/widgets/load_state_view.h"
#include "shared/widgets/opener_group.h"
#include "shared/widgets/page_app_bar.h"
#include "shared/widgets/text_label.h"
#include "shared/widgets/transient_message_bar.h"
#include "core/utils/journal_time.h"
#include "domain/entities/trade_day_range.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// How long a trade click waits for the account list, as the holdings wait of the main screen's sell.
constexpr std::chrono::seconds kAccountListWait{8};

// Ends with the bloc's next state: the list or the failure of the load on its way.
QCoro::Task<> nextAccountState(QPointer<AccountBloc> bloc)
{
    // A bloc that is already gone ends the task at once, as no signal could come from it any more.
    if (bloc)
        co_await EndsAtExit::signal(bloc.data(), &BlocBase::stateChanged);
}

// Picks a colour by sign, with the caller choosing the one for exactly zero. The unrounded value
// is tested, so 0.001 counts as a rise even where only two decimals are printed.
QColor signColour(double value, const QColor &atZero)
{
    if (value > 0)
        return AppTheme::rise();
    if (value < 0)
        return AppTheme::fall();
    return atZero;
}

// Takes the fifth to eighth digits as month and day: 20240315 gives "03-15". A number whose text
// is not eight characters long, such as 0, gives "--".
QString navDateText(qint64 date)
{
    const QString digits = QString::number(date);
    return digits.size() == 8 ? digits.mid(4, 2) + QLatin1Char('-') + digits.mid(6, 2) : QStringLiteral("--");
}

// Makes an outlined action button without a parent; the layout it is added to gives it one.
// QString::arg fills the lowest markers still open, so the first call takes %1 to %3 and the next
// two take %4 and %5: the order of the calls must match the numbers.
QPushButton *tile(const QString &text, const QString &objectName, const QColor &colour)
{
    auto *button = new QPushButton(text);
    button->setObjectName(objectName);
    button->setMinimumHeight(44);
    button->setCursor(Qt::PointingHandCursor);
    // Disabled while another opener of the page waits.
    button->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: %2; border: 1px solid %3;"
                                         " border-radius: 8px; font-size: %4px; font-weight: 600; }"
                                         " QPushButton:disabled { color: %5; }")
                              .arg(AppTheme::css(colour), AppTheme::css(AppTheme::surface()),
                                   AppTheme::css(AppTheme::divider()))
                              .arg(AppTheme::pixelSize(AppTheme::TextStyle::Body))
                              .arg(AppTheme::css(AppTheme::disabledText())));
    return button;
}

// Puts a caption and an empty value label below it into `column` and returns the value label,
// which the caller keeps so that redraw() can fill it.
QLabel *cell(QVBoxLayout *column, const QString &label, const QString &objectName)
{
    column->addWidget(TextLabel::coloured(label, AppTheme::TextStyle::Caption, AppTheme::secondaryText()), 0,
                      Qt::AlignHCenter);
    QLabel *value = TextLabel::create(QString(), AppTheme::TextStyle::BodyStrong);
    value->setObjectName(objectName);
    column->addWidget(value, 0, Qt::AlignHCenter);
    return value;
}

} // namespace

// m_reads is made from m_api, which relies on the header declaring m_api first: members are
// initialised in the order of declaration, not in that of this list. The widgets are all built
// before redraw() and load() run, because both write through their pointers.
MobileFundPositionEditPage::MobileFundPositionEditPage(qint64 accountId, const QString &accountName,
                                                       const QString &fundCode, const QString &fundName,
                                                       QWidget *parent, AccountBloc *accountBloc)
    : QWidget(parent), m_accountId(accountId), m_accountName(accountName), m_fundCode(fundCode),
      m_fundName(fundName), m_reads(m_api.readingFor(*this))
{
    setObjectName(QStringLiteral("mobileFundPositionEditPage"));
    // Has to exist before buildCards() and buildActions(), which register their buttons with it.
    m_openers = new OpenerGroup(this);
    m_openers->setScreen(this);
    auto *bar = new PageAppBar(QStringLiteral("修改持仓"), PageAppBar::TitlePlacement::Centre);
    bar->setLeading(PageAppBar::Leading::None);
    bar->addCloseButton();

    auto *content = new QWidget;
    auto *contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(16, 12, 16, 16);
    contentLayout->setSpacing(12);
    contentLayout->addWidget(buildNotice());
    contentLayout->addWidget(buildHeader());
    contentLayout->addWidget(buildCells());
    contentLayout->addWidget(buildCards());
    contentLayout->addWidget(buildActions());
    contentLayout->addStretch(1);
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the content follow the size of the viewport; otherwise it would keep its own size hint
    // and not fill the width of the page.
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);

    // Without the holding the form would offer its empty figures as the holding's: a failed load says
    // why in their place and loads again on "重试".
    m_body = new LoadStateView(scroll);
    // The task that load() returns is dropped, here as in the click handlers: a QCoro task starts
    // at once and runs on without its handle, so nobody has to await it.
    m_body->setRetry(QStringLiteral("重试"), [this] { load(); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_body, 1);
    m_messages = new TransientMessageBar(this, std::chrono::seconds(1));

    // A bloc passed in is used straight away. Without one, the lookup has to wait for the page to
    // be shown, and m_accountsAsked keeps that later step from replacing a bloc that was given.
    if (accountBloc)
        ensureAccounts(*accountBloc);
    redraw();
    load();
    RootLink::onShow(this, [this](BlocRegistry &blocs) {
        if (!m_accountsAsked)
            ensureAccounts(blocs.get<AccountBloc>());
    });
}

// The trade dialog applies the account's fee settings, so the account list must be at hand.
void MobileFundPositionEditPage::ensureAccounts(AccountBloc &bloc)
{
    m_accountsAsked = true;
    // Held by a QPointer, so a bloc destroyed before the page reads as null in readAccount() and
    // accountForTrade().
    m_accountBloc = &bloc;
    // A list that is already loaded is used as it stands; in any other state the bloc is asked for
    // one.
    if (!std::holds_alternative<AccountListSuccess>(bloc.state()))
        bloc.add(AccountGetListEvent{.status = 1, .keyword = std::nullopt});
}

QWidget *MobileFundPositionEditPage::buildNotice()
{
    m_notice = new QFrame;
    m_notice->setObjectName(QStringLiteral("syncNotice"));
    // The selector names the object, so the background and the rounded corners stay on this frame
    // and do not pass to the label and the button inside it.
    m_notice->setStyleSheet(QStringLiteral("#syncNotice { background: %1; border-radius: 6px; }")
                                .arg(AppTheme::css(AppTheme::cautionBackground())));
    auto *layout = new QHBoxLayout(m_notice);
    layout->setContentsMargins(10, 6, 6, 6);
    layout->addWidget(TextLabel::coloured(QStringLiteral("仅同步记录交易，请确保已在原平台进行操作！"),
                                          AppTheme::TextStyle::Caption, AppTheme::caution()),
                      1);
    auto *close = new QToolButton;
    close->setObjectName(QStringLiteral("noticeClose"));
    close->setText(QStringLiteral("×"));
    close->setAutoRaise(true);
    // Closing only hides the strip and stores nothing, so a page opened anew shows it again.
    connect(close, &QToolButton::clicked, m_notice, &QWidget::hide);
    layout->addWidget(close);
    return m_notice;
}

// The name and the code are set once here, as they do not change while the page lives; the two NAV
// labels are kept as members because redraw() fills them after each load.
QWidget *MobileFundPositionEditPage::buildHeader()
{
    auto *header = new QWidget;
    auto *layout = new QVBoxLayout(header);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    QLabel *name = TextLabel::elided(m_fundName, AppTheme::TextStyle::Title,
                                     AppTheme::textColor(AppTheme::TextStyle::Title));
    name->setObjectName(QStringLiteral("fundName"));
    layout->addWidget(name);
    // remove() changes the string it is called on, so it works on a copy: "110011.OF" is shown as
    // "110011", while m_fundCode keeps its suffix for the comparison with `stockCode` in load().
    QLabel *code = TextLabel::coloured(QString(m_fundCode).remove(QStringLiteral(".OF")),
                                       AppTheme::TextStyle::Caption, AppTheme::secondaryText());
    code->setObjectName(QStringLiteral("fundCode"));
    layout->addWidget(code);
    auto *navRow = new QHBoxLayout;
    m_navLine = TextLabel::create(QString(), AppTheme::TextStyle::Body);
    m_navLine->setObjectName(QStringLiteral("navLine"));
    m_navChange = TextLabel::create(QString(), AppTheme::TextStyle::Body);
    m_navChange->setObjectName(QStringLiteral("navChange"));
    navRow->addWidget(m_navLine);
    navRow->addWidget(m_navChange);
    navRow->addStretch(1);
    layout->addLayout(navRow);
    return header;
}

QWidget *MobileFundPositionEditPage::buildCells()
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *rank = new QVBoxLayout;
    m_rankValue = cell(rank, QStringLiteral("持有天数排名"), QStringLiteral("rankValue"));
    auto *ratio = new QVBoxLayout;
    m_ratioValue = cell(ratio, QStringLiteral("持仓占比"), QStringLiteral("ratioValue"));
    auto *rate = new QVBoxLayout;
    m_rateValue = cell(rate, QStringLiteral("持有收益率"), QStringLiteral("rateValue"));
    // Equal stretch factors share the width out evenly, so the columns do not shift with the
    // length of their figures.
    layout->addLayout(rank, 1);
    layout->addLayout(ratio, 1);
    layout->addLayout(rate, 1);
    return row;
}

// Makes an empty row to tap. Its text and style come from redraw(), which sets both anew each
// time.
QPushButton *MobileFundPositionEditPage::card(const QString &objectName)
{
    auto *button = new QPushButton;
    button->setObjectName(objectName);
    button->setMinimumHeight(48);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// Builds the switch and the three cards. The first two cards change their meaning with
// m_amountMode: amount and profit in one mode, shares and average cost in the other. The third
// shows the hold days in both.
QWidget *MobileFundPositionEditPage::buildCards()
{
    auto *cards = new QWidget;
    auto *layout = new QVBoxLayout(cards);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    m_modeSwitch = new QPushButton;
    m_modeSwitch->setObjectName(QStringLiteral("modeSwitch"));
    m_modeSwitch->setFlat(true);
    m_modeSwitch->setCursor(Qt::PointingHandCursor);
    connect(m_modeSwitch, &QPushButton::clicked, this, [this] {
        // Only the view flips. Amount, shares and profit each have a field of their own, so a
        // value typed in one mode is still there after switching to the other and back.
        m_amountMode = !m_amountMode;
        redraw();
    });
    layout->addWidget(m_modeSwitch, 0, Qt::AlignRight);

    m_firstCard = card(QStringLiteral("firstCard"));
    // The mode is looked up at the click, so one connection serves both meanings of the card. The
    // pointer handed on is to a member of the page, which editValue() writes only after checking
    // that the page still exists.
    connect(m_firstCard, &QPushButton::clicked, this, [this] {
        if (m_amountMode)
            editValue(&m_amount, QStringLiteral("修改持有金额"), QStringLiteral("元"), false);
        else
            editValue(&m_shares, QStringLiteral("修改持有份额"), QStringLiteral("份"), false);
    });
    m_secondCard = card(QStringLiteral("secondCard"));
    // In the shares mode this card shows the average cost, which has no editor, so a click does
    // nothing.
    connect(m_secondCard, &QPushButton::clicked, this, [this] {
        if (m_amountMode)
            editValue(&m_profit, QStringLiteral("修改持有收益"), QStringLiteral("元"), true);
    });
    m_daysCard = card(QStringLiteral("daysCard"));
    connect(m_daysCard, &QPushButton::clicked, this, [this] { editHoldDays(); });
    // The mode switch stays out of the group, as it opens nothing and need not be disabled while
    // another button waits.
    for (QPushButton *opener : {m_firstCard, m_secondCard, m_daysCard})
        m_openers->add(opener);
    layout->addWidget(m_firstCard);
    layout->addWidget(m_secondCard);
    layout->addWidget(m_daysCard);
    return cards;
}

QWidget *MobileFundPositionEditPage::buildActions()
{
    auto *actions = new QWidget;
    auto *layout = new QVBoxLayout(actions);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    auto *save = new QPushButton(QStringLiteral("✓ 保存修改"));
    save->setObjectName(QStringLiteral("saveButton"));
    save->setMinimumHeight(44);
    save->setCursor(Qt::PointingHandCursor);
    save->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 8px;"
                       " font-size: %3px; font-weight: 600; }")
            .arg(AppTheme::css(AppTheme::compactAccent()), AppTheme::css(AppTheme::onAccent()))
            .arg(AppTheme::pixelSize(AppTheme::TextStyle::BodyMedium)));
    connect(save, &QPushButton::clicked, this, [this] { saveEdits(); });
    layout->addWidget(save);

    auto *trades = new QHBoxLayout;
    m_buyTile = tile(QStringLiteral("同步加仓"), QStringLiteral("buyTile"), AppTheme::rise());
    // The number is the trade type given to the fund dialog, 1 for adding and 2 for reducing.
    // openTrade() also uses it to find the tile that was clicked.
    connect(m_buyTile, &QPushButton::clicked, this, [this] { openTrade(1); });
    m_sellTile = tile(QStringLiteral("同步减仓"), QStringLiteral("sellTile"), AppTheme::fall());
    connect(m_sellTile, &QPushButton::clicked, this, [this] { openTrade(2); });
    trades->addWidget(m_buyTile);
    trades->addWidget(m_sellTile);
    layout->addLayout(trades);

    auto *others = new QHBoxLayout;
    QPushButton *dip = tile(QStringLiteral("同步定投"), QStringLiteral("dipTile"), AppTheme::compactAccent());
    connect(dip, &QPushButton::clicked, this, [this] { openDip(); });
    QPushButton *convert = tile(QStringLiteral("同步转换"), QStringLiteral("convertTile"), AppTheme::compactAccent());
    // Opens no dialog: the message sends the user to record the reduction first and the addition
    // after it. For that reason this tile is not among the openers registered below.
    connect(convert, &QPushButton::clicked, this,
            [this] { toast(QStringLiteral("转换同步暂未开放，请先同步减仓再同步加仓")); });
    others->addWidget(dip);
    others->addWidget(convert);
    layout->addLayout(others);

    QPushButton *batch = tile(QStringLiteral("批量同步操作"), QStringLiteral("batchTile"), AppTheme::compactAccent());
    connect(batch, &QPushButton::clicked, this, [this] { openBatch(); });
    layout->addWidget(batch);
    for (QPushButton *opener : {m_buyTile, m_sellTile, dip, batch})
        m_openers->add(opener);
    return actions;
}

// Writes the whole page from the members and changes none of them, so it can follow any change of
// state. Loading goes before an error, and the form is shown only when neither applies; its labels
// are filled in all three cases.
void MobileFundPositionEditPage::redraw()
{
    if (m_loading)
        m_body->showLoading();
    else if (m_loadError)
        m_body->showError(*m_loadError);
    else
        m_body->showContent();
    // An empty object takes the place of a missing holding, so the lookups below need no check of
    // their own.
    const QJsonObject holding = m_holding.value_or(QJsonObject());
    const auto value = [&holding](const char *key) { return FundPositionEditRules::number(holding.value(QLatin1String(key))); };

    m_navLine->setText(QStringLiteral("最新净值 (%1)：%2")
                           .arg(navDateText(m_nav.navDate),
                                m_nav.nav ? FixedDecimals::text(*m_nav.nav, 4) : QStringLiteral("--")));
    // Without a known change the label is hidden, where the NAV itself would show "--".
    m_navChange->setVisible(m_nav.dayChange.has_value());
    if (m_nav.dayChange) {
        const double change = *m_nav.dayChange;
        // Only the plus has to be added, since a negative number brings its own minus: 1.234
        // becomes "+1.23%".
        m_navChange->setText((change > 0 ? QStringLiteral("+") : QString()) + FixedDecimals::text(change, 2)
                             + QLatin1Char('%'));
        m_navChange->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::css(signColour(change, AppTheme::neutral()))));
    }

    // Ranks count from 1. The 0 that m_rank starts with means no rank and shows as "--".
    m_rankValue->setText(m_rank >= 1 ? QStringLiteral("第%1名").arg(m_rank) : QStringLiteral("--"));
    // The ratio is taken as a percentage already and is not scaled: 12.5 shows as "12.50%". Zero
    // or less shows as "--".
    const double ratio = value("positionRatio");
    m_ratioValue->setText(ratio > 0 ? FixedDecimals::text(ratio, 2) + QLatin1Char('%') : QStringLiteral("--"));
    // Unlike the ratio, a rate may be negative, so only exactly zero is shown as "--".
    const double rate = value("floatingProfitLossRate");
    m_rateValue->setText(rate != 0 ? MD::signedPct(rate) : QStringLiteral("--"));
    m_rateValue->setStyleSheet(QStringLiteral("color: %1;").arg(
        AppTheme::css(signColour(rate, AppTheme::textColor(AppTheme::TextStyle::Body)))));

    // The size and the ink of a card disabled while an opener waits go in first; each card then fills its
    // ground, edge and ink.
    const QString cardStyle
        = QStringLiteral("QPushButton { text-align: left; padding: 0 14px; background: %3;"
                         " border: 1px solid %4; border-radius: 8px; font-size: %1px; color: %5; }"
                         " QPushButton:disabled { color: %2; }")
              .arg(AppTheme::pixelSize(AppTheme::TextStyle::BodyMedium))
              .arg(AppTheme::css(AppTheme::disabledText()));
    const QString plain = cardStyle.arg(AppTheme::css(AppTheme::surface()), AppTheme::css(AppTheme::divider()),
                                        AppTheme::css(AppTheme::textColor(AppTheme::TextStyle::Body)));
    m_modeSwitch->setText(m_amountMode ? QStringLiteral("⇄ 份额") : QStringLiteral("⇄ 金额"));
    if (m_amountMode) {
        m_firstCard->setText(QStringLiteral("持有金额：")
                             + (m_amount.text.isEmpty() ? QStringLiteral("0.00") : m_amount.text));
        m_secondCard->setText(QStringLiteral("持有收益：")
                              + (m_profit.text.isEmpty() ? QStringLiteral("--") : m_profit.text));
        // The colour follows the profit of the loaded holding, not the text on the card, so it
        // changes with a load and not with an edit that is still unsaved.
        const QColor colour = signColour(value("floatingProfitLoss"), AppTheme::textColor(AppTheme::TextStyle::Body));
        m_secondCard->setStyleSheet(cardStyle.arg(AppTheme::css(AppTheme::surface()),
                                                  AppTheme::css(AppTheme::divider()), AppTheme::css(colour)));
    } else {
        m_firstCard->setText(QStringLiteral("持有份额：")
                             + (m_shares.text.isEmpty() ? QStringLiteral("0.0") : m_shares.text));
        // The stored cost is converted by MoneyUnits before it is tested and printed, so the four
        // decimals are those of the converted price.
        const double cost = MoneyUnits::toUnits(value("averageCost"));
        m_secondCard->setText(QStringLiteral("持仓成本：")
                              + (cost > 0 ? FixedDecimals::text(cost, 4) : QStringLiteral("--")));
        m_secondCard->setStyleSheet(plain);
    }
    m_firstCard->setStyleSheet(plain);
    // The days are not read from the holding but counted from its first buy time to the present at
    // each redraw, which is why editHoldDays() changes a date and not a number. Less than one day
    // shows as "--".
    const qint64 days = FundPositionEditRules::holdDays(FundPositionEditRules::whole(holding.value(QLatin1String("firstBuyTime"))),
                                                        Clock::nowMsecs());
    m_daysCard->setText(QStringLiteral("持有天数：") + (days >= 1 ? QStringLiteral("%1天").arg(days) : QStringLiteral("--"))
                        + QStringLiteral("  ›"));
    m_daysCard->setStyleSheet(plain);
}

// Sets the three editable fields to the figures of the loaded holding, which drops anything typed
// but not saved. `text` and `loadedText` start out equal and differ only after an edit, and
// `storedHao` keeps the stored number beside its printed form.
void MobileFundPositionEditPage::refill()
{
    if (!m_holding)
        return;
    const auto field = [this](const QString &text, const char *key) {
        const double hao = FundPositionEditRules::number(m_holding->value(QLatin1String(key)));
        // llround goes to the nearest whole number, where a plain cast would cut off the fraction:
        // 29999.9999 becomes 30000, not 29999.
        return FundPositionEditRules::Field{.text = text, .loadedText = text, .storedHao = std::llround(hao)};
    };
    m_amount = field(FundPositionEditRules::amountText(*m_holding), "currentMarketValue");
    m_shares = field(FundPositionEditRules::sharesText(*m_holding), "holdQuantity");
    m_profit = field(FundPositionEditRules::profitText(*m_holding), "floatingProfitLoss");
}

void MobileFundPositionEditPage::toast(const QString &text)
{
    m_messages->showMessage(text);
}

// Reads the positions first and the NAV rows after them, and treats their failures differently.
// Without the positions there is nothing to correct, so the load ends with an error; without the
// rows only the NAV line stays empty and the form still opens.
QCoro::Task<> MobileFundPositionEditPage::load()
{
    // This part runs before the first wait, so the loading view is already up, and the last error
    // cleared, when the caller gets control back.
    m_loading = true;
    m_loadError.reset();
    redraw();
    QPointer guard(this);
    // Read strictly: a refusal is no account without the fund, and shows in the holding's place.
    QCoro::Task<ApiResult<QList<QJsonObject>>> positionsRequest
        = m_reads.getPositionsRaw(m_accountId, ApiService::Refusal::AsError);
    const ApiResult<QList<QJsonObject>> positions = co_await std::move(positionsRequest);
    // The page can be deleted while the answer is on its way. The guard is then null, and from
    // here on no member may be touched.
    if (!guard)
        co_return;
    if (!positions) {
        m_loading = false;
        m_loadError = QStringLiteral("加载失败: ") + positions.error().printed();
        redraw();
        co_return;
    }
    QCoro::Task<ApiResult<QList<QJsonObject>>> klineRequest = m_reads.getKLineData(m_fundCode, 10);
    const ApiResult<QList<QJsonObject>> rows = co_await std::move(klineRequest);
    if (!guard)
        co_return;
    // Cleared before the search, so that a fund no longer among the positions leaves the page
    // without a holding instead of with the one of an earlier load. The first position with the
    // fund's code is taken.
    m_holding.reset();
    for (const QJsonObject &position : *positions) {
        if (position.value(QLatin1String("stockCode")).toString() == m_fundCode) {
            m_holding = position;
            break;
        }
    }
    m_nav = rows ? FundNavReading::fromRows(*rows) : FundNavReading();
    // The rank needs the whole list of positions, as it places this fund among the others of the
    // account.
    m_rank = FundPositionEditRules::daysRank(*positions, m_fundCode, Clock::nowMsecs());
    // The order matters here: redraw() shows the form only once m_loading is off, and prints the
    // field texts that refill() has just set.
    m_loading = false;
    refill();
    redraw();
}

// Asks for a new value and puts it into `field` on the page only; nothing is sent before
// saveEdits(). The title and the unit are taken by value, so the coroutine owns them however long
// the dialog stays open.
QCoro::Task<> MobileFundPositionEditPage::editValue(FundPositionEditRules::Field *field, QString title,
                                                    QString unit, bool negativeAllowed)
{
    QPointer guard(this);
    QCoro::Task<std::optional<QString>> dialog = ValueEditDialog::ask(this, title, field->text, unit, negativeAllowed);
    const std::optional<QString> answer = co_await std::move(dialog);
    if (!guard || !answer)
        co_return;
    // Empty text is an answer as well and gets its own message; only a missing answer ends
    // silently. In either case, and after a malformed number, the field keeps its former text.
    if (answer->isEmpty()) {
        toast(QStringLiteral("请输入内容"));
        co_return;
    }
    if (!FundPositionEditRules::typed(*answer, negativeAllowed)) {
        toast(QStringLiteral("数值格式不正确"));
        co_return;
    }
    // `loadedText` and `storedHao` stay as loaded, so the edit can still be told from what the
    // journal holds.
    field->text = *answer;
    redraw();
}

// Sends the typed corrections in one request. FundPositionEditRules checks them before anything
// goes out, and what it objects to is shown to the user as it is.
QCoro::Task<> MobileFundPositionEditPage::saveEdits()
{
    // All three fields are handed over whichever mode is on screen, so a value typed before the
    // mode was switched reaches the rules too.
    const auto correction = FundPositionEditRules::correction(m_holding, m_amount, m_shares, m_profit);
    if (!correction) {
        toast(correction.error());
        co_return;
    }
    QPointer guard(this);
    QCoro::Task<ApiResult<Unit>> request = m_api.updateFundPosition(correction->positionId, correction->amountHao,
                                                                    correction->pnlHao, correction->qtyHao,
                                                                    correction->costHao);
    const ApiResult<Unit> saved = co_await std::move(request);
    // Comes before the guard check on purpose: the journal has changed even if the page was closed
    // meanwhile, and the notice needs nothing from the page.
    if (saved)
        MobileAccountScope::notifyDataChanged();
    if (!guard)
        co_return;
    if (!saved) {
        toast(QStringLiteral("保存失败: ") + saved.error().printed());
        co_return;
    }
    toast(QStringLiteral("已保存修改"));
    // The fields have to be filled from the journal again, or the next edit would be compared with
    // figures from before this save.
    load();
}

QCoro::Task<> MobileFundPositionEditPage::editHoldDays()
{
    // Copied before the waits below, because a load that ends while the picker is open may replace
    // m_holding. A missing holding and an id below 1 get the same refusal, as there is no record
    // to date.
    const qint64 positionId = m_holding ? FundPositionEditRules::whole(m_holding->value(QLatin1String("id"))) : 0;
    if (positionId < 1) {
        toast(QStringLiteral("暂无持仓记录，请先同步加仓"));
        co_return;
    }
    const qint64 firstBuy = FundPositionEditRules::whole(m_holding->value(QLatin1String("firstBuyTime")));
    // A holding without a first buy time opens the calendar on today. That day is then a real
    // choice, so confirming it is saved, unlike confirming a day the holding already has.
    const QDate shown = firstBuy >= 1 ? JournalTime::dayOf(firstBuy) : Clock::today();
    QPointer guard(this);
    QCoro::Task<std::optional<QDate>> dialog = DatePickerDialog::pick(
        this, {.first = TradeDayRange::first(), .last = Clock::today(), .shown = shown,
               .objectName = QStringLiteral("firstBuyDatePicker")});
    const std::optional<QDate> day = co_await std::move(dialog);
    // The day it held, confirmed again, keeps its time of day: a look changes no hold days.
    if (!guard || !day || (firstBuy >= 1 && *day == shown))
        co_return;
    // The picker gives only a day, so the time stored is the start of that day as JournalTime
    // reckons it.
    const qint64 midnight = JournalTime::startOfDay(*day);
    QCoro::Task<ApiResult<Unit>> request = m_api.updatePositionFirstBuyTime(positionId, midnight);
    const ApiResult<Unit> saved = co_await std::move(request);
    if (saved)
        MobileAccountScope::notifyDataChanged();
    if (!guard)
        co_return;
    if (!saved) {
        toast(QStringLiteral("修改失败: ") + saved.error().printed());
        co_return;
    }
    toast(QStringLiteral("持有天数已更新"));
    load();
}

std::optional<StockPosition> MobileFundPositionEditPage::toStockPosition() const
{
    if (!m_holding)
        return std::nullopt;
    return FundPositionEditRules::toStockPosition(*m_holding, m_accountId);
}

// Hands out a copy of the account, which stays valid when the bloc moves on to another state and
// its list goes. An account missing from the list gives the same empty result as a missing list.
std::optional<Account> MobileFundPositionEditPage::readAccount() const
{
    if (!m_accountBloc)
        return std::nullopt;
    // get_if gives null for any state but the loaded list, so loading and failure both count as no
    // list yet.
    const auto *list = std::get_if<AccountListSuccess>(&m_accountBloc->state());
    if (!list)
        return std::nullopt;
    for (const Account &account : list->accounts) {
        if (account.id == m_accountId)
            return account;
    }
    return std::nullopt;
}

// Without the account the dialog would record its default fees, not the account's own (its rate, no
// fee for class C, its redemption tiers): a click while the account list is on its way waits for it, and
// one after the list failed asks for it again.
QCoro::Task<std::optional<Account>> MobileFundPositionEditPage::accountForTrade()
{
    if (std::optional<Account> known = readAccount())
        co_return known;
    if (!m_accountBloc)
        co_return std::nullopt;
    if (!std::holds_alternative<AccountLoading>(m_accountBloc->state()))
        m_accountBloc->add(AccountGetListEvent{.status = 1, .keyword = std::nullopt});
    QPointer guard(this);
    // Whether a new state or the time limit ended the wait is not looked at: the list is read
    // again below, and what it holds then decides.
    co_await TimeLimit::await(nextAccountState(m_accountBloc), kAccountListWait);
    if (!guard)
        co_return std::nullopt;
    co_return readAccount();
}

// One trade dialog at a time: while the account is waited for, the clicked tile turns its ring and the
// page's other openers are disabled, so that more clicks cannot stack dialogs that each record a trade.
QCoro::Task<> MobileFundPositionEditPage::openTrade(int tradeType)
{
    // Without an opening the click is dropped. The one obtained stays in the coroutine's frame
    // until its end, so it spans the account wait as well as the dialog.
    std::optional<OpenerGroup::Opening> opening = m_openers->start(tradeType == 1 ? m_buyTile : m_sellTile);
    if (!opening)
        co_return;
    QPointer guard(this);
    std::optional<Account> account;
    {
        // Lives only inside these braces, so the waiting look ends once the account has been read
        // and before the dialog opens.
        const OpenerGroup::Waiting waiting = m_openers->waiting();
        QCoro::Task<std::optional<Account>> reading = accountForTrade();
        account = co_await std::move(reading);
    }
    // A page or dialog opened over this one meanwhile, or this page put away, took the trade's place.
    if (!guard || m_openers->hasLeft())
        co_return;
    if (!account) {
        toast(QStringLiteral("账户费率设置加载失败，请重试"));
        co_return;
    }
    FundTradeOptions options{.account = std::move(account),
                             .initialFundCode = m_fundCode,
                             .initialFundName = m_fundName,
                             .positions = {}};
    // Without a holding the list stays empty and the dialog opens all the same, so a first buy can
    // be recorded from here.
    if (const std::optional<StockPosition> position = toStockPosition())
        options.positions.append(*position);
    QCoro::Task<std::optional<bool>> dialog = showFundTrade(this, m_accountId, m_accountName, m_api,
                                                            tradeType, options);
    const std::optional<bool> recorded = co_await std::move(dialog);
    // Comparing with true covers both a missing answer and an answer of false. Testing the
    // optional alone would take false for a recorded trade.
    if (!guard || recorded != true)
        co_return;
    MobileAccountScope::notifyDataChanged();
    load();
}

// Uses nothing of the page after the dialog has closed and loads nothing again, so it needs no
// guard.
QCoro::Task<> MobileFundPositionEditPage::openDip()
{
    QCoro::Task<> dialog = FundDipListDialog::open(this, m_accountId, m_api);
    co_await std::move(dialog);
}

// The dialog's answer is not looked at: the page loads again after each closing, as long as it
// still exists.
QCoro::Task<> MobileFundPositionEditPage::openBatch()
{
    QPointer guard(this);
    QCoro::Task<bool> dialog
        = FundPositionSnapshotDialog::open(this, m_api, m_accountId, m_accountName, false);
    co_await std::move(dialog);
    if (guard)
        load();
}
