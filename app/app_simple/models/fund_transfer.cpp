/*
 * Builds the body of a cash transfer; the remark is trimmed on the way out, so fundRemark itself
 * stays as typed.
 */
#include "app_simple/models/fund_transfer.h"

OrderedJsonObject FundTransfer::toJson() const
{
    OrderedJsonObject json;
    json.add(QStringLiteral("accountId"), accountId)
        .add(QStringLiteral("fundType"), fundType)
        .add(QStringLiteral("fundAmount"), fundAmount)
        .add(QStringLiteral("fundDate"), fundDate)
        .add(QStringLiteral("fundRemark"), fundRemark.trimmed());
    return json;
}
