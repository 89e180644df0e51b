/*
 * Fills a month grid, three figures and a list of note cards from one list of notes. Each call of
 * showMonth() works all of them out afresh; the view itself keeps neither the notes, the month nor
 * the picked day. Taps on days and cards only go out as signals, so a new choice shows once the
 * owner calls showMonth() again with it.
 */
#include "features/notebook/presentation/widgets/note_calendar_view.h"

#include "shared/theme/app_theme.h"
#include "core/utils/clock.h"
#include "features/notebook/domain/note_calendar.h"
#include "features/notebook/domain/note_dates.h"
#include "features/notebook/presentation/widgets/note_calendar_grid.h"
#include "features/notebook/presentation/widgets/note_list_view.h"
#include "shared/widgets/text_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// The label has no parent yet; figure() gives it one by adding it to the layout of a box.
QLabel *figureNumber(const char *name)
{
    QFont font = AppTheme::font(AppTheme::TextStyle::Title);
    font.setBold(true);
    auto *number = TextLabel::plain(QStringLiteral("0"));
    number->setObjectName(QLatin1String(name));
    number->setFont(font);
    number->setAlignment(Qt::AlignCenter);
    number->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::accent().name()));
    return number;
}

} // namespace

NoteCalendarView::NoteCalendarView(QWidget *parent)
    : QWidget(parent),
      m_grid(new NoteCalendarGrid),
      m_monthCount(figureNumber("monthCount")),
      m_streak(figureNumber("streakCount")),
      m_total(figureNumber("totalCount")),
      m_list(new NoteListView)
{
    setObjectName(QStringLiteral("noteCalendarView"));
    connect(m_grid, &NoteCalendarGrid::dayTapped, this, &NoteCalendarView::dayTapped);
    connect(m_list, &NoteListView::noteChosen, this, &NoteCalendarView::noteChosen);

    auto *figures = new QHBoxLayout;
    figures->setContentsMargins(12, 4, 12, 4);
    figures->addWidget(figure(m_monthCount, QStringLiteral("本月笔记")), 1);
    figures->addWidget(figure(m_streak, QStringLiteral("连续复盘")), 1);
    figures->addWidget(figure(m_total, QStringLiteral("总计")), 1);

    auto *gridBox = new QHBoxLayout;
    gridBox->setContentsMargins(12, 0, 12, 0);
    gridBox->addWidget(m_grid);

    // This layout sits on the view itself, so adding the two nested layouts to it is what gives
    // the grid and the figure boxes their parent.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addLayout(gridBox);
    layout->addLayout(figures);
    layout->addWidget(m_list, 1);
}

QWidget *NoteCalendarView::figure(QLabel *number, const QString &caption)
{
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(0);
    layout->addWidget(number);
    QLabel *label = TextLabel::coloured(caption, AppTheme::TextStyle::Caption, AppTheme::secondaryText());
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    return box;
}

void NoteCalendarView::showMonth(const QList<EnlightenmentDiary> &notes, const QDate &month,
                                 const std::optional<QString> &picked, std::optional<qint64> selectedId)
{
    // The grid gets the days of all the given notes, not only of the month's.
    m_grid->setMonth(month, Clock::today(), picked, NoteCalendar::daysWithNotes(notes));
    const QList<EnlightenmentDiary> ofMonth = NoteCalendar::ofMonth(notes, month);
    // Only this figure follows the month; the streak and the total count over all of `notes`. With
    // 10 notes, 4 of them in the month and 1 on the picked day, the figures show 4 and 10 while
    // the list has 1 card.
    m_monthCount->setText(QString::number(ofMonth.size()));
    m_streak->setText(QString::number(NoteCalendar::streak(notes)));
    m_total->setText(QString::number(notes.size()));

    const QList<EnlightenmentDiary> shown
        = NoteCalendar::latestFirst(picked ? NoteCalendar::ofDay(notes, *picked) : ofMonth);
    m_list->setRows(m_rows.cards(shown, NoteListRow::Kind::DayCard, selectedId));
}
