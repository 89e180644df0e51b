#pragma once

#include "domain/entities/account_type.h"

#include <QString>

#include <optional>

// A brokerage account: the root of positions, trades, cash records and statistics, with the fee settings
// that the trade dialogs compute with. `initialFund` and `minCommission` stay in thousandths as the server
// sends them (screens convert them with MoneyUnits); every other amount is in currency units. Two
// accounts are equal when all their fields are.
struct Account
{
    qint64 id = 0;
    QString accountName;
    std::optional<QString> brokerage;
    double initialFund = 0;
    double currentFund = 0;
    double currentMarketValue = 0;
    double totalAsset = 0;
    double commissionRate = 0;
    double minCommission = 0;
    qint64 status = 1;
    std::optional<QString> createTime;
    std::optional<QString> remark;
    std::optional<qint64> accountType = AccountType::AShares;
    double stampDutyRate = 0;
    std::optional<double> marginRate;
    std::optional<double> netDeposit;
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
    double hkAvailableFund = 0;
    double usAvailableFund = 0;
    double hkTotalDebt = 0;
    double usTotalDebt = 0;
    std::optional<qint64> fundInnerEnabled;
    double fundInnerCommissionRate = 0;
    double fundInnerMinCommission = 0;
    double fundInnerStampDutyRate = 0;
    double fundInnerManagementRate = 0;
    double fundInnerHandlingRate = 0;
    double fundInnerClearingRate = 0;
    std::optional<qint64> fundFeeMode;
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
    std::optional<qint64> fundSharePrecision;

    bool operator==(const Account &) const = default;
};
