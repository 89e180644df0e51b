#include "shared/widgets/height_keeping_box.h"

#include <QWidget>

#include <algorithm>

HeightKeepingBox::HeightKeepingBox(Qt::Orientation orientation, QWidget *parent, int spacing)
    : QBoxLayout(orientation == Qt::Horizontal ? LeftToRight : TopToBottom, parent)
{
    setContentsMargins(0, 0, 0, 0);
    setSpacing(spacing);
}

int HeightKeepingBox::heightForWidth(int width) const
{
    return heightsAt(width).height;
}

int HeightKeepingBox::minimumHeightForWidth(int width) const
{
    return heightsAt(width).minimum;
}

// At the items' height for the width, also in a widget that has not grown to it yet.
void HeightKeepingBox::setGeometry(const QRect &rect)
{
    if (!hasHeightForWidth()) {
        QBoxLayout::setGeometry(rect);
        return;
    }
    const int itemsHeight = heightForWidth(rect.width());
    QBoxLayout::setGeometry(QRect(rect.topLeft(), QSize(rect.width(), std::max(rect.height(), itemsHeight))));
    followItemsHeight();
}

// A widget whose column of one-line items was made as tall as their hints (a feed's block) follows their
// height for its width once an item wraps (a review card opened): kept at its hints, it stayed as tall as
// its items at their widest and cut off the opened item's lower part.
void HeightKeepingBox::followItemsHeight()
{
    QWidget *holder = parentWidget();
    if (!holder || direction() != TopToBottom || holder->sizePolicy().verticalPolicy() != QSizePolicy::Fixed)
        return;
    holder->setSizePolicy(holder->sizePolicy().horizontalPolicy(), QSizePolicy::Preferred);
}

void HeightKeepingBox::invalidate()
{
    m_kept.clear();
    QBoxLayout::invalidate();
}

const HeightKeepingBox::Heights &HeightKeepingBox::heightsAt(int width) const
{
    for (const Heights &kept : m_kept) {
        if (kept.width == width)
            return kept;
    }
    if (m_kept.size() == keptWidths)
        m_kept.removeLast();
    // Kept before the minimum is asked: the box layout's minimum asks its height at the same width.
    m_kept.prepend({width, QBoxLayout::heightForWidth(width), -1});
    const int minimum = QBoxLayout::minimumHeightForWidth(width);
    m_kept.first().minimum = minimum;
    return m_kept.first();
}
