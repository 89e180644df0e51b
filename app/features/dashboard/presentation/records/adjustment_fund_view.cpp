/*
 * Shows a fund account's trades as a painted list under two tabs and a row of filter chips. The
 * view keeps no records itself: m_body loads, holds and filters them, and the view passes it the
 * chosen tab and chip by number. For the list, rowData turns each JSON record into the texts and
 * the colour that AdjustmentFundRowDelegate asks for by role. The constructor builds the tabs,
 * chips and body first, then sets the first selection, and only then loads.
 */
#include "features/dashboard/presentation/records/adjustment_fund_view.h"

#include "shared/theme/app_theme.h"
#include "core/utils/money_units.h"
#include "features/dashboard/presentation/records/adjustment_fund_row_delegate.h"
#include "domain/entities/trade_type.h"
#include "core/formatting/fixed_decimals.h"
#include "core/utils/peer_text.h"
#include "core/formatting/tolerant_values.h"
#include "features/fund/presentation/trade_list/fund_trade_list_body.h"
#include "shared/widgets/painted_list_view.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A label's place in these lists is the number handed to m_body's selectTab or selectKind, so
// reordering them changes which filter a label stands for.
const QStringList kTabs{QStringLiteral("全部交易"), QStringLiteral("进行中")};
const QStringList kChips{QStringLiteral("全部"), QStringLiteral("加仓"), QStringLiteral("减仓"),
                         QStringLiteral("定投"), QStringLiteral("转换")};

qint64 intOf(const QJsonObject &record, const char *key)
{
    // A missing key gives an undefined value and so an invalid QVariant, which is left to
    // TolerantValues to turn into a number.
    return TolerantValues::toInt(record.value(QLatin1String(key)).toVariant());
}

double doubleOf(const QJsonObject &record, const char *key)
{
    return TolerantValues::toDouble(record.value(QLatin1String(key)).toVariant());
}

QColor typeColour(qint64 tradeType)
{
    // Only a buy and a sell have colours of their own; every other type falls through to the
    // secondary text colour.
    if (tradeType == TradeType::Buy)
        return AppTheme::rise();
    if (tradeType == TradeType::Sell)
        return AppTheme::accent();
    return AppTheme::secondaryText();
}

constexpr int kTabBarWidth = 24;
constexpr int kTabBarHeight = 3;

// One of the two tabs: bold over a short accent bar when selected; a click selects it.
class TabLabel : public QLabel
{
public:
    TabLabel(const QString &text, std::function<void()> onClick) : QLabel(text), m_onClick(std::move(onClick))
    {
        setCursor(Qt::PointingHandCursor);
        setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        // Keeps 3 + 5 = 8 pixels free at the bottom, so the text stays 5 pixels clear of the bar.
        setContentsMargins(0, 0, 0, kTabBarHeight + 5);
    }

    void setSelected(bool selected)
    {
        // Starts from the theme's font each time, so that only the weight differs between the two
        // states.
        QFont shown = AppTheme::font(AppTheme::TextStyle::BodyLarge);
        shown.setBold(selected);
        setFont(shown);
        m_selected = selected;
        // The bar depends on m_selected, which QLabel knows nothing of, so the repaint is asked
        // for here.
        update();
    }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton)
            m_onClick();
    }

    void paintEvent(QPaintEvent *event) override
    {
        // QLabel draws the text first; the bar is then added on top.
        QLabel::paintEvent(event);
        if (!m_selected)
            return;
        QPainter painter(this);
        // Centred at the bottom edge: in a label 64 wide the bar starts at (64 - 24) / 2 = 20.
        painter.fillRect(QRect((width() - kTabBarWidth) / 2, height() - kTabBarHeight, kTabBarWidth, kTabBarHeight),
                         AppTheme::accent());
    }

private:
    std::function<void()> m_onClick;
    bool m_selected = false;
};

} // namespace

AdjustmentFundView::AdjustmentFundView(qint64 accountId, QWidget *parent)
    : QWidget(parent), m_chipGroup(new QButtonGroup(this))
{
    setObjectName(QStringLiteral("AdjustmentFundView"));
    // A list view paints the rows (AdjustmentFundRowDelegate), the ones in view only: an account may hold
    // thousands of trades.
    auto *list = new PaintedListView;
    list->setObjectName(QStringLiteral("fundRows"));
    list->setItemDelegate(new AdjustmentFundRowDelegate(list));
    // Has to exist before the first selectTab and selectChip below, which both pass their choice
    // on to it. rowData is handed over as a function that needs no view, so it must stay static.
    m_body = new FundTradeListBody({accountId, std::nullopt}, list, &AdjustmentFundView::rowData,
                                   {QStringLiteral("暂无调仓记录"), QStringLiteral("加载失败: ")});

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 16);
    layout->setSpacing(10);
    layout->addWidget(buildTabs());
    layout->addWidget(buildChips());
    layout->addWidget(m_body, 1);
    // Both selections come before the load, so that the filters are set by the time records
    // arrive. They also need buildTabs and buildChips to have run: one walks m_tabs, the other
    // looks its button up in m_chipGroup.
    selectTab(0);
    selectChip(0);
    m_body->load();
}

