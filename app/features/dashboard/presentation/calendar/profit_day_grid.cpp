/*
 * Paints the trading days of one month as cells filling the widget, each with its day number and,
 * where a row exists, a profit text on a coloured ground. setContent() stores the data and asks
 * for a repaint; cells() derives the geometry and texts anew from that data and the current size.
 * Painting goes through caches for laid-out numbers, character widths and grounds, which
 * paintEvent() first checks against the font in use.
 */
#include "features/dashboard/presentation/calendar/profit_day_grid.h"

#include "shared/theme/app_theme.h"
#include "core/utils/day_key.h"
#include "features/dashboard/presentation/calendar/profit_calendar_layout.h"

#include <QPainter>

#include <algorithm>

namespace {

// Has to agree with the five columns by which ProfitCalendarLayout places the trading days.
constexpr int columns = 5;
// Taken off each side of a cell, which leaves a gap of 4 between neighbouring grounds.
constexpr double cellInset = 2;
constexpr double cornerRadius = 6;
constexpr double kDayDiscDiameter = 22;
constexpr double valueHeight = 16;
// A value narrower than its line by this much is drawn whole without being measured as a text.
constexpr double kFitMargin = 2;
// Two colours of ground at one size, and a resize.
constexpr qsizetype kGroundsKept = 4;

QFont numberFont()
{
    return AppTheme::font(AppTheme::TextStyle::BodySmall);
}

QFont valueFont()
{
    QFont font = AppTheme::font(AppTheme::TextStyle::Footnote);
    font.setWeight(QFont::DemiBold);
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
    update();
}

QList<ProfitDayGrid::Cell> ProfitDayGrid::cells() const
{
    const QList<ProfitCalendarLayout::Slot> placed = ProfitCalendarLayout::tradingDaySlots(m_year, m_month);
    // An invalid month has zero rows; counting at least one keeps the cell height finite.
    const int rowCount = std::max(1, ProfitCalendarLayout::tradingDayRows(m_year, m_month));
    const double cellWidth = double(width()) / columns;
    const double cellHeight = double(height()) / rowCount;
    QList<Cell> result;
    result.reserve(placed.size());
    for (const auto &slot : placed) {
        Cell cell;
        cell.rect = QRectF(slot.column * cellWidth, slot.row * cellHeight, cellWidth, cellHeight);
        cell.day = slot.day;
        cell.isToday = m_today == QDate(m_year, m_month, slot.day);
        const qint64 key = DayKey::of(QDate(m_year, m_month, slot.day));
        const auto row = m_rows.constFind(key);
        // A day without a row keeps value and background unset, so it shows only its number. That
        // differs from a row with zero profit, which does get a text.
        if (row != m_rows.constEnd()) {
            cell.value = ProfitCalendarText::cellValue(*row, m_unit);
            // The colour follows the profit in either unit, so switching to percent does not
            // recolour a cell.
            cell.valueColor = ProfitCalendarText::valueColor(row->profit);
            cell.background = ProfitCalendarText::background(row->profit);
        }
        result.append(cell);
    }
    return result;
}

// The laid-out day numbers and measured characters hold for the fonts they were made with.
void ProfitDayGrid::forgetTextsOfAnotherFont()
{
    const QFont font = numberFont();
    if (font == m_textFont)
        return;
    m_textFont = font;
    m_dayTexts = {};
    m_charWidths.clear();
}

const QStaticText &ProfitDayGrid::dayText(int day)
{
    // The day is its own index into the cache, clamped so that an odd number cannot reach past the
    // array. An empty text marks an entry not laid out yet.
    QStaticText &text = m_dayTexts.at(std::clamp(day, 0, int(m_dayTexts.size()) - 1));
    if (text.text().isEmpty()) {
        text.setText(QString::number(day));
        text.setTextFormat(Qt::PlainText);
        // Laid out for the number font and no scaling. The painter must have this same font set
        // when drawing, or the text is laid out again.
        text.prepare(QTransform(), numberFont());
    }
    return text;
}

// A rounded ground drawn once per colour and cell size: stroking the antialiased corners of every
// cell again was a third of a paint.
const QPixmap &ProfitDayGrid::ground(const QColor &colour, const QSizeF &size)
{
    const qreal ratio = devicePixelRatioF();
    for (const Ground &known : std::as_const(m_grounds)) {
        if (known.colour == colour && known.size == size && known.pixmap.devicePixelRatio() == ratio)
            return known.pixmap;
    }
    // The list is in order of creation, so the oldest ground goes first, however recently it was
    // used.
    if (m_grounds.size() >= kGroundsKept)
        m_grounds.removeFirst();
    // Rounding to whole pixels can cut off a fraction: 60.4 x 30.4 at ratio 1 rounds to 60 x 30.
    // The extra pixel on the right and at the bottom keeps those edges inside.
    QPixmap pixmap((size * ratio).toSize().grownBy(QMargins(0, 0, 1, 1)));
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawRoundedRect(QRectF(QPointF(), size), cornerRadius, cornerRadius);
    // Painting has to be finished before the pixmap is copied into the list.
    painter.end();
    m_grounds.append({colour, size, pixmap});
    return m_grounds.constLast().pixmap;
}

// The advance of a value summed over its characters, each measured once: the values are figures,
// which no font kerns.
qreal ProfitDayGrid::valueWidth(const QString &text, const QFontMetricsF &metrics)
{
    qreal width = 0;
    for (const QChar c : text) {
        auto known = m_charWidths.constFind(c);
        if (known == m_charWidths.cend())
            known = m_charWidths.insert(c, metrics.horizontalAdvance(c));
        width += *known;
    }
    return width;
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
    // Comes before the passes below, since they read the cached numbers and widths.
    forgetTextsOfAnotherFont();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QList<Cell> all = cells();
    // One disc rectangle per cell, in the same order as the cells; the later passes find theirs by
    // index. They are filled in for each day, though only today's is painted.
    QList<QRectF> discs;
    discs.reserve(all.size());
    painter.setPen(Qt::NoPen);
    for (const Cell &cell : all) {
        const QRectF box = cell.rect.adjusted(cellInset, cellInset, -cellInset, -cellInset);
        if (cell.background)
            painter.drawPixmap(box.topLeft(), ground(*cell.background, box.size()));
        // Number and value are centred as one block. In a box 56 high a day with a value starts
        // (56 - 38) / 2 = 9 below the top, one without at 17. A box too low for the block starts
        // it at the top edge.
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
    const QColor dayColour = AppTheme::textColor(AppTheme::TextStyle::Body);
    for (qsizetype index = 0; index < all.size(); ++index) {
        painter.setPen(all.at(index).isToday ? AppTheme::onAccent() : dayColour);
        const QStaticText &number = dayText(all.at(index).day);
        const QSizeF size = number.size();
        painter.drawStaticText(discs.at(index).center() - QPointF(size.width() / 2, size.height() / 2), number);
    }

    const QFont value = valueFont();
    const QFontMetricsF valueMetrics(value);
    painter.setFont(value);
    for (qsizetype index = 0; index < all.size(); ++index) {
        const Cell &cell = all.at(index);
        if (!cell.value)
            continue;
        painter.setPen(cell.valueColor);
        const QRectF line(cell.rect.left() + cellInset + 2, discs.at(index).bottom(),
                          cell.rect.width() - 2 * cellInset - 4, valueHeight);
        // The cheap sum settles the usual case. In a cell 60 wide the line is 52, so a value up to
        // 50 is drawn as it is; a wider one goes through elidedText(), which measures it properly
        // and shortens it only if it exceeds 52.
        const bool fits = valueWidth(*cell.value, valueMetrics) <= line.width() - kFitMargin;
        painter.drawText(line, Qt::AlignCenter,
                         fits ? *cell.value : valueMetrics.elidedText(*cell.value, Qt::ElideRight, line.width()));
    }
}
