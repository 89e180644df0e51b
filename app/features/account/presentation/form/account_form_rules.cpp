/*
 * Decides which cards, fields and fee tiers of the account editor are visible and whether their
 * texts may be submitted. Visibility follows from the account type, the ETF switch, the fund
 * section and its fee mode. isValid() walks the fields and tier rows and checks just the shown
 * ones, while check() gives the message for a single field. The conditions have to agree with
 * those in AccountForm::values(), which decides what is sent.
 */
#include "features/account/presentation/form/account_form_rules.h"

#include "features/account/presentation/form/account_form_texts.h"
#include "core/validation/form_validation_mixin.h"
#include "core/validation/money_input.h"
#include "core/validation/typed_number.h"
#include "domain/entities/account_type.h"

namespace {

// While this is false, AccountForm sends stored fund settings or none, so the texts in the form
// need no check.
bool fundSectionOpen(const AccountFormTexts &form)
{
    return AccountType::isFund(form.accountType) && form.fundFeesExpanded;
}

bool isShownOnType(AccountField field, const AccountFormTexts &form)
{
    const int type = form.accountType;
    switch (field) {
    case AccountField::CommissionRate:
    case AccountField::MinCommission:
    case AccountField::StampDutyRate:
        return AccountType::paysAShareFees(type);
    case AccountField::MarginRate:
        return AccountType::isMarginCapable(type);
    case AccountField::HkCommissionRate:
    case AccountField::HkMinCommission:
    case AccountField::HkPlatformFee:
    case AccountField::HkClearingRate:
        return type == AccountType::HongKong;
    case AccountField::UsCommissionPerShare:
    case AccountField::UsMinCommission:
    case AccountField::UsPlatformPerShare:
    case AccountField::UsMinPlatform:
    case AccountField::UsClearingPerShare:
    case AccountField::UsMinClearing:
        return type == AccountType::Us;
    case AccountField::EtfCommissionRate:
    case AccountField::EtfMinCommission:
    case AccountField::EtfHandlingRate:
    case AccountField::EtfClearingRate:
        // The management and stamp duty rates below depend on a different test of the type, so an
        // account can show these four without those two.
        return AccountType::tradesOnExchange(type) && form.etfFeeEnabled;
    case AccountField::EtfManagementRate:
    case AccountField::EtfStampDutyRate:
        return AccountType::paysAShareFees(type) && form.etfFeeEnabled;
    case AccountField::FundSubscribeRate:
    case AccountField::FundSubscribeMinFee:
    case AccountField::FundFlatFeeThreshold:
    case AccountField::FundSubscribeFlatFee:
        // Mode 2 replaces these four with the backend tiers; the fields in the next group are
        // shown in both modes.
        return fundSectionOpen(form) && form.fundFeeMode == 1;
    case AccountField::FundManageRate:
    case AccountField::FundCustodyRate:
    case AccountField::FundServiceRate:
    case AccountField::FundMinSubscribe:
        return fundSectionOpen(form);
    // A field added to the enum stays hidden, and therefore unchecked by isValid(), until it gets
    // a case here or in isShown().
    default:
        return false;
    }
}

constexpr int kMoneyDecimals = 3;

// Fields the account carries as money in thousandths; the others are rates and texts.
bool isMoney(AccountField field)
{
    switch (field) {
    case AccountField::InitialFund:
    case AccountField::MinCommission:
    case AccountField::HkMinCommission:
    case AccountField::HkPlatformFee:
    case AccountField::UsMinCommission:
    case AccountField::UsMinPlatform:
    case AccountField::UsMinClearing:
    case AccountField::EtfMinCommission:
    case AccountField::FundSubscribeMinFee:
    case AccountField::FundFlatFeeThreshold:
    case AccountField::FundSubscribeFlatFee:
    case AccountField::FundMinSubscribe:
        return true;
    default:
        return false;
    }
}

} // namespace

// Looks at the type alone. A card can therefore be shown while its fields are not, as with the
// exchange fund card when the ETF switch is off.
bool AccountFormRules::isCardShown(Card card, const AccountFormTexts &form)
{
    const int type = form.accountType;
    switch (card) {
    case Card::Rates:
    case Card::ExchangeFund:
        return AccountType::tradesOnExchange(type);
    case Card::Commission:
        return AccountType::paysAShareFees(type);
    case Card::HongKong:
        return type == AccountType::HongKong;
    case Card::Us:
        return type == AccountType::Us;
    case Card::Fund:
        return AccountType::isFund(type);
    // Cards without a case do not depend on the account type.
    default:
        return true;
    }
}

