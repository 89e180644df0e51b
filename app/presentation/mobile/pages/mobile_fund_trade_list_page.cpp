/*
 * Builds the trade history page of one fund in one account: app bar, fund line, tabs, kind chips,
 * card list and add button. FundTradeListBody does the loading and filtering; this page passes it
 * the chosen tab and kind, and gives it cardData as the callback that turns a JSON record into the
 * texts of a card. The body has to exist before the chips are built, because they connect straight
 * to it. Adding a trade opens the import page, and a successful import is announced to the rest of
 * the application and followed by a reload.
 */
#include "presentation/mobile/pages/mobile_fund_trade_list_page.h"

#include "core/formatting/fixed_decimals.h"
#include "core/formatting/tolerant_values.h"
#include "shared/theme/app_theme.h"
#include "shared/bloc/bloc_registry.h"
#include "shared/bloc/root_link.h"
#include "core/utils/json_values.h"
#include "core/utils/money_units.h"
#include "domain/entities/trade_type.h"
#include "features/account/bloc/account_bloc.h"
#include "core/services/mobile_account_scope.h"
#include "presentation/mobile/pages/fund_trade_card_delegate.h"
#include "presentation/mobile/pages/mobile_fund_trade_import_page.h"
#include "core/utils/peer_text.h"
#include "features/fund/presentation/trade_list/fund_trade_list_body.h"
#include "shared/widgets/elided_button.h"
#include "shared/widgets/page_app_bar.h"
#include "shared/widgets/push_page_or_dialog.h"
#include "shared/widgets/painted_list_view.h"
#include "shared/widgets/tool_tip_text.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// A JSON number (its whole part) or a text holding a whole number; 0 otherwise.
qint64 wholeOf(const QJsonValue &value)
{
    if (value.isDouble())
        return JsonValues::whole(value).value_or(0);
    // A value that is neither number nor text reads as an empty string here and so gives 0. So
    // does text with a fraction: "12" gives 12, "12.5" gives 0.
    return value.toString().trimmed().toLongLong();
}

// A JSON number or a text holding a number; 0 otherwise.
double numberOf(const QJsonValue &value)
{
    if (value.isDouble())
        return std::isfinite(value.toDouble()) ? value.toDouble() : 0;
    bool ok = false;
    const double number = value.toString().trimmed().toDouble(&ok);
    // Text such as "inf" or "nan" parses successfully, so the finiteness test is needed besides ok
    // to keep such figures off the cards.
    return ok && std::isfinite(number) ? number : 0;
}

// Amounts and quantities both pass through here, so a record's raw figure is converted by
// MoneyUnits::toUnits exactly once before it is cut to two decimals.
QString thousandthsText(double value)
{
    return FixedDecimals::text(MoneyUnits::toUnits(value), 2);
}

// The button comes back without a parent; the layout it is added to gives it one. It is checkable,
// but that one choice replaces another comes from the QButtonGroup the caller puts it in.
QPushButton *choiceButton(const QString &text, const QString &objectName, const QString &styleSheet)
{
    auto *button = new QPushButton(text);
    button->setObjectName(objectName);
    button->setCheckable(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(styleSheet);
    return button;
}

} // namespace

MobileFundTradeListPage::MobileFundTradeListPage(qint64 accountId, const QString &accountName,
                                                 const QString &fundCode, const QString &fundName,
                                                 QWidget *parent, AccountBloc *accountBloc)
    : QWidget(parent), m_accountId(accountId), m_fundCode(fundCode), m_fundName(fundName)
{
    setObjectName(QStringLiteral("mobileFundTradeListPage"));
    const QString account = accountName.isEmpty() ? QStringLiteral("默认") : accountName;
    auto *bar = new PageAppBar(account + QStringLiteral("-交易记录"), PageAppBar::TitlePlacement::Centre);
    bar->setLeading(PageAppBar::Leading::None);
    bar->addCloseButton();

    // The cards are painted by a list view (FundTradeCardDelegate), the ones in view only: a fund may have
    // thousands of trades.
    auto *list = new PaintedListView;
    list->setObjectName(QStringLiteral("tradeCards"));
    list->setItemDelegate(new FundTradeCardDelegate(list));
    // Made before the layout is filled, because buildChips connects its group to m_body. The
    // callback runs cardData on this page whenever the body needs a card's text, so it also falls
    // back on the page's own fund name.
    m_body = new FundTradeListBody(
        {accountId, fundCode}, list,
        [this](const QJsonObject &record, int role) { return cardData(record, role); },
        {QStringLiteral("暂无交易记录"), QStringLiteral("加载交易记录失败: ")});

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(buildFundLine());
    layout->addWidget(buildTabs());
    layout->addWidget(buildChips());
    layout->addWidget(m_body, 1);
    layout->addWidget(buildAddButton());

    // A bloc handed in is used at once and sets m_accountsAsked, so the handler below does not go
    // looking for another one when the page is shown.
    if (accountBloc)
        ensureAccounts(*accountBloc);
    // The returned task is dropped on purpose: a QCoro task starts running when it is called and
    // goes on without an owner.
    load();
    RootLink::onShow(this, [this](BlocRegistry &blocs) {
        if (!m_accountsAsked)
            ensureAccounts(blocs.get<AccountBloc>());
    });
}

