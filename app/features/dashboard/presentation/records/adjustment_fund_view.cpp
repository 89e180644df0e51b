#include "features/dashboard/presentation/records/adjustment_fund_view.h"

#include "shared/theme/app_theme.h"
#include "app_simple/services/api_service.h"
#include "core/network/reply_size_limit.h"
#include "core/utils/money_units.h"
#include "domain/entities/trade_type.h"
#include "core/formatting/fixed_decimals.h"
#include "core/utils/peer_text.h"
#include "shared/widgets/left_out_note.h"
#include "shared/widgets/elided_label.h"
#include "core/formatting/tolerant_values.h"
#include "shared/widgets/load_state_view.h"
#include "shared/widgets/text_label.h"
#include "shared/widgets/tool_tip_text.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace {

const QStringList kTabs{QStringLiteral("全部交易"), QStringLiteral("进行中")};
const QStringList kChips{QStringLiteral("全部"), QStringLiteral("加仓"), QStringLiteral("减仓"),
                         QStringLiteral("定投"), QStringLiteral("转换")};

qint64 intOf(const QJsonObject &record, const char *key)
{
    return TolerantValues::toInt(record.value(QLatin1String(key)).toVariant());
}

double doubleOf(const QJsonObject &record, const char *key)
{
    return TolerantValues::toDouble(record.value(QLatin1String(key)).toVariant());
}

QColor typeColour(qint64 tradeType)
{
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
        setContentsMargins(0, 0, 0, kTabBarHeight + 5);
    }

    void setSelected(bool selected)
    {
        QFont shown = AppTheme::font(AppTheme::TextStyle::BodyLarge);
        shown.setBold(selected);
        setFont(shown);
        m_selected = selected;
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
        QLabel::paintEvent(event);
        if (!m_selected)
            return;
        QPainter painter(this);
        painter.fillRect(QRect((width() - kTabBarWidth) / 2, height() - kTabBarHeight, kTabBarWidth, kTabBarHeight),
                         AppTheme::accent());
    }

private:
    std::function<void()> m_onClick;
    bool m_selected = false;
};

} // namespace

AdjustmentFundView::AdjustmentFundView(qint64 accountId, QWidget *parent)
    : QWidget(parent),
      m_accountId(accountId),
      m_chipGroup(new QButtonGroup(this)),
      m_body(new LoadStateView),
      m_emptyText(TextLabel::coloured(QString(), AppTheme::TextStyle::Body, AppTheme::secondaryText())),
      m_list(new QWidget),
      m_listLayout(new QVBoxLayout(m_list))
{
    setObjectName(QStringLiteral("AdjustmentFundView"));
    m_emptyText->setObjectName(QStringLiteral("emptyText"));
    m_emptyText->setAlignment(Qt::AlignCenter);
    m_listLayout->setContentsMargins(0, 0, 0, 0);
    m_listLayout->setSpacing(6);
    // One sheet for every row: a sheet of each row's own made Qt build a style for every row.
    m_list->setStyleSheet(QStringLiteral("#fundRow { background: %1; border: 1px solid %2; border-radius: 6px; }")
                              .arg(AppTheme::surface().name(), AppTheme::divider().name()));
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(m_list);
    m_body->setEmptyView(m_emptyText);
    m_body->setContent(scroll);
    m_body->setRetry(QStringLiteral("重试"), [this] { loadFundRecords(); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 16);
    layout->setSpacing(10);
    layout->addWidget(buildTabs());
    layout->addWidget(buildChips());
    layout->addWidget(m_body, 1);
    selectTab(0);
    selectChip(0);
    loadFundRecords();
}

QWidget *AdjustmentFundView::buildTabs()
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(24);
    for (int tab = 0; tab < kTabs.size(); ++tab) {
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
        m_chipGroup->addButton(button, chip);
        layout->addWidget(button);
    }
    layout->addStretch(1);
    connect(m_chipGroup, &QButtonGroup::idClicked, this, &AdjustmentFundView::selectChip);
    return row;
}

void AdjustmentFundView::reload()
{
    loadFundRecords();
}

// Every page of 50, until a page comes back short; only the newest reading counts.
QCoro::Task<> AdjustmentFundView::loadFundRecords()
{
    const quint64 generation = ++m_generation;
    m_loading = true;
    m_loadError.reset();
    refreshBody();
    QPointer guard(this);
    const ApiService api;
    const qint64 accountId = m_accountId;
    QList<QJsonObject> records;
    QList<QJsonObject> previous;
    for (int page = 1; page <= pageLimit; ++page) {
        const auto rows = co_await api.getTradeRecords(accountId, std::nullopt, std::nullopt, std::nullopt, pageSize, page);
        if (!guard || generation != m_generation)
            co_return;
        if (!rows) {
            m_loadError = QStringLiteral("加载失败: ") + rows.error().printed();
            break;
        }
        // A server that ignores the page number hands back the same page for ever.
        if (page > 1 && *rows == previous)
            break;
        records.append(*rows);
        if (rows->size() < pageSize || records.size() >= ReplySizeLimit::maxObjects)
            break;
        previous = *rows;
    }
    m_loading = false;
    if (!m_loadError)
        m_records = records;
    refreshBody();
}

