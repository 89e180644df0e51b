/*
 * Shows one month as a grid of days, with arrows to change the month and a signal for the day
 * picked. The year and month shown determine the title, the fixed height and the cells. Painting
 * and clicking both ask for the cells anew, so a click is tested against the same rectangles and
 * disabled states that are drawn. Days with data come from an observable set that the view does
 * not own; a change in it only repaints. A month change updates the view first and is then
 * announced, which lets a listener load that month's days.
 */
#include "features/dashboard/presentation/calendar/month_calendar_view.h"

#include "shared/theme/app_theme.h"
#include "core/utils/clock.h"
#include "core/utils/day_key.h"
#include "features/dashboard/presentation/analysis/analysis_icons.h"
#include "features/dashboard/presentation/calendar/profit_calendar_layout.h"
#include "shared/widgets/text_label.h"
#include "core/utils/journal_time.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

namespace {

// Title, gap and weekday row add up to 60 pixels above the grid; sizeHint, gridRect and paintEvent
// each build on these heights, so a new row has to be added to all three.
constexpr int titleHeight = 32;
constexpr int weekdayHeight = 24;
constexpr int cellHeight = 36;
constexpr int gap = 4;
constexpr double discDiameter = 28;
constexpr double dotDiameter = 4;

QFont dayFont(bool bold)
{
    QFont font = AppTheme::font(AppTheme::TextStyle::BodySmall);
    if (bold)
        font.setWeight(QFont::DemiBold);
    return font;
}

} // namespace

MonthCalendarView::MonthCalendarView(const QDate &initial, const QDate &first, const QDateTime &last,
                                     ObservableValue<QSet<qint64>> *dataDays, QWidget *parent)
    : QWidget(parent),
      m_initial(initial),
      m_first(first),
      m_last(last),
      m_year(initial.year()),
      m_month(initial.month()),
      m_previous(AnalysisIcons::navButton(AnalysisIcons::Shape::ChevronLeft, this)),
      m_next(AnalysisIcons::navButton(AnalysisIcons::Shape::ChevronRight, this)),
      m_title(TextLabel::plain({}, this))
{
    setObjectName(QStringLiteral("MonthCalendarView"));
    m_title->setFont(AppTheme::font(AppTheme::TextStyle::BodyStrong));
    m_title->setAlignment(Qt::AlignCenter);
    m_previous->move(0, (titleHeight - m_previous->height()) / 2);
    m_next->move(contentWidth - m_next->width(), (titleHeight - m_next->height()) / 2);
    m_title->setGeometry(m_previous->width(), 0, contentWidth - 2 * m_previous->width(), titleHeight);
    connect(m_previous, &QToolButton::clicked, this, &MonthCalendarView::showPreviousMonth);
    connect(m_next, &QToolButton::clicked, this, &MonthCalendarView::showNextMonth);
    setDataDays(dataDays);
    // Sets the title and size of the first month without emitting monthChanged, so the creator has
    // to ask for that month's data itself.
    monthShown();
}

void MonthCalendarView::setDataDays(ObservableValue<QSet<qint64>> *dataDays)
{
    if (dataDays == m_dataDays)
        return;
    // Drops the old set's connection first, or its changes would go on repainting the view. With a
    // null set no new one is made and no dots are shown.
    disconnect(m_dataConnection);
    m_dataDays = dataDays;
    // update() has several overloads; this picks the one without arguments.
    if (dataDays)
        m_dataConnection = connect(dataDays, &ObservableBase::changed, this, qOverload<>(&QWidget::update));
    update();
}

// Neither arrow stops at the allowed range: months outside it can be shown, but their days are
// disabled.
void MonthCalendarView::showPreviousMonth()
{
    if (m_month == 1) {
        m_month = 12;
        --m_year;
    } else {
        --m_month;
    }
    monthShown();
    // Sent after monthShown(), so a listener finds the new title and size in place.
    emit monthChanged(m_year, m_month);
}

void MonthCalendarView::showNextMonth()
{
    if (m_month == 12) {
        m_month = 1;
        ++m_year;
    } else {
        ++m_month;
    }
    monthShown();
    emit monthChanged(m_year, m_month);
}

// The height follows the month's number of week rows.
void MonthCalendarView::monthShown()
{
    m_title->setText(QStringLiteral("%1年%2月").arg(m_year).arg(m_month));
    // Five week rows give 60 + 5 * 36 = 240 pixels and six give 276. The resize event this causes
    // is what makes an enclosing pop-up place its card again.
    setFixedSize(sizeHint());
    update();
}

