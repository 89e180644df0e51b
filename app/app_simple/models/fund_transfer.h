#pragma once

#include "core/network/ordered_json_object.h"
#include "domain/entities/fund_flow_type.h"

#include <QString>

// The body of a cash transfer into or out of an account.
struct FundTransfer
{
    qint64 accountId = 0;
    int fundType = FundFlowType::TransferIn; // or TransferOut
    qint64 fundAmount = 0; // thousandths (see MoneyUnits)
    qint64 fundDate = 0; // milliseconds since 1970-01-01 UTC
    QString fundRemark;

    // {accountId, fundType, fundAmount, fundDate, fundRemark}, the remark trimmed.
    OrderedJsonObject toJson() const;
};
