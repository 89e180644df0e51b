/*
 * Shows a short list of a fund's trades under a title, two tabs and a row of filter chips. The
 * trades, the tab and the filter are the whole state: each setter stores its value and calls
 * refresh, which brings the buttons, the rows and the visible page in line with them. The rows are
 * thrown away and built again each time, so no pointer to one should be kept. The constructor
 * calls refresh as well, once the widgets it works on exist.
 */
#include "presentation/mobile/fund_detail/fund_trade_panel.h"

#include "shared/theme/app_theme.h"
#include "core/utils/money_units.h"
#include "domain/entities/trade_type.h"
#include "presentation/mobile/fund_detail/fund_detail_series.h"
#include "features/fund/presentation/trade_list/fund_trade_list_body.h"
#include "core/formatting/fixed_decimals.h"
#include "shared/widgets/text_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>


namespace {

constexpr int kMostRows = 10;

// The position of a name is the value kept in m_tab, and refresh compares it with 1 for "进行中", so
// a new order here needs a change there.
const QStringList kTabs{QStringLiteral("全部交易"), QStringLiteral("进行中")};
// The position of a name is the filter number passed to FundTradeListBody::ofKind, so the order
// has to agree with the kinds that method knows.
const QStringList kFilters{QStringLiteral("全部"), QStringLiteral("加仓"), QStringLiteral("减仓"),
                           QStringLiteral("定投"), QStringLiteral("转换")};

} // namespace

FundTradePanel::FundTradePanel(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("fundTradePanel"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#fundTradePanel { background: %1; border-radius: 10px; }")
                      .arg(AppTheme::css(AppTheme::surface())));
    m_body = new QStackedWidget;
    m_empty = TextLabel::coloured(QString(), AppTheme::TextStyle::Body, AppTheme::secondaryText());
    m_empty->setObjectName(QStringLiteral("tradePanelEmpty"));
    m_empty->setAlignment(Qt::AlignCenter);
    // The rows take their whole height and scroll with the page: at the window's first size a list of its
    // own would keep them in a strip of two.
    auto *list = new QWidget;
    m_rows = new QVBoxLayout(list);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(0);
    // The empty text is page 0 and the list page 1; refresh shows the list by that number.
    m_body->addWidget(m_empty);
    m_body->addWidget(list);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->setSpacing(6);
    layout->addWidget(buildTitle());
    layout->addWidget(buildTabs());
    layout->addWidget(buildChips());
    layout->addWidget(m_body, 1);
    // Has to come last, because it uses the tabs, chips, body and rows made above. With no trades
    // yet, the panel starts on its empty text.
    refresh();
}

QWidget *FundTradePanel::buildTitle()
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(TextLabel::create(QStringLiteral("交易记录"), AppTheme::TextStyle::BodyStrong));
    layout->addStretch(1);
    auto *all = TextLabel::rich(QStringLiteral("<a href=\"#\">全部 &gt;</a>"));
    all->setObjectName(QStringLiteral("tradePanelAll"));
    connect(all, &QLabel::linkActivated, this, &FundTradePanel::allRequested);
    layout->addWidget(all);
    return row;
}

QWidget *FundTradePanel::buildTabs()
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(20);
    for (int tab = 0; tab < kTabs.size(); ++tab) {
        auto *button = new QPushButton(kTabs.at(tab));
        button->setObjectName(QStringLiteral("tradePanelTab%1").arg(tab));
        button->setFlat(true);
        button->setCursor(Qt::PointingHandCursor);
        connect(button, &QPushButton::clicked, this, [this, tab] { selectTab(tab); });
        layout->addWidget(button);
        // refresh reads this number back to tell which button belongs to m_tab.
        button->setProperty("tabIndex", tab);
        m_tabs.append(button);
    }
    layout->addStretch(1);
    return row;
}

QWidget *FundTradePanel::buildChips()
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    for (int filter = 0; filter < kFilters.size(); ++filter) {
        auto *chip = new QPushButton(kFilters.at(filter));
        chip->setObjectName(QStringLiteral("tradePanelChip%1").arg(filter));
        // A click toggles the chip by itself, even the chosen one; refresh then sets each chip
        // from m_filter, so exactly the chosen one ends up checked.
        chip->setCheckable(true);
        chip->setCursor(Qt::PointingHandCursor);
        chip->setStyleSheet(
            QStringLiteral("QPushButton { border: none; border-radius: 10px; padding: 2px 10px; color: %1;"
                           " background: %2; } QPushButton:checked { color: %3; background: %4; font-weight: 700; }")
                .arg(AppTheme::css(AppTheme::secondaryText()), AppTheme::css(AppTheme::subtleBackground()),
                     AppTheme::css(AppTheme::compactAccent()), AppTheme::css(AppTheme::compactAccentBackground())));
        connect(chip, &QPushButton::clicked, this, [this, filter] { selectFilter(filter); });
        layout->addWidget(chip);
        m_chips.append(chip);
    }
    layout->addStretch(1);
    return row;
}

// The tab and the filter stay as the user left them when new trades arrive.
void FundTradePanel::setTrades(QList<QJsonObject> trades)
{
    m_trades = std::move(trades);
    refresh();
}

