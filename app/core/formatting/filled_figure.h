#pragma once

#include <QJsonValue>
#include <QString>

class ExactFraction;

// A figure that the program puts into a form field for the user (read from a screenshot, a saved
// snapshot, a server record being edited, a looked-up NAV, a default), written as the field keeps what
// the user types: a field reads its text strictly, and must take what the program put there itself.
// Every such figure is written in plain digits, never with an exponent and never as "-0"; missing or
// null leaves the field empty, and a value that is no number is put there as its text, for the user to
// see and mend.
class FilledFigure
{
public:
    // Whether the zeros that end the fraction are written: a field the screen fills with a fixed count
    // of decimals keeps them ("1.0500" for a NAV of four), the others drop them ("2000", "300.5").
    enum class Zeros { Dropped, Kept };

    // A price or an amount, or a text that reads as one, rounded to nearest at the field's decimals:
    // the journal keeps no more of them ("128.5321" into a field of three gives "128.532", 1e-7 "0").
    static QString text(const QJsonValue &value, int decimals, Zeros zeros = Zeros::Dropped);
    // A number the program worked out or converted (thousandths to yuan); empty when it is not finite.
    static QString text(double value, int decimals, Zeros zeros = Zeros::Dropped);

    // A figure never rounded: a count that is whole or wrong (the shares of a stock), since rounding
    // would change what was held or traded without a word, or a rate of a field that keeps any count of
    // decimals. Written in its shortest plain digits with at least `minDecimals` decimals ("2.5", 1e-7
    // as "0.0000001", 2.5 with 2 as "2.50"): a fraction in a field of whole numbers shows as it came,
    // for the field to refuse until the user mends it.
    static QString exact(const QJsonValue &value, int minDecimals = 0);
    // Empty when it is not finite.
    static QString exact(double value, int minDecimals = 0);
    // A figure worked out exactly (a rate in force, a part of a holding), in the fewest decimals that
    // write it whole; empty when it is invalid.
    static QString exact(const ExactFraction &value, int minDecimals = 0);
};
