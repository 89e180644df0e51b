#pragma once

#include "app_simple/models/enlightenment_diary.h"
#include "features/notebook/presentation/widgets/note_row_factory.h"

#include <QList>
#include <QWidget>

#include <optional>

class NoteListView;

// The "最近更新" view of the notebook's list panel: pinned notes first, then the later day first. Each
// row has a date block (the day over its month), the title, the start of the text, the stock tags and
// a pin button.
class NoteRecentView : public QWidget
{
    Q_OBJECT
public:
    explicit NoteRecentView(QWidget *parent = nullptr);

    void showNotes(const QList<EnlightenmentDiary> &notes, std::optional<qint64> selectedId);
    NoteListView *list() const { return m_list; }

signals:
    void noteChosen(qint64 id);
    void pinToggled(qint64 id);

private:
    NoteListView *m_list;
    NoteRowFactory m_rows;
};
