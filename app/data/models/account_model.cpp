/*
 * Turns the JSON object of an account into an Account entity. fromJson reads each member through
 * one JsonReader, which notes members of the wrong form while reading goes on, and the closing
 * result() gives either the filled model or the error, which DataFormatError::valueOf throws. Two
 * helpers cover what a plain read cannot: scaling thousandths to units and turning the creation
 * time into text.
 */
#include "data/models/account_model.h"

#include "core/utils/date_utils.h"
#include "core/utils/money_units.h"
#include "data/models/data_format_error.h"
#include "data/models/json_reader.h"
#include "domain/entities/account_type.h"
#include "core/utils/journal_time.h"

#include <QDateTime>

#include <cmath>

namespace {

// The range of dates a timestamp may name: 100,000,000 days either side of the epoch.
constexpr double maxEpochMsecs = 8.64e15;

double thousandthsOr0(JsonReader &json, const char *key)
{
    // A missing member gives 0 units and 5000 gives 5. The keys read this way have to be those the
    // server keeps in thousandths; on any other amount the result would be a thousand times too
    // small.
    return MoneyUnits::toUnits(json.numberOr(key, 0));
}

std::optional<QString> formattedCreateTime(JsonReader &json)
{
    const QJsonValue value = json.value("createTime");
    // A missing or null time is allowed and leaves the field empty; it is no error.
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isDouble()) {
        // Noted in the reader instead of thrown here, so the error surfaces at result() in
        // fromJson. The empty value returned is only a filler.
        json.fail("createTime", "毫秒时间戳");
        return std::nullopt;
    }
    // The fraction is cut towards zero: 1700000000123.9 becomes 1700000000123. The negated
    // comparison also refuses NaN, and it must come before the cast below, since casting a double
    // outside the range of qint64 is undefined. The limit itself is still accepted.
    const double msecs = std::trunc(value.toDouble());
    if (!(std::fabs(msecs) <= maxEpochMsecs))
        throw DataFormatError(QStringLiteral("数据格式错误：Account.createTime 超出日期范围：%1")
                                  .arg(value.toDouble(), 0, 'f', 0));
    return JournalTime::at(static_cast<qint64>(msecs)).toString(DateUtils::secondFormat);
}

} // namespace

AccountModel AccountModel::fromJson(const QJsonObject &object)
{
    JsonReader json(object, "Account");
    AccountModel model;
    // Refers into `model`, so it must not be used once the model has been moved at the end.
    Account &a = model.m_account;
    a.id = json.whole("id");
    a.accountName = json.text("accountName");
    a.brokerage = json.optionalText("brokerage");
    // These amounts, like `minCommission` below, are taken as the server sends them; only members
    // read through thousandthsOr0 are scaled.
    a.initialFund = json.numberOr("initialFund", 0);
    a.currentFund = json.numberOr("currentFund", 0);
    a.currentMarketValue = json.numberOr("currentMarketValue", 0);
    a.totalAsset = json.numberOr("totalAsset", 0);
    a.commissionRate = json.numberOr("commissionRate", 0);
    a.minCommission = json.numberOr("minCommission", 0);
    // An account without a status gets 1, the value AccountBody sends for a new account; one
    // without a type is read as AShares.
    a.status = json.wholeOr("status", 1);
    // A time out of range throws at once, ahead of any error the reader has noted so far.
    a.createTime = formattedCreateTime(json);
    a.remark = json.optionalText("remark");
    a.accountType = json.wholeOr("accountType", AccountType::AShares);
    a.stampDutyRate = json.numberOr("stampDutyRate", 0);
    // Stays empty when missing, as does `netDeposit`, so that "not given" can be told from a real
    // 0.
    a.marginRate = json.optionalNumber("marginRate");
    a.netDeposit = json.optionalNumber("netDeposit");
    a.hkCommissionRate = json.numberOr("hkCommissionRate", 0);
    a.hkMinCommission = thousandthsOr0(json, "hkMinCommission");
    a.hkPlatformFee = thousandthsOr0(json, "hkPlatformFee");
    a.hkClearingRate = json.numberOr("hkClearingRate", 0);
    a.usCommissionPerShare = json.numberOr("usCommissionPerShare", 0);
    a.usMinCommission = thousandthsOr0(json, "usMinCommission");
    a.usPlatformPerShare = json.numberOr("usPlatformPerShare", 0);
    a.usMinPlatform = thousandthsOr0(json, "usMinPlatform");
    a.usClearingPerShare = json.numberOr("usClearingPerShare", 0);
    a.usMinClearing = thousandthsOr0(json, "usMinClearing");
    a.hkAvailableFund = thousandthsOr0(json, "hkAvailableFund");
    a.usAvailableFund = thousandthsOr0(json, "usAvailableFund");
    a.hkTotalDebt = thousandthsOr0(json, "hkTotalDebt");
    a.usTotalDebt = thousandthsOr0(json, "usTotalDebt");
    // No default here or for the fee mode and share precision: an absent setting stays distinct
    // from 0.
    a.fundInnerEnabled = json.optionalInteger("fundInnerEnabled");
    a.fundInnerCommissionRate = json.numberOr("fundInnerCommissionRate", 0);
    a.fundInnerMinCommission = thousandthsOr0(json, "fundInnerMinCommission");
    a.fundInnerStampDutyRate = json.numberOr("fundInnerStampDutyRate", 0);
    a.fundInnerManagementRate = json.numberOr("fundInnerManagementRate", 0);
    a.fundInnerHandlingRate = json.numberOr("fundInnerHandlingRate", 0);
    a.fundInnerClearingRate = json.numberOr("fundInnerClearingRate", 0);
    a.fundFeeMode = json.optionalInteger("fundFeeMode");
    a.fundSubscribeRate = json.numberOr("fundSubscribeRate", 0);
    a.fundSubscribeMinFee = thousandthsOr0(json, "fundSubscribeMinFee");
    a.fundSubscribeFlatFee = thousandthsOr0(json, "fundSubscribeFlatFee");
    a.fundFlatFeeThreshold = thousandthsOr0(json, "fundFlatFeeThreshold");
    a.fundBackendRates = json.optionalText("fundBackendRates");
    a.fundRedeemRules = json.optionalText("fundRedeemRules");
    a.fundServiceRate = json.numberOr("fundServiceRate", 0);
    a.fundManageRate = json.numberOr("fundManageRate", 0);
    a.fundCustodyRate = json.numberOr("fundCustodyRate", 0);
    a.fundMinSubscribe = thousandthsOr0(json, "fundMinSubscribe");
    a.fundSharePrecision = json.optionalInteger("fundSharePrecision");
    // The one exit for noted errors: leaving out this check would hand out an account with filler
    // values in the unreadable fields.
    return DataFormatError::valueOf(json.result(std::move(model)));
}
