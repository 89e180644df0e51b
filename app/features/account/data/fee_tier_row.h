#pragma once

#include <QString>

// One tier of a fund account's fee table as the editor holds it: the holding period (days for
// redemption, years for the back-end fee) and the rate in percent, both as texts.
struct FeeTierRow
{
    QString period;
    QString rate;

    bool operator==(const FeeTierRow &) const = default;
};
