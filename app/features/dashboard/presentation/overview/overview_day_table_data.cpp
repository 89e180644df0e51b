/*
 * Merges the accounts' separate row lists into one list of days, newest first, and finds an
 * account's row for any of them. The sorting is done once in the constructor; rowOf() then needs
 * only a binary search within the account's span. Returned pointers lead into m_items and last no
 * longer than it does.
 */
#include "features/dashboard/presentation/overview/overview_day_table_data.h"

#include <algorithm>

OverviewDayTableData::OverviewDayTableData(QList<AccountOverview> items) : m_items(std::move(items))
{
    m_spanStart.reserve(m_items.size() + 1);
    for (const AccountOverview &item : std::as_const(m_items)) {
        const qsizetype start = m_rowIndex.size();
        m_spanStart.append(start);
        for (int row = 0; row < item.rows.size(); ++row) {
            const OverviewDailyRow &daily = item.rows.at(row);
            m_rowIndex.append({daily.dateKey, row});
            m_labels.insert(daily.dateKey, daily.dateStr);
            m_dayKeys.append(daily.dateKey);
        }
        // Stable, so that of an account's rows of one day the last one stays last.
        std::stable_sort(m_rowIndex.begin() + start, m_rowIndex.end(),
                         [](const auto &a, const auto &b) { return a.first < b.first; });
    }
    // Lets rowOf() read account + 1 for the last account too: accounts of 2 and 3 rows give 0, 2,
    // 5.
    m_spanStart.append(m_rowIndex.size());
    std::sort(m_dayKeys.begin(), m_dayKeys.end(), std::greater<>());
    m_dayKeys.erase(std::unique(m_dayKeys.begin(), m_dayKeys.end()), m_dayKeys.end());
}

// An account's last row of the day, as its rows were received.
const OverviewDailyRow *OverviewDayTableData::rowOf(int account, int day) const
{
    if (account < 0 || account >= m_items.size() || day < 0 || day >= m_dayKeys.size())
        return nullptr;
    const qint64 key = m_dayKeys.at(day);
    const auto begin = m_rowIndex.cbegin() + m_spanStart.at(account);
    const auto end = m_rowIndex.cbegin() + m_spanStart.at(account + 1);
    // Finds the first entry past the key, so the one before is the last of equals: in 5, 7, 7, 9 a
    // search for 7 yields the second 7.
    const auto after = std::upper_bound(begin, end, key, [](qint64 wanted, const auto &entry) {
        return wanted < entry.first;
    });
    if (after == begin || std::prev(after)->first != key)
        return nullptr;
    return &m_items.at(account).rows.at(std::prev(after)->second);
}

const OverviewDailyRow *OverviewDayTableData::previousRowOf(int account, int day) const
{
    return rowOf(account, day + 1);
}
