/*
 * Shows one account as a painted card, either open or folded to a narrow width. The constructor
 * and setCollapsed set the state and the width, then call rebuild, which discards the content and
 * builds a head and one of two bodies from m_item. A click on the fold button only emits
 * foldClicked; the card changes when its owner answers with setCollapsed. The drag handle is
 * likewise only offered here, and setLifted adds the shadow without moving anything. Background
 * and border are painted by the card itself, beneath the content widget.
 */
#include "features/dashboard/presentation/overview/overview_account_card.h"

#include "shared/theme/app_theme.h"
#include "features/dashboard/presentation/overview/overview_figure_grid.h"
#include "features/dashboard/presentation/overview/overview_format.h"
#include "features/dashboard/presentation/overview/overview_rates.h"
#include "features/dashboard/presentation/overview/overview_widgets.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVariantAnimation>

#include <algorithm>

namespace {

constexpr int kRadius = 10;

} // namespace

OverviewAccountCard::OverviewAccountCard(const AccountOverview &item, bool collapsed, bool draggable,
                                         QWidget *parent)
    : QWidget(parent),
      m_item(item),
      m_collapsed(collapsed),
      m_draggable(draggable),
      m_layout(new QVBoxLayout(this)),
      m_widthAnimation(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("overviewAccountCard"));
    // A dynamic property, so code that holds the card as a plain QWidget can still read which
    // account it shows.
    setProperty("accountId", item.accountId);
    m_layout->setContentsMargins(10, 8, 10, 8);
    m_widthAnimation->setDuration(300);
    m_widthAnimation->setEasingCurve(QEasingCurve::InOutCubic);
    // Each step sets minimum and maximum width together, so the surrounding layout follows the
    // animation and cannot stretch the card.
    connect(m_widthAnimation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &width) { setFixedWidth(width.toInt()); });
    setFixedWidth(collapsed ? foldedWidth : openWidth);
    rebuild();
}

void OverviewAccountCard::setCollapsed(bool collapsed, bool animated)
{
    // Asking for the present state neither rebuilds the content nor disturbs a width animation
    // still running.
    if (collapsed == m_collapsed)
        return;
    m_collapsed = collapsed;
    const int target = collapsed ? foldedWidth : openWidth;
    // Without the stop, a running animation would keep setting its own widths over the target set
    // below.
    m_widthAnimation->stop();
    if (animated) {
        // Starts from the width of this moment, so a fold reversed halfway turns back from there
        // instead of jumping to the full width first.
        m_widthAnimation->setStartValue(width());
        m_widthAnimation->setEndValue(target);
        m_widthAnimation->start();
    } else {
        setFixedWidth(target);
    }
    // The content changes at once while the width may still be moving; m_collapsed has to be set
    // by now, because the head and the choice of body read it.
    rebuild();
}

void OverviewAccountCard::setLifted(bool lifted)
{
    if (!lifted) {
        // Qt deletes the installed effect here, and the animation goes with it as its child, so
        // dropping the card before the shadow has grown leaves no step writing to a dead effect.
        setGraphicsEffect(nullptr);
        return;
    }
    auto *shadow = new QGraphicsDropShadowEffect(this);
    shadow->setColor(QColor(0, 0, 0, 60));
    shadow->setOffset(0, 4);
    // Begins without blur and grows to 16 over 200 ms; the default curve is linear, so it stands
    // at 8 after 100 ms.
    shadow->setBlurRadius(0);
    setGraphicsEffect(shadow);
    // The shadow is both parent and connection context, which ties the animation's life to the
    // effect it changes.
    auto *lift = new QVariantAnimation(shadow);
    lift->setDuration(200);
    lift->setStartValue(0.0);
    lift->setEndValue(16.0);
    connect(lift, &QVariantAnimation::valueChanged, shadow,
            [shadow](const QVariant &blur) { shadow->setBlurRadius(blur.toReal()); });
    lift->start(QAbstractAnimation::DeleteWhenStopped);
}

void OverviewAccountCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A pen one pixel wide is centred on its path, so the box is moved in by half a pixel. On a
    // card 200 wide it runs from 0.5 to 199.5 and the border covers 0 to 200, with nothing cut off
    // at the edge.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath outline;
    outline.addRoundedRect(box, kRadius, kRadius);
    QLinearGradient ground(box.topLeft(), box.bottomRight());
    ground.setColorAt(0, AppTheme::surface());
    ground.setColorAt(1, AppTheme::accentTint());
    // Filled before the outline is drawn, or the gradient would cover the inner half of the
    // border.
    painter.fillPath(outline, ground);
    painter.setPen(QPen(AppTheme::blueGreyBorder(), 1));
    painter.drawPath(outline);
}

// The fold control is clicked from within itself, so the old content goes only afterwards.
void OverviewAccountCard::rebuild()
{
    if (m_content) {
        // Deletion waits for the event loop, and until then the old content is still in the
        // layout; hidden, it takes no space beside the new one.
        m_content->hide();
        m_content->deleteLater();
    }
    // Assigned before the build methods run, since they use m_content as the parent of what they
    // create.
    m_content = new QWidget(this);
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(buildHead());
    column->addWidget(m_collapsed ? buildFoldedBody() : buildOpenBody());
    // Takes up spare height, so the figures stay at the top when the card is taller than its
    // content.
    column->addStretch(1);
    m_layout->addWidget(m_content);
}

QWidget *OverviewAccountCard::buildHead()
{
    auto *head = new QWidget(m_content);
    auto *row = new QHBoxLayout(head);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(OverviewWidgets::icon(OverviewIcons::Shape::Dot, AppTheme::accent(), 10, head));
    // The name has room here only when the card is open; folded, buildFoldedBody shows it under
    // the head and a stretch keeps the button at the right edge. Both labels have the same object
    // name, so a lookup works in either state.
    if (!m_collapsed) {
        QLabel *name = OverviewWidgets::line(m_item.accountName, AppTheme::font(AppTheme::TextStyle::BodyStrong),
                                             AppTheme::textColor(AppTheme::TextStyle::Body), head);
        name->setObjectName(QStringLiteral("overviewCardName"));
        row->addWidget(name, 1);
    } else {
        row->addStretch(1);
    }
    auto *fold = new QToolButton(head);
    fold->setObjectName(QStringLiteral("overviewCardFold"));
    fold->setAutoRaise(true);
    fold->setCursor(Qt::PointingHandCursor);
    // The chevron points the way the card's edge will move: right to open it, left to fold it.
    fold->setIcon(QIcon(OverviewIcons::pixmap(
        m_collapsed ? OverviewIcons::Shape::ChevronRight : OverviewIcons::Shape::ChevronLeft,
        AppTheme::secondaryText(), 16)));
    connect(fold, &QToolButton::clicked, this, &OverviewAccountCard::foldClicked);
    row->addWidget(fold);
    // The previous handle belongs to the content being discarded, so the pointer is cleared first
    // and stays null on a card that cannot be dragged.
    m_handle = nullptr;
    if (m_draggable) {
        QLabel *handle
            = OverviewWidgets::icon(OverviewIcons::Shape::DragIndicator, AppTheme::secondaryText(), 16, head);
        handle->setObjectName(QStringLiteral("overviewCardHandle"));
        handle->setCursor(Qt::OpenHandCursor);
        row->addWidget(handle);
        m_handle = handle;
    }
    return head;
}

