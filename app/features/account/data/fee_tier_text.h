#pragma once

#include "features/account/data/fee_tier_row.h"

#include <QList>
#include <QString>

#include <optional>

// The JSON texts in which a fund account keeps its fee tiers: `fundRedeemRules`, an array of
// {"days": integer, "rate": percent}, and `fundBackendRates`, an array of {"years": integer,
// "rate": percent}, each in ascending order of its period. No tiers is no text at all, except in an
// edit that removes every tier of an account: the server keeps a member a request leaves out, so that
// edit sends an empty list.
class FeeTierText
{
public:
    enum class Kind { Redemption, Backend };

    // "days" or "years".
    static QString periodKey(Kind kind);

    // The rows of a stored text, in its order. A string member is taken as it is, a number in its
    // shortest form keeping a written fraction ("7", "1.5", "1.0"), a missing member gives "null".
    // A blank text, bad JSON, or anything but an array of objects gives no rows.
    static QList<FeeTierRow> read(const std::optional<QString> &text, Kind kind);

    // "[]": the text that clears an account's stored tiers.
    static QString emptyList() { return QStringLiteral("[]"); }

    // Compact JSON of the rows sorted by period, the period first and the rate always as a decimal
    // (0.0, 1.5); none when there are no rows. A period that is no integer counts as 0 and a rate
    // that is no number as 0, unless `dropRowsWithoutPeriod`: then rows without a whole period of at
    // least 1 are left out (rows the user cannot see, and so cannot correct).
    static std::optional<QString> write(const QList<FeeTierRow> &rows, Kind kind,
                                        bool dropRowsWithoutPeriod = false);
};
