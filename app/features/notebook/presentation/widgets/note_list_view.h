#pragma once

#include "features/notebook/presentation/widgets/note_list_row.h"

#include <QListView>
#include <QPersistentModelIndex>

class NoteListModel;
class NoteRowDelegate;

// The scrolling list of one of the notebook's views: rows of notes, stock groups or a hint, drawn by
// NoteRowDelegate from NoteListModel, so that a list of thousands of notes costs only the rows on
// screen. A click released on the card it was pressed on chooses the note (opens and closes a group,
// ticks a stock); on the pin of a recent card it asks to pin or unpin the note.
class NoteListView : public QListView
{
    Q_OBJECT
public:
    explicit NoteListView(QWidget *parent = nullptr);

    void setRows(QList<NoteListRow> rows);
    void doItemsLayout() override;
    NoteListModel *rows() const { return m_model; }

signals:
    void noteChosen(qint64 id);
    void pinToggled(qint64 id);
    void groupToggled(const QString &key);
    void stockPicked(const QString &key);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void updateGeometries() override;

private:
    // The row whose card is under `point` of the viewport, or an invalid index.
    QModelIndex cardAt(const QPoint &point) const;

    NoteListModel *m_model;
    NoteRowDelegate *m_delegate;
    QPersistentModelIndex m_pressed;
    int m_laidOutWidth = -1;
};
