/*
 * Makes widgets through a caller's factory and lays them out in wrapped blocks, one per batch.
 * start() and each press of the button go through m_batches, which calls addBlock() back; whether
 * items are left then decides if the button stays.
 */
#include "features/dashboard/presentation/review/review_batched_flow.h"

#include "app_simple/widgets/flow_layout.h"
#include "core/utils/batches_per_turn.h"
#include "features/dashboard/presentation/review/review_more_button.h"
#include "shared/widgets/height_keeping_box.h"

#include <QPushButton>

#include <algorithm>

ReviewBatchedFlow::ReviewBatchedFlow(int spacing, qsizetype batch, QWidget *parent)
    : QWidget(parent),
      m_spacing(spacing),
      m_batches(new BatchesPerTurn(batch, [this](qsizetype count) { return addBlock(count); }, this)),
      m_column(new HeightKeepingBox(Qt::Vertical, this, spacing))
{
}

void ReviewBatchedFlow::start(qsizetype total, qsizetype first, MakeItem make)
{
    // A negative total counts as no items.
    m_total = std::max<qsizetype>(0, total);
    m_make = std::move(make);
    // With `first` at 0 nothing is made yet, and the button alone offers the items.
    showMoreButton(first > 0 ? m_batches->batchNow(first) : m_items.size() < m_total);
}

// The next `count` items, in a block of their own; whether any is left.
bool ReviewBatchedFlow::addBlock(qsizetype count)
{
    const qsizetype from = m_items.size();
    // The last batch may be short: with 8 of 10 made and a count of 5, only items 8 and 9 follow.
    const qsizetype end = std::min(m_total, from + count);
    if (end > from) {
        auto *block = new QWidget(this);
        auto *flow = new FlowLayout(block, m_spacing);
        flow->setContentsMargins(0, 0, 0, 0);
        for (qsizetype index = from; index < end; ++index) {
            QWidget *item = m_make(index, block);
            flow->addWidget(item);
            m_items.append(item);
        }
        // The button, when there is one, is the column's last entry, so the block goes in just
        // before it.
        m_column->insertWidget(m_column->count() - (m_more ? 1 : 0), block);
        block->setVisible(true);
    }
    return m_items.size() < m_total;
}

// "加载更多" under the items while some are left, making the next batch at each press.
void ReviewBatchedFlow::showMoreButton(bool itemsLeft)
{
    if (!itemsLeft) {
        dropMoreButton();
        return;
    }
    if (m_more)
        return;
    m_more = new ReviewMoreButton(this);
    connect(m_more, &QPushButton::clicked, this, [this] { showMoreButton(m_batches->batchNow()); });
    m_column->addWidget(m_more, 0, Qt::AlignLeft);
}

// Later: the last press came from the button itself.
void ReviewBatchedFlow::dropMoreButton()
{
    if (!m_more)
        return;
    m_more->hide();
    m_more->deleteLater();
    // Cleared at once, as addBlock() and showMoreButton() read this pointer to tell whether a
    // button is there.
    m_more = nullptr;
}
