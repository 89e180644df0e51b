#pragma once

#include "domain/entities/account.h"
#include "shared/widgets/table/fluent_table_column.h"

#include <QList>

#include <functional>

// The ten columns of the account management table: the row's box, name, initial fund, market value,
// total asset, commission rate, minimum commission, status badge, creation day and the row's
// "编辑" and "删除". The boxes and buttons only report to the page, which owns the selection.
class AccountListColumns
{
public:
    struct Actions
    {
        std::function<bool(qint64 id)> isSelected;
        std::function<void(qint64 id, bool selected)> setSelected;
        std::function<void(const Account &account)> edit;
        std::function<void(const Account &account)> remove;
    };

    static QList<FluentTableColumn<Account>> build(Actions actions);

    // "万3.00" for a rate of 3 per ten thousand.
    static QString commissionText(double perTenThousand);
    // The day of "yyyy-MM-dd HH:mm:ss" (what comes before the first blank), "-" without one.
    static QString createDayText(const std::optional<QString> &createTime);
};
