#pragma once

#include "app_simple/models/enlightenment_diary.h"
#include "features/notebook/presentation/widgets/note_row_factory.h"

#include <QDate>
#include <QList>
#include <QWidget>

#include <optional>

class NoteCalendarGrid;
class NoteListView;
class QLabel;

// The calendar view of the notebook's list panel: the month grid, the figures "本月笔记", "连续复盘"
// and "总计", and the cards of the picked day, or of the month when no day is picked, latest first.
class NoteCalendarView : public QWidget
{
    Q_OBJECT
public:
    explicit NoteCalendarView(QWidget *parent = nullptr);

    // `notes` are those of the folder filter.
    void showMonth(const QList<EnlightenmentDiary> &notes, const QDate &month, const std::optional<QString> &picked,
                   std::optional<qint64> selectedId);

    NoteCalendarGrid *grid() const { return m_grid; }
    NoteListView *list() const { return m_list; }

signals:
    void dayTapped(const QString &dayKey);
    void noteChosen(qint64 id);

private:
    QWidget *figure(QLabel *number, const QString &caption);

    NoteCalendarGrid *m_grid;
    QLabel *m_monthCount;
    QLabel *m_streak;
    QLabel *m_total;
    NoteListView *m_list;
    NoteRowFactory m_rows;
};
