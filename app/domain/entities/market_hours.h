#pragma once

#include <QDateTime>
#include <QList>

#include <optional>

// Whether the market of an account type is trading now, on the local clock without any time-zone
// conversion; public holidays count as ordinary days. Pages use it to reload live figures only
// while they can change.
class MarketHours
{
public:
    // Account types 1-3 A-shares, 4 Hong Kong, 5 US, 6 off-exchange funds; none and any other
    // type have no market and are never open.
    static bool shouldAutoRefresh(std::optional<int> accountType);
    static bool anyShouldAutoRefresh(const QList<std::optional<int>> &accountTypes);

    // The same test at a given local time.
    static bool isOpenAt(std::optional<int> accountType, const QDateTime &localTime);
};
