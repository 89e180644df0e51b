/*
 * Turns a month or a size into grid positions by plain arithmetic, with no state kept between
 * calls. A running cell number, shifted by the weekday on which the days begin, is split by the
 * column count into row and column. An invalid month has no days, so it yields no slots and zero
 * rows.
 */
#include "features/dashboard/presentation/calendar/profit_calendar_layout.h"

#include <QDate>

#include <algorithm>

QList<ProfitCalendarLayout::Slot> ProfitCalendarLayout::tradingDaySlots(int year, int month)
{
    const QDate first(year, month, 1);
    QList<Slot> placed;
    int offset = -1;
    for (int day = 1; day <= first.daysInMonth(); ++day) {
        const int weekday = QDate(year, month, day).dayOfWeek();
        if (weekday > 5)
            continue;
        // Set once, by the first trading day. A month beginning on Wednesday gets 2, so the 1st
        // takes cell 2 and Monday the 6th cell 5, which is row 1, column 0.
        if (offset < 0)
            offset = weekday - 1;
        const int cell = int(placed.size()) + offset;
        placed.append({cell / 5, cell % 5, day});
    }
    return placed;
}

int ProfitCalendarLayout::tradingDayRows(int year, int month)
{
    const QList<Slot> placed = tradingDaySlots(year, month);
    return placed.isEmpty() ? 0 : placed.constLast().row + 1;
}

QList<ProfitCalendarLayout::Slot> ProfitCalendarLayout::weekSlots(int year, int month)
{
    const QDate first(year, month, 1);
    const int offset = first.dayOfWeek() - 1;
    QList<Slot> placed;
    for (int day = 1; day <= first.daysInMonth(); ++day) {
        const int cell = day - 1 + offset;
        placed.append({cell / 7, cell % 7, day});
    }
    return placed;
}

int ProfitCalendarLayout::weekRows(int year, int month)
{
    const QDate first(year, month, 1);
    // Leading blanks plus days, rounded up to whole weeks: 31 days from a Sunday give (7 + 31 - 1
    // + 6) / 7 = 6.
    return (first.dayOfWeek() + first.daysInMonth() - 1 + 6) / 7;
}

QList<QRectF> ProfitCalendarLayout::monthCellRects(const QSizeF &size)
{
    const double width = size.width() > 0 ? size.width() : unboundedWidth;
    const double height = size.height() > 0 ? size.height() : unboundedHeight;
    const double cellWidth = std::max(0.0, (width - (monthColumns - 1) * monthSpacing) / monthColumns);
    const double rowHeight = std::max(1.0, (height - (monthRows - 1) * monthSpacing) / monthRows);
    // Within the limits a cell is as high as its row: 300 x 280 gives 94.7 / 64 = 1.48. Outside
    // them the width alone sets the height.
    const double ratio = std::clamp(cellWidth / rowHeight, 0.5, 5.0);
    const double cellHeight = cellWidth / ratio;
    QList<QRectF> cells;
    for (int index = 0; index < monthColumns * monthRows; ++index) {
        const int row = index / monthColumns;
        const int column = index % monthColumns;
        cells.append(QRectF(column * (cellWidth + monthSpacing), row * (cellHeight + monthSpacing), cellWidth,
                            cellHeight));
    }
    return cells;
}