// The fund dialogs opened from the compact pages want the account's settings at hand.
void MobileFundTradeListPage::ensureAccounts(AccountBloc &bloc)
{
    // Set before anything is asked, so that showing the page again does not send a second request.
    m_accountsAsked = true;
    m_accountBloc = &bloc;
    // A bloc that already holds a loaded account list is left alone; in any other state the list
    // is requested.
    if (!std::holds_alternative<AccountListSuccess>(bloc.state()))
        bloc.add(AccountGetListEvent{.status = 1, .keyword = std::nullopt});
}

QWidget *MobileFundTradeListPage::buildFundLine()
{
    // A long name ends in "…" at the page's edge, whole in the tooltip.
    auto *line = new ElidedButton(m_fundName + QStringLiteral(" ▾"));
    // The name comes from outside, so the tooltip takes it as plain text and bounded in length,
    // rather than letting it be read as rich text.
    line->setToolTip(ToolTipText::plain(PeerText::bounded(m_fundName, ToolTipText::maxLength)));
    line->setObjectName(QStringLiteral("fundLine"));
    line->setFlat(true);
    line->setStyleSheet(QStringLiteral("QPushButton { font-weight: 700; font-size: %1px; text-align: left;"
                                       " padding: 8px 16px; border: none; }")
                            .arg(AppTheme::pixelSize(AppTheme::TextStyle::BodyMedium)));
    return line;
}

QWidget *MobileFundTradeListPage::buildTabs()
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(12, 0, 12, 0);
    layout->setSpacing(0);
    m_tabs = new QButtonGroup(this);
    // The three-argument call fills %1 to %3 in one go; the later call then fills %4, the lowest
    // marker left. The size therefore has to keep the highest number.
    const QString style
        = QStringLiteral("QPushButton { border: none; border-bottom: 3px solid transparent; padding: 8px;"
                         " color: %1; font-size: %4px; }"
                         " QPushButton:checked { color: %2; font-weight: 700; border-bottom-color: %3; }")
              .arg(AppTheme::css(AppTheme::secondaryText()),
                   AppTheme::css(AppTheme::textColor(AppTheme::TextStyle::Body)),
                   AppTheme::css(AppTheme::compactAccent()))
              .arg(AppTheme::pixelSize(AppTheme::TextStyle::Body));
    const QStringList labels{QStringLiteral("全部交易"), QStringLiteral("进行中")};
    for (int index = 0; index < labels.size(); ++index) {
        QPushButton *tab = choiceButton(labels.at(index), QStringLiteral("topTab"), style);
        // The index is the button's id in the group, and the same number reaches selectTab, so the
        // order of the labels decides what each tab means.
        m_tabs->addButton(tab, index);
        layout->addWidget(tab, 1);
    }
    // Checking a button in code does not emit idClicked, so selectTab is not run here, while
    // m_chipRow is still null.
    m_tabs->button(0)->setChecked(true);
    connect(m_tabs, &QButtonGroup::idClicked, this, &MobileFundTradeListPage::selectTab);
    return row;
}

QWidget *MobileFundTradeListPage::buildChips()
{
    m_chipRow = new QWidget;
    auto *layout = new QHBoxLayout(m_chipRow);
    layout->setContentsMargins(12, 8, 12, 4);
    m_chips = new QButtonGroup(this);
    const QString style = QStringLiteral("QPushButton { border: none; border-radius: 12px; padding: 4px 12px;"
                                         " color: %1; background: %2; }"
                                         " QPushButton:checked { color: %3; background: %4; font-weight: 700; }")
                              .arg(AppTheme::css(AppTheme::secondaryText()),
                                   AppTheme::css(AppTheme::subtleBackground()),
                                   AppTheme::css(AppTheme::compactAccent()),
                                   AppTheme::css(AppTheme::compactAccentBackground()));
    const QStringList labels{QStringLiteral("全部"), QStringLiteral("加仓"), QStringLiteral("减仓"),
                             QStringLiteral("定投"), QStringLiteral("转换")};
    for (int index = 0; index < labels.size(); ++index) {
        QPushButton *chip = choiceButton(labels.at(index), QStringLiteral("kindChip"), style);
        m_chips->addButton(chip, index);
        // A stretch before each chip and one after the last share out the free width evenly: five
        // chips stand between six equal gaps.
        layout->addStretch(1);
        layout->addWidget(chip);
    }
    layout->addStretch(1);
    m_chips->button(0)->setChecked(true);
    // The chip's index goes unchanged to the body as the kind. Reordering the labels would change
    // which trades a chip selects.
    connect(m_chips, &QButtonGroup::idClicked, m_body, &FundTradeListBody::selectKind);
    return m_chipRow;
}

