#pragma once

#include "features/dashboard/presentation/overview/account_overview.h"

#include <QHash>
#include <QList>
#include <QString>

#include <utility>

// What the day table shows, worked out from the accounts in display order: every trading day found
// in any account, newest first, with its label, and each account's row of each day.
class OverviewDayTableData
{
public:
    OverviewDayTableData() = default;
    explicit OverviewDayTableData(QList<AccountOverview> items);

    const QList<AccountOverview> &items() const { return m_items; }
    int dayCount() const { return int(m_dayKeys.size()); }
    qint64 dayKey(int day) const { return m_dayKeys.at(day); }
    // The dateStr of the last row of that day, walking the accounts and their rows in order.
    QString dayLabel(int day) const { return m_labels.value(m_dayKeys.at(day)); }

    // The account's row for the day, or none.
    const OverviewDailyRow *rowOf(int account, int day) const;
    // The account's row for the next older day of the list (whichever account has it), or none.
    const OverviewDailyRow *previousRowOf(int account, int day) const;

private:
    QList<AccountOverview> m_items;
    QList<qint64> m_dayKeys;
    QHash<qint64, QString> m_labels;
    // Every account's rows as (day key, index of its row), sorted by key within each account's span:
    // one list for all, as a table of tens of thousands of accounts of a day each took a hash for
    // each account longer to make than the rest of the page.
    QList<std::pair<qint64, int>> m_rowIndex;
    // Where each account's span begins in m_rowIndex; one more entry marks the end of the last.
    QList<qsizetype> m_spanStart;
};
