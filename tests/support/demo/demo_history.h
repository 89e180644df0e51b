#pragma once

#include <QDate>
#include <QList>

class DemoStore;

// A made-up daily history of each account that ends at its figures of today: total asset, profit and
// rate of each trading day, drawdown from the highest asset so far and the share held in stocks. The days
// before today are drawn with repeatable noise, so that the analysis chart, the profit calendar and the
// overview agree with each other and stay the same during a run.
class DemoHistory
{
public:
    struct Day
    {
        QDate date;
        // Yuan (or the account's currency) and percent.
        double asset = 0;
        double profit = 0;
        double rate = 0;
        double drawdownRate = 0;
        double drawdownAmount = 0;
        double positionRatio = 0;
    };

    explicit DemoHistory(const DemoStore &store);

    // The account's trading days from its opening up to today, oldest first.
    QList<Day> days(qint64 accountId) const;
    // The last `count` of them.
    QList<Day> lastDays(qint64 accountId, int count) const;

    // A day as the journal server keys it, 20240305 for 5 March 2024, and back; an invalid date for a
    // key that names no day.
    static int dayKey(const QDate &date);
    static QDate dateOf(qint64 dayKey);

private:
    const DemoStore &m_store;
};
