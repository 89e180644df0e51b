#pragma once

#include "app_simple/models/enlightenment_diary.h"

#include <QDate>
#include <QList>
#include <QWidget>

#include <optional>

class NoteCalendarView;
class NoteRecentView;
class NoteStockView;
class QLabel;
class QPushButton;
class QStackedWidget;

// The notebook's list panel: the month row, the switch "日历" / "最近更新" / "按股票分类" over the view it
// chooses, and "新建笔记" at the bottom; in the narrow layout the folder chips sit on top. It keeps
// the view, the calendar's month and the picked day across reloads; the notes it is given are those
// of the folder filter.
class NoteListPanel : public QWidget
{
    Q_OBJECT
public:
    static const QString calendarTab;
    static const QString recentTab;
    static const QString stockTab;

    explicit NoteListPanel(QWidget *parent = nullptr);

    void setNotes(const QList<EnlightenmentDiary> &notes, std::optional<qint64> selectedId);
    // Placed above the month row; shown or hidden by the page.
    void setFolderBar(QWidget *bar);

    // "calendar", "recent" or "stock"; any other key shows the stock view.
    void switchTab(const QString &key);
    // By whole months across year ends; the picked day is cleared.
    void changeMonth(int delta);
    // A tap on a day of the calendar: picks it, or clears the pick when it is the picked day.
    void tapDay(const QString &dayKey);

    const QString &tab() const { return m_tab; }
    const QDate &calendarMonth() const { return m_calendarMonth; }
    const std::optional<QString> &selectedDate() const { return m_selectedDate; }
    NoteCalendarView *calendarView() const { return m_calendar; }

signals:
    void noteChosen(qint64 id);
    void newNoteRequested();
    void pinToggled(qint64 id);

private:
    QWidget *buildMonthRow();
    QWidget *buildSwitch();
    void rebuild();
    void restyleSwitch();

    QString m_tab;
    QDate m_calendarMonth;
    std::optional<QString> m_selectedDate;
    QList<EnlightenmentDiary> m_notes;
    std::optional<qint64> m_selectedId;

    QLabel *m_monthTitle = nullptr;
    QList<QPushButton *> m_segments;
    QStackedWidget *m_views;
    NoteCalendarView *m_calendar;
    NoteRecentView *m_recent;
    NoteStockView *m_stock;
    QWidget *m_folderBarSlot;
};
