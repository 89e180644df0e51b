#include "data/models/account_body.h"

#include "data/models/thousandths.h"

namespace {

constexpr int typeAShares = 1;
constexpr int typeMargin = 3;
constexpr int typeHongKong = 4;
constexpr int typeUs = 5;
constexpr int typeFund = 6;

bool takesMarginRate(int accountType)
{
    return accountType == typeMargin || accountType == typeHongKong || accountType == typeUs;
}

// A value that is not a number counts as set, so that the server rejects it instead of losing it.
bool exchangeFundFeesSet(const AccountFormValues &v)
{
    return v.fundInnerEnabled == 1 || v.fundInnerCommissionRate != 0 || v.fundInnerMinCommission != 0;
}

void addHongKongFees(QJsonObject &body, const AccountFormValues &v)
{
    body.insert(QStringLiteral("hkCommissionRate"), v.hkCommissionRate);
    body.insert(QStringLiteral("hkMinCommission"), Thousandths::fromUnits(v.hkMinCommission));
    body.insert(QStringLiteral("hkPlatformFee"), Thousandths::fromUnits(v.hkPlatformFee));
    body.insert(QStringLiteral("hkClearingRate"), v.hkClearingRate);
}

void addUsFees(QJsonObject &body, const AccountFormValues &v)
{
    body.insert(QStringLiteral("usCommissionPerShare"), v.usCommissionPerShare);
    body.insert(QStringLiteral("usMinCommission"), Thousandths::fromUnits(v.usMinCommission));
    body.insert(QStringLiteral("usPlatformPerShare"), v.usPlatformPerShare);
    body.insert(QStringLiteral("usMinPlatform"), Thousandths::fromUnits(v.usMinPlatform));
    body.insert(QStringLiteral("usClearingPerShare"), v.usClearingPerShare);
    body.insert(QStringLiteral("usMinClearing"), Thousandths::fromUnits(v.usMinClearing));
}

void addExchangeFundFees(QJsonObject &body, const AccountFormValues &v)
{
    body.insert(QStringLiteral("fundInnerEnabled"), v.fundInnerEnabled.value_or(0));
    body.insert(QStringLiteral("fundInnerCommissionRate"), v.fundInnerCommissionRate);
    body.insert(QStringLiteral("fundInnerMinCommission"), Thousandths::fromUnits(v.fundInnerMinCommission));
    body.insert(QStringLiteral("fundInnerStampDutyRate"), v.fundInnerStampDutyRate);
    body.insert(QStringLiteral("fundInnerManagementRate"), v.fundInnerManagementRate);
    body.insert(QStringLiteral("fundInnerHandlingRate"), v.fundInnerHandlingRate);
    body.insert(QStringLiteral("fundInnerClearingRate"), v.fundInnerClearingRate);
}

void addFundFees(QJsonObject &body, const AccountFormValues &v)
{
    body.insert(QStringLiteral("fundFeeMode"), v.fundFeeMode.value_or(1));
    body.insert(QStringLiteral("fundSubscribeRate"), v.fundSubscribeRate);
    body.insert(QStringLiteral("fundSubscribeMinFee"), Thousandths::fromUnits(v.fundSubscribeMinFee));
    body.insert(QStringLiteral("fundSubscribeFlatFee"), Thousandths::fromUnits(v.fundSubscribeFlatFee));
    body.insert(QStringLiteral("fundFlatFeeThreshold"), Thousandths::fromUnits(v.fundFlatFeeThreshold));
    if (v.fundBackendRates)
        body.insert(QStringLiteral("fundBackendRates"), *v.fundBackendRates);
    if (v.fundRedeemRules)
        body.insert(QStringLiteral("fundRedeemRules"), *v.fundRedeemRules);
    body.insert(QStringLiteral("fundServiceRate"), v.fundServiceRate);
    body.insert(QStringLiteral("fundManageRate"), v.fundManageRate);
    body.insert(QStringLiteral("fundCustodyRate"), v.fundCustodyRate);
    body.insert(QStringLiteral("fundMinSubscribe"), Thousandths::fromUnits(v.fundMinSubscribe));
    // Fund shares are always kept to two decimals, whatever the form shows.
    body.insert(QStringLiteral("fundSharePrecision"), 2);
}

} // namespace

QJsonObject AccountBody::forCreate(const AccountFormValues &values)
{
    return build(values, true);
}

QJsonObject AccountBody::forEdit(const AccountFormValues &values)
{
    return build(values, false);
}

QJsonObject AccountBody::build(const AccountFormValues &v, bool creating)
{
    QJsonObject body;
    body.insert(QStringLiteral("accountName"), v.accountName);
    body.insert(QStringLiteral("initialFund"), Thousandths::fromUnits(v.initialFund));
    body.insert(QStringLiteral("brokerage"), v.brokerage);
    body.insert(QStringLiteral("commissionRate"), v.commissionRate);
    body.insert(QStringLiteral("minCommission"), v.minCommission);
    if (creating)
        body.insert(QStringLiteral("status"), 1);
    if (v.remark)
        body.insert(QStringLiteral("remark"), *v.remark);
    body.insert(QStringLiteral("accountType"), v.accountType);
    body.insert(QStringLiteral("stampDutyRate"), v.stampDutyRate);
    if (takesMarginRate(v.accountType) && v.marginRate)
        body.insert(QStringLiteral("marginRate"), *v.marginRate);

    switch (v.accountType) {
    case typeHongKong:
        addHongKongFees(body, v);
        break;
    case typeUs:
        addUsFees(body, v);
        break;
    case typeAShares:
    case typeMargin:
        if (exchangeFundFeesSet(v))
            addExchangeFundFees(body, v);
        break;
    case typeFund:
        addFundFees(body, v);
        break;
    }
    return body;
}
