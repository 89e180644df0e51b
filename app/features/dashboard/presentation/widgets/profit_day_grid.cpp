/*
 * Paints one month of trading days in five columns, each cell with a day number and, where the
 * month has a row for that day, a background and a profit figure. setContent only stores its
 * arguments and asks for a repaint. The work happens in paintEvent, which calls cells() to derive
 * rectangles, texts and colours anew from the stored members and the current widget size, so a
 * resize needs no extra bookkeeping.
 */
#include "features/dashboard/presentation/widgets/profit_day_grid.h"

#include "app/app_theme.h"
#include "core/utils/day_key.h"
#include "features/dashboard/presentation/widgets/profit_calendar_layout.h"

#include <QPainter>

#include <algorithm>

namespace {

// The slots' column numbers are multiplied by one fifth of the width, so they have to stay within
// 0 to 4 to land inside the widget.
constexpr int columns = 5;
constexpr double cellInset = 2;
constexpr double cornerRadius = 6;
constexpr double kDayDiscDiameter = 22;
constexpr double valueHeight = 16;

QFont numberFont()
{
    // Sized in pixels like the disc the digits are centred in: 13 px within 22 px.
    QFont font = AppTheme::font(AppTheme::TextStyle::Body);
    font.setPixelSize(13);
    return font;
}

QFont valueFont()
{
    QFont font = AppTheme::font(AppTheme::TextStyle::BodyStrong);
    font.setPixelSize(11);
    return font;
}

} // namespace

ProfitDayGrid::ProfitDayGrid(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ProfitDayGrid"));
}

void ProfitDayGrid::setContent(int year, int month, const QDate &today,
                               const QHash<qint64, ProfitCalendarRow> &rows, ProfitCalendarText::Unit unit)
{
    m_year = year;
    m_month = month;
    m_today = today;
    m_rows = rows;
    m_unit = unit;
    // Only schedules a paint; several calls before the event loop runs are merged into one.
    update();
}

QList<ProfitDayGrid::Cell> ProfitDayGrid::cells() const
{
    const QList<ProfitCalendarLayout::Slot> placed = ProfitCalendarLayout::tradingDaySlots(m_year, m_month);
    // At least 1, because the height is divided by it.
    const int rowCount = std::max(1, ProfitCalendarLayout::tradingDayRows(m_year, m_month));
    const double cellWidth = double(width()) / columns;
    const double cellHeight = double(height()) / rowCount;
    QList<Cell> result;
    result.reserve(placed.size());
    for (const auto &slot : placed) {
        Cell cell;
        // At 320 x 260 with five rows a cell is 64 x 52, so column 2 of row 1 starts at (128, 52).
        cell.rect = QRectF(slot.column * cellWidth, slot.row * cellHeight, cellWidth, cellHeight);
        cell.day = slot.day;
        cell.isToday = m_today == QDate(m_year, m_month, slot.day);
        // The lookup works only if the caller keyed its rows with DayKey::of as well.
        const qint64 key = DayKey::of(QDate(m_year, m_month, slot.day));
        const auto row = m_rows.constFind(key);
        // A day without a row keeps the cell's defaults, and paintEvent then draws just its
        // number.
        if (row != m_rows.constEnd()) {
            cell.value = ProfitCalendarText::cellValue(*row, m_unit);
            cell.valueColor = ProfitCalendarText::valueColor(row->profit);
            cell.background = ProfitCalendarText::background(row->profit);
        }
        result.append(cell);
    }
    return result;
}

QSize ProfitDayGrid::sizeHint() const
{
    return {320, 260};
}

QSize ProfitDayGrid::minimumSizeHint() const
{
    return {200, 120};
}

// In passes of one kind, so that the painter changes its font twice rather than twice per cell.
void ProfitDayGrid::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QList<Cell> all = cells();
    // Runs parallel to the cells: the text passes look discs up by cell index, so every cell must
    // append one, with or without a value.
    QList<QRectF> discs;
    discs.reserve(all.size());
    painter.setPen(Qt::NoPen);
    for (const Cell &cell : all) {
        const QRectF box = cell.rect.adjusted(cellInset, cellInset, -cellInset, -cellInset);
        if (cell.background) {
            painter.setBrush(*cell.background);
            painter.drawRoundedRect(box, cornerRadius, cornerRadius);
        }
        // Disc and value line are centred as one block. In a 64 x 52 cell the box is 48 high: with
        // a value the block is 38 and starts 5 below the box's top, without one it is 22 and
        // starts 13 below. In a box lower than the block, the maximum with 0 keeps the disc from
        // rising above the top edge.
        const double blockHeight = kDayDiscDiameter + (cell.value ? valueHeight : 0);
        const double top = box.top() + std::max(0.0, (box.height() - blockHeight) / 2);
        const double left = box.center().x() - kDayDiscDiameter / 2;
        discs.append(QRectF(left, top, kDayDiscDiameter, kDayDiscDiameter));
        if (cell.isToday) {
            painter.setBrush(AppTheme::accent());
            painter.drawEllipse(discs.constLast());
        }
    }

    painter.setFont(numberFont());
    const QColor dayText = AppTheme::textColor(AppTheme::TextStyle::Body);
    for (qsizetype index = 0; index < all.size(); ++index) {
        painter.setPen(all.at(index).isToday ? AppTheme::onAccent() : dayText);
        painter.drawText(discs.at(index), Qt::AlignCenter, QString::number(all.at(index).day));
    }

    const QFont value = valueFont();
    // Measured with the same font the painter draws with, or the text would be cut at the wrong
    // length.
    const QFontMetricsF valueMetrics(value);
    painter.setFont(value);
    for (qsizetype index = 0; index < all.size(); ++index) {
        const Cell &cell = all.at(index);
        if (!cell.value)
            continue;
        painter.setPen(cell.valueColor);
        // Keeps 2 px free inside the box on either side: a 64 px cell leaves 56 px, and longer
        // text ends in an ellipsis.
        const QRectF line(cell.rect.left() + cellInset + 2, discs.at(index).bottom(),
                          cell.rect.width() - 2 * cellInset - 4, valueHeight);
        painter.drawText(line, Qt::AlignCenter, valueMetrics.elidedText(*cell.value, Qt::ElideRight, line.width()));
    }
}
