/*
 * Turns a range key into a first and last day, and a pair of days into the months they touch. The
 * keys name the ranges, presets() pairs them with their labels, and spanOf() compares against the
 * same constants. The half-year and year ranges go through normalised() for their start.
 */
#include "features/dashboard/presentation/analysis/analysis_range.h"

#include "core/utils/day_key.h"

const QString AnalysisRange::week = QStringLiteral("7day");
const QString AnalysisRange::month = QStringLiteral("1mon");
const QString AnalysisRange::halfYear = QStringLiteral("6mon");
const QString AnalysisRange::year = QStringLiteral("1year");
const QString AnalysisRange::custom = QStringLiteral("custom");

const QList<AnalysisRange::Preset> &AnalysisRange::presets()
{
    // Built on the first call from the keys above, so no static initialiser of another source file
    // should call this.
    static const QList<Preset> all{{week, QStringLiteral("本周")},
                                   {month, QStringLiteral("本月")},
                                   {halfYear, QStringLiteral("6个月内")},
                                   {year, QStringLiteral("近一年")},
                                   {custom, QStringLiteral("自定义时间")}};
    return all;
}

std::optional<AnalysisRange::Span> AnalysisRange::spanOf(const QString &key, const QDate &today,
                                                         const std::optional<QDate> &customStart,
                                                         const std::optional<QDate> &customEnd)
{
    // dayOfWeek() runs from 1 for Monday to 7 for Sunday: a Wednesday goes back 2 days, a Monday
    // none.
    if (key == week)
        return Span{today.addDays(1 - today.dayOfWeek()), today};
    if (key == month)
        return Span{QDate(today.year(), today.month(), 1), today};
    // 15 March 2026 passes month -3 and starts on 15 September 2025; 31 August 2026 passes 31
    // February and starts on 3 March.
    if (key == halfYear)
        return Span{normalised(today.year(), today.month() - 6, today.day()), today};
    if (key == year)
        return Span{normalised(today.year() - 1, today.month(), today.day()), today};
    if (key == custom && customStart && customEnd)
        return Span{*customStart, *customEnd};
    return std::nullopt;
}

QList<qint64> AnalysisRange::monthKeys(const QDate &start, const QDate &end)
{
    QList<qint64> keys;
    // Stepping from the first of the month keeps addMonths() from shortening a day such as the
    // 31st. 31 January to 1 March gives three months.
    for (QDate first(start.year(), start.month(), 1); first <= end; first = first.addMonths(1))
        keys.append(DayKey::monthOf(first));
    return keys;
}

QDate AnalysisRange::normalised(int year, int month, int day)
{
    // Months are counted from year 0: (2026, -3) gives 24308, which is year 2025 and month 9.
    // Division cuts towards zero, so a negative count is lowered by 11 first to round down.
    const int monthsFromZero = year * 12 + month - 1;
    const int wholeYear = monthsFromZero >= 0 ? monthsFromZero / 12 : (monthsFromZero - 11) / 12;
    const int monthOfYear = monthsFromZero - wholeYear * 12 + 1;
    return QDate(wholeYear, monthOfYear, 1).addDays(day - 1);
}