QWidget *AdjustmentFundView::buildTabs()
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(24);
    for (int tab = 0; tab < kTabs.size(); ++tab) {
        // The number is captured by value, so each label keeps selecting its own tab after the
        // loop has moved on.
        auto *label = new TabLabel(kTabs.at(tab), [this, tab] { selectTab(tab); });
        label->setObjectName(QStringLiteral("fundTab%1").arg(tab));
        layout->addWidget(label);
        m_tabs.append(label);
    }
    layout->addStretch(1);
    return row;
}

QWidget *AdjustmentFundView::buildChips()
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    for (int chip = 0; chip < kChips.size(); ++chip) {
        auto *button = new QPushButton(kChips.at(chip));
        button->setObjectName(QStringLiteral("fundChip%1").arg(chip));
        button->setCheckable(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid %1; border-radius: 14px; padding: 4px 14px;"
                                             " background: %2; }"
                                             " QPushButton:checked { background: %3; border-color: %4; color: %4; }")
                                  .arg(AppTheme::divider().name(), AppTheme::surface().name(),
                                       AppTheme::hoverBackground().name(), AppTheme::accent().name()));
        // The chip's place becomes its id in the group, which idClicked reports and selectChip
        // uses to find the button again. The group is exclusive by default, so checking one chip
        // unchecks the last.
        m_chipGroup->addButton(button, chip);
        layout->addWidget(button);
    }
    layout->addStretch(1);
    // idClicked comes from clicks only, so the setChecked call in selectChip does not lead back
    // into selectChip.
    connect(m_chipGroup, &QButtonGroup::idClicked, this, &AdjustmentFundView::selectChip);
    return row;
}

void AdjustmentFundView::reload()
{
    m_body->load();
}

bool AdjustmentFundView::isLoading() const
{
    return m_body->isLoading();
}

const QList<QJsonObject> &AdjustmentFundView::records() const
{
    return m_body->records();
}

QList<QJsonObject> AdjustmentFundView::filtered() const
{
    return m_body->shown();
}

QString AdjustmentFundView::figure(const QJsonObject &record)
{
    // A cash dividend is told by its amount in 元, every other type by its quantity in 份, both with
    // two decimals.
    if (intOf(record, "tradeType") == TradeType::CashDividend)
        return FixedDecimals::text(MoneyUnits::toUnits(doubleOf(record, "tradeAmount")), 2)
               + QStringLiteral("元");
    return FixedDecimals::text(MoneyUnits::toUnits(doubleOf(record, "tradeQuantity")), 2)
           + QStringLiteral("份");
}

void AdjustmentFundView::selectTab(int tab)
{
    // Every label is set, not just the new one, so that the tab selected before loses its bar. The
    // cast holds because buildTabs appends nothing but TabLabel objects to m_tabs.
    for (int index = 0; index < m_tabs.size(); ++index)
        static_cast<TabLabel *>(m_tabs.at(index))->setSelected(index == tab);
    m_body->selectTab(tab);
}

void AdjustmentFundView::selectChip(int chip)
{
    // Needed for the first selection, which no click has checked; after a click the button is
    // checked already. The chip must be a valid id, as button() returns null for an unknown one.
    m_chipGroup->button(chip)->setChecked(true);
    m_body->selectKind(chip);
}

QVariant AdjustmentFundView::rowData(const QJsonObject &record, int role)
{
    const qint64 type = intOf(record, "tradeType");
    switch (role) {
    case AdjustmentFundRowDelegate::KindRole:
        return TradeType::holdingChangeLabel(type);
    case AdjustmentFundRowDelegate::KindColourRole:
        return typeColour(type);
    case AdjustmentFundRowDelegate::DayRole:
        return TolerantValues::formatDayKey(intOf(record, "tradeDate"));
    case AdjustmentFundRowDelegate::NameRole:
        // The name comes from the record, so it is passed through PeerText::bounded before it is
        // shown.
        return PeerText::bounded(record.value(QStringLiteral("stockName")).toString());
    case AdjustmentFundRowDelegate::FigureRole:
        return figure(record);
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        // Calls itself for the single texts, so the joined one matches what is painted: kind, day,
        // name and figure with a space between. An empty name leaves two spaces in a row.
        return QStringList{rowData(record, AdjustmentFundRowDelegate::KindRole).toString(),
                           rowData(record, AdjustmentFundRowDelegate::DayRole).toString(),
                           rowData(record, AdjustmentFundRowDelegate::NameRole).toString(), figure(record)}
            .join(QLatin1Char(' '));
    default:
        // An invalid QVariant tells the list that there is nothing for this role.
        return {};
    }
}
