#pragma once

#include "shared/widgets/table/adaptive_table_column.h"
#include "shared/widgets/table/fluent_table.h"

#include <QHash>

// A list table whose rows open a detail block beneath them, as wide as the columns together. The
// owning page keeps the expanded rows and hands them over whenever they change:
//
//     auto *table = new ExpandableAdaptiveTable<StockPosition>(positionColumns(), 60);
//     table->setDetailBuilder([this](int row) { return new PositionTradesTable(positions.at(row)); });
//     ...
//     m_expandedRows[row] = !m_expandedRows.value(row);    // the row's expand button
//     table->setExpandedRows(m_expandedRows);
//
// A row missing from the map is collapsed.
template<typename T>
class ExpandableAdaptiveTable : public FluentTable<T>
{
public:
    explicit ExpandableAdaptiveTable(const QList<AdaptiveTableColumn<T>> &columns, qreal rowHeight = 48,
                                     QWidget *parent = nullptr)
        : FluentTable<T>(toFluentColumns(columns), rowHeight, parent)
    {
    }

    void setColumns(const QList<AdaptiveTableColumn<T>> &columns)
    {
        FluentTable<T>::setColumns(toFluentColumns(columns));
    }
};
