/*
 * Turns a fund holding's record into field texts, holding days and a trade dialog position, and
 * turns edited fields back into a correction. Money and shares are stored as whole thousandths,
 * shown in units with two decimals, and converted back on saving. The server's record is read
 * leniently, with 0 for what is no number, while typed text must read strictly or the save stops
 * with a message.
 */
#include "presentation/mobile/rules/fund_position_edit_rules.h"

#include "core/utils/money_units.h"
#include "core/formatting/filled_figure.h"
#include "core/validation/money_input.h"
#include "core/validation/typed_number.h"

#include <cmath>

namespace {

// Read leniently from the server's record: any text that is a finite number.
double parsed(const QString &text, bool *ok)
{
    const double value = text.trimmed().toDouble(ok);
    if (!std::isfinite(value))
        *ok = false;
    return value;
}

// None for an empty field; the message for one that does not read.
struct Given
{
    std::optional<qint64> hao;
    bool invalid = false;
    bool overflow = false;
};

// Tells four cases apart: nothing given, a usable value, text that is no number, and a number too
// large to store.
Given readField(const FundPositionEditRules::Field &field, bool negativeAllowed)
{
    const QString text = field.text.trimmed();
    if (text.isEmpty())
        return {};
    // An untouched field must not be read back from its text: two decimals cannot hold 1234567
    // thousandths, and the last digit would be lost. The comparison uses the untrimmed text, so an
    // added space counts as an edit.
    if (field.storedHao && field.text == field.loadedText)
        return {.hao = field.storedHao, .invalid = false, .overflow = false};
    const std::optional<double> value = FundPositionEditRules::typed(text, negativeAllowed);
    if (!value)
        return {.hao = std::nullopt, .invalid = true, .overflow = false};
    // No result here means that the number does not fit in thousandths, which is reported apart
    // from a bad format.
    const std::optional<qint64> hao = MoneyUnits::toThousandths(*value);
    if (!hao)
        return {.hao = std::nullopt, .invalid = false, .overflow = true};
    return {.hao = hao, .invalid = false, .overflow = false};
}

// A stored figure as the load fills it into its field.
QString twoDecimals(double hao)
{
    return FilledFigure::text(MoneyUnits::toUnits(hao), 2, FilledFigure::Zeros::Kept);
}

} // namespace

std::optional<double> FundPositionEditRules::typed(const QString &text, bool negativeAllowed)
{
    return TypedNumber::value(text, TypedNumber::anyDecimals,
                              negativeAllowed ? TypedNumber::Sign::Signed : TypedNumber::Sign::Unsigned);
}

double FundPositionEditRules::number(const QJsonValue &value)
{
    if (value.isDouble())
        return value.toDouble();
    bool ok = false;
    // Null, a boolean, an object or an array gives no numeric text, so each ends as 0.
    const double read = parsed(value.toVariant().toString(), &ok);
    return ok ? read : 0;
}

qint64 FundPositionEditRules::whole(const QJsonValue &value)
{
    const double read = number(value);
    // Casting a double outside the range of qint64 is undefined, and 9e18 lies just below its
    // limit of about 9.22e18. The fraction is cut towards zero: 12.9 gives 12 and -12.9 gives -12.
    return std::isfinite(read) && std::abs(read) < 9e18 ? qint64(std::trunc(read)) : 0;
}

qint64 FundPositionEditRules::holdDays(qint64 firstBuyTime, qint64 nowMsecs)
{
    if (firstBuyTime <= 0)
        return 0;
    // 216,000,000 ms, two and a half days, divides to 2. A first buy later than now gives 0 or
    // less and ends as 0.
    const qint64 days = (nowMsecs - firstBuyTime) / dayMsecs;
    return days > 0 ? days : 0;
}

int FundPositionEditRules::daysRank(const QList<QJsonObject> &positions, const QString &fundCode,
                                    qint64 nowMsecs)
{
    QList<qint64> days;
    qint64 own = 0;
    for (const QJsonObject &position : positions) {
        const qint64 held = holdDays(whole(position.value(QLatin1String("firstBuyTime"))), nowMsecs);
        days.append(held);
        if (position.value(QLatin1String("stockCode")).toString() == fundCode)
            own = held;
    }
    // `own` is still 0 when the fund is not among the positions, and also when it has been held
    // for less than a day.
    if (own < 1)
        return 0;
    // Equal days share a rank: with 30, 10, 10 and 5 days, a fund held for 10 ranks 2 and the one
    // held for 5 ranks 4.
    return 1 + int(std::count_if(days.cbegin(), days.cend(), [own](qint64 other) { return other > own; }));
}

