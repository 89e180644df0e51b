/*
 * Builds the JSON body for creating or editing an account from the values of the form. Both entry
 * points go through build, which writes the common members first and then appends the fee groups
 * that fit the account type, each through its own helper. Amounts that travel as thousandths pass
 * through thousandthsOf; rates and per-share prices are added as they are. The body is a local
 * object, so when a conversion throws, the caller gets no partial body.
 */
#include "data/models/account_body.h"

#include "core/utils/money_units.h"
#include "data/models/data_format_error.h"
#include "domain/entities/account_type.h"

#include <QString>

namespace {

qint64 thousandthsOf(double units)
{
    // An amount of 5 units becomes 5000. An empty result means that the amount cannot be expressed
    // this way; throwing keeps a made-up number from reaching the server.
    if (const std::optional<qint64> thousandths = MoneyUnits::toThousandths(units))
        return *thousandths;
    throw DataFormatError(QStringLiteral("金额无法换算为整数：%1").arg(units));
}

// A value that is not a number counts as set, so that the server rejects it instead of losing it.
bool exchangeFundFeesSet(const AccountFormValues &v)
{
    // An empty `fundInnerEnabled` does not equal 1, and NaN differs from 0. With the switch at 0
    // and a commission rate of 0.0003 the group counts as set; the other fund rates are not looked
    // at, so a stamp duty rate alone does not count.
    return v.fundInnerEnabled == 1 || v.fundInnerCommissionRate != 0 || v.fundInnerMinCommission != 0;
}

// The creation time the user picked; a text that is no epoch time is left out for the server's own.
void addCreateTime(OrderedJsonObject &body, const AccountFormValues &v)
{
    bool ok = false;
    // `ok` stays false without a text and for one such as "2024-01-01", so the fallback 0 is never
    // sent as a time. The text "1700000000000" is sent as that number.
    const qint64 epochMs = v.createTime ? v.createTime->toLongLong(&ok) : 0;
    if (ok)
        body.add(QStringLiteral("createTime"), epochMs);
}

void addHongKongFees(OrderedJsonObject &body, const AccountFormValues &v)
{
    // Only the minimum and the platform fee are amounts in thousandths: a platform fee of 15 is
    // sent as 15000. AccountModel divides the same two members again, so a change of unit has to
    // be made in both places.
    body.add(QStringLiteral("hkCommissionRate"), v.hkCommissionRate);
    body.add(QStringLiteral("hkMinCommission"), thousandthsOf(v.hkMinCommission));
    body.add(QStringLiteral("hkPlatformFee"), thousandthsOf(v.hkPlatformFee));
    body.add(QStringLiteral("hkClearingRate"), v.hkClearingRate);
}

void addUsFees(OrderedJsonObject &body, const AccountFormValues &v)
{
    // The per-share prices stay decimals and only the minimums are scaled, so 0.005 per share is
    // sent as 0.005 while a minimum of 0.99 becomes 990.
    body.add(QStringLiteral("usCommissionPerShare"), v.usCommissionPerShare);
    body.add(QStringLiteral("usMinCommission"), thousandthsOf(v.usMinCommission));
    body.add(QStringLiteral("usPlatformPerShare"), v.usPlatformPerShare);
    body.add(QStringLiteral("usMinPlatform"), thousandthsOf(v.usMinPlatform));
    body.add(QStringLiteral("usClearingPerShare"), v.usClearingPerShare);
    body.add(QStringLiteral("usMinClearing"), thousandthsOf(v.usMinClearing));
}

void addExchangeFundFees(OrderedJsonObject &body, const AccountFormValues &v)
{
    // An unset switch is sent as 0, so the server gets a definite "off" rather than a missing
    // member.
    body.add(QStringLiteral("fundInnerEnabled"), v.fundInnerEnabled.value_or(0));
    body.add(QStringLiteral("fundInnerCommissionRate"), v.fundInnerCommissionRate);
    body.add(QStringLiteral("fundInnerMinCommission"), thousandthsOf(v.fundInnerMinCommission));
    body.add(QStringLiteral("fundInnerStampDutyRate"), v.fundInnerStampDutyRate);
    body.add(QStringLiteral("fundInnerManagementRate"), v.fundInnerManagementRate);
    body.add(QStringLiteral("fundInnerHandlingRate"), v.fundInnerHandlingRate);
    body.add(QStringLiteral("fundInnerClearingRate"), v.fundInnerClearingRate);
}

void addFundFees(OrderedJsonObject &body, const AccountFormValues &v)
{
    // Without a chosen mode, 1 is sent.
    body.add(QStringLiteral("fundFeeMode"), v.fundFeeMode.value_or(1));
    body.add(QStringLiteral("fundSubscribeRate"), v.fundSubscribeRate);
    body.add(QStringLiteral("fundSubscribeMinFee"), thousandthsOf(v.fundSubscribeMinFee));
    body.add(QStringLiteral("fundSubscribeFlatFee"), thousandthsOf(v.fundSubscribeFlatFee));
    body.add(QStringLiteral("fundFlatFeeThreshold"), thousandthsOf(v.fundFlatFeeThreshold));
    // Both rule texts are left out only when unset; an empty text that is set is still sent.
    if (v.fundBackendRates)
        body.add(QStringLiteral("fundBackendRates"), *v.fundBackendRates);
    if (v.fundRedeemRules)
        body.add(QStringLiteral("fundRedeemRules"), *v.fundRedeemRules);
    body.add(QStringLiteral("fundServiceRate"), v.fundServiceRate);
    body.add(QStringLiteral("fundManageRate"), v.fundManageRate);
    body.add(QStringLiteral("fundCustodyRate"), v.fundCustodyRate);
    body.add(QStringLiteral("fundMinSubscribe"), thousandthsOf(v.fundMinSubscribe));
    body.add(QStringLiteral("fundSharePrecision"), v.fundSharePrecision);
}

} // namespace

