#pragma once

#include <QtGlobal>

#include <cmath>

// The demo data's amounts: yuan rounded to cents for display figures, and yuan in thousandths where the wire
// carries money as integers.
class DemoAmounts
{
public:
    static double cents(double yuan) { return std::round(yuan * 100) / 100; }
    static qint64 thousandths(double yuan) { return std::llround(yuan * 1000); }
};
