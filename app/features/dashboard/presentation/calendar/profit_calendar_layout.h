#pragma once

#include <QList>
#include <QRectF>
#include <QSizeF>

// Where the days and months of the calendars go, without pixels where none are needed: the trading
// days of a month on a Monday-to-Friday grid, every day of a month on a Monday-first week grid, and the
// twelve months of a year on a 3 x 4 grid.
class ProfitCalendarLayout
{
public:
    struct Slot
    {
        int row = 0;
        int column = 0;
        int day = 0;

        bool operator==(const Slot &) const = default;
    };

    static constexpr int monthColumns = 3;
    static constexpr int monthRows = 4;
    static constexpr double monthSpacing = 8;
    // The size the month grid takes when its space is unbounded.
    static constexpr double unboundedWidth = 300;
    static constexpr double unboundedHeight = 280;

    // Monday to Friday of the month, Saturdays and Sundays left out; five columns, rows as needed.
    static QList<Slot> tradingDaySlots(int year, int month);
    static int tradingDayRows(int year, int month);

    // Every day of the month under its weekday, Monday first; seven columns.
    static QList<Slot> weekSlots(int year, int month);
    static int weekRows(int year, int month);

    // The twelve month cells, January first, row by row; each as wide as a third of the width less the
    // gaps and as high as that width over an aspect ratio kept between 0.5 and 5.
    static QList<QRectF> monthCellRects(const QSizeF &size);
};