// Checks run in a fixed order and the first failure is the message: the holding, each field's
// format, each field's size, then whether anything was given at all.
std::expected<FundPositionEditRules::Correction, QString>
FundPositionEditRules::correction(const std::optional<QJsonObject> &holding, const Field &amount,
                                  const Field &shares, const Field &profit)
{
    // An id below 1, which includes a missing or unreadable one read as 0, counts as no holding.
    if (!holding || whole(holding->value(QLatin1String("id"))) < 1)
        return std::unexpected(QStringLiteral("暂无持仓记录，请先同步加仓"));
    const Given givenAmount = readField(amount, false);
    if (givenAmount.invalid)
        return std::unexpected(QStringLiteral("持有金额格式不正确"));
    const Given givenShares = readField(shares, false);
    if (givenShares.invalid)
        return std::unexpected(QStringLiteral("持有份额格式不正确"));
    const Given givenProfit = readField(profit, true);
    if (givenProfit.invalid)
        return std::unexpected(QStringLiteral("持有收益格式不正确"));
    if (givenAmount.overflow)
        return std::unexpected(MoneyInput::tooLarge(QStringLiteral("持有金额")));
    if (givenShares.overflow)
        return std::unexpected(MoneyInput::tooLarge(QStringLiteral("持有份额")));
    if (givenProfit.overflow)
        return std::unexpected(MoneyInput::tooLarge(QStringLiteral("持有收益")));
    // One filled field is enough; those left empty stay without a value in the correction.
    if (!givenAmount.hao && !givenShares.hao && !givenProfit.hao)
        return std::unexpected(QStringLiteral("请先填写要修改的值"));

    Correction result{.positionId = whole(holding->value(QLatin1String("id"))),
                      .amountHao = givenAmount.hao,
                      .pnlHao = givenProfit.hao,
                      .qtyHao = givenShares.hao,
                      .costHao = std::nullopt};
    // A cost needs all three figures, and shares above 0 to divide by. Amount 1,200,000, profit
    // 200,000 and shares 500,000 give 1,000,000 / 500,000 = 2 per share, stored as 2000. A cost
    // that does not fit in thousandths is left out without stopping the correction.
    if (givenAmount.hao && givenProfit.hao && givenShares.hao && *givenShares.hao > 0) {
        // (amount − profit) ÷ shares in yuan per share, from thousandths of both.
        const double cost = double(*givenAmount.hao - *givenProfit.hao) / double(*givenShares.hao);
        result.costHao = MoneyUnits::toThousandths(cost);
    }
    return result;
}

// Prices, values and profits go through `money`, from thousandths to units; rates and ratios go
// through `plain` and keep their number.
StockPosition FundPositionEditRules::toStockPosition(const QJsonObject &holding, qint64 accountId)
{
    const auto money = [&holding](const char *key) {
        return MoneyUnits::toUnits(number(holding.value(QLatin1String(key))));
    };
    const auto plain = [&holding](const char *key) { return number(holding.value(QLatin1String(key))); };
    StockPosition position;
    position.id = whole(holding.value(QLatin1String("id")));
    position.accountId = accountId;
    position.stockCode = holding.value(QLatin1String("stockCode")).toString();
    position.stockName = holding.value(QLatin1String("stockName")).toString();
    position.firstBuyTime = whole(holding.value(QLatin1String("firstBuyTime")));
    // Copied as the stored whole number, unlike sharesText(), which converts the same value to
    // units.
    position.holdQuantity = whole(holding.value(QLatin1String("holdQuantity")));
    position.averageCost = money("averageCost");
    position.currentPrice = money("currentPrice");
    position.currentMarketValue = money("currentMarketValue");
    position.floatingProfitLoss = money("floatingProfitLoss");
    position.todayProfitLoss = money("todayProfitLoss");
    position.stopLossPrice = money("stopLossPrice");
    position.floatingProfitLossRate = plain("floatingProfitLossRate");
    position.todayPctChg = plain("todayPctChg");
    position.positionRatio = plain("positionRatio");
    position.stopLossRatio = plain("stopLossRatio");
    // A remark that is null or no text leaves the position's own default in place.
    if (holding.value(QLatin1String("tradeRemark")).isString())
        position.tradeRemark = holding.value(QLatin1String("tradeRemark")).toString();
    position.impulseBuy = whole(holding.value(QLatin1String("impulseBuy")));
    return position;
}

QString FundPositionEditRules::amountText(const QJsonObject &holding)
{
    const double hao = number(holding.value(QLatin1String("currentMarketValue")));
    // A value of 0 or less leaves the field empty, and correction() reads an empty field as not
    // given.
    return hao > 0 ? twoDecimals(hao) : QString();
}

QString FundPositionEditRules::sharesText(const QJsonObject &holding)
{
    const double hao = number(holding.value(QLatin1String("holdQuantity")));
    return hao > 0 ? twoDecimals(hao) : QString();
}

QString FundPositionEditRules::profitText(const QJsonObject &holding)
{
    const double hao = number(holding.value(QLatin1String("floatingProfitLoss")));
    // A loss is a real figure here, so only 0 leaves the field empty.
    return hao != 0 ? twoDecimals(hao) : QString();
}
