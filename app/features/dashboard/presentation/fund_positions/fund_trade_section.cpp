#include "features/dashboard/presentation/fund_positions/fund_trade_section.h"

#include "shared/theme/app_theme.h"
#include "core/utils/money_units.h"
#include "domain/entities/trade_record.h"
#include "domain/entities/trade_type.h"
#include "features/dashboard/presentation/fund_positions/fund_position_format.h"
#include "core/formatting/fixed_decimals.h"
#include "shared/widgets/left_out_note.h"
#include "shared/widgets/load_state_view.h"
#include "shared/widgets/spinner.h"
#include "shared/widgets/text_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kBadgeSize = 22;
constexpr qreal kBadgeRadius = 4;
constexpr int kTradeRowHeight = 34;
constexpr int kSpinnerSize = 18;

// The rows are drawn without style sheets: a sheet of each label's own (two to four a row, and one a rule
// between rows), or one over the list, made Qt build and apply a style to every label, most of the time it
// took to show a fund's trades. Without a sheet around them, the palette gives the colours; inside the scroll
// area a label would draw in the viewport's text colour, so each draws in its window text colour.

// The badge's letter on a rounded patch of its colour.
class BadgeLabel : public QLabel
{
public:
    explicit BadgeLabel(const FundTradeSection::Badge &badge) : QLabel(badge.letter), m_ground(badge.colour)
    {
        m_ground.setAlphaF(0.12);
        setTextFormat(Qt::PlainText);
        setAlignment(Qt::AlignCenter);
        QFont font = AppTheme::font(AppTheme::TextStyle::Caption);
        font.setBold(true);
        setFont(font);
        TextLabel::setColour(this, badge.colour);
        setForegroundRole(QPalette::WindowText);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        {
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(m_ground);
            painter.drawRoundedRect(QRectF(rect()), kBadgeRadius, kBadgeRadius);
        }
        QLabel::paintEvent(event);
    }

private:
    QColor m_ground;
};

QLabel *badgeLabel(const FundTradeSection::Badge &badge)
{
    auto *label = new BadgeLabel(badge);
    label->setObjectName(QStringLiteral("tradeBadge"));
    label->setFixedSize(kBadgeSize, kBadgeSize);
    return label;
}

// In the size of `style`, bold or regular, and `colour`.
QLabel *tinted(const QString &text, AppTheme::TextStyle style, const QColor &colour, bool bold = false)
{
    QLabel *label = TextLabel::coloured(text, style, colour);
    label->setForegroundRole(QPalette::WindowText);
    if (bold) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    return label;
}

QWidget *rowRule()
{
    auto *rule = new QWidget;
    rule->setObjectName(QStringLiteral("tradeRowRule"));
    rule->setFixedHeight(1);
    // Its own role: inside a scroll area a widget would take the viewport's Base.
    rule->setBackgroundRole(QPalette::Window);
    rule->setAutoFillBackground(true);
    QPalette palette = rule->palette();
    palette.setColor(QPalette::Window, AppTheme::divider());
    rule->setPalette(palette);
    return rule;
}

QWidget *rowList(const QList<TradeRecord> &trades, QWidget *(*buildRow)(const TradeRecord &))
{
    auto *list = new QWidget;
    auto *layout = new QVBoxLayout(list);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->setSpacing(0);
    const qsizetype shown = std::min(trades.size(), LeftOutNote::maxItems);
    for (qsizetype index = 0; index < shown; ++index) {
        if (index > 0)
            layout->addWidget(rowRule());
        layout->addWidget(buildRow(trades.at(index)));
    }
    if (QLabel *leftOut = LeftOutNote::create(trades.size() - shown, QStringLiteral("条交易记录")))
        layout->addWidget(leftOut);
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("tradeRowsScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(list);
    scroll->setFixedHeight(std::min(FundTradeSection::maxListHeight, list->sizeHint().height()));
    return scroll;
}

} // namespace

