#pragma once

#include <QString>

// A number with a fixed count of decimals and its whole part grouped by three with ",", whatever the
// user's locale: 1234567.891 with 2 is "1,234,567.89", -1234.5 is "-1,234.50".
class GroupedNumber
{
public:
    static QString text(double value, int decimals);
};
