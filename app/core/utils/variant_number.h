#pragma once

class QVariant;

// What kind of value a QVariant read from the preferences or a server's JSON holds.
class VariantNumber
{
public:
    VariantNumber() = delete;

    // Whether it holds a number of any width (a number's text is no number here).
    static bool is(const QVariant &value);
};
