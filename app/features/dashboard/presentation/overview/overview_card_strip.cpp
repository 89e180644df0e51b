/*
 * Shows the accounts as a sideways strip of cards that fold and can be dragged into a new order.
 * The window asks by place for widths and cards, and `widthAt` and `makeCard` answer from the
 * model, both turning place into account through `itemAt`. Clicks on folds go to the model, and
 * `refreshFolds` brings its state back to the cards and the header. Resizes of cards and mouse
 * events of their handles arrive in `eventFilter`; a drag runs from `beginDrag` through `dragTo`
 * to `endDrag`. `m_dragFrom` and `m_dragAt` are both -1 outside a drag.
 */
#include "features/dashboard/presentation/overview/overview_card_strip.h"

#include "shared/theme/app_theme.h"
#include "features/dashboard/presentation/overview/account_overview_model.h"
#include "features/dashboard/presentation/overview/overview_account_card.h"
#include "features/dashboard/presentation/overview/overview_widgets.h"
#include "shared/widgets/widget_window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

OverviewCardStrip::OverviewCardStrip(AccountOverviewModel *model, QWidget *parent)
    : QWidget(parent), m_model(model), m_window(new WidgetWindow(Qt::Horizontal, this))
{
    setObjectName(QStringLiteral("overviewCardStrip"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 8, 12, 4);
    column->setSpacing(6);
    // The header must be built before `rebuildCards` runs below, since that ends in
    // `refreshFolds`, which uses `m_foldAll` and `m_refresh` without a null check.
    column->addWidget(buildHeader());

    // The bar is hidden but still holds the strip's position, which `dragTo` adds to the pointer's
    // x.
    m_window->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_window->setFixedHeight(stripHeight);
    m_window->setSpacing(cardGap);
    m_window->viewport()->setAutoFillBackground(false);
    m_window->bar()->setSingleStep(48);
    column->addWidget(m_window);
    rebuildCards();
}

QScrollBar *OverviewCardStrip::scrollBar() const
{
    return m_window->bar();
}

QWidget *OverviewCardStrip::viewport() const
{
    return m_window->viewport();
}

QList<OverviewAccountCard *> OverviewCardStrip::cards() const
{
    QList<OverviewAccountCard *> made;
    for (QWidget *card : m_window->widgets())
        made.append(static_cast<OverviewAccountCard *>(card));
    return made;
}

QWidget *OverviewCardStrip::buildHeader()
{
    auto *header = new QWidget(this);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    QLabel *title = OverviewWidgets::text(QStringLiteral("账户概览"), AppTheme::font(AppTheme::TextStyle::Subtitle),
                                          AppTheme::textColor(AppTheme::TextStyle::Body), header);
    row->addWidget(title, 1);
    m_foldAll = OverviewWidgets::action(OverviewIcons::Shape::UnfoldLess, QStringLiteral("收起全部"),
                                        AppTheme::accent(), header);
    m_foldAll->setObjectName(QStringLiteral("overviewFoldAll"));
    // The click changes only the model; the button's text and icon follow in `refreshFolds`.
    connect(m_foldAll, &QToolButton::clicked, m_model, &AccountOverviewModel::toggleAllCollapse);
    row->addWidget(m_foldAll);
    row->addWidget(OverviewWidgets::icon(OverviewIcons::Shape::DragIndicator, AppTheme::secondaryText(), 16, header));
    row->addWidget(OverviewWidgets::text(QStringLiteral("长按拖拽排序"), AppTheme::font(AppTheme::TextStyle::Caption),
                                         AppTheme::secondaryText(), header));
    m_refresh = OverviewWidgets::action(OverviewIcons::Shape::Refresh, QStringLiteral("刷新"), AppTheme::accent(),
                                        header);
    m_refresh->setObjectName(QStringLiteral("overviewStripRefresh"));
    connect(m_refresh, &QToolButton::clicked, m_model, [model = m_model] { model->loadData(true, true); });
    row->addWidget(m_refresh);
    return header;
}

// A drop rebuilds the cards from within the handle's own release; the window puts the old ones away later.
void OverviewCardStrip::rebuildCards()
{
    // A drag still running ends here. The places must be cleared before the reset, because
    // `widthAt` and `makeCard` read them through `itemAt` and would otherwise apply the old move
    // to the new order.
    m_dragFrom = -1;
    m_dragAt = -1;
    m_window->reset(int(m_model->items().size()), [this](int place) { return widthAt(place); },
                    [this](int place, QWidget *parent) { return makeCard(place, parent); });
    refreshFolds();
}

void OverviewCardStrip::refreshFolds()
{
    // Only a card whose fold differs from the model is told to change, so the others start no
    // animation. Putting the filter on a handle that already has it is harmless: Qt keeps one
    // entry for each filter object.
    for (OverviewAccountCard *card : cards()) {
        const bool collapsed = m_model->isCollapsed(card->accountId());
        if (collapsed != card->isCollapsed())
            card->setCollapsed(collapsed, true);
        // A fold makes the card's head anew, handle and all.
        if (QWidget *handle = card->dragHandle())
            handle->installEventFilter(this);
    }
    // The accounts without a card take their new widths at once.
    m_window->remeasure();
    // The button offers the opposite of the present state: unfolding once all are collapsed,
    // folding while at least one is open.
    const bool all = m_model->allCollapsed();
    m_foldAll->setText(all ? QStringLiteral("展开全部") : QStringLiteral("收起全部"));
    m_foldAll->setIcon(QIcon(OverviewIcons::pixmap(all ? OverviewIcons::Shape::UnfoldMore
                                                       : OverviewIcons::Shape::UnfoldLess,
                                                   AppTheme::accent(), 16)));
    m_refresh->setEnabled(!m_model->isLoading());
}

// The model keeps its order until the drop, so a place has to be translated during a drag. With
// the card of place 1 dragged to place 3, place 3 stands for account 1, and places 1 and 2 stand
// for accounts 2 and 3.
int OverviewCardStrip::itemAt(int place) const
{
    return WidgetWindow::placeBeforeMove(place, m_dragFrom, m_dragAt);
}

// A card's own width while it has one (it follows a fold over 300 ms), else the width of its fold.
int OverviewCardStrip::widthAt(int place) const
{
    if (const QWidget *card = m_window->widget(place))
        return card->minimumWidth();
    const bool collapsed = m_model->isCollapsed(m_model->items().at(itemAt(place)).accountId);
    return collapsed ? OverviewAccountCard::foldedWidth : OverviewAccountCard::openWidth;
}

QWidget *OverviewCardStrip::makeCard(int place, QWidget *parent)
{
    const QList<AccountOverview> &items = m_model->items();
    const AccountOverview &account = items.at(itemAt(place));
    // A sole account gets a card that cannot be dragged, so `dragHandle` may be null and is
    // checked below.
    auto *card = new OverviewAccountCard(account, m_model->isCollapsed(account.accountId), items.size() > 1, parent);
    // The id is copied into the click handler, so the click still folds the right account after
    // places have shifted.
    const qint64 id = account.accountId;
    connect(card, &OverviewAccountCard::foldClicked, m_model, [model = m_model, id] { model->toggleCollapse(id); });
    // The card is watched for its resizes and the handle for the mouse.
    card->installEventFilter(this);
    if (QWidget *handle = card->dragHandle())
        handle->installEventFilter(this);
    return card;
}

bool OverviewCardStrip::eventFilter(QObject *watched, QEvent *event)
{
    // A card's width follows a fold: the cards after it move along.
    if (event->type() == QEvent::Resize && qobject_cast<OverviewAccountCard *>(watched)) {
        m_window->remeasure();
        return QWidget::eventFilter(watched, event);
    }
    return handleMouse(watched, event) || QWidget::eventFilter(watched, event);
}

// The handle keeps the pointer while the button is down, so its events carry the whole drag.
bool OverviewCardStrip::handleMouse(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return false;
    // An event from the card itself, or from a handle that has since been replaced, matches no
    // handle here; the place stays -1 and the event goes on its normal way.
    int place = -1;
    for (OverviewAccountCard *card : cards()) {
        if (card->dragHandle() == watched)
            place = m_window->placeOf(card);
    }
    if (place < 0)
        return false;
    auto *handle = static_cast<QWidget *>(watched);
    const auto *mouse = static_cast<QMouseEvent *>(event);
    switch (type) {
    case QEvent::MouseButtonPress:
        // A press during a running drag is refused, so the start place and the centres are not
        // overwritten.
        if (mouse->button() != Qt::LeftButton || m_dragFrom >= 0)
            return false;
        beginDrag(place);
        return true;
    case QEvent::MouseMove:
        if (m_dragFrom < 0)
            return false;
        // The pointer is turned from the handle's coordinates into the strip's: at 150 in the
        // viewport with the bar at 600 it lies at 750.
        dragTo(handle->mapTo(viewport(), mouse->position().toPoint()).x() + scrollBar()->value());
        return true;
    default:
        if (m_dragFrom < 0 || mouse->button() != Qt::LeftButton)
            return false;
        endDrag();
        return true;
    }
}

void OverviewCardStrip::beginDrag(int place)
{
    m_dragFrom = place;
    m_dragAt = place;
    // The centres of all places are taken once, whether or not a card is made for them. Three open
    // cards starting at 0, 412 and 824 have centres 200, 612 and 1024. Measuring during the drag
    // instead would let the shifting cards change the target under a resting pointer.
    m_centres.clear();
    for (int each = 0; each < m_window->count(); ++each)
        m_centres.append(m_window->start(each) + m_window->extent(each) / 2);
    // The held card stays made when it scrolls out of view; `endDrag` relies on that, as it uses
    // the card without a null check.
    m_window->setHeld(place);
    auto *card = static_cast<OverviewAccountCard *>(m_window->widget(place));
    card->dragHandle()->setCursor(Qt::ClosedHandCursor);
    card->setLifted(true);
}

// The dragged card goes behind every other card whose centre lay left of the pointer when the drag
// began; `x` is the pointer's place along the whole strip, which scrolls to keep it in view.
void OverviewCardStrip::dragTo(int x)
{
    // The dragged card does not count itself, so the count is its new place. With centres 200, 612
    // and 1024, dragging card 0 to x 700 passes only 612 and gives place 1.
    int target = 0;
    for (int index = 0; index < m_centres.size(); ++index) {
        if (index != m_dragFrom && m_centres.at(index) < x)
            ++target;
    }
    // This comes before the early return, so the strip also scrolls while the target stays the
    // same.
    m_window->ensureShown(x, 48);
    if (target == m_dragAt)
        return;
    const int from = m_dragAt;
    // `m_dragAt` is set before the window moves the place, so that `itemAt` already gives the new
    // order for widths or cards asked for during the move.
    m_dragAt = target;
    m_window->movePlace(from, target);
}

void OverviewCardStrip::endDrag()
{
    // Both places are copied because the members are cleared before the model is told; a rebuild
    // set off by the move then finds no drag.
    const int from = m_dragFrom;
    const int to = m_dragAt;
    auto *card = static_cast<OverviewAccountCard *>(m_window->widget(to));
    card->setLifted(false);
    if (QWidget *handle = card->dragHandle())
        handle->setCursor(Qt::OpenHandCursor);
    m_dragFrom = -1;
    m_dragAt = -1;
    // The model's move brings the cards anew (rebuildCards), in the order that the drag showed.
    if (from != to) {
        m_model->moveItem(from, to);
        return;
    }
    // Dropped where it began, the card brings no rebuild, so the hold is released here.
    m_window->setHeld(-1);
}