QSize MonthCalendarView::sizeHint() const
{
    return {contentWidth,
            titleHeight + gap + weekdayHeight + ProfitCalendarLayout::weekRows(m_year, m_month) * cellHeight};
}

QRectF MonthCalendarView::gridRect() const
{
    const double top = titleHeight + gap + weekdayHeight;
    return QRectF(0, top, contentWidth, ProfitCalendarLayout::weekRows(m_year, m_month) * cellHeight);
}

QList<MonthCalendarView::Cell> MonthCalendarView::cells() const
{
    const QDate today = Clock::today();
    // Without a set every day simply counts as having no data.
    const QSet<qint64> withData = m_dataDays ? m_dataDays->value() : QSet<qint64>();
    const QRectF grid = gridRect();
    const double cellWidth = grid.width() / 7;
    QList<Cell> result;
    for (const auto &slot : ProfitCalendarLayout::weekSlots(m_year, m_month)) {
        const QDate date(m_year, m_month, slot.day);
        Cell cell;
        cell.rect = QRectF(grid.left() + slot.column * cellWidth, grid.top() + slot.row * cellHeight, cellWidth,
                           cellHeight);
        cell.day = slot.day;
        cell.isToday = date == today;
        cell.isInitial = date == m_initial;
        // Both limits are inclusive: `first` is compared as a date, while `last` is a moment,
        // compared with the time JournalTime gives for the day. A day whose time equals `last` can
        // still be picked.
        cell.isDisabled = date < m_first || JournalTime::of(date) > m_last;
        cell.hasData = withData.contains(DayKey::of(date));
        result.append(cell);
    }
    return result;
}

void MonthCalendarView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont weekdayFont = AppTheme::font(AppTheme::TextStyle::Caption);
    painter.setFont(weekdayFont);
    painter.setPen(AppTheme::secondaryText());
    // Weeks start on Monday, so the columns of ProfitCalendarLayout have to count from Monday as
    // well.
    const QStringList weekdays{QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三"),
                               QStringLiteral("四"), QStringLiteral("五"), QStringLiteral("六"),
                               QStringLiteral("日")};
    const double columnWidth = double(contentWidth) / 7;
    for (int column = 0; column < 7; ++column) {
        painter.drawText(QRectF(column * columnWidth, titleHeight + gap, columnWidth, weekdayHeight),
                         Qt::AlignCenter, weekdays.at(column));
    }

    for (const Cell &cell : cells()) {
        const QRectF disc(cell.rect.center().x() - discDiameter / 2, cell.rect.center().y() - discDiameter / 2,
                          discDiameter, discDiameter);
        QColor number = AppTheme::textColor(AppTheme::TextStyle::Body);
        // Today's filled disc wins over the ring of the initial day. When both fall on one day,
        // only the bold number still marks it as the initial one.
        if (cell.isToday) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(AppTheme::accent());
            painter.drawEllipse(disc);
            number = AppTheme::onAccent();
        } else if (cell.isInitial) {
            painter.setPen(QPen(AppTheme::accent(), 1));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(disc);
        }
        // Today keeps its on-accent number even when disabled, because the disc behind it is still
        // filled; it cannot be clicked all the same.
        if (cell.isDisabled && !cell.isToday)
            number = AppTheme::disabledText();
        painter.setFont(dayFont(cell.isInitial));
        painter.setPen(number);
        painter.drawText(disc, Qt::AlignCenter, QString::number(cell.day));
        if (!cell.hasData)
            continue;
        painter.setPen(Qt::NoPen);
        // On today's accent disc an accent dot would not be seen, so the colours swap.
        painter.setBrush(cell.isToday ? AppTheme::onAccent() : AppTheme::accent());
        // The dot's centre lies one dot diameter above the disc's lower edge. In a cell 36 high
        // the disc spans 4 to 32, so the dot spans 26 to 30, inside the disc.
        const QPointF dot(disc.center().x(), disc.bottom() - dotDiameter);
        painter.drawEllipse(dot, dotDiameter / 2, dotDiameter / 2);
    }
}

void MonthCalendarView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    for (const Cell &cell : cells()) {
        // Neighbouring rectangles share their edges, so a point exactly on one can lie in two
        // cells; the first enabled one takes it. A release outside the grid or on a disabled day
        // does nothing.
        if (cell.rect.contains(event->position()) && !cell.isDisabled) {
            emit dateSelected(QDate(m_year, m_month, cell.day));
            // Leaves right after the signal and reads nothing more of the view, as the receiver
            // may close the calendar in answer.
            return;
        }
    }
}