FundTradeSection::FundTradeSection(bool loading, const QList<TradeRecord> *trades, const QString &failure,
                                   std::function<void()> retry, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("fundTradeSection"));
    auto *section = new QVBoxLayout(this);
    section->setContentsMargins(0, 8, 0, 0);
    if (loading) {
        section->addWidget(LoadStateView::onlyLoading(new Spinner(nullptr, kSpinnerSize)), 0, Qt::AlignHCenter);
        return;
    }
    if (!failure.isEmpty()) {
        section->addWidget(LoadStateView::onlyError(QStringLiteral("加载交易记录失败: ") + failure,
                                                    QStringLiteral("重试"), std::move(retry)));
        return;
    }
    auto *listed = new QWidget;
    auto *layout = new QVBoxLayout(listed);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    const qsizetype count = trades ? trades->size() : 0;
    auto *header = new QHBoxLayout;
    header->setSpacing(8);
    QLabel *title = TextLabel::sized(QStringLiteral("交易记录"), AppTheme::TextStyle::Caption,
                                     AppTheme::fundTab(AppTheme::FundTab::Title), nullptr, true);
    header->addWidget(title);
    if (count > 0) {
        QLabel *counted
            = TextLabel::sized(QString::number(count) + QStringLiteral("条"), AppTheme::TextStyle::Caption,
                               AppTheme::fundTab(AppTheme::FundTab::Muted));
        counted->setObjectName(QStringLiteral("tradeCount"));
        header->addWidget(counted);
    }
    header->addStretch();
    layout->addLayout(header);
    if (count == 0) {
        QLabel *none
            = TextLabel::sized(QStringLiteral("暂无交易记录（期初导入的持仓无BS点）"),
                               AppTheme::TextStyle::Caption, AppTheme::fundTab(AppTheme::FundTab::Muted));
        none->setObjectName(QStringLiteral("noTradesText"));
        none->setAlignment(Qt::AlignCenter);
        layout->addWidget(none);
        section->addWidget(LoadStateView::onlyEmpty(listed));
        return;
    }
    layout->addWidget(rowList(*trades, &FundTradeSection::buildRow));
    section->addWidget(LoadStateView::onlyContent(listed));
}

FundTradeSection::Badge FundTradeSection::badgeOf(int tradeType)
{
    switch (tradeType) {
    case TradeType::Buy:
        return {QStringLiteral("B"), AppTheme::fundTab(AppTheme::FundTab::Gain), QStringLiteral("申购")};
    case TradeType::Sell:
        return {QStringLiteral("S"), AppTheme::fundTab(AppTheme::FundTab::Loss), QStringLiteral("赎回")};
    case TradeType::CashDividend:
        return {QStringLiteral("息"), AppTheme::fundTab(AppTheme::FundTab::Dividend), QStringLiteral("现金分红")};
    case TradeType::DividendReinvestment:
        return {QStringLiteral("再"), AppTheme::fundTab(AppTheme::FundTab::Reinvest), QStringLiteral("红利再投")};
    default:
        return {QStringLiteral("·"), AppTheme::fundTab(AppTheme::FundTab::Muted), QStringLiteral("其他")};
    }
}

FundTradeSection::RightEnd FundTradeSection::rightEndOf(const TradeRecord &trade)
{
    RightEnd end;
    if (trade.tradeType != TradeType::Buy && trade.tradeQuantity > 0) {
        end.shares = FixedDecimals::text(MoneyUnits::toUnits(trade.tradeQuantity), 2)
            + QStringLiteral("份 · ");
    }
    end.amount = QStringLiteral("¥") + FixedDecimals::text(MoneyUnits::toUnits(trade.tradeAmount), 2);
    if (trade.totalFee > 0)
        end.fee = QStringLiteral("  (费¥") + FixedDecimals::text(trade.totalFee, 2) + QStringLiteral(")");
    return end;
}

QWidget *FundTradeSection::buildRow(const TradeRecord &trade)
{
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("fundTradeRow"));
    row->setFixedHeight(kTradeRowHeight);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 12, 0);
    layout->setSpacing(10);
    const Badge badge = badgeOf(trade.tradeType);
    layout->addWidget(badgeLabel(badge));
    const QColor muted = AppTheme::fundTab(AppTheme::FundTab::Muted);
    const QColor title = AppTheme::fundTab(AppTheme::FundTab::Title);
    layout->addWidget(tinted(FundPositionFormat::tradeDay(trade.tradeDate), AppTheme::TextStyle::Caption, muted));
    layout->addWidget(tinted(badge.label, AppTheme::TextStyle::Caption, title));
    layout->addStretch();
    const RightEnd end = rightEndOf(trade);
    auto *rightEnd = new QHBoxLayout;
    rightEnd->setSpacing(0);
    if (!end.shares.isEmpty())
        rightEnd->addWidget(tinted(end.shares, AppTheme::TextStyle::Footnote, muted));
    rightEnd->addWidget(tinted(end.amount, AppTheme::TextStyle::Caption, title, true));
    if (!end.fee.isEmpty())
        rightEnd->addWidget(tinted(end.fee, AppTheme::TextStyle::Footnote, muted));
    layout->addLayout(rightEnd);
    row->setAccessibleName(end.shares + end.amount + end.fee);
    return row;
}
