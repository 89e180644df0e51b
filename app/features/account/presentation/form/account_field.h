#pragma once

#include <cstddef>

// The text values of the account editor: every input of the form, and brokerage and remark, which
// no input shows but which an edit sends back.
enum class AccountField {
    AccountName,
    Brokerage,
    Remark,
    InitialFund,
    CommissionRate,
    MinCommission,
    StampDutyRate,
    MarginRate,
    HkCommissionRate,
    HkMinCommission,
    HkPlatformFee,
    HkClearingRate,
    UsCommissionPerShare,
    UsMinCommission,
    UsPlatformPerShare,
    UsMinPlatform,
    UsClearingPerShare,
    UsMinClearing,
    EtfCommissionRate,
    EtfMinCommission,
    EtfManagementRate,
    EtfHandlingRate,
    EtfClearingRate,
    EtfStampDutyRate,
    FundSubscribeRate,
    FundSubscribeMinFee,
    FundFlatFeeThreshold,
    FundSubscribeFlatFee,
    FundManageRate,
    FundCustodyRate,
    FundServiceRate,
    FundMinSubscribe,
};

inline constexpr std::size_t accountFieldCount = std::size_t(AccountField::FundMinSubscribe) + 1;
