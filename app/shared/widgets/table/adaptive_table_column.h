/*
 * Describes a table column for items of type T and converts it, one member at a time, into the
 * column type that FluentTable takes.
 */
#pragma once

#include "shared/widgets/table/fluent_table_column.h"

// A column of AdaptiveTable and ExpandableAdaptiveTable; the same members as FluentTableColumn, into
// which the tables turn it.
template<typename T>
struct AdaptiveTableColumn
{
    QString header{};
    qreal width = 100;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    // Each of the callbacks from here on may stay empty: FluentTable passes on only those that are
    // set.
    std::function<FluentTableCell(const T &item, int row)> cellBuilder{};
    std::function<QWidget *(const T &item, int row)> cellWidgetBuilder{};
    std::function<bool(const T &left, const T &right)> lessThan{};
    std::function<void(QPainter &painter, const QRect &box, const T &item, int row)> cellPainter{};

    FluentTableColumn<T> toFluentColumn() const
    {
        // The values are matched by position, so their order must follow FluentTableColumn's
        // members.
        return {header, width, alignment, cellBuilder, cellWidgetBuilder, lessThan, cellPainter};
    }
};

// The order is kept, so a column has the same index in both lists.
template<typename T>
QList<FluentTableColumn<T>> toFluentColumns(const QList<AdaptiveTableColumn<T>> &columns)
{
    QList<FluentTableColumn<T>> converted;
    converted.reserve(columns.size());
    for (const AdaptiveTableColumn<T> &column : columns)
        converted.append(column.toFluentColumn());
    return converted;
}
