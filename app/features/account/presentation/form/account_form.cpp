/*
 * Converts between a stored account, the texts of the account editor and the values that are
 * submitted. forNewAccount() and forAccount() produce the starting texts, and values() turns the
 * edited texts back into numbers, adding only the fee groups that fit the account type. The
 * account being edited is passed to values() again, because fund settings in a collapsed section,
 * and tier lists the user emptied, can only be resolved against what was stored. Nothing is
 * validated here: unreadable numbers become 0, so the checks of AccountFormRules belong before
 * submission.
 */
#include "features/account/presentation/form/account_form.h"

#include "core/utils/date_utils.h"
#include "core/utils/money_units.h"
#include "features/account/data/fee_tier_text.h"
#include "features/account/presentation/form/account_fee_defaults.h"
#include "core/formatting/decimal_text.h"
#include "core/formatting/filled_figure.h"
#include "core/validation/typed_number.h"
#include "domain/entities/account_type.h"
#include "core/utils/journal_time.h"

#include <QDateTime>

namespace {

// Shared by the first new account and by each following one, so both start from the same amount.
const QString newInitialFund = QStringLiteral("10000.00");

// The text read as every typed number is (a shown field's decimals were checked before); 0 for anything
// else, so that a hidden field the user cannot see to correct never stops the submission.
double number(const AccountFormTexts &form, AccountField field)
{
    return TypedNumber::value(form[field], TypedNumber::anyDecimals).value_or(0);
}

// Turns a blank text into no value: "  " gives none, " abc " gives "abc".
std::optional<QString> trimmedOrNone(const QString &text)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

// No rows is no text, except where the edited account had tiers of that kind: the server keeps a
// member that a request leaves out, so the user's removal of every row goes as an empty list.
std::optional<QString> tiersToSend(std::optional<QString> written, const std::optional<Account> &editing,
                                   std::optional<QString> Account::*stored, FeeTierText::Kind kind)
{
    // Three cases need no empty list: there are rows to send, an account is being created, or the
    // stored account had no tiers of this kind. The member pointer selects which stored text is
    // compared, so it must match the kind.
    if (written || !editing || FeeTierText::read((*editing).*stored, kind).isEmpty())
        return written;
    return FeeTierText::emptyList();
}

qint64 createTimeOf(const Account &account, qint64 nowMs)
{
    if (!account.createTime)
        return nowMs;
    // The journal's date and time, as the account's model wrote it ("yyyy-MM-dd HH:mm:ss"). The day and the
    // time are read apart: read whole, they would be the computer's, where that hour may not exist (the hour
    // a clock skips for summer time), and the account would be saved as created now.
    const QString &text = *account.createTime;
    // In "2024-03-05 09:30:00" the first 10 characters are the day, position 10 is the space and
    // the time starts at 11.
    const QDate day = QDate::fromString(text.left(10), DateUtils::dayFormat);
    const QTime time = QTime::fromString(text.mid(11), QStringLiteral("HH:mm:ss"));
    // The length is tested first, because at(10) must not be reached for a shorter text. The exact
    // length also rejects anything trailing the seconds.
    const bool written = text.size() == 19 && text.at(10) == u' ' && day.isValid() && time.isValid();
    return written ? JournalTime::of(day, time).toMSecsSinceEpoch() : nowMs;
}

} // namespace

AccountFormTexts AccountForm::forNewAccount(qint64 nowMs)
{
    AccountFormTexts form;
    form.createTimeMs = nowMs;
    form[AccountField::InitialFund] = newInitialFund;
    // These four figures also stand in the default branch of the basic fees in AccountFeeDefaults,
    // which prepareNextAccount() applies for type 1. Changing them in one place only would make
    // the first and the next new account differ.
    form[AccountField::CommissionRate] = QStringLiteral("3.00");
    form[AccountField::MinCommission] = QStringLiteral("5.00");
    form[AccountField::StampDutyRate] = QStringLiteral("5.00");
    form[AccountField::MarginRate] = QStringLiteral("6.00");
    return form;
}

