#pragma once

#include "support/painted_texts.h"
#include "support/test_wait.h"

#include <QCoreApplication>
#include <QHelpEvent>
#include <QListView>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>

// A list's row too long for its list, as a user sees it: the row lies within the list's width with no
// sideways scroll bar, its text is painted cut with "…", and the pointer resting on it shows it whole.
namespace CutRow {

// What is wrong with the row `index` of `list`, whose text is `whole` and whose tooltip reads `tip`;
// empty when nothing is. The row is brought into view first.
inline QString fault(QListView *list, const QModelIndex &index, const QString &whole, const QString &tip)
{
    list->scrollTo(index);
    const auto inView = [list, &index] {
        return list->isVisible() && list->viewport()->rect().contains(list->visualRect(index).center());
    };
    if (!QTest::qWaitFor(inView, TestWait::limitMs))
        return QStringLiteral("the row never came into view");
    if (list->horizontalScrollBar()->maximum() > 0)
        return QStringLiteral("a sideways scroll bar, %1 pixels").arg(list->horizontalScrollBar()->maximum());
    if (list->visualRect(index).right() >= list->viewport()->width())
        return QStringLiteral("the row runs past the list's edge");
    // A line is drawn in pieces, one per font: the ellipsis may be a piece of its own.
    const QString painted = PaintedTexts::of(list->viewport()).join(QString());
    const qsizetype start = painted.indexOf(whole.first(4));
    const qsizetype ellipsis = start < 0 ? -1 : painted.indexOf(QChar(0x2026), start);
    if (ellipsis < 0 || !whole.startsWith(painted.sliced(start, ellipsis - start)))
        return QStringLiteral("painted: ") + painted;
    // What Qt sends the row when the pointer has rested on it.
    const QPoint centre = list->visualRect(index).center();
    QHelpEvent rest(QEvent::ToolTip, centre, list->viewport()->mapToGlobal(centre));
    QCoreApplication::sendEvent(list->viewport(), &rest);
    if (!QTest::qWaitFor([&tip] { return QToolTip::text() == tip; }, TestWait::limitMs))
        return QStringLiteral("the tooltip reads: ") + QToolTip::text();
    return {};
}

} // namespace CutRow
