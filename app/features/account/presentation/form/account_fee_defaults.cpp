/*
 * Overwrites the fee texts of an account form with the defaults of a chosen account type. apply()
 * first writes the four basic fees, then adds the Hong Kong, US or fund set where the type has
 * one. The sets touch different fields, so texts of a type chosen earlier remain in the form.
 */
#include "features/account/presentation/form/account_fee_defaults.h"

#include "features/account/data/fee_tier_text.h"
#include "features/account/presentation/form/account_form_texts.h"
#include "domain/entities/account_type.h"

namespace {

struct BasicFees
{
    const char *commissionRate;
    const char *minCommission;
    const char *stampDutyRate;
    const char *marginRate;
};

// Types without a case of their own fall to the default. The figures are texts because they go
// straight into the form's inputs.
BasicFees basicFeesOf(int accountType)
{
    switch (accountType) {
    case AccountType::HongKong:
    case AccountType::Us:
        return {"0.00", "0.00", "0.00", "6.00"};
    case AccountType::Fund:
        return {"0.00", "0.00", "0.00", "0.00"};
    default:
        return {"3.00", "5.00", "5.00", "6.00"};
    }
}

// 1.5 % up to 7 days, 0.5 % up to 30, 0.25 % up to a year, nothing beyond.
const char *const defaultRedeemRules
    = R"([{"days":7,"rate":1.5},{"days":30,"rate":0.5},{"days":365,"rate":0.25},{"days":999999,"rate":0}])";

} // namespace

void AccountFeeDefaults::apply(AccountFormTexts &form, int accountType)
{
    const BasicFees fees = basicFeesOf(accountType);
    form[AccountField::CommissionRate] = QString::fromLatin1(fees.commissionRate);
    form[AccountField::MinCommission] = QString::fromLatin1(fees.minCommission);
    form[AccountField::StampDutyRate] = QString::fromLatin1(fees.stampDutyRate);
    form[AccountField::MarginRate] = QString::fromLatin1(fees.marginRate);
    // Only the switch is reset; ETF fees typed earlier stay in the form and reappear if it is
    // turned on again.
    form.etfFeeEnabled = false;
    if (accountType == AccountType::HongKong)
        applyHongKong(form);
    else if (accountType == AccountType::Us)
        applyUs(form);
    else if (AccountType::isFund(accountType))
        applyFund(form);
}

void AccountFeeDefaults::applyHongKong(AccountFormTexts &form)
{
    form[AccountField::HkCommissionRate] = QStringLiteral("1.00");
    form[AccountField::HkMinCommission] = QStringLiteral("5.00");
    form[AccountField::HkPlatformFee] = QStringLiteral("30.00");
    form[AccountField::HkClearingRate] = QStringLiteral("0.42");
}

void AccountFeeDefaults::applyUs(AccountFormTexts &form)
{
    form[AccountField::UsCommissionPerShare] = QStringLiteral("0.29");
    form[AccountField::UsMinCommission] = QStringLiteral("0.99");
    form[AccountField::UsPlatformPerShare] = QStringLiteral("0.50");
    form[AccountField::UsMinPlatform] = QStringLiteral("5.00");
    form[AccountField::UsClearingPerShare] = QStringLiteral("0.30");
    form[AccountField::UsMinClearing] = QStringLiteral("0.01");
}

void AccountFeeDefaults::applyFund(AccountFormTexts &form)
{
    // With the section collapsed, creating an account sends none of the fee settings below; they
    // take effect once the user opens it.
    form.fundFeesExpanded = false;
    // Mode 1 shows the subscription fields; the backend tiers belong to mode 2 and are emptied
    // below.
    form.fundFeeMode = 1;
    form[AccountField::FundSubscribeRate] = QStringLiteral("1.50");
    form[AccountField::FundSubscribeMinFee] = QStringLiteral("10.00");
    form[AccountField::FundSubscribeFlatFee] = QStringLiteral("1000.00");
    form[AccountField::FundFlatFeeThreshold] = QStringLiteral("1000000");
    form.backendTiers.clear();
    // Replaces the rows instead of adding to them, so applying the defaults twice still leaves one
    // set of tiers.
    form.redeemTiers = FeeTierText::read(QString::fromLatin1(defaultRedeemRules), FeeTierText::Kind::Redemption);
    form[AccountField::FundServiceRate] = QStringLiteral("0.00");
    form[AccountField::FundManageRate] = QStringLiteral("1.50");
    form[AccountField::FundCustodyRate] = QStringLiteral("0.25");
    form[AccountField::FundMinSubscribe] = QStringLiteral("10");
    form.fundSharePrecision = 2;
}
