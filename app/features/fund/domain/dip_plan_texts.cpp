/*
 * Composes the display texts of a plan from smaller pieces: cycleLabel and dayLabel join into
 * cycleText, which ruleLine combines with money, and dateWithWeek feeds nextDateLine. Plan fields
 * come through DipPlanRecord and dates through DipPayDates. The fee texts start from the amount as
 * typed, along typedAmount, estimatedFee and feeLine, and an absent figure turns into a fallback
 * text instead of an error.
 */
#include "features/fund/domain/dip_plan_texts.h"

#include "features/fund/domain/dip_pay_dates.h"
#include "features/fund/domain/dip_plan_record.h"
#include "core/formatting/fixed_decimals.h"
#include "core/formatting/grouped_number.h"
#include "core/validation/typed_number.h"
#include <cmath>

QString DipPlanTexts::cycleLabel(const QString &cycleType)
{
    if (cycleType == QLatin1String("week"))
        return QStringLiteral("每周");
    if (cycleType == QLatin1String("biweek"))
        return QStringLiteral("每两周");
    if (cycleType == QLatin1String("month"))
        return QStringLiteral("每月");
    if (cycleType == QLatin1String("day"))
        return QStringLiteral("每日");
    return QString();
}

QString DipPlanTexts::dayLabel(const QString &cycleType, int executeDay)
{
    if (cycleType == QLatin1String("week") || cycleType == QLatin1String("biweek"))
        return DipPayDates::weekName(executeDay);
    if (cycleType == QLatin1String("month"))
        return QString::number(executeDay) + QStringLiteral(" 日");
    return QString();
}

QString DipPlanTexts::cycleText(const QString &cycleType, int executeDay)
{
    return cycleLabel(cycleType) + dayLabel(cycleType, executeDay);
}

QString DipPlanTexts::money(double yuan)
{
    return GroupedNumber::text(yuan, 2);
}

QString DipPlanTexts::dateWithWeek(qint64 ymd)
{
    const QString week = DipPayDates::weekNameOf(ymd);
    const QString date = DipPayDates::dateText(ymd);
    // The brackets go together with the week name, so an empty pair is never shown.
    return week.isEmpty() ? date : date + QStringLiteral(" (") + week + QLatin1Char(')');
}

QString DipPlanTexts::ruleLine(const QJsonObject &plan)
{
    return cycleText(DipPlanRecord::cycleType(plan), DipPlanRecord::executeDay(plan)) + QStringLiteral("定投 ")
        + money(DipPlanRecord::planAmount(plan)) + QStringLiteral(" 元");
}

QString DipPlanTexts::nextDateLine(const QJsonObject &plan)
{
    return QStringLiteral("下次转入时间：")
        + dateWithWeek(DipPlanRecord::wholeNumber(plan.value(QLatin1String("nextPayDate"))));
}

QString DipPlanTexts::paidExplanation(const QJsonObject &plan)
{
    return QStringLiteral("累计定投 +") + money(DipPlanRecord::planAmount(plan)) + QStringLiteral(" 元，期数 +1");
}

QString DipPlanTexts::cardTitle(const QJsonObject &plan, bool oneFund)
{
    if (oneFund)
        return QStringLiteral("定投计划");
    const QString code = DipPlanRecord::text(plan.value(QLatin1String("fundCode")));
    const QString name = DipPlanRecord::text(plan.value(QLatin1String("fundName")));
    // Without a name the code stands as stored, suffix included; only the code in brackets is
    // shortened, as in "Name (000001)" for "000001.OF".
    if (name.isEmpty())
        return code;
    return name + QStringLiteral(" (") + listBareCode(code) + QLatin1Char(')');
}

QString DipPlanTexts::nav(std::optional<double> nav)
{
    return nav ? FixedDecimals::text(*nav, 4) : QStringLiteral("--");
}

QString DipPlanTexts::dayChange(std::optional<double> percent)
{
    if (!percent)
        return QStringLiteral("--");
    const QString digits = FixedDecimals::text(*percent, 2) + QLatin1Char('%');
    // Negative digits bring their own minus, so only the plus is added; 0 shows as "+0.00%".
    return *percent >= 0 ? QLatin1Char('+') + digits : digits;
}

QString DipPlanTexts::navDateLine(qint64 ymd)
{
    // Dropping five characters takes the year and its dash off "2025-01-22" and leaves "01-22".
    return ymd == 0 ? QStringLiteral("--") : QStringLiteral("净值 ") + DipPayDates::dateText(ymd).mid(5);
}

std::optional<double> DipPlanTexts::typedAmount(const QString &amountText)
{
    const std::optional<double> amount = TypedNumber::value(amountText, TypedNumber::anyDecimals);
    // Zero and negative amounts count as not typed, so no fee is estimated for them.
    if (!amount || *amount <= 0)
        return std::nullopt;
    return amount;
}

std::optional<double> DipPlanTexts::estimatedFee(const QString &amountText, double feeRate)
{
    const std::optional<double> amount = typedAmount(amountText);
    if (!amount)
        return std::nullopt;
    // The rate is in percent: 1000 at 0.12 gives 1000 * 0.12 / 100 = 1.2, which feeLine shows as
    // ¥1.20.
    return *amount * feeRate / 100;
}

QString DipPlanTexts::feeLine(const QString &amountText, double feeRate)
{
    const QString rate = FixedDecimals::text(feeRate, 3) + QLatin1Char('%');
    const std::optional<double> fee = estimatedFee(amountText, feeRate);
    // Without a usable amount the line explains how the fee is calculated and still names the
    // rate.
    if (!fee)
        return QStringLiteral("买入费率 ") + rate + QStringLiteral("，定投金额 × 费率自动计算手续费");
    return QStringLiteral("估算手续费：¥") + FixedDecimals::text(*fee, 2) + QStringLiteral("（定投金额 × 买入费率 ")
        + rate + QStringLiteral("）");
}

QString DipPlanTexts::editorBareCode(const QString &code)
{
    // Works on a copy because remove edits in place. The match is case-sensitive and runs before
    // toUpper, so a lower-case ".of" is kept and comes out as ".OF".
    return QString(code).remove(QStringLiteral(".OF")).toUpper();
}

QString DipPlanTexts::listBareCode(const QString &code)
{
    // The order matters: after toUpper the lower-case prefixes would no longer match. "sh600000"
    // becomes "600000", while "SH600000" keeps its letters.
    return QString(code)
        .remove(QStringLiteral(".OF"))
        .remove(QStringLiteral("sh"))
        .remove(QStringLiteral("sz"))
        .toUpper();
}
