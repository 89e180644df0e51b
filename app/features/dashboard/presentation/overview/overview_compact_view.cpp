/*
 * Lists the accounts as a column of compact cards below a block of totals, with a pull to reload.
 * The window makes cards only as it needs them, so the height of a place without a card is
 * estimated in `cardHeight` from `m_heights`, which `makeCard` fills for each shape of card it
 * meets. Places index `m_shown`, the copy of the model's accounts taken by the last `rebuild`.
 * `refresh` rebuilds when the accounts differ from that copy and otherwise updates the cards in
 * place.
 */
#include "features/dashboard/presentation/overview/overview_compact_view.h"

#include "shared/theme/app_theme.h"
#include "features/dashboard/presentation/overview/overview_compact_card.h"
#include "features/dashboard/presentation/overview/overview_format.h"
#include "features/dashboard/presentation/overview/overview_rates.h"
#include "features/dashboard/presentation/overview/overview_totals.h"
#include "features/dashboard/presentation/overview/overview_widgets.h"
#include "features/dashboard/presentation/common/pull_to_refresh.h"
#include "shared/widgets/widget_window.h"

#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The pointer is taken by value, so it lives in the coroutine's own frame. It turns null when the
// model is destroyed, and the task then ends without loading.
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
    // An alpha of 20 out of 255 leaves about 8 percent of the colour. It shows because the card
    // fills its background from the palette's Window colour.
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
    : QWidget(parent), m_model(model), m_layout(new QVBoxLayout(this)), m_cards(new WidgetWindow(Qt::Vertical))
{
    setObjectName(QStringLiteral("overviewCompactView"));
    m_layout->setContentsMargins(10, 10, 10, 0);
    m_layout->setSpacing(10);
    m_cards->setObjectName(QStringLiteral("overviewCompactCards"));
    m_cards->setSpacing(10);
    m_cards->setMargins(0, 10);
    m_pull = new PullToRefresh(m_cards, [model = QPointer(model)] { return reloadSilently(model); }, this);
    // The list takes all the height left over. It is added before `rebuild`, which puts the totals
    // above it at index 0.
    m_layout->addWidget(m_pull, 1);
    rebuild();
}

void OverviewCompactView::refresh(AccountOverviewModel::Aspects aspects)
{
    // Accounts equal to those shown need no rebuild, and the other aspects are then still handled
    // below. After a rebuild they need no handling, since new cards read folds and marks from the
    // model.
    if ((aspects & AccountOverviewModel::Aspect::Items) && m_model->items() != m_shown) {
        rebuild();
        return;
    }
    // Only the cards now made are updated; the others read the model when they are made.
    for (OverviewCompactCard *card : cards()) {
        if (aspects & AccountOverviewModel::Aspect::Folds)
            card->refreshFold();
        if (aspects & AccountOverviewModel::Aspect::Confirmations)
            card->refreshConfirmations();
    }
    // A fold or a mark changes a card's height, and the shape of those out of view.
    m_cards->remeasure();
}

// The list keeps its place (the bar's value) when it is drawn anew after a reorder or a reload.
void OverviewCompactView::rebuild()
{
    // The copy must be renewed before the window is reset, because both callbacks look up their
    // place in it.
    m_shown = m_model->items();
    if (m_totals) {
        // Hiding the old totals takes them out of the layout's reckoning at once, though they are
        // deleted later.
        m_totals->hide();
        m_totals->deleteLater();
    }
    m_totals = buildTotals();
    m_layout->insertWidget(0, m_totals);
    // Before the first layout no height is known and `cardHeight` would give 0 for every place.
    // One card is made just to be measured and is deleted again; its height stays in `m_heights`.
    if (!m_shown.isEmpty() && m_heights.isEmpty())
        delete makeCard(0, m_cards->viewport());
    m_cards->reset(int(m_shown.size()), [this](int place) { return cardHeight(place); },
                   [this](int place, QWidget *parent) { return makeCard(place, parent); });
}

QAbstractScrollArea *OverviewCompactView::cardList() const
{
    return m_cards;
}

QList<OverviewCompactCard *> OverviewCompactView::cards() const
{
    QList<OverviewCompactCard *> made;
    for (QWidget *card : m_cards->widgets())
        made.append(static_cast<OverviewCompactCard *>(card));
    return made;
}

// A card whose height its shape did not know yet has the places measured again, once the window is done
// placing.
QWidget *OverviewCompactView::makeCard(int place, QWidget *parent)
{
    const AccountOverview &item = m_shown.at(place);
    auto *card = new OverviewCompactCard(item, m_model, parent);
    const int height = card->sizeHint().height();
    // A new shape is entered here with 0, so its first card stores its height and asks for a new
    // measurement. Later cards of the same height change nothing, which keeps the remeasuring from
    // going on without end.
    int &known = m_heights[shapeOf(item)];
    if (known != height) {
        known = height;
        QMetaObject::invokeMethod(m_cards, &WidgetWindow::remeasure, Qt::QueuedConnection);
    }
    return card;
}

// The height comes from the best source at hand: the card itself, then the last height measured
// for its shape, then a guess.
int OverviewCompactView::cardHeight(int place) const
{
    if (const QWidget *card = m_cards->widget(place))
        return card->sizeHint().height();
    const int known = m_heights.value(shapeOf(m_shown.at(place)));
    if (known > 0)
        return known;
    // A shape not seen yet: as tall as the tallest seen, until its card is made.
    int tallest = 0;
    // With 48, 212 and 240 measured so far, an unknown shape counts as 240. The guess is replaced
    // when a card of that shape is made.
    for (const int height : m_heights)
        tallest = std::max(tallest, height);
    return tallest;
}

// Gives the same number to cards expected to be equally tall, so one measured card serves for the
// rest. All folded cards share 0, whatever their accounts hold.
quint64 OverviewCompactView::shapeOf(const AccountOverview &item) const
{
    if (m_model->isCollapsed(item.accountId))
        return 0;
    // The newest day is the last row, so the loop counts back from the end: three rows are read as
    // 2, 1, 0. Without rows `days` is 0 and `last`, then -1, is not used.
    const qsizetype last = item.rows.size() - 1;
    const qsizetype days = std::min<qsizetype>(item.rows.size(), OverviewCompactCard::daysShown);
    quint64 confirmed = 0;
    for (qsizetype back = 0; back < days; ++back)
        confirmed += m_model->isConfirmed(item.accountId, item.rows.at(last - back).dateKey) ? 1 : 0;
    const quint64 margin = item.isMarginCapable() ? 1 : 0;
    const quint64 more = item.rows.size() > OverviewCompactCard::daysShown ? 1 : 0;
    // Each part has its own range: margin adds 0 or 1, more days 0 or 2, the days 0 to 20, and the
    // confirmed ones steps of 32. The leading 1 keeps an open card apart from 0. A margin account
    // with eight days, two of the newest five confirmed, gives 1 + 1 + 2 + 20 + 64 = 88. With
    // `daysShown` above 7 the days would run into the confirmed steps and different shapes could
    // share a number.
    return 1 + margin + 2 * more + 4 * quint64(days) + 32 * confirmed;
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
        // Only a gain gets a plus sign; a profit of exactly zero has none, though it takes the
        // upward icon below.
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
    // Equal stretch shares the width among the three columns, so the totals of several currencies
    // line up.
    for (int column = 0; column < 3; ++column)
        grid->setColumnStretch(column, 1);
    return totals;
}
