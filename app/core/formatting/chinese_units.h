#pragma once

#include <QString>

// A large figure in the Chinese units of ten thousand ("万") and a hundred million ("亿"), with a fixed
// count of decimals as `FixedDecimals` writes them: 12345 with 2 decimals is "1.23万", 250000000 is
// "2.50亿". Which unit a figure takes is the screen's to decide.
class ChineseUnits
{
public:
    static QString tenThousands(double value, int decimals);
    static QString hundredMillions(double value, int decimals);
};
