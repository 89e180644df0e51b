#pragma once

#include <QtGlobal>

// Money on the wire is an integer number of thousandths of the currency unit.
class Thousandths
{
public:
    // `units` × 1000, rounded to the nearest integer with halves away from zero (0.0025 gives 3).
    // Raises DataFormatError when the value is not finite or does not fit a 64-bit integer.
    static qint64 fromUnits(double units);
};
