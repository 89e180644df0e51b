/*
 * Decides whether an account type's market is open by converting a moment to the journal's clock
 * and testing it against fixed sessions. The two refresh tests read the current time and hand it
 * to isOpenAt, which holds the rules.
 */
#include "domain/entities/market_hours.h"

#include "core/utils/clock.h"
#include "domain/entities/account_type.h"
#include "core/utils/journal_time.h"

#include <algorithm>

namespace {

bool isWeekday(const QDate &date)
{
    return date.dayOfWeek() <= 5;
}

// The end is exclusive: with 570 to 690, 11:29 (689) is inside and 11:30 (690) is not.
bool inRange(int minute, int from, int to)
{
    return minute >= from && minute < to;
}

// A fixed stand-in for the US daylight-saving period: 15 March to 6 November inclusive.
bool isUsSummer(const QDate &date)
{
    const int month = date.month();
    if (month > 3 && month < 11)
        return true;
    if (month == 3)
        return date.day() >= 15;
    if (month == 11)
        return date.day() <= 6;
    return false;
}

} // namespace

bool MarketHours::shouldAutoRefresh(std::optional<int> accountType)
{
    return isOpenAt(accountType, Clock::now());
}

bool MarketHours::anyShouldAutoRefresh(const QList<std::optional<int>> &accountTypes)
{
    // Read once, so that every type is judged at the same instant; an empty list gives false.
    const QDateTime now = Clock::now();
    return std::any_of(accountTypes.cbegin(), accountTypes.cend(),
                       [&now](std::optional<int> type) { return isOpenAt(type, now); });
}

bool MarketHours::isOpenAt(std::optional<int> accountType, const QDateTime &at)
{
    if (!accountType)
        return false;
    const QDateTime journal = JournalTime::at(at);
    const QDate date = journal.date();
    const int hour = journal.time().hour();
    // Minutes since midnight: 09:30 is 9 * 60 + 30 = 570.
    const int minute = hour * 60 + journal.time().minute();
    switch (*accountType) {
    case AccountType::AShares:
    case AccountType::OtherAShares:
    case AccountType::Margin:
        return isWeekday(date) && (inRange(minute, 570, 690) || inRange(minute, 780, 900));
    case AccountType::HongKong:
        return isWeekday(date) && (inRange(minute, 570, 720) || inRange(minute, 780, 960));
    case AccountType::Us:
        // The session crosses midnight, so its evening and morning parts are joined by "or": in
        // summer 23:00 and 03:59 are open, 04:00 is not.
        return isUsSummer(date) ? (hour >= 21 || hour < 4) : (hour >= 22 || hour < 5);
    case AccountType::Fund:
        return hour == 1;
    default:
        return false;
    }
}
