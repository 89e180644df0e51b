#include "data/models/fund_record_model.h"

#include "data/models/json_object_reader.h"

FundRecordModel FundRecordModel::fromJson(const QJsonObject &object)
{
    const JsonObjectReader json(object, "FundRecord");
    FundRecordModel model;
    FundRecord &r = model.m_record;
    r.id = json.requiredWhole("id");
    r.partitionKey = json.requiredWhole("partitionKey");
    r.userId = json.requiredWhole("userId");
    r.accountId = json.requiredWhole("accountId");
    r.fundType = json.requiredWhole("fundType");
    r.fundAmount = json.requiredWhole("fundAmount");
    r.balanceAfter = json.requiredWhole("balanceAfter");
    // Records without a remark are listed with an empty one.
    r.fundRemark = json.textOr("fundRemark", QString());
    r.fundDate = json.requiredWhole("fundDate");
    r.createTime = json.requiredWhole("createTime");
    r.updateTime = json.requiredWhole("updateTime");
    r.isDeleted = json.requiredWhole("isDeleted");
    return model;
}
