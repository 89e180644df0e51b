/*
 * Draws one account as a rounded card with a head line and a body of key figures and recent days
 * that folds away. The figures come from the card's own copy of the account and stay fixed for its
 * life, while folds are read from the model. Clicks on the arrow and on the button for more days
 * change only the model. The owner then calls `refreshFold` or `refreshConfirmations` to bring the
 * card up to date.
 */
#include "features/dashboard/presentation/overview/overview_compact_card.h"

#include "shared/theme/app_theme.h"
#include "features/dashboard/presentation/overview/account_overview_model.h"
#include "features/dashboard/presentation/overview/overview_day_box.h"
#include "features/dashboard/presentation/overview/overview_figure_grid.h"
#include "features/dashboard/presentation/overview/overview_fold_arrow.h"
#include "features/dashboard/presentation/overview/overview_format.h"
#include "features/dashboard/presentation/overview/overview_rates.h"
#include "features/dashboard/presentation/overview/overview_widgets.h"
#include "shared/widgets/platform_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

// `m_body` must stay declared before `m_bodyLayout`: members are initialised in the order of
// declaration, and the layout is built on the body. The head has to be made before `refreshFold`,
// which uses `m_arrow`, and the figures go in before the days, which are appended below them.
OverviewCompactCard::OverviewCompactCard(const AccountOverview &item, AccountOverviewModel *model, QWidget *parent)
    : QWidget(parent), m_item(item), m_model(model), m_body(new QWidget(this)), m_bodyLayout(new QVBoxLayout(m_body))
{
    setObjectName(QStringLiteral("overviewCompactCard"));
    setProperty("accountId", item.accountId);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(8);
    column->addWidget(buildHead());
    m_bodyLayout->setContentsMargins(0, 0, 0, 0);
    m_bodyLayout->setSpacing(6);
    m_bodyLayout->addWidget(buildFigures());
    column->addWidget(m_body);
    rebuildDays();
    refreshFold();
}

QWidget *OverviewCompactCard::buildHead()
{
    auto *head = new QWidget(this);
    auto *row = new QHBoxLayout(head);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(OverviewWidgets::icon(OverviewIcons::Shape::Dot, AppTheme::accent(), 10, head));
    QLabel *name = OverviewWidgets::line(m_item.accountName, AppTheme::font(AppTheme::TextStyle::BodyStrong),
                                         AppTheme::textColor(AppTheme::TextStyle::Body), head);
    name->setObjectName(QStringLiteral("overviewCardName"));
    row->addWidget(name, 1);
    m_arrow = new OverviewFoldArrow(!m_model->isCollapsed(m_item.accountId), head);
    // The handler holds the model and the id but not the card, and the model is its context, so
    // the connection ends with the model or the arrow. The arrow itself is turned in
    // `refreshFold`.
    connect(m_arrow, &OverviewFoldArrow::clicked, m_model,
            [model = m_model, id = m_item.accountId] { model->toggleCollapse(id); });
    row->addWidget(m_arrow);
    return head;
}

