#pragma once

#include <QString>

// The rules a stock code carries: its market as the AI prediction service names it, and its digits.
// Several areas need them (the main screen's tabs and warm-ups, the AI client), so they live below all.
class MarketCode
{
public:
    // "a", "us", "hk", "etf" or "fund".
    static QString detect(const QString &stockCode);
    // The digits of a code in their order, without its prefix or anything else: "sh600519" gives "600519".
    static QString digits(const QString &stockCode);
};
