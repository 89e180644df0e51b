/*
 * Stacks cards in a scrolling column and lets the user reorder them by dragging a handle. Each
 * handle is watched by an event filter that maps it to its card: a left press lifts the card,
 * moves reposition it while the drag goes on, and the release sets it down. The card list and the
 * layout hold the same order, so an index is valid in both; every reordering goes through
 * moveCard, which announces it by a signal.
 */
#include "shared/widgets/reorderable_card_list.h"

#include <QGraphicsDropShadowEffect>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace {

constexpr qreal kLiftBlur = 12;
constexpr qreal kLiftOffset = 4;

} // namespace

ReorderableCardList::ReorderableCardList(int spacing, QWidget *parent)
    : QScrollArea(parent), m_content(new QWidget), m_layout(new QVBoxLayout(m_content))
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(spacing);
    // The stretch stays last and takes the spare height, so a few cards keep to the top.
    m_layout->addStretch(1);
    setWidget(m_content);
    viewport()->setAutoFillBackground(false);
    m_content->setAutoFillBackground(false);
}

void ReorderableCardList::addCard(QWidget *card, QWidget *handle)
{
    // The current number of cards is the index just before the stretch.
    m_layout->insertWidget(int(m_cards.size()), card);
    m_cards.append(card);
    m_cardOfHandle.insert(handle, card);
    handle->setCursor(Qt::OpenHandCursor);
    handle->installEventFilter(this);
}

void ReorderableCardList::moveCard(int from, int to)
{
    if (from < 0 || from >= count() || to < 0 || to >= count() || from == to)
        return;
    // `to` is the index after removal, in the list as in the layout, so both take the card out
    // before inserting it.
    QWidget *card = m_cards.takeAt(from);
    m_cards.insert(to, card);
    m_layout->removeWidget(card);
    m_layout->insertWidget(to, card);
    // Placed at once, so that a drag still under way measures the cards where they now stand.
    m_layout->activate();
    emit cardMoved(from, to);
}

bool ReorderableCardList::eventFilter(QObject *watched, QEvent *event)
{
    // Objects that aren't handles give null here and go on to the scroll area's own filtering.
    QWidget *card = m_cardOfHandle.value(watched);
    if (!card)
        return QScrollArea::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton)
            break;
        startDrag(card);
        // Qt keeps sending the mouse to the pressed widget until release, so the drag goes on when
        // the pointer leaves the handle.
        return true;
    case QEvent::MouseMove:
        if (!m_dragged)
            break;
        dragTo(static_cast<QMouseEvent *>(event)->globalPosition().toPoint());
        return true;
    case QEvent::MouseButtonRelease:
        if (!m_dragged || static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton)
            break;
        endDrag();
        return true;
    default:
        break;
    }
    return QScrollArea::eventFilter(watched, event);
}

void ReorderableCardList::startDrag(QWidget *card)
{
    m_dragged = card;
    auto *lift = new QGraphicsDropShadowEffect(card);
    lift->setBlurRadius(kLiftBlur);
    lift->setOffset(0, kLiftOffset);
    lift->setColor(QColor(0, 0, 0, 70));
    card->setGraphicsEffect(lift);
    // Siblings are painted in stacking order; raised, the card and its shadow lie over its
    // neighbours.
    card->raise();
}

// The card goes to the place of the card whose middle the pointer passed last.
void ReorderableCardList::dragTo(const QPoint &globalPosition)
{
    const int y = m_content->mapFromGlobal(globalPosition).y();
    const int from = int(m_cards.indexOf(m_dragged));
    // Counts the other cards whose middle lies above the pointer. With middles at 20, 60 and 100,
    // dragging the first card to y = 70 passes one middle, so it moves to index 1; at y = 110 it
    // moves to 2.
    int to = 0;
    for (int index = 0; index < count(); ++index) {
        if (index != from && y > m_cards.at(index)->geometry().center().y())
            ++to;
    }
    moveCard(from, to);
    // Scrolls the column along when the card's new place lies outside the visible part.
    ensureWidgetVisible(m_dragged, 0, 24);
}

void ReorderableCardList::endDrag()
{
    // Clearing the effect also deletes it, as the widget owns it.
    if (m_dragged)
        m_dragged->setGraphicsEffect(nullptr);
    m_dragged = nullptr;
}