AccountFormTexts AccountForm::forAccount(const Account &account, qint64 nowMs)
{
    AccountFormTexts form;
    form.accountType = int(AccountType::of(account.accountType));
    form.createTimeMs = createTimeOf(account, nowMs);
    // Only a stored 1 switches the ETF fees on; any other value shows them as off.
    form.etfFeeEnabled = account.fundInnerEnabled == 1;
    // Accounts stored without a fee mode or share precision open with mode 1 and 2 decimals, the
    // same values the fund defaults set.
    form.fundFeeMode = int(account.fundFeeMode.value_or(1));
    form.backendTiers = FeeTierText::read(account.fundBackendRates, FeeTierText::Kind::Backend);
    form.redeemTiers = FeeTierText::read(account.fundRedeemRules, FeeTierText::Kind::Redemption);
    form.fundSharePrecision = int(account.fundSharePrecision.value_or(2));
    fillFromAccount(form, account);
    return form;
}

// Fills the fields of each account type, whatever type this account has, so switching the type in
// the editor finds the stored figures there.
void AccountForm::fillFromAccount(AccountFormTexts &form, const Account &a)
{
    const auto show = [&form](AccountField field, double value, int decimals) {
        form[field] = FilledFigure::exact(value, decimals);
    };
    form[AccountField::AccountName] = a.accountName;
    form[AccountField::Brokerage] = a.brokerage.value_or(QString());
    form[AccountField::Remark] = a.remark.value_or(QString());
    form[AccountField::InitialFund] = initialFundText(a.initialFund);
    show(AccountField::CommissionRate, a.commissionRate, 2);
    show(AccountField::StampDutyRate, a.stampDutyRate, 2);
    // The minimum commission is stored in thousandths, so 5000 is shown as 5; values() converts it
    // back. The other fees in this list are shown without conversion.
    show(AccountField::MinCommission, MoneyUnits::toUnits(a.minCommission), 3);
    // An account without a margin rate shows 6, the figure the basic defaults use for types with
    // margin.
    show(AccountField::MarginRate, a.marginRate.value_or(6.0), 2);
    show(AccountField::HkCommissionRate, a.hkCommissionRate, 2);
    show(AccountField::HkMinCommission, a.hkMinCommission, 2);
    show(AccountField::HkPlatformFee, a.hkPlatformFee, 2);
    show(AccountField::HkClearingRate, a.hkClearingRate, 4);
    show(AccountField::UsCommissionPerShare, a.usCommissionPerShare, 2);
    show(AccountField::UsMinCommission, a.usMinCommission, 2);
    show(AccountField::UsPlatformPerShare, a.usPlatformPerShare, 2);
    show(AccountField::UsMinPlatform, a.usMinPlatform, 2);
    show(AccountField::UsClearingPerShare, a.usClearingPerShare, 2);
    show(AccountField::UsMinClearing, a.usMinClearing, 2);
    show(AccountField::EtfCommissionRate, a.fundInnerCommissionRate, 2);
    show(AccountField::EtfMinCommission, a.fundInnerMinCommission, 2);
    show(AccountField::EtfStampDutyRate, a.fundInnerStampDutyRate, 2);
    show(AccountField::EtfManagementRate, a.fundInnerManagementRate, 4);
    show(AccountField::EtfHandlingRate, a.fundInnerHandlingRate, 4);
    show(AccountField::EtfClearingRate, a.fundInnerClearingRate, 4);
    show(AccountField::FundSubscribeRate, a.fundSubscribeRate, 2);
    show(AccountField::FundSubscribeMinFee, a.fundSubscribeMinFee, 2);
    show(AccountField::FundSubscribeFlatFee, a.fundSubscribeFlatFee, 2);
    show(AccountField::FundFlatFeeThreshold, a.fundFlatFeeThreshold, 0);
    show(AccountField::FundServiceRate, a.fundServiceRate, 2);
    show(AccountField::FundManageRate, a.fundManageRate, 2);
    show(AccountField::FundCustodyRate, a.fundCustodyRate, 2);
    show(AccountField::FundMinSubscribe, a.fundMinSubscribe, 0);
}

