#pragma once

#include <QList>
#include <QWidget>

#include <functional>

class BatchesPerTurn;
class HeightKeepingBox;
class ReviewMoreButton;

// Items of a review card laid out left to right and wrapped, made a batch at a time, with "加载更多" under
// them while some are left (a card's plans, a plan's indicator tags): these lists lie inside the tab's list
// with no scroll of their own, so the next batch comes at a press. Each batch lies in a block of its own,
// filled before it is shown and shown at once, so that a press makes and lays out only its batch: an item
// shown into a shown flow laid out that flow, every item before it included, and everything around it again.
class ReviewBatchedFlow : public QWidget
{
    Q_OBJECT
public:
    // A new item for `index`, made with `parent` as its parent (so that it is polished once).
    using MakeItem = std::function<QWidget *(qsizetype index, QWidget *parent)>;

    // `spacing` between items and between blocks; `batch` items made at each press.
    ReviewBatchedFlow(int spacing, qsizetype batch, QWidget *parent);

    // Makes the first `first` of `total` items.
    void start(qsizetype total, qsizetype first, MakeItem make);

    qsizetype total() const { return m_total; }
    qsizetype made() const { return m_items.size(); }
    QWidget *item(qsizetype index) const { return m_items.value(index); }

private:
    bool addBlock(qsizetype count);
    void showMoreButton(bool itemsLeft);
    void dropMoreButton();

    int m_spacing;
    // A batch at each press, none by turns: the flow lies in a list that scrolls.
    BatchesPerTurn *m_batches;
    qsizetype m_total = 0;
    MakeItem m_make;
    // The blocks, each laid out at its height for the width also while the flow has not grown to them,
    // and the button.
    HeightKeepingBox *m_column;
    QList<QWidget *> m_items;
    ReviewMoreButton *m_more = nullptr;
};
