#pragma once

#include <QString>
#include <QVariant>

// The forgiving reads of the fund screens, for rows handed over as key-value records: whatever a value
// is, it gives a number (0 when it cannot be read) or a day text.
class TolerantValues
{
public:
    // A number truncated to a whole number; anything else read as the text of a whole number; else 0
    // (so a missing value, or a text with a decimal point, gives 0).
    static qint64 toInt(const QVariant &value);
    // A number as it is; anything else read as the text of a decimal number; else 0.
    static double toDouble(const QVariant &value);
    // A whole number written in digits; eight of them read as yyyymmdd become "yyyy-mm-dd", any other
    // text stays as it is ("0" for 0).
    static QString formatDayKey(qint64 dayKey);
};
