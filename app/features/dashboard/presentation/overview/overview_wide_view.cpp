/*
 * Lays out cards, day table and scrubber and sends wheel input over any of them to the table.
 * Model changes come in through refresh, which compares the accounts with the last shown copy to
 * choose between a rebuild and a fold update. Wheel events are caught by an application-wide
 * filter, turned into pixel deltas and applied to the table's two scroll bars.
 */
#include "features/dashboard/presentation/overview/overview_wide_view.h"

#include "features/dashboard/presentation/overview/overview_card_strip.h"
#include "features/dashboard/presentation/overview/overview_day_table.h"
#include "features/dashboard/presentation/overview/overview_scrubber.h"

#include <QApplication>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

// Pixels a wheel event asks to scroll: a touch pad's own pixels, else 100 per notch. Positive means
// right and down. Shift turns a plain wheel sideways.
QPoint wheelDelta(const QWheelEvent &event)
{
    // One notch is 120 angle units and so 100 pixels; half a notch, 60, gives 50.
    QPoint delta = event.pixelDelta().isNull() ? event.angleDelta() * 100 / 120 : event.pixelDelta();
    // Qt reports a turn away from the user as positive, while scroll bar values grow downwards.
    delta = -delta;
    if ((event.modifiers() & Qt::ShiftModifier) && delta.x() == 0)
        delta = QPoint(delta.y(), 0);
    return delta;
}

void moveBy(QScrollBar *bar, int delta)
{
    if (delta != 0)
        bar->setValue(std::clamp(bar->value() + delta, 0, bar->maximum()));
}

} // namespace

OverviewWideView::OverviewWideView(AccountOverviewModel *model, QWidget *parent)
    : QWidget(parent),
      m_model(model),
      m_strip(new OverviewCardStrip(model, this)),
      m_table(new OverviewDayTable(model, this)),
      m_layout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("overviewWideView"));
    m_shown = model->items();
    const auto hasPosition = [this](const QScrollBar *bar) {
        return bar == m_strip->scrollBar() ? m_strip->isVisible() : m_table->showsGrid();
    };
    // Built after the strip and the table, because it needs their scroll bars.
    m_scrubber = new OverviewScrubber(m_table->horizontalScrollBar(), m_strip->scrollBar(), hasPosition, this);
    m_layout->setContentsMargins(0, 0, 0, 8);
    m_layout->setSpacing(6);
    m_layout->addWidget(m_strip);
    auto *tableRow = new QVBoxLayout;
    tableRow->setContentsMargins(12, 0, 12, 0);
    tableRow->addWidget(m_table);
    m_layout->addLayout(tableRow, 1);
    m_layout->addWidget(m_scrubber);
    m_layout->addStretch(0);
    // Every wheel event over the layout, whichever part is under the pointer, before that part sees it.
    qApp->installEventFilter(this);
    placeTable();
}

void OverviewWideView::refresh(AccountOverviewModel::Aspects aspects)
{
    // An equal reload skips the rebuild and falls to the fold branch, which is why Items is tested
    // there too.
    if ((aspects & AccountOverviewModel::Aspect::Items) && m_model->items() != m_shown) {
        m_shown = m_model->items();
        m_strip->rebuildCards();
        m_table->rebuild();
    } else if (aspects & (AccountOverviewModel::Aspect::Folds | AccountOverviewModel::Aspect::Items)) {
        m_strip->refreshFolds();
        m_table->refreshFolds();
    }
    if (aspects & AccountOverviewModel::Aspect::Confirmations)
        m_table->refreshConfirmations();
    placeTable();
    // Hiding the grid or the strip need not change a bar's value or range, so the bars' signals
    // alone might not repaint the thumb.
    m_scrubber->update();
}

// Open, the table takes the height left; folded, its title bar only, and the space stays below.
void OverviewWideView::placeTable()
{
    const bool folded = m_model->isTableCollapsed();
    // Index 1 is the table's row and 3 the stretch added last; an item inserted before them in the
    // constructor would shift both.
    m_layout->setStretch(1, folded ? 0 : 1);
    m_layout->setStretch(3, folded ? 1 : 0);
}

void OverviewWideView::scrollBy(QPoint delta)
{
    if (!m_table->showsGrid())
        return;
    moveBy(m_table->horizontalScrollBar(), delta.x());
    moveBy(m_table->rowsScrollBar(), delta.y());
}

void OverviewWideView::wheelEvent(QWheelEvent *event)
{
    scrollBy(wheelDelta(*event));
    event->accept();
}

bool OverviewWideView::eventFilter(QObject *watched, QEvent *event)
{
    // The filter sees events for window objects too; those pass on here, and the wheel is handled
    // once it reaches a widget.
    if (event->type() != QEvent::Wheel || !watched->isWidgetType() || !isVisible())
        return QWidget::eventFilter(watched, event);
    auto *target = static_cast<QWidget *>(watched);
    // isAncestorOf is false for widgets in another window, so dialogs and popups keep their own
    // wheel.
    if (target != this && !isAncestorOf(target))
        return QWidget::eventFilter(watched, event);
    wheelEvent(static_cast<QWheelEvent *>(event));
    return true;
}
