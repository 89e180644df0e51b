#pragma once

#include "domain/entities/account_type.h"

#include <QString>

#include <optional>

// What the account form hands over to create or edit an account. Amounts are in currency units, except
// `minCommission`, which the form has already turned into whole thousandths. `createTime` (epoch
// milliseconds as text) goes with a new account only.
struct AccountFormValues
{
    QString accountName;
    QString brokerage;
    double initialFund = 0;
    double commissionRate = 0;
    qint64 minCommission = 0;
    std::optional<QString> remark;
    int accountType = AccountType::AShares;
    std::optional<QString> createTime;
    double stampDutyRate = 0;
    std::optional<double> marginRate;
    double hkCommissionRate = 0;
    double hkMinCommission = 0;
    double hkPlatformFee = 0;
    double hkClearingRate = 0;
    double usCommissionPerShare = 0;
    double usMinCommission = 0;
    double usPlatformPerShare = 0;
    double usMinPlatform = 0;
    double usClearingPerShare = 0;
    double usMinClearing = 0;
    std::optional<int> fundInnerEnabled;
    double fundInnerCommissionRate = 0;
    double fundInnerMinCommission = 0;
    double fundInnerStampDutyRate = 0;
    double fundInnerManagementRate = 0;
    double fundInnerHandlingRate = 0;
    double fundInnerClearingRate = 0;
    std::optional<int> fundFeeMode;
    double fundSubscribeRate = 0;
    double fundSubscribeMinFee = 0;
    double fundSubscribeFlatFee = 0;
    double fundFlatFeeThreshold = 0;
    std::optional<QString> fundBackendRates;
    std::optional<QString> fundRedeemRules;
    double fundServiceRate = 0;
    double fundManageRate = 0;
    double fundCustodyRate = 0;
    double fundMinSubscribe = 0;
    int fundSharePrecision = 2;

    bool operator==(const AccountFormValues &) const = default;
};