OrderedJsonObject AccountBody::forCreate(const AccountFormValues &values)
{
    return build(values, true);
}

OrderedJsonObject AccountBody::forEdit(const AccountFormValues &values)
{
    return build(values, false);
}

OrderedJsonObject AccountBody::build(const AccountFormValues &v, bool creating)
{
    OrderedJsonObject body;
    body.add(QStringLiteral("accountName"), v.accountName);
    // The two branches hold the same members and differ only in their order, which follows the
    // server's order for each operation; merging them would change one of the bodies.
    if (creating) {
        body.add(QStringLiteral("initialFund"), thousandthsOf(v.initialFund));
        body.add(QStringLiteral("brokerage"), v.brokerage);
    } else {
        body.add(QStringLiteral("brokerage"), v.brokerage);
        body.add(QStringLiteral("initialFund"), thousandthsOf(v.initialFund));
    }
    body.add(QStringLiteral("commissionRate"), v.commissionRate);
    // Sent as entered, not in thousandths, unlike `initialFund` above and the minimums of the fee
    // groups.
    body.add(QStringLiteral("minCommission"), v.minCommission);
    // Status and creation time belong to a new account only; an edit sends neither.
    if (creating) {
        body.add(QStringLiteral("status"), 1);
        addCreateTime(body, v);
    }
    if (v.remark)
        body.add(QStringLiteral("remark"), *v.remark);
    body.add(QStringLiteral("accountType"), v.accountType);
    body.add(QStringLiteral("stampDutyRate"), v.stampDutyRate);
    // A rate left over in the form from another account type is not sent when the chosen type has
    // no margin.
    if (AccountType::isMarginCapable(v.accountType) && v.marginRate)
        body.add(QStringLiteral("marginRate"), *v.marginRate);

    if (v.accountType == AccountType::HongKong)
        addHongKongFees(body, v);
    if (v.accountType == AccountType::Us)
        addUsFees(body, v);
    // Hong Kong and US accounts have an ETF fee group of their own as well. An edit always sends it, so
    // that switching the group off reaches the server.
    if (AccountType::tradesOnExchange(v.accountType) && (!creating || exchangeFundFeesSet(v)))
        addExchangeFundFees(body, v);
    if (AccountType::isFund(v.accountType))
        addFundFees(body, v);
    return body;
}
