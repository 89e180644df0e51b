#pragma once

#include "features/dashboard/presentation/actions/sell_position_delegate.h"
#include "features/dashboard/presentation/actions/sell_position_selector.h"

#include <QAbstractItemModel>
#include <QListView>
#include <QStringList>

// The rows the sell's stock selector lists, each its name line and its quantity line as drawn:
// "贵州茅台 (600519) | 持仓: 100 股".
inline QStringList sellSelectorRows(const SellPositionSelector *selector)
{
    QStringList rows;
    const QAbstractItemModel *model = selector->list()->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, 0);
        rows << index.data().toString() + " | " + index.data(SellPositionDelegate::quantityRole).toString();
    }
    return rows;
}