bool AccountFormRules::isShown(AccountField field, const AccountFormTexts &form, bool editing)
{
    switch (field) {
    case AccountField::AccountName:
        return true;
    case AccountField::Brokerage:
    case AccountField::Remark:
        return false;
    case AccountField::InitialFund:
        // Hidden only while a fund account is being created, the case in which AccountForm sends
        // 0.
        return editing || !AccountType::isFund(form.accountType);
    default:
        return isShownOnType(field, form);
    }
}

bool AccountFormRules::isInitialFundReadOnly(const AccountFormTexts &form, bool editing)
{
    return editing || form.importLater;
}

bool AccountFormRules::areTiersShown(FeeTierText::Kind kind, const AccountFormTexts &form)
{
    if (!fundSectionOpen(form))
        return false;
    // Redemption tiers apply in both fee modes, backend tiers only in mode 2.
    return kind == FeeTierText::Kind::Redemption || form.fundFeeMode == 2;
}

std::optional<QString> AccountFormRules::check(AccountField field, const AccountFormTexts &form, bool editing)
{
    const std::optional<QString> message = checkText(field, form, editing);
    // A message from the text check wins, and fields that are not money are finished here. A
    // read-only initial fund has to be excluded by name, because checkText() returned no message
    // without having looked at its text.
    if (message || !isMoney(field) || (field == AccountField::InitialFund && isInitialFundReadOnly(form, editing)))
        return message;
    // The field passed as a number; it is kept in thousandths, which it must fit, to the thousandth.
    const QString &text = form[field];
    if (TypedNumber::faultOf(text, kMoneyDecimals) == TypedNumber::Fault::TooManyDecimals)
        return TypedNumber::tooManyDecimals(QStringLiteral("金额"), kMoneyDecimals);
    return MoneyInput::firstRangeError(
        {{TypedNumber::value(text, kMoneyDecimals).value_or(0), QStringLiteral("金额")}});
}

std::optional<QString> AccountFormRules::checkText(AccountField field, const AccountFormTexts &form, bool editing)
{
    const QString &text = form[field];
    switch (field) {
    case AccountField::AccountName:
        return FormValidationMixin::validateRequired(text);
    case AccountField::InitialFund:
        // The user cannot correct a read-only amount, so a fault in it must not block the form.
        if (isInitialFundReadOnly(form, editing))
            return std::nullopt;
        return FormValidationMixin::validateAmount(text);
    case AccountField::CommissionRate:
    case AccountField::StampDutyRate:
    case AccountField::MarginRate:
        return FormValidationMixin::validatePositiveNumber(text);
    case AccountField::Brokerage:
    case AccountField::Remark:
        return std::nullopt;
    // The minimum commission lands here with the type-specific fees, not with the three rates
    // above.
    default:
        return FormValidationMixin::validateNonNegativeNumber(text);
    }
}

std::optional<QString> AccountFormRules::checkTierPeriod(const QString &text, FeeTierText::Kind kind)
{
    // Redemption periods count days and backend periods count years, which only changes the
    // wording; the rule is the same.
    const bool days = kind == FeeTierText::Kind::Redemption;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return days ? QStringLiteral("请输入天数") : QStringLiteral("请输入年数");
    const std::optional<qint64> period = TypedNumber::whole(trimmed);
    // "7" passes, while "0", "-3" and "1.5" are refused.
    if (!period || *period < 1)
        return days ? QStringLiteral("天数须为正整数") : QStringLiteral("年数须为正整数");
    return std::nullopt;
}

std::optional<QString> AccountFormRules::checkTierRate(const QString &text)
{
    // Zero has to pass, because the last of the default redemption tiers has a rate of 0.
    return FormValidationMixin::validateNonNegativeNumber(text);
}

bool AccountFormRules::isValid(const AccountFormTexts &form, bool editing)
{
    // Relies on AccountField running from 0 without gaps and on accountFieldCount being taken from
    // its last member; a field appended after that member would be skipped.
    for (std::size_t i = 0; i < accountFieldCount; ++i) {
        const auto field = AccountField(i);
        // Visibility is tested first, so a bad text in a hidden field does not block the
        // submission.
        if (isShown(field, form, editing) && check(field, form, editing))
            return false;
    }
    for (const auto kind : {FeeTierText::Kind::Redemption, FeeTierText::Kind::Backend}) {
        if (!areTiersShown(kind, form))
            continue;
        const QList<FeeTierRow> &rows = kind == FeeTierText::Kind::Redemption ? form.redeemTiers : form.backendTiers;
        // A list without rows passes; AccountForm then decides whether an empty list has to be
        // sent.
        for (const FeeTierRow &row : rows) {
            if (checkTierPeriod(row.period, kind) || checkTierRate(row.rate))
                return false;
        }
    }
    return true;
}
