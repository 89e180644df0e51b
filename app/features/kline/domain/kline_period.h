#pragma once

#include <QString>

// The candle period a chart shows; a chart starts with days.
enum class KLinePeriod { Day, Week, Month };

// "日K", "周K", "月K".
inline QString kLinePeriodName(KLinePeriod period)
{
    switch (period) {
    case KLinePeriod::Day:
        return QStringLiteral("日K");
    case KLinePeriod::Week:
        return QStringLiteral("周K");
    case KLinePeriod::Month:
        return QStringLiteral("月K");
    }
    return {};
}
