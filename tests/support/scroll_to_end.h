#pragma once

#include "support/test_wait.h"

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QTest>

#include <functional>

// A list brought to its end as a user does it: the scroll bar dragged to its end and held there while
// the list makes its next rows and its range grows, until what the test waits for is shown.
namespace ScrollToEnd {

// Holds `area`'s bar of `orientation` at its end until `reached` holds; false when it did not within the
// tests' wait.
inline bool until(QAbstractScrollArea *area, const std::function<bool()> &reached,
                  Qt::Orientation orientation = Qt::Vertical)
{
    QScrollBar *bar = orientation == Qt::Vertical ? area->verticalScrollBar() : area->horizontalScrollBar();
    return QTest::qWaitFor(
        [bar, &reached] {
            bar->setValue(bar->maximum());
            return reached();
        },
        TestWait::limitMs);
}

} // namespace ScrollToEnd
