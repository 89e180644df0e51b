#pragma once

#include "app_simple/models/enlightenment_diary.h"
#include "features/notebook/domain/note_orders.h"
#include "features/notebook/presentation/widgets/note_row_factory.h"

#include <QHash>
#include <QList>
#include <QWidget>

class NoteListView;

// The "按股票分类" view of the notebook's list panel: one group per stock key of the notes, the groups
// with more notes first, each a row with an amber square of the code's first two characters, the name
// (the whole key without one), the code and the count "n 篇", which opens and closes the notes below
// it, latest first. The first three start open; a group the user opened or closed stays so while the
// view lives, through reloads and choices.
class NoteStockView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int openAtStart = 3;

    explicit NoteStockView(QWidget *parent = nullptr);

    void showNotes(const QList<EnlightenmentDiary> &notes);
    NoteListView *list() const { return m_list; }
    bool isOpen(const QString &key) const;

signals:
    void noteChosen(qint64 id);

private:
    void toggle(const QString &key);
    void showGroups();

    NoteListView *m_list;
    NoteRowFactory m_rows;
    QList<NoteOrders::StockGroup> m_groups;
    QHash<QString, bool> m_chosenOpen;
};
