#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class OverviewDayTableData;

// One cell of the day table as it is drawn.
struct OverviewDayCell
{
    QString text{};
    QColor color{};
    // Dark green on light green: the rate or the drawdown fell by more than five points.
    bool alarm = false;
    bool alignRight = false;
    // The confirmation star after the position ratio of an open group's day: whether that day is confirmed.
    std::optional<bool> confirmed{};
};

// The measures of the day table and what its cells say.
class OverviewDayCells
{
public:
    static constexpr int dateColumnWidth = 96;
    static constexpr int cellWidth = 96;
    static constexpr int openGroupWidth = 5 * cellWidth + 1;
    static constexpr int foldedGroupWidth = 108;
    static constexpr int headerOneHeight = 42;
    static constexpr int headerTwoHeight = 36;
    static constexpr int headerHeight = headerOneHeight + headerTwoHeight;
    static constexpr int lineHeight = 40;

    static int groupWidth(bool folded) { return folded ? foldedGroupWidth : openGroupWidth; }
    // The titles of header line 2.
    static QStringList titles(bool folded);

    // One account's cells of one day: the five of an open group (rate, profit, drawdown, drawdown
    // amount, position ratio with the star) or the single rate of a folded one; "-" in light grey
    // where the account has no row that day. The previous trading day is the next older day of the
    // list; `today` is the day key whose row counts as today's.
    static QList<OverviewDayCell> cellsOf(const OverviewDayTableData &data, int account, int day, bool folded,
                                          bool confirmed, qint64 today);
};
