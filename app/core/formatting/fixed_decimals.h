#pragma once

#include <QString>

// A figure with a fixed count of decimals, as every screen shows rates and amounts. A value that
// rounds to zero is written as zero without a sign: -0.004 with 2 decimals is "0.00", never "-0.00",
// which would read as a loss where there is none.
class FixedDecimals
{
public:
    // `value` with exactly `decimals` decimals, rounded to nearest ("-1.005" keeps its sign).
    static QString text(double value, int decimals);
    // `value` rounded as text() rounds it, without the zeros that end its fraction: 128.5321 with 3
    // gives "128.532", 300.5 gives "300.5" and 2000 gives "2000".
    static QString upTo(double value, int decimals);
    // The value the text shows, as a number: what a "+" or "-" put before it goes by.
    static double shown(double value, int decimals);
};
