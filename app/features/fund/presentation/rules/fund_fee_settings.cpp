/*
 * Turns an account's stored fee settings into the buy rate and the redemption tiers of a fund
 * trade. It starts from the defaults and replaces the rate and the tiers independently, so an
 * unreadable tier text does not cost the account its own rate. Tiers leave here sorted by days,
 * which the search for the matching tier relies on.
 */
#include "features/fund/presentation/rules/fund_fee_settings.h"

#include "domain/entities/account.h"
#include "features/account/data/fee_tier_text.h"

#include <algorithm>

namespace {

// "C类 免申购费": the fund charges a yearly service fee instead of a subscription fee.
constexpr qint64 kFeeModeNoSubscriptionFee = 3;

} // namespace

FundFeeSettings FundFeeSettings::of(const std::optional<Account> &account)
{
    FundFeeSettings settings{defaultBuyRateFraction(), defaultTiers()};
    if (!account)
        return settings;
    const std::optional<ExactFraction> percent = ExactFraction::fromDouble(account->fundSubscribeRate);
    // The fee mode is asked first, so it wins over a positive stored rate. Otherwise the stored
    // percent becomes a fraction: 0.15 is kept as 0.0015. A rate of 0 in another mode leaves the
    // default.
    if (account->fundFeeMode == kFeeModeNoSubscriptionFee)
        settings.defaultBuyRate = ExactFraction::integer(0);
    else if (percent && percent->isPositive())
        settings.defaultBuyRate = *percent / ExactFraction::integer(100);
    if (const auto tiers = readTiers(account->fundRedeemRules))
        settings.redeemTiers = *tiers;
    return settings;
}

QList<FundRedeemTier> FundFeeSettings::defaultTiers()
{
    // The second argument of scaled() is the number of decimals: 15 with 1 is 1.5, 75 with 2 is
    // 0.75.
    return {{7, ExactFraction::scaled(15, 1)},
            {30, ExactFraction::scaled(75, 2)},
            {365, ExactFraction::scaled(5, 1)},
            {730, ExactFraction::scaled(25, 2)},
            {999999, ExactFraction::integer(0)}};
}

ExactFraction FundFeeSettings::defaultBuyRateFraction()
{
    return ExactFraction::scaled(15, 4);
}

std::optional<QList<FundRedeemTier>> FundFeeSettings::readTiers(const std::optional<QString> &text)
{
    const QList<FeeTierRow> rows = FeeTierText::read(text, FeeTierText::Kind::Redemption);
    if (rows.isEmpty())
        return std::nullopt;
    QList<FundRedeemTier> tiers;
    for (const FeeTierRow &row : rows) {
        const std::optional<ExactFraction> days = ExactFraction::fromText(row.period);
        const std::optional<ExactFraction> rate = ExactFraction::fromText(row.rate);
        // Part days are cut off, so a period of 7.9 counts as 7.
        const std::optional<qint64> wholeDays = days ? days->truncated() : std::nullopt;
        if (!wholeDays || !rate)
            return std::nullopt;
        tiers.append({*wholeDays, *rate});
    }
    // Stable, so tiers with equal days keep the order of the text, and the first of them is the
    // one a search from the front finds.
    std::stable_sort(tiers.begin(), tiers.end(),
                     [](const FundRedeemTier &left, const FundRedeemTier &right) { return left.days < right.days; });
    return tiers;
}