QWidget *OverviewAccountCard::buildFoldedBody()
{
    const QString symbol = m_item.currencySymbol();
    auto *body = new QWidget(m_content);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    QLabel *name = OverviewWidgets::line(m_item.accountName, OverviewWidgets::captionFont(),
                                         AppTheme::textColor(AppTheme::TextStyle::Body), body);
    name->setObjectName(QStringLiteral("overviewCardName"));
    column->addWidget(name);
    column->addWidget(OverviewWidgets::divider(body));
    // Three rows of one figure each. Total assets stay neutral, while the rate and today's result
    // take their colour from the same value they print.
    column->addWidget(new OverviewFigureGrid(
        {{{QStringLiteral("总资产"), OverviewFormat::cardMoney(symbol, m_item.totalAsset), OverviewRates::neutral()}},
         {{QStringLiteral("收益率"), OverviewFormat::pct(m_item.totalProfitRate),
           OverviewRates::signColor(m_item.totalProfitRate)}},
         {{QStringLiteral("今日盈亏"), OverviewFormat::signMoney(m_item.dailyProfitToday),
           OverviewRates::signColor(m_item.dailyProfitToday)}}},
        false, body));
    return body;
}

// Rows of three equal cells between thin dividers; a margin account's highest asset is net of its
// debt and never below 0.
QWidget *OverviewAccountCard::buildOpenBody()
{
    using Figure = OverviewFigureGrid::Figure;
    const AccountOverview &a = m_item;
    const QString symbol = a.currencySymbol();
    const QColor neutral = OverviewRates::neutral();
    const auto card = [&symbol](double value) { return OverviewFormat::cardMoney(symbol, value); };
    // These four figures appear in both layouts below, so they are made once and only their places
    // differ.
    const Figure rate{QStringLiteral("收益率"), OverviewFormat::pct(a.totalProfitRate),
                      OverviewRates::signColor(a.totalProfitRate)};
    const Figure drawdown{QStringLiteral("最大回撤"), OverviewFormat::pct(a.maxDrawdownRate()),
                          OverviewRates::maxDrawdownColor(a.maxDrawdownRate())};
    const Figure dividend{QStringLiteral("分红"), QStringLiteral("--"), OverviewRates::missing()};
    const Figure holding{QStringLiteral("持仓盈亏"), OverviewFormat::signMoney(a.totalProfitLoss),
                         OverviewRates::signColor(a.totalProfitLoss)};
    QList<QList<Figure>> rows;
    if (a.isMarginCapable()) {
        // The debt is taken off the peak before formatting: a peak of 900 with a debt of 620 shows
        // 280, and a peak of 500 with the same debt shows 0 instead of -120. That figure stands
        // alone in the fourth row.
        rows = {{{QStringLiteral("总资产"), card(a.totalAsset), neutral},
                 {QStringLiteral("净资产"), card(a.netAsset), neutral},
                 holding},
                {{QStringLiteral("当日盈亏"), OverviewFormat::signMoney(a.dailyProfitToday),
                  OverviewRates::signColor(a.dailyProfitToday)},
                 {QStringLiteral("总负债"), card(a.marginAmount), neutral},
                 {QStringLiteral("融资费用"), card(a.marginFee), neutral}},
                {rate, drawdown, dividend},
                {{QStringLiteral("最高资产"),
                  OverviewFormat::compactMoney(std::max(0.0, a.peakAsset - a.marginAmount), symbol), neutral, true}}};
    } else {
        // Without margin there is no debt to show or subtract, so the peak is printed as it is and
        // shares the third row with drawdown and dividend.
        rows = {{{QStringLiteral("总资产"), card(a.totalAsset), neutral},
                 {QStringLiteral("资金余额"), card(a.availableFund), neutral},
                 {QStringLiteral("总市值"), card(a.totalMarketValue), neutral}},
                {holding,
                 {QStringLiteral("今日盈亏"), OverviewFormat::signMoney(a.dailyProfitToday),
                  OverviewRates::signColor(a.dailyProfitToday)},
                 rate},
                {{QStringLiteral("最高资产"), OverviewFormat::compactMoney(a.peakAsset, symbol), neutral}, drawdown,
                 dividend}};
    }
    return new OverviewFigureGrid(rows, true, m_content);
}
