/*
 * Copies one JSON object member by member into a FundRecord. A read that does not fit gives a
 * default and leaves its error in the reader, so the filled model counts only after result() has
 * been consulted, and valueOf raises the kept error as a DataFormatError.
 */
#include "data/models/fund_record_model.h"

#include "data/models/data_format_error.h"
#include "data/models/json_reader.h"

FundRecordModel FundRecordModel::fromJson(const QJsonObject &object)
{
    JsonReader json(object, "FundRecord");
    FundRecordModel model;
    FundRecord &r = model.m_record;
    r.id = json.whole("id");
    r.partitionKey = json.whole("partitionKey");
    r.userId = json.whole("userId");
    r.accountId = json.whole("accountId");
    r.fundType = json.whole("fundType");
    r.fundAmount = json.whole("fundAmount");
    r.balanceAfter = json.whole("balanceAfter");
    // Records without a remark are listed with an empty one.
    r.fundRemark = json.textOr("fundRemark", QString());
    r.fundDate = json.whole("fundDate");
    r.createTime = json.whole("createTime");
    r.updateTime = json.whole("updateTime");
    r.isDeleted = json.whole("isDeleted");
    return DataFormatError::valueOf(json.result(std::move(model)));
}
