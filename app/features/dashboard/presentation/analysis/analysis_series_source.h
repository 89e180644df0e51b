#pragma once

#include "app_simple/models/profit_calendar_row.h"
#include "app_simple/services/api_error.h"
#include "core/utils/observable_value.h"
#include "domain/entities/account_analysis.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>

#include <optional>

// Where the analysis chart's series comes from: the day rows of the profit calendar, fetched month by
// month and kept per month for the life of the analysis tab. Past months are asked once; the current
// month is asked again by every series that reaches it. Rows are read before they are kept, so an
// unreadable row is dropped alone and never spoils its month.
//
// It also knows which days have data, for the dots of the date pop-up.
class AnalysisSeriesSource : public QObject
{
    Q_OBJECT
public:
    explicit AnalysisSeriesSource(qint64 accountId, QObject *parent = nullptr);

    // The days from `start` to `end` that have a row, oldest first, each with its profit in thousandths;
    // today is left out, its figure still moving. The first failure of a month that could not be loaded,
    // in which case nothing of that series is kept.
    QCoro::Task<ApiResult<QList<AccountAnalysis>>> build(QDate start, QDate end);

    // Adds the days of a month that have rows to the data days, asking once per month (also when the
    // request fails).
    QCoro::Task<> loadMonthDays(int year, int month);

    ObservableValue<QSet<qint64>> &dataDays() { return m_dataDays; }
    bool hasMonth(qint64 monthKey) const { return m_monthCache.contains(monthKey); }

private:
    void addDataDays(const QList<qint64> &days);

    qint64 m_accountId;
    QHash<qint64, QList<ProfitCalendarRow>> m_monthCache;
    QSet<qint64> m_requestedMonths;
    ObservableValue<QSet<qint64>> m_dataDays;
};