QWidget *MobileFundTradeListPage::buildAddButton()
{
    auto *add = new QPushButton(QStringLiteral("＋ 添加交易记录"));
    add->setObjectName(QStringLiteral("addTradeButton"));
    add->setFixedHeight(48);
    add->setCursor(Qt::PointingHandCursor);
    add->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: %2; border: none; font-size: %3px; }")
            .arg(AppTheme::css(AppTheme::compactAccent()), AppTheme::css(AppTheme::onAccent()))
            .arg(AppTheme::pixelSize(AppTheme::TextStyle::BodyMedium)));
    connect(add, &QPushButton::clicked, this, [this] { openAdd(); });
    return add;
}

// The kind chips belong to the first tab and are hidden on the other. Hiding the row leaves its
// checked chip as it was, so the same chip is marked when the user comes back.
void MobileFundTradeListPage::selectTab(int tab)
{
    m_chipRow->setVisible(tab == 0);
    m_body->selectTab(tab);
}

// Works out one text per role straight from the record and stores nothing. Fields may arrive as
// numbers or as text, which is why they are read through wholeOf and numberOf, where an unreadable
// field counts as 0.
QVariant MobileFundTradeListPage::cardData(const QJsonObject &record, int role) const
{
    const qint64 type = wholeOf(record.value(QLatin1String("tradeType")));
    const bool dividend = type == TradeType::CashDividend;
    const double amount = numberOf(record.value(QLatin1String("tradeAmount")));
    switch (role) {
    case FundTradeCardDelegate::KindRole:
        return TradeType::holdingChangeLabel(type);
    case FundTradeCardDelegate::NameRole: {
        const QJsonValue stockName = record.value(QLatin1String("stockName"));
        // The page's fund name stands in when the key is absent altogether; a key that is present
        // is shown as it is, even when its text is empty.
        return PeerText::bounded(stockName.isUndefined() ? m_fundName : stockName.toString());
    }
    case FundTradeCardDelegate::FigureRole: {
        const double quantity = numberOf(record.value(QLatin1String("tradeQuantity")));
        // A cash dividend is about money and not shares, so its main figure is the amount. The
        // detail line then leaves the amount out, which would otherwise appear twice.
        if (dividend)
            return thousandthsText(amount) + QStringLiteral("元");
        return thousandthsText(quantity) + QStringLiteral("份");
    }
    case FundTradeCardDelegate::DetailRole: {
        // A flag equal to 1 gives the label for before 3 p.m.; a missing or unreadable one reads
        // as 0 and gives the label for after it.
        QString detail = TolerantValues::formatDayKey(wholeOf(record.value(QLatin1String("tradeDate"))))
                         + QLatin1Char(' ')
                         + (wholeOf(record.value(QLatin1String("before3pm"))) == 1 ? QStringLiteral("下午3点前")
                                                                                   : QStringLiteral("下午3点后"));
        if (!dividend)
            detail += QStringLiteral("   金额 ") + thousandthsText(amount) + QStringLiteral(" 元");
        return detail;
    }
    // The cards are painted, so there are no labels for a screen reader to find. The four visible
    // texts are joined here instead, by asking this same method for each role, and so stay in step
    // with what is drawn.
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return QStringList{cardData(record, FundTradeCardDelegate::KindRole).toString(),
                           cardData(record, FundTradeCardDelegate::NameRole).toString(),
                           cardData(record, FundTradeCardDelegate::FigureRole).toString(),
                           cardData(record, FundTradeCardDelegate::DetailRole).toString()}
            .join(QLatin1Char(' '));
    default:
        return {};
    }
}

QCoro::Task<> MobileFundTradeListPage::load()
{
    return m_body->load();
}

QCoro::Task<> MobileFundTradeListPage::openAdd()
{
    // The page may be destroyed while the import is open. The pointer is tested after the wait,
    // before any member is touched.
    QPointer guard(this);
    const bool imported = co_await openFundTradeImport();
    if (!guard || !imported)
        co_return;
    // Other views are told first, then this page reads its own list again; a cancelled import does
    // neither.
    MobileAccountScope::notifyDataChanged();
    load();
}

QCoro::Task<bool> MobileFundTradeListPage::openFundTradeImport()
{
    QCoro::Task<QVariant> opening
        = pushPageOrDialog(this, new MobileFundTradeImportPage(m_accountId, m_fundCode, m_fundName));
    const QVariant imported = co_await std::move(opening);
    // A page closed without a result yields an invalid QVariant, which converts to false, so no
    // import is reported.
    co_return imported.toBool();
}
