/*
 * Draws one month as seven columns of days under a weekday heading and emits the day key of a
 * left-clicked day. setMonth must fill the cells first: the height, the painting and the hit test
 * all derive from them and from the same cell geometry. The widget keeps no selection of its own,
 * so a tap shows only after setMonth is called again.
 */
#include "features/notebook/presentation/widgets/note_calendar_grid.h"

#include "shared/theme/app_theme.h"
#include "features/notebook/domain/note_calendar.h"
#include "features/notebook/domain/note_dates.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace {

constexpr int kHeadHeight = 24;
constexpr qreal kCellRatio = 1.3;
constexpr qreal kDot = 4;
const QStringList kWeekdays{QStringLiteral("日"), QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三"),
                            QStringLiteral("四"), QStringLiteral("五"), QStringLiteral("六")};

} // namespace

NoteCalendarGrid::NoteCalendarGrid(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("noteCalendarGrid"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The height follows the width through heightForWidth, so a layout keeps the cells'
    // proportions.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void NoteCalendarGrid::setMonth(const QDate &month, const QDate &today, const std::optional<QString> &picked,
                                const QSet<QString> &daysWithNotes)
{
    m_cells.clear();
    for (const QDate &date : NoteCalendar::cells(month)) {
        Cell cell;
        cell.date = date;
        cell.inMonth = date.month() == month.month() && date.year() == month.year();
        const QString key = NoteDates::dayKey(date);
        // The three marks need inMonth, so days of neighbouring months in the grid stay plain even
        // when they are today or have notes.
        cell.today = cell.inMonth && date == today;
        // An empty optional equals no key, so without a pick no cell is marked.
        cell.picked = cell.inMonth && picked == key;
        cell.hasNotes = cell.inMonth && daysWithNotes.contains(key);
        m_cells.append(cell);
    }
    // Another month may need another number of rows, and so another height.
    updateGeometry();
    update();
}

int NoteCalendarGrid::rows() const
{
    // Rounds up to whole weeks: 35 cells give 5 rows, 36 give 6, none give 0.
    return int((m_cells.size() + 6) / 7);
}

qreal NoteCalendarGrid::cellHeight(int width) const
{
    return width / 7.0 / kCellRatio;
}

int NoteCalendarGrid::heightForWidth(int width) const
{
    // At width 336 a cell is 48 wide and about 36.9 high; five rows take 184.6, rounded up to 185,
    // and the heading makes it 209.
    return kHeadHeight + int(std::ceil(rows() * cellHeight(width)));
}

QSize NoteCalendarGrid::sizeHint() const
{
    return {336, heightForWidth(336)};
}

QRect NoteCalendarGrid::cellRect(int index) const
{
    const qreal cellWidth = width() / 7.0;
    const qreal height = cellHeight(width());
    // Must match the boxes in paintEvent, or clicks would land on a different day than the one
    // drawn.
    return QRectF((index % 7) * cellWidth, kHeadHeight + (index / 7) * height, cellWidth, height).toRect();
}

void NoteCalendarGrid::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal cellWidth = width() / 7.0;
    painter.setFont(AppTheme::font(AppTheme::TextStyle::Caption));
    painter.setPen(AppTheme::secondaryText());
    for (int column = 0; column < 7; ++column)
        painter.drawText(QRectF(column * cellWidth, 0, cellWidth, kHeadHeight), Qt::AlignCenter, kWeekdays.at(column));
    const qreal height = cellHeight(width());
    for (int index = 0; index < m_cells.size(); ++index)
        paintCell(painter, m_cells.at(index),
                  QRectF((index % 7) * cellWidth, kHeadHeight + (index / 7) * height, cellWidth, height));
}

void NoteCalendarGrid::paintCell(QPainter &painter, const Cell &cell, const QRectF &box) const
{
    QFont font = AppTheme::font(AppTheme::TextStyle::Body);
    QColor number = AppTheme::textColor(AppTheme::TextStyle::Body);
    // The order decides: a picked today is drawn as picked.
    if (!cell.inMonth) {
        number = AppTheme::inactive();
    } else if (cell.picked) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(AppTheme::accent());
        painter.drawRoundedRect(box.adjusted(2, 2, -2, -2), 6, 6);
        number = AppTheme::onAccent();
        font.setBold(true);
    } else if (cell.today) {
        number = AppTheme::accent();
        font.setBold(true);
    }
    painter.setFont(font);
    painter.setPen(number);
    // With a dot, 6 pixels are kept free at the bottom, which moves the centred number up by 3.
    const qreal dotSpace = cell.hasNotes ? kDot + 2 : 0;
    painter.drawText(box.adjusted(0, 0, 0, -dotSpace), Qt::AlignCenter, QString::number(cell.date.day()));
    if (!cell.hasNotes)
        return;
    const QFontMetricsF metrics(font);
    // Puts the dot's top edge 1 pixel below the text line: for a text height of 16 the line ends 5
    // below the box centre and the dot spans 6 to 10.
    const QPointF centre(box.center().x(), box.center().y() - dotSpace / 2 + metrics.height() / 2 + kDot / 2 + 1);
    painter.setPen(Qt::NoPen);
    // On the picked day's accent background an accent dot would vanish.
    painter.setBrush(cell.picked ? AppTheme::onAccent() : AppTheme::accent());
    painter.drawEllipse(centre, kDot / 2, kDot / 2);
}

void NoteCalendarGrid::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    for (int index = 0; index < m_cells.size(); ++index) {
        if (m_cells.at(index).inMonth && cellRect(index).contains(event->position().toPoint())) {
            emit dayTapped(NoteDates::dayKey(m_cells.at(index).date));
            return;
        }
    }
}
