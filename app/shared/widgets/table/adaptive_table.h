#pragma once

#include "shared/widgets/table/adaptive_table_column.h"
#include "shared/widgets/table/fluent_table.h"

// The plain list table of the desktop tabs: a FluentTable of the given columns with no hover callback
// and no detail blocks.
//
//     auto *table = new AdaptiveTable<PositionAdjustment>(adjustmentColumns(), 48);
//     table->setEmptyWidget(new QLabel(QStringLiteral("暂无调仓记录")));
//     table->setItems(adjustments);
template<typename T>
class AdaptiveTable : public FluentTable<T>
{
public:
    explicit AdaptiveTable(const QList<AdaptiveTableColumn<T>> &columns, qreal rowHeight = 48,
                           QWidget *parent = nullptr)
        : FluentTable<T>(toFluentColumns(columns), rowHeight, parent)
    {
    }

    void setColumns(const QList<AdaptiveTableColumn<T>> &columns)
    {
        FluentTable<T>::setColumns(toFluentColumns(columns));
    }
};
