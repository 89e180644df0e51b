#pragma once

#include "domain/entities/trade.h"
#include "shared/widgets/table/fluent_table_column.h"

#include <QList>

#include <functional>

// The thirteen columns of the trade record table: number, day, code, name, type badge, price,
// quantity, amount, fee, stamp duty, total cost, remark and the row's "编辑" and "删除".
class TradeRecordColumns
{
public:
    struct Actions
    {
        // The number of the first row shown ((page - 1) x 20 + 1).
        std::function<int()> firstNumber;
        std::function<void(const Trade &trade)> edit;
        std::function<void(const Trade &trade)> remove;
    };

    static QList<FluentTableColumn<Trade>> build(Actions actions);

    // The day of the server's "yyyy-MM-dd HH:mm:ss" (what comes before the first blank).
    static QString dayText(const QString &tradeDate);
};
