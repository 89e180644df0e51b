#pragma once

#include "app_simple/models/enlightenment_diary.h"

#include <QDate>
#include <QList>
#include <QWidget>

#include <optional>

class NoteCalendarGrid;
class NoteScrollList;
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

signals:
    void dayTapped(const QString &dayKey);
    void noteChosen(qint64 id);

private:
    QWidget *figure(QLabel *number, const QString &caption);
    QWidget *card(const EnlightenmentDiary &note, bool selected);

    NoteCalendarGrid *m_grid;
    QLabel *m_monthCount;
    QLabel *m_streak;
    QLabel *m_total;
    NoteScrollList *m_list;
};
