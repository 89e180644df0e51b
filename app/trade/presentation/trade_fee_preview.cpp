/*
 * Parses the two typed texts, multiplies them in 128 bits and derives fee, stamp duty and total in
 * integer thousandths. Amount and total are range-checked before they are narrowed to 64 bits, and
 * unreadable text or a figure out of range voids the whole estimate.
 */
#include "trade/presentation/trade_fee_preview.h"

#include "core/validation/money_input.h"
#include "core/validation/typed_number.h"
#include "core/formatting/decimal_text.h"

#include <algorithm>
#include <limits>

namespace {

constexpr qint64 kMinimumFee = 5000;
constexpr int kFeePerTenThousand = 3;
constexpr int kStampDutyPerTenThousand = 5;

// amount x perTenThousand / 10000, halves away from zero.
qint64 share(__int128 amount, int perTenThousand)
{
    const __int128 scaled = amount * perTenThousand;
    // Division truncates toward zero, so the half must carry the sign: 5000 at 3 gives (15000 +
    // 5000) / 10000 = 2, and -5000 gives -2.
    const __int128 half = scaled < 0 ? -5000 : 5000;
    return static_cast<qint64>((scaled + half) / 10000);
}

bool fits(__int128 value)
{
    return value >= std::numeric_limits<qint64>::min() && value <= std::numeric_limits<qint64>::max();
}

// An empty field is a figure not typed yet, 0; a typed one is read or nothing.
std::optional<qint64> typedOrZero(const QString &text, std::optional<qint64> (*read)(const QString &))
{
    if (text.trimmed().isEmpty())
        return 0;
    return read(text);
}

} // namespace

std::optional<TradeFeePreview> TradeFeePreview::compute(bool buy, const QString &priceText,
                                                        const QString &quantityText)
{
    const std::optional<qint64> price = typedOrZero(priceText, &MoneyInput::typedThousandths);
    const std::optional<qint64> quantity = typedOrZero(quantityText, &TypedNumber::whole);
    if (!price || !quantity)
        return std::nullopt;
    const __int128 amount = static_cast<__int128>(*price) * *quantity;
    if (!fits(amount))
        return std::nullopt;
    TradeFeePreview preview;
    preview.amount = static_cast<qint64>(amount);
    // For 10.000 yuan by 1000 shares the amount is 10000000; its share of 3000 is raised to 5000.
    // A sell also pays 5000 duty, leaving 9990000. A zero amount still bears the minimum fee.
    preview.fee = std::max(share(amount, kFeePerTenThousand), kMinimumFee);
    preview.stampDuty = buy ? 0 : share(amount, kStampDutyPerTenThousand);
    const __int128 total = buy ? amount + preview.fee : amount - preview.fee - preview.stampDuty;
    if (!fits(total))
        return std::nullopt;
    preview.total = static_cast<qint64>(total);
    return preview;
}