void AccountForm::prepareNextAccount(AccountFormTexts &form)
{
    form[AccountField::AccountName].clear();
    form[AccountField::Brokerage].clear();
    form[AccountField::Remark].clear();
    form[AccountField::InitialFund] = newInitialFund;
    // Left set, it would make values() send 0 as the initial fund of the next account too.
    form.importLater = false;
    // Runs with the type still selected in the form, so a series of accounts of one type keeps
    // starting from the defaults of that type.
    AccountFeeDefaults::apply(form, form.accountType);
}

QString AccountForm::initialFundText(double thousandths)
{
    return FilledFigure::exact(MoneyUnits::toUnits(thousandths), 3);
}

QString AccountForm::createTimeText(qint64 epochMs)
{
    // Uses the same journal clock by which createTimeOf() reads a stored time, so an account
    // stored at 09:30:00 shows 09:30. The seconds are missing only from this text; the form keeps
    // the full milliseconds.
    return JournalTime::at(epochMs).toString(DateUtils::minuteFormat);
}

// Groups that do not fit the account type are left as AccountFormValues starts them, even if the
// form still holds texts from a type selected earlier.
AccountFormValues AccountForm::values(const AccountFormTexts &form, const std::optional<Account> &editing)
{
    const int type = form.accountType;
    const bool creating = !editing;
    AccountFormValues v;
    v.accountName = form[AccountField::AccountName].trimmed();
    v.brokerage = form[AccountField::Brokerage].trimmed();
    v.remark = trimmedOrNone(form[AccountField::Remark]);
    v.accountType = type;
    // A fund account is created with 0, in line with the input being hidden then. When such an
    // account is edited, the field is shown and its text is sent.
    const bool noInitialFund = form.importLater || (creating && AccountType::isFund(type));
    v.initialFund = noInitialFund ? 0.0 : number(form, AccountField::InitialFund);
    v.commissionRate = number(form, AccountField::CommissionRate);
    // Sent in thousandths, unlike the initial fund, which goes as the number typed: "5.00" becomes
    // 5000, whereas "10000.00" stays 10000.
    v.minCommission = DecimalText::toThousandths(form[AccountField::MinCommission]).value_or(0);
    // Sent as epoch milliseconds in decimal digits, not as the date text the editor shows.
    v.createTime = QString::number(form.createTimeMs);
    v.stampDutyRate = number(form, AccountField::StampDutyRate);
    if (AccountType::isMarginCapable(type))
        v.marginRate = number(form, AccountField::MarginRate);
    if (type == AccountType::HongKong) {
        v.hkCommissionRate = number(form, AccountField::HkCommissionRate);
        v.hkMinCommission = number(form, AccountField::HkMinCommission);
        v.hkPlatformFee = number(form, AccountField::HkPlatformFee);
        v.hkClearingRate = number(form, AccountField::HkClearingRate);
    }
    if (type == AccountType::Us) {
        v.usCommissionPerShare = number(form, AccountField::UsCommissionPerShare);
        v.usMinCommission = number(form, AccountField::UsMinCommission);
        v.usPlatformPerShare = number(form, AccountField::UsPlatformPerShare);
        v.usMinPlatform = number(form, AccountField::UsMinPlatform);
        v.usClearingPerShare = number(form, AccountField::UsClearingPerShare);
        v.usMinClearing = number(form, AccountField::UsMinClearing);
    }
    addExchangeFundValues(v, form);
    addFundValues(v, form, editing);
    // Set outside addFundValues(), so the precision is sent for every type and also while the fund
    // section is collapsed.
    v.fundSharePrecision = form.fundSharePrecision;
    return v;
}