// Each inner list is one row of three figures, each with label, text and colour. Accounts that can
// use margin get four rows, the others three.
QWidget *OverviewCompactCard::buildFigures()
{
    using Figure = OverviewFigureGrid::Figure;
    const AccountOverview &a = m_item;
    const QString symbol = a.currencySymbol();
    const QColor neutral = OverviewRates::neutral();
    const auto money = [&symbol](double value) { return OverviewFormat::compactMoney(value, symbol); };
    const Figure rate{QStringLiteral("收益率"), OverviewFormat::pct(a.totalProfitRate),
                      OverviewRates::signColor(a.totalProfitRate)};
    const Figure drawdown{QStringLiteral("最大回撤"), OverviewFormat::pct(a.maxDrawdownRate()),
                          OverviewRates::maxDrawdownColor(a.maxDrawdownRate())};
    const Figure dividend{QStringLiteral("分红"), QStringLiteral("--"), OverviewRates::missing()};
    const Figure holding{QStringLiteral("持仓盈亏"), OverviewFormat::signMoney(a.totalProfitLoss),
                         OverviewRates::signColor(a.totalProfitLoss)};
    if (a.isMarginCapable()) {
        const Figure today{QStringLiteral("当日盈亏"), OverviewFormat::signMoney(a.dailyProfitToday),
                           OverviewRates::signColor(a.dailyProfitToday)};
        // The peak is shown less the present margin amount and never below zero: 500000 with
        // 120000 borrowed gives 380000, and 100000 with 120000 gives 0. The two empty figures fill
        // the last row up to three columns.
        return new OverviewFigureGrid(
            {{{QStringLiteral("总资产"), money(a.totalAsset), neutral},
              {QStringLiteral("净资产"), money(a.netAsset), neutral},
              holding},
             {today, {QStringLiteral("总负债"), money(a.marginAmount), neutral},
              {QStringLiteral("融资费用"), money(a.marginFee), neutral}},
             {rate, drawdown, dividend},
             {{QStringLiteral("最高资产"), money(std::max(0.0, a.peakAsset - a.marginAmount)), neutral}, {}, {}}},
            false, m_body);
    }
    const Figure today{QStringLiteral("今日盈亏"), OverviewFormat::signMoney(a.dailyProfitToday),
                       OverviewRates::signColor(a.dailyProfitToday)};
    // Without margin the peak is shown as it is, with nothing taken off.
    return new OverviewFigureGrid({{{QStringLiteral("总资产"), money(a.totalAsset), neutral},
                                    {QStringLiteral("资金余额"), money(a.availableFund), neutral},
                                    {QStringLiteral("总市值"), money(a.totalMarketValue), neutral}},
                                   {holding, today, rate},
                                   {{QStringLiteral("最高资产"), money(a.peakAsset), neutral}, drawdown, dividend}},
                                  false, m_body);
}

// A day confirmed from within this list rebuilds it, so the old list goes later.
void OverviewCompactCard::rebuildDays()
{
    // The old list is hidden at once because `deleteLater` leaves it alive until control is back
    // in the event loop, and it would show beside the new one until then. The pointer is cleared
    // so that the early return below leaves none to a list about to go.
    if (m_days) {
        m_bodyLayout->removeWidget(m_days);
        m_days->hide();
        m_days->deleteLater();
        m_days = nullptr;
    }
    // An account without days gets no count line and no list; its body is the figures alone.
    if (m_item.rows.isEmpty())
        return;
    m_days = new QWidget(m_body);
    auto *column = new QVBoxLayout(m_days);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    // The count covers all days of the account, not just those listed below it.
    QLabel *count = OverviewWidgets::text(QStringLiteral("共 %1 个交易日 ▼").arg(m_item.rows.size()),
                                          OverviewWidgets::captionFont(), AppTheme::secondaryText(), m_days);
    count->setObjectName(QStringLiteral("overviewDayCount"));
    count->setAlignment(Qt::AlignCenter);
    column->addWidget(count);
    for (OverviewDayBox *box : OverviewDayBox::listOf(m_item, daysShown, m_model, m_days))
        column->addWidget(box);
    // Exactly five days need no button; the sixth brings it.
    if (m_item.rows.size() > daysShown) {
        auto *more = new PlatformButton(QStringLiteral("查看更多"),
                                        [model = m_model, id = m_item.accountId] { model->setDetailAccountId(id); },
                                        false, ButtonSize::small, m_days);
        more->setObjectName(QStringLiteral("overviewShowMore"));
        column->addWidget(more);
    }
    m_bodyLayout->addWidget(m_days);
}

// Qt sets the attribute tested below once a widget has been shown or hidden by an explicit call. A
// card that starts open leaves its body untouched, and the body appears along with the card. Once
// a fold has hidden the body, the attribute is set, so a later unfolding does reach
// `setVisible(true)`.
void OverviewCompactCard::refreshFold()
{
    const bool collapsed = m_model->isCollapsed(m_item.accountId);
    m_arrow->setOpen(!collapsed);
    // A body never hidden shows with its card: showing it here would lay it out before the card is placed.
    if (collapsed || m_body->testAttribute(Qt::WA_WState_ExplicitShowHide))
        m_body->setVisible(!collapsed);
}

void OverviewCompactCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath outline;
    // The half pixel inset puts the middle of the 1 wide pen on pixel centres: on a card 300 wide
    // the outline runs from 0.5 to 299.5 and its line covers whole pixels at both edges without
    // being cut off.
    outline.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    // The ground is filled first, so that the border is drawn over its edge.
    painter.fillPath(outline, AppTheme::surface());
    painter.setPen(QPen(AppTheme::divider(), 1));
    painter.drawPath(outline);
}
