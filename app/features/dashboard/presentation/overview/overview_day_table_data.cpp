#include "features/dashboard/presentation/overview/overview_day_table_data.h"

#include <QSet>

#include <algorithm>

OverviewDayTableData::OverviewDayTableData(QList<AccountOverview> items) : m_items(std::move(items))
{
    QSet<qint64> keys;
    for (const AccountOverview &item : std::as_const(m_items)) {
        QHash<qint64, int> index;
        for (int row = 0; row < item.rows.size(); ++row) {
            const OverviewDailyRow &daily = item.rows.at(row);
            index.insert(daily.dateKey, row);
            m_labels.insert(daily.dateKey, daily.dateStr);
            keys.insert(daily.dateKey);
        }
        m_rowIndex.append(index);
    }
    m_dayKeys = keys.values();
    std::sort(m_dayKeys.begin(), m_dayKeys.end(), std::greater<>());
}

const OverviewDailyRow *OverviewDayTableData::rowOf(int account, int day) const
{
    if (account < 0 || account >= m_items.size() || day < 0 || day >= m_dayKeys.size())
        return nullptr;
    const auto found = m_rowIndex.at(account).constFind(m_dayKeys.at(day));
    if (found == m_rowIndex.at(account).constEnd())
        return nullptr;
    return &m_items.at(account).rows.at(*found);
}

const OverviewDailyRow *OverviewDayTableData::previousRowOf(int account, int day) const
{
    return rowOf(account, day + 1);
}
