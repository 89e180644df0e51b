#pragma once

#include "presentation/mobile/fund_detail/fund_detail_series.h"

#include "core/utils/money_units.h"

#include <QJsonObject>
#include <QList>

#include <optional>

// What one load of the fund detail page read: the fund's position in the account (none when it is not
// held), its NAV days and the account's trades of the fund.
struct FundDetailData
{
    std::optional<QJsonObject> position;
    QList<FundNavPoint> nav;
    QList<QJsonObject> trades;

    // A money figure of the position (thousandths on the wire) in yuan; 0 without a position.
    double positionMoney(const char *key) const
    {
        return position ? MoneyUnits::toUnits(FundDetailSeries::doubleOf(*position, key)) : 0;
    }
    // A figure of the position as it stands (percentages); 0 without a position.
    double positionRate(const char *key) const
    {
        return position ? FundDetailSeries::doubleOf(*position, key) : 0;
    }
};