QList<QJsonObject> AdjustmentFundView::filtered() const
{
    if (m_chip > 2)
        return {};
    // Each record's day is read once: read in every comparison, sorting a whole reply of trades held the
    // window for a quarter of a second.
    struct Dated {
        qint64 day;
        qsizetype index;
    };
    std::vector<Dated> kept;
    kept.reserve(m_records.size());
    for (qsizetype index = 0; index < m_records.size(); ++index) {
        const QJsonObject &record = m_records.at(index);
        if (m_chip == 0 || intOf(record, "tradeType") == m_chip)
            kept.push_back({intOf(record, "tradeDate"), index});
    }
    std::stable_sort(kept.begin(), kept.end(),
                     [](const Dated &left, const Dated &right) { return left.day > right.day; });
    QList<QJsonObject> sorted;
    sorted.reserve(qsizetype(kept.size()));
    for (const Dated &dated : kept)
        sorted.append(m_records.at(dated.index));
    return sorted;
}

QString AdjustmentFundView::figure(const QJsonObject &record)
{
    if (intOf(record, "tradeType") == TradeType::CashDividend)
        return FixedDecimals::text(MoneyUnits::toUnits(doubleOf(record, "tradeAmount")), 2)
               + QStringLiteral("元");
    return FixedDecimals::text(MoneyUnits::toUnits(doubleOf(record, "tradeQuantity")), 2)
           + QStringLiteral("份");
}

void AdjustmentFundView::selectTab(int tab)
{
    m_tab = tab;
    for (int index = 0; index < m_tabs.size(); ++index)
        static_cast<TabLabel *>(m_tabs.at(index))->setSelected(index == tab);
    refreshBody();
}

void AdjustmentFundView::selectChip(int chip)
{
    m_chip = chip;
    m_chipGroup->button(chip)->setChecked(true);
    refreshBody();
}

void AdjustmentFundView::refreshBody()
{
    if (m_loading) {
        m_body->showLoading();
        return;
    }
    if (m_loadError) {
        m_body->showError(*m_loadError);
        return;
    }
    if (m_tab == 1) {
        m_emptyText->setText(QStringLiteral("暂无进行中的交易"));
        m_body->showEmpty();
        return;
    }
    const QList<QJsonObject> rows = filtered();
    if (rows.isEmpty()) {
        m_emptyText->setText(QStringLiteral("暂无调仓记录"));
        m_body->showEmpty();
        return;
    }
    while (QLayoutItem *item = m_listLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const QJsonObject &record : rows.mid(0, LeftOutNote::maxItems))
        m_listLayout->addWidget(fundRow(record));
    if (QLabel *leftOut
        = LeftOutNote::create(rows.size() - LeftOutNote::maxItems, QStringLiteral("条调仓记录")))
        m_listLayout->addWidget(leftOut);
    m_listLayout->addStretch(1);
    m_body->showContent();
}

QWidget *AdjustmentFundView::fundRow(const QJsonObject &record) const
{
    const qint64 type = intOf(record, "tradeType");
    auto *row = new QFrame;
    row->setObjectName(QStringLiteral("fundRow"));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(8);
    QLabel *typeText = TextLabel::coloured(TradeType::holdingChangeLabel(type),
                                           AppTheme::TextStyle::BodyStrong, typeColour(type));
    typeText->setFixedWidth(52);
    QLabel *date = TextLabel::coloured(TolerantValues::formatDayKey(intOf(record, "tradeDate")),
                                       AppTheme::TextStyle::Caption, AppTheme::secondaryText());
    date->setFixedWidth(100);
    const QString fundName = PeerText::bounded(record.value(QStringLiteral("stockName")).toString());
    auto *name = new ElidedLabel(fundName);
    name->setToolTip(ToolTipText::plain(fundName));
    name->setFont(AppTheme::font(AppTheme::TextStyle::Body));
    QLabel *amount = TextLabel::create(figure(record), AppTheme::TextStyle::BodyStrong);
    amount->setObjectName(QStringLiteral("fundFigure"));
    layout->addWidget(typeText);
    layout->addWidget(date);
    layout->addWidget(name, 1);
    layout->addWidget(amount);
    return row;
}