void AccountForm::addExchangeFundValues(AccountFormValues &v, const AccountFormTexts &form)
{
    if (!AccountType::tradesOnExchange(form.accountType))
        return;
    // The 0 is sent explicitly, so that switching the fees off reaches the server; the rates are
    // added only when the switch is on.
    v.fundInnerEnabled = form.etfFeeEnabled ? 1 : 0;
    if (!form.etfFeeEnabled)
        return;
    v.fundInnerCommissionRate = number(form, AccountField::EtfCommissionRate);
    v.fundInnerMinCommission = number(form, AccountField::EtfMinCommission);
    v.fundInnerStampDutyRate = number(form, AccountField::EtfStampDutyRate);
    v.fundInnerManagementRate = number(form, AccountField::EtfManagementRate);
    v.fundInnerHandlingRate = number(form, AccountField::EtfHandlingRate);
    v.fundInnerClearingRate = number(form, AccountField::EtfClearingRate);
}

// Has three outcomes for a fund account: an open section sends the form, a collapsed one sends the
// stored settings when editing, and a collapsed one sends nothing when creating.
void AccountForm::addFundValues(AccountFormValues &v, const AccountFormTexts &form,
                                const std::optional<Account> &editing)
{
    if (!AccountType::isFund(form.accountType))
        return;
    if (form.fundFeesExpanded) {
        v.fundFeeMode = form.fundFeeMode;
        v.fundSubscribeRate = number(form, AccountField::FundSubscribeRate);
        v.fundSubscribeMinFee = number(form, AccountField::FundSubscribeMinFee);
        v.fundSubscribeFlatFee = number(form, AccountField::FundSubscribeFlatFee);
        v.fundFlatFeeThreshold = number(form, AccountField::FundFlatFeeThreshold);
        // Backend rows are on screen only in mode 2, and AccountFormRules checks them only there.
        // In another mode they may hold unchecked texts, so write() is told through its last
        // argument that they were not shown.
        const bool backendShown = form.fundFeeMode == 2;
        v.fundBackendRates
            = tiersToSend(FeeTierText::write(form.backendTiers, FeeTierText::Kind::Backend, !backendShown), editing,
                          &Account::fundBackendRates, FeeTierText::Kind::Backend);
        v.fundRedeemRules = tiersToSend(FeeTierText::write(form.redeemTiers, FeeTierText::Kind::Redemption), editing,
                                        &Account::fundRedeemRules, FeeTierText::Kind::Redemption);
        v.fundServiceRate = number(form, AccountField::FundServiceRate);
        v.fundManageRate = number(form, AccountField::FundManageRate);
        v.fundCustodyRate = number(form, AccountField::FundCustodyRate);
        v.fundMinSubscribe = number(form, AccountField::FundMinSubscribe);
        return;
    }
    if (!editing)
        return;
    // Collapsed while editing: the stored fund settings go back as they are.
    v.fundFeeMode = editing->fundFeeMode ? std::optional<int>(int(*editing->fundFeeMode)) : std::nullopt;
    // Taken from the account and not from the form: if the user opens the section, changes 1.50 to
    // 2.00 and collapses it again, 1.50 is sent.
    v.fundSubscribeRate = editing->fundSubscribeRate;
    v.fundSubscribeMinFee = editing->fundSubscribeMinFee;
    v.fundSubscribeFlatFee = editing->fundSubscribeFlatFee;
    v.fundFlatFeeThreshold = editing->fundFlatFeeThreshold;
    v.fundBackendRates = editing->fundBackendRates;
    v.fundRedeemRules = editing->fundRedeemRules;
    v.fundServiceRate = editing->fundServiceRate;
    v.fundManageRate = editing->fundManageRate;
    v.fundCustodyRate = editing->fundCustodyRate;
    v.fundMinSubscribe = editing->fundMinSubscribe;
}