// The filter is left alone, so coming back to "全部交易" shows the kind that was chosen before.
void FundTradePanel::selectTab(int tab)
{
    m_tab = tab;
    refresh();
}

void FundTradePanel::selectFilter(int filter)
{
    m_filter = filter;
    refresh();
}

// A type without a case of its own still gets a neutral word, so its row is never left without a
// label.
QString FundTradePanel::typeLabel(qint64 tradeType)
{
    switch (tradeType) {
    case TradeType::Buy:
        return QStringLiteral("申购");
    case TradeType::Sell:
        return QStringLiteral("赎回");
    case TradeType::CashDividend:
        return QStringLiteral("现金分红");
    case TradeType::DividendReinvestment:
        return QStringLiteral("红利再投");
    default:
        return QStringLiteral("交易");
    }
}

// A cash dividend is paid in money, so its amount is shown; for the other types, unknown ones
// included, it is the quantity in shares. Both stored numbers go through MoneyUnits::toUnits
// before they are cut to two decimals.
QString FundTradePanel::figure(const QJsonObject &trade)
{
    if (FundDetailSeries::intOf(trade, "tradeType") == TradeType::CashDividend)
        return FixedDecimals::text(MoneyUnits::toUnits(FundDetailSeries::doubleOf(trade, "tradeAmount")), 2)
               + QStringLiteral("元");
    return FixedDecimals::text(MoneyUnits::toUnits(FundDetailSeries::doubleOf(trade, "tradeQuantity")), 2)
           + QStringLiteral("份");
}

// Reads from the widgets and not from m_trades, so it returns what the panel shows after tab,
// filter and limit: the rows' texts from top to bottom, or the empty text as the single element.
QStringList FundTradePanel::shownTexts() const
{
    if (m_body->currentWidget() == m_empty)
        return {m_empty->text()};
    QStringList texts;
    for (int i = 0; i < m_rows->count(); ++i) {
        if (const QWidget *row = m_rows->itemAt(i)->widget())
            texts.append(row->property("rowText").toString());
    }
    return texts;
}

// Safe to repeat with nothing changed, since it derives all it shows from m_trades, m_tab and
// m_filter.
void FundTradePanel::refresh()
{
    for (QPushButton *button : m_tabs) {
        const bool selected = button->property("tabIndex").toInt() == m_tab;
        // The tab that is not selected keeps a transparent border of the same 2px, so its text
        // does not shift when the selection moves.
        button->setStyleSheet(QStringLiteral("QPushButton { border: none; border-bottom: 2px solid %1; padding: 2px 0;"
                                             " color: %2; font-weight: %3; }")
                                  .arg(AppTheme::css(selected ? AppTheme::compactAccent() : Qt::transparent),
                                       AppTheme::css(selected ? AppTheme::textColor(AppTheme::TextStyle::Body)
                                                              : AppTheme::secondaryText()),
                                       selected ? QStringLiteral("700") : QStringLiteral("400")));
    }
    for (int filter = 0; filter < m_chips.size(); ++filter)
        m_chips.at(filter)->setChecked(filter == m_filter);
    // The old rows go before either early return below, so none of them outlives a change to an
    // empty view. takeAt gives up the item, and its widget has to be deleted separately.
    while (QLayoutItem *item = m_rows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (m_tab == 1) {
        m_empty->setText(QStringLiteral("暂无进行中的交易"));
        m_body->setCurrentWidget(m_empty);
        return;
    }
    // The newest ten of the chosen kind, chosen as the whole list chooses them.
    const QList<QJsonObject> shown = FundTradeListBody::ofKind(m_trades, m_filter).mid(0, kMostRows);
    // A filter that matches nothing ends here too, not only a fund without trades.
    if (shown.isEmpty()) {
        m_empty->setText(QStringLiteral("暂无交易记录"));
        m_body->setCurrentWidget(m_empty);
        return;
    }
    for (const QJsonObject &trade : shown)
        m_rows->addWidget(tradeRow(trade));
    m_body->setCurrentIndex(1);
}

// Builds a row without a parent; the layout it is added to in refresh gives it one, and refresh
// deletes it on the next round.
QWidget *FundTradePanel::tradeRow(const QJsonObject &trade) const
{
    const QString type = typeLabel(FundDetailSeries::intOf(trade, "tradeType"));
    const QString day = FundDetailSeries::dayText(FundDetailSeries::intOf(trade, "tradeDate"));
    const QString amount = figure(trade);
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("tradePanelRow"));
    // shownTexts returns this property, so it has to be made of the same three strings as the
    // labels below, as in type "申购", then the day, then "1000.00份".
    row->setProperty("rowText", QStringList{type, day, amount}.join(QLatin1Char(' ')));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 4, 0, 4);
    // From here on the local name hides the method typeLabel, so the method has to be called
    // before this line.
    QLabel *typeLabel = TextLabel::create(type, AppTheme::TextStyle::BodyStrong);
    // One width for all types lines the days up in a column, and the stretch on the day pushes the
    // figure to the right edge.
    typeLabel->setFixedWidth(64);
    layout->addWidget(typeLabel);
    layout->addWidget(TextLabel::coloured(day, AppTheme::TextStyle::Caption, AppTheme::secondaryText()), 1);
    layout->addWidget(TextLabel::create(amount, AppTheme::TextStyle::Body));
    return row;
}
