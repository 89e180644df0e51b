/*
 * Turns the stored year, today's date and rows into cells and paints them. setContent stores its
 * arguments and asks for a repaint; cells() then derives each cell's rectangle, label, text and
 * colours from that state and the widget's present size, and paintEvent draws the result. No cell
 * is kept between paints, so a resize or a change of unit leaves nothing to invalidate.
 */
#include "features/dashboard/presentation/calendar/profit_month_grid.h"

#include "shared/theme/app_theme.h"
#include "core/utils/day_key.h"
#include "features/dashboard/presentation/calendar/profit_calendar_layout.h"

#include <QPainter>

#include <algorithm>

namespace {

constexpr double monthCornerRadius = 8;
constexpr double currentBorder = 1.5;
constexpr double otherBorder = 1;
constexpr double labelHeight = 20;
constexpr double monthValueHeight = 16;

QFont labelFont(bool bold)
{
    QFont font = AppTheme::font(AppTheme::TextStyle::BodySmall);
    if (bold)
        font.setWeight(QFont::DemiBold);
    return font;
}

QFont monthValueFont()
{
    QFont font = AppTheme::font(AppTheme::TextStyle::Footnote);
    font.setWeight(QFont::DemiBold);
    return font;
}

} // namespace

ProfitMonthGrid::ProfitMonthGrid(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ProfitMonthGrid"));
}

void ProfitMonthGrid::setContent(int year, const QDate &today, const QHash<qint64, ProfitCalendarRow> &rows,
                                 ProfitCalendarText::Unit unit)
{
    m_year = year;
    m_today = today;
    m_rows = rows;
    m_unit = unit;
    update();
}

QList<ProfitMonthGrid::Cell> ProfitMonthGrid::cells() const
{
    const QList<QRectF> rects = ProfitCalendarLayout::monthCellRects(size());
    QList<Cell> result;
    result.reserve(rects.size());
    // Months count from 1 and the rectangles from 0, hence the month - 1 in the lookup.
    for (int month = 1; month <= int(rects.size()); ++month) {
        Cell cell;
        cell.rect = rects.at(month - 1);
        cell.month = month;
        cell.label = QString::number(month) + QStringLiteral("月");
        // The year must match as well, or the same month of another year would be framed. A null
        // m_today has month 0, which no cell has.
        cell.isCurrent = m_today.year() == m_year && m_today.month() == month;
        cell.background = AppTheme::subtleBackground();
        // The first of the month serves as the date because it exists in every month. The map's
        // keys have the form yyyymm, so March 2024 is looked up as 202403.
        const auto row = m_rows.constFind(DayKey::monthOf(QDate(m_year, month, 1)));
        if (row != m_rows.constEnd()) {
            cell.value = ProfitCalendarText::cellValue(*row, m_unit);
            cell.valueColor = ProfitCalendarText::valueColor(row->profit);
            // The profit may have no background of its own; the cell then keeps the same subtle
            // one as a month without a row.
            cell.background = ProfitCalendarText::background(row->profit).value_or(AppTheme::subtleBackground());
        }
        result.append(cell);
    }
    return result;
}

QSize ProfitMonthGrid::sizeHint() const
{
    return {300, 280};
}

QSize ProfitMonthGrid::minimumSizeHint() const
{
    return {180, 160};
}

void ProfitMonthGrid::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFont value = monthValueFont();
    const QFontMetricsF valueMetrics(value);
    for (const Cell &cell : cells()) {
        const double border = cell.isCurrent ? currentBorder : otherBorder;
        // A pen is centred on the path it draws, so the box is inset by half the border: 0.75 for
        // the current month's 1.5. The whole frame then stays inside the cell.
        const QRectF box = cell.rect.adjusted(border / 2, border / 2, -border / 2, -border / 2);
        painter.setPen(QPen(cell.isCurrent ? AppTheme::accent() : AppTheme::divider(), border));
        painter.setBrush(cell.background);
        painter.drawRoundedRect(box, monthCornerRadius, monthCornerRadius);

        // Label and value are centred together as one block, 36 high with a value and 20 without.
        // In a box 60 high they start 12 or 20 below its top. In a box lower than the block the
        // offset is held at 0, so the label is not pushed out above the box.
        const double blockHeight = labelHeight + (cell.value ? monthValueHeight : 0);
        const double top = box.top() + std::max(0.0, (box.height() - blockHeight) / 2);
        painter.setFont(labelFont(cell.isCurrent));
        painter.setPen(cell.isCurrent ? AppTheme::accent() : AppTheme::textColor(AppTheme::TextStyle::Body));
        painter.drawText(QRectF(box.left(), top, box.width(), labelHeight), Qt::AlignCenter, cell.label);
        if (!cell.value)
            continue;
        painter.setFont(value);
        painter.setPen(cell.valueColor);
        // The value keeps 4 clear on either side of the frame and is elided to that narrower
        // width, measured with the font it is drawn in.
        const QRectF line(box.left() + 4, top + labelHeight, box.width() - 8, monthValueHeight);
        painter.drawText(line, Qt::AlignCenter, valueMetrics.elidedText(*cell.value, Qt::ElideRight, line.width()));
    }
}
