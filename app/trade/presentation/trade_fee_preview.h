#pragma once

#include <QString>

#include <optional>

// The trade form's estimate of what a trade costs, at fixed rates whatever the account's: commission
// 0.03 % of the amount but at least 5 yuan, stamp duty 0.05 % on a sell. The statement of the broker
// is what counts; this only helps the user check the figures typed. All money in thousandths.
struct TradeFeePreview
{
    qint64 amount = 0;
    qint64 fee = 0;
    qint64 stampDuty = 0;
    qint64 total = 0;

    // The price as typed (yuan; none counts as 0) times the quantity (whole shares; none counts as 0).
    // None when a field holds what it cannot read (a price out of range, part of a share) or the figures
    // are too large to write: a fee beside an amount it could not work out would be no estimate at all.
    static std::optional<TradeFeePreview> compute(bool buy, const QString &priceText, const QString &quantityText);

    bool operator==(const TradeFeePreview &) const = default;
};
