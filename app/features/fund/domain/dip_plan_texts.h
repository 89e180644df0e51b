#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// The texts the plan editor and the plan list show for a plan.
class DipPlanTexts
{
public:
    // "每周", "每两周", "每月", "每日"; empty for any other cycle.
    static QString cycleLabel(const QString &cycleType);
    // The week name for the weekly cycles, "15 日" for a month, empty otherwise.
    static QString dayLabel(const QString &cycleType, int executeDay);
    // Label and day label without a separator: "每周周一", "每月15 日", "每日".
    static QString cycleText(const QString &cycleType, int executeDay);

    // Two decimals, the whole part grouped by three: "1,234,567.89".
    static QString money(double yuan);
    // "2025-01-22 (周三)"; the date alone when it names no weekday.
    static QString dateWithWeek(qint64 ymd);
    // "每周周一定投 1,000.00 元".
    static QString ruleLine(const QJsonObject &plan);
    // "下次转入时间：2025-01-22 (周三)".
    static QString nextDateLine(const QJsonObject &plan);
    // "累计定投 +1,000.00 元，期数 +1".
    static QString paidExplanation(const QJsonObject &plan);
    // For one fund every plan is "定投计划"; for all funds the plan's fund.
    static QString cardTitle(const QJsonObject &plan, bool oneFund);

    // The NAV with four decimals, or "--".
    static QString nav(std::optional<double> nav);
    // "+1.01%", "-0.50%", or "--" when there is none.
    static QString dayChange(std::optional<double> percent);
    // "净值 01-22" for a NAV date, "--" while there is none (0).
    static QString navDateLine(qint64 ymd);

    // The amount text's value when it is a decimal number above 0.
    static std::optional<double> typedAmount(const QString &amountText);
    // The fee of one period: amount x rate (percent) / 100; none without a typed amount.
    static std::optional<double> estimatedFee(const QString &amountText, double feeRate);
    static QString feeLine(const QString &amountText, double feeRate);

    // The editor shows the code without ".OF"; the list and the pick dialog also drop a lower-case
    // "sh" or "sz"; both in upper case.
    static QString editorBareCode(const QString &code);
    static QString listBareCode(const QString &code);
};
