#pragma once

#include "shared/widgets/table/fluent_table_cell.h"

#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>

class QPainter;

// One column of a FluentTable<T>: a fixed width, the alignment of header and cells, and what each
// cell shows. `row` is the item's position in the table's items (not its place after sorting).
//
// A cell is either painted from cellBuilder (cheap, for any number of rows), painted by the column's
// own cellPainter (for more than one line of text or markers; as cheap) or, for cells the user interacts
// with (buttons, check boxes, links), a widget from cellWidgetBuilder, made only for the rows on screen
// and dropped when they scroll away, so it must hold no state of its own. A cellPainter paints within
// `box`, the cell less its inner space (FluentTableDelegate::contentBox), in the view's coordinates; the
// table clips it to that box.
// A column with lessThan is sortable by a click on its header.
template<typename T>
struct FluentTableColumn
{
    QString header{};
    qreal width = 100;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    std::function<FluentTableCell(const T &item, int row)> cellBuilder{};
    std::function<QWidget *(const T &item, int row)> cellWidgetBuilder{};
    std::function<bool(const T &left, const T &right)> lessThan{};
    std::function<void(QPainter &painter, const QRect &box, const T &item, int row)> cellPainter{};
};
