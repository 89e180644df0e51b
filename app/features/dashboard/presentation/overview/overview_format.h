#pragma once

#include <QString>

// How the overview writes its figures. Money is in currency units; rates and ratios in percent.
//
//     pct(-5.678)                  "-5.68%"       pct(1.5)              "+1.50%"
//     money(-3000)                 "¥-3,000.000"  money(12.5, "HK$")    "HK$12.500"
//     cardMoney("¥", 1234567)      "¥123.46万"    cardMoney("¥", 12.5)  "¥12.50"
//     compactMoney(12360)          "¥1.24万"      compactMoney(9999.5)  "¥9,999.500"
//     signMoney(1234.4)            "+1234"        signMoney(-1234.6)    "1235"
//     ratio(45.25)                 "45.3%"
class OverviewFormat
{
public:
    static const QString yuan;

    static QString pct(double value);
    static QString money(double value, const QString &symbol = yuan);
    // Yuan from a million up in units of ten thousand; other currencies always in full.
    static QString cardMoney(const QString &symbol, double value);
    // Yuan from ten thousand up in units of ten thousand; otherwise as money().
    static QString compactMoney(double value, const QString &symbol = yuan);
    // A whole amount; a gain leads with "+", a loss shows no sign (its colour marks it).
    static QString signMoney(double value);
    static QString ratio(double value);

private:
    // The value with `decimals` decimals and its whole part grouped by three with ",".
    static QString grouped(double value, int decimals);
    static QString tenThousands(double value);
};
