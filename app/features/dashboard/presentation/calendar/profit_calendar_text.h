#pragma once

#include "app_simple/models/profit_calendar_row.h"

#include <QColor>
#include <QString>

#include <optional>

// The texts and colours of the profit calendar's cells and summary. Amounts are thousandths of the
// account currency, rates percent.
class ProfitCalendarText
{
public:
    enum class Unit { Yuan, Percent };

    // The value line of a day or month cell: yuan() of the profit, or rate() of the rate.
    static QString cellValue(const ProfitCalendarRow &row, Unit unit);
    // "+" before a gain or zero (a loss carries its own minus), three decimals, no currency sign.
    static QString yuan(qint64 profit);
    // "+" before a rate of zero or more, two decimals and "%".
    static QString rate(double rate);

    // A summary figure: in money "+¥12.345" (a loss "¥-12.345"), in percent as rate().
    static QString summaryAmount(double amount);

    // Red from one thousandth up, grey at zero, green below.
    static QColor valueColor(qint64 profit);
    // Light red for a gain, light green for a loss, none otherwise.
    static std::optional<QColor> background(qint64 profit);
    // Red above zero, grey at zero, green below.
    static QColor figureColor(double figure);
};
