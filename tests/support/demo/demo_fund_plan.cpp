/*
 * Generates a fixed series of fund purchases as trade records. planDays() lists the Tuesdays and
 * Fridays of the period, and buys() spreads the total shares over them with a slowly swinging
 * price.
 */
#include "demo_fund_plan.h"

#include "support/server_days.h"

#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QTime>

#include <cmath>

namespace {

constexpr qint64 kAccountId = 3;
constexpr qint64 kTotalShares = 8000000; // thousandths of a share
constexpr double kMeanPrice = 3687.5;    // thousandths of a yuan
constexpr double kFeeRate = 0.0015;
const QDate kFirst(2026, 2, 10);
const QDate kLast(2026, 11, 27);

QList<QDate> planDays()
{
    QList<QDate> days;
    for (QDate day = kFirst; day <= kLast; day = day.addDays(1)) {
        if (day.dayOfWeek() == Qt::Tuesday || day.dayOfWeek() == Qt::Friday)
            days.append(day);
    }
    return days;
}

} // namespace

QJsonArray DemoFundPlan::buys()
{
    const QList<QDate> days = planDays();
    const qint64 each = kTotalShares / days.size();
    QJsonArray trades;
    for (int index = 0; index < days.size(); ++index) {
        // The first purchase takes the remainder of the integer division, so the sum is exact: 84
        // days give 95238 each and 95246 on the first.
        const qint64 shares = index == 0 ? kTotalShares - each * (days.size() - 1) : each;
        // The net value drifts around its mean as the weeks go.
        const double price = std::round(kMeanPrice * (1 + 0.06 * std::sin(index / 7.0)) * 10) / 10;
        // Shares and price are both in thousandths, hence the division by 1000: 95246 at 3687.5
        // gives 351220, with a fee of 527.
        const qint64 amount = std::llround(double(shares) * price / 1000);
        trades.append(QJsonObject{
            {"id", 6001 + index},
            {"accountId", kAccountId},
            {"stockCode", "110011"},
            {"stockName", QStringLiteral("易方达中小盘混合")},
            {"tradeType", 1},
            {"tradeQuantity", shares},
            {"tradePrice", price},
            {"totalFee", std::llround(double(amount) * kFeeRate)},
            {"tradeDate", ServerDays::msecsOf(days.at(index), QTime(14, 0))},
            {"tradeRemark", QStringLiteral("定投")},
            {"tradeProfit", 0},
            {"tradeAmount", amount},
        });
    }
    return trades;
}
