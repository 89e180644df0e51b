#include "features/dashboard/presentation/overview/overview_compact_view.h"

#include "shared/theme/app_theme.h"
#include "features/dashboard/presentation/overview/overview_compact_card.h"
#include "features/dashboard/presentation/overview/overview_format.h"
#include "features/dashboard/presentation/overview/overview_rates.h"
#include "features/dashboard/presentation/overview/overview_totals.h"
#include "features/dashboard/presentation/overview/overview_widgets.h"
#include "features/dashboard/presentation/common/pull_to_refresh.h"

#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QCoro::Task<> reloadSilently(QPointer<AccountOverviewModel> model)
{
    if (model)
        co_await model->loadData(false, true);
}

// One total: an icon, the value in bold on one line and its label below, on a faint ground of its colour.
QWidget *totalCard(OverviewIcons::Shape shape, const QString &value, const QString &label, const QColor &color,
                   QWidget *parent)
{
    auto *card = new QWidget(parent);
    card->setObjectName(QStringLiteral("overviewTotal"));
    card->setAutoFillBackground(true);
    QColor ground = color;
    ground.setAlpha(20);
    QPalette palette = card->palette();
    palette.setColor(QPalette::Window, ground);
    card->setPalette(palette);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(2);
    column->addWidget(OverviewWidgets::icon(shape, color, 18, card));
    QLabel *shown = OverviewWidgets::line(value, AppTheme::font(AppTheme::TextStyle::BodyStrong), color, card);
    shown->setObjectName(QStringLiteral("overviewTotalValue"));
    column->addWidget(shown);
    QLabel *caption = OverviewWidgets::text(label, OverviewWidgets::captionFont(), AppTheme::secondaryText(), card);
    caption->setObjectName(QStringLiteral("overviewTotalLabel"));
    column->addWidget(caption);
    return card;
}

} // namespace

OverviewCompactView::OverviewCompactView(AccountOverviewModel *model, QWidget *parent)
    : QWidget(parent), m_model(model), m_layout(new QVBoxLayout(this)), m_list(new QWidget)
{
    setObjectName(QStringLiteral("overviewCompactView"));
    m_layout->setContentsMargins(10, 10, 10, 0);
    m_layout->setSpacing(10);
    m_listLayout = new QVBoxLayout(m_list);
    m_listLayout->setContentsMargins(0, 0, 0, 10);
    m_listLayout->setSpacing(10);
    m_listLayout->addStretch(1);
    m_pull = new PullToRefresh(m_list, true, [model = QPointer(model)] { return reloadSilently(model); }, this);
    m_layout->addWidget(m_pull, 1);
    rebuild();
}

void OverviewCompactView::refresh(AccountOverviewModel::Aspects aspects)
{
    if ((aspects & AccountOverviewModel::Aspect::Items) && m_model->items() != m_shown) {
        rebuild();
        return;
    }
    for (OverviewCompactCard *card : std::as_const(m_cards)) {
        if (aspects & AccountOverviewModel::Aspect::Folds)
            card->refreshFold();
        if (aspects & AccountOverviewModel::Aspect::Confirmations)
            card->refreshConfirmations();
    }
}

void OverviewCompactView::rebuild()
{
    m_shown = m_model->items();
    if (m_totals) {
        m_totals->hide();
        m_totals->deleteLater();
    }
    m_totals = buildTotals();
    m_layout->insertWidget(0, m_totals);
    for (OverviewCompactCard *card : std::as_const(m_cards)) {
        m_listLayout->removeWidget(card);
        card->hide();
        card->deleteLater();
    }
    m_cards.clear();
    if (m_leftOut) {
        m_listLayout->removeWidget(m_leftOut);
        m_leftOut->hide();
        m_leftOut->deleteLater();
    }
    for (const AccountOverview &item : m_shown.first(std::min(m_shown.size(), maxCards))) {
        auto *card = new OverviewCompactCard(item, m_model, m_list);
        m_listLayout->insertWidget(int(m_cards.size()), card);
        m_cards.append(card);
    }
    m_leftOut = LeftOutNote::create(m_shown.size() - m_cards.size(), QStringLiteral("个账户"));
    if (m_leftOut) {
        m_leftOut->setParent(m_list);
        m_listLayout->insertWidget(int(m_cards.size()), m_leftOut);
    }
}

// Amounts of different currencies are never added: a line of totals for each currency present.
QWidget *OverviewCompactView::buildTotals()
{
    auto *totals = new QWidget(this);
    auto *grid = new QGridLayout(totals);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(8);
    const QList<OverviewTotals> sets = OverviewTotals::byCurrency(m_shown);
    for (int line = 0; line < sets.size(); ++line) {
        const OverviewTotals &set = sets.at(line);
        const QString profit = (set.profit > 0 ? QStringLiteral("+") : QString())
            + OverviewFormat::compactMoney(set.profit, set.symbol);
        grid->addWidget(totalCard(OverviewIcons::Shape::Wallet, OverviewFormat::compactMoney(set.netAsset, set.symbol),
                                  QStringLiteral("总净资产"), AppTheme::deepBlue(), totals),
                        line, 0);
        grid->addWidget(totalCard(set.profit >= 0 ? OverviewIcons::Shape::TrendUp : OverviewIcons::Shape::TrendDown,
                                  profit, QStringLiteral("总盈亏"), OverviewRates::signColor(set.profit), totals),
                        line, 1);
        grid->addWidget(totalCard(OverviewIcons::Shape::Percent, OverviewFormat::pct(set.profitRate),
                                  QStringLiteral("总收益率"), OverviewRates::signColor(set.profitRate), totals),
                        line, 2);
    }
    for (int column = 0; column < 3; ++column)
        grid->setColumnStretch(column, 1);
    return totals;
}
