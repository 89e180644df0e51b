#pragma once

#include <QString>

// One cash record of an account, of a kind of FundFlowType (`fundType`). Amounts stay in thousandths. Two records are equal when all their fields are.
struct FundRecord
{
    qint64 id = 0;
    qint64 partitionKey = 0;
    qint64 userId = 0;
    qint64 accountId = 0;
    qint64 fundType = 0;
    qint64 fundAmount = 0;
    qint64 balanceAfter = 0;
    QString fundRemark;
    qint64 fundDate = 0;
    qint64 createTime = 0;
    qint64 updateTime = 0;
    qint64 isDeleted = 0;

    bool operator==(const FundRecord &) const = default;
};
