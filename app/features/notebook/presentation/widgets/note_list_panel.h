#pragma once

#include "app_simple/models/enlightenment_diary.h"

#include <QList>
#include <QWidget>

#include <optional>

class QVBoxLayout;

// The notebook's list of notes, newest day first: each row shows the day, the title ("无标题" when
// empty), the start of the text and the stock tags, the shown note tinted; a click opens the note.
// "新建笔记" at the bottom starts a new one. It stands in for the calendar, recent and by-stock views
// until they are built.
class NoteListPanel : public QWidget
{
    Q_OBJECT
public:
    explicit NoteListPanel(QWidget *parent = nullptr);

    void setNotes(const QList<EnlightenmentDiary> &notes, std::optional<qint64> selectedId);

signals:
    void noteChosen(qint64 id);
    void newNoteRequested();

private:
    QWidget *row(const EnlightenmentDiary &note, bool selected);

    QVBoxLayout *m_rows;
};
