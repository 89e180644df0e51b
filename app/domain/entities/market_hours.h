#pragma once

#include <QDateTime>
#include <QList>

#include <optional>

// Whether the market of an account type is trading now, by the journal's clock (Beijing time, whatever the
// computer's zone; the US hours are written in it too); public holidays count as ordinary days. Pages use
// it to reload live figures only while they can change.
class MarketHours
{
public:
    // The codes of AccountType: A-shares, the other A-share code and margin follow the A-share market;
    // Hong Kong, US and off-exchange funds their own; none and any other code have no market and are
    // never open.
    static bool shouldAutoRefresh(std::optional<int> accountType);
    static bool anyShouldAutoRefresh(const QList<std::optional<int>> &accountTypes);

    // The same test at a given moment.
    static bool isOpenAt(std::optional<int> accountType, const QDateTime &at);
};
