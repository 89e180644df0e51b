#pragma once

#include "features/notebook/presentation/widgets/note_list_row.h"
#include "features/notebook/presentation/widgets/note_preview_measure.h"

#include <QAbstractListModel>
#include <QList>

// The rows of one of the notebook's note lists. Rows given again with the same notes in the same
// places (a click that only moves the selection, a pin answered) change in place, so that the view
// keeps its place and repaints only what changed; other rows replace the list.
class NoteListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role { NoteIdRole = Qt::UserRole + 1, KindRole };

    explicit NoteListModel(QObject *parent = nullptr);

    void setRows(QList<NoteListRow> rows);
    const NoteListRow &row(int index) const { return m_entries.at(index).row; }

    // The height of a row laid out at `width`, remembered until the row changes; -1 when not known.
    int cachedHeight(int index, int width) const;
    void cacheHeight(int index, int width, int height) const;
    // Kept until the row's preview changes.
    NotePreviewMeasure &previewMeasure(int index) const { return m_entries.at(index).preview; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

signals:
    // Rows changed in place in a way that can change their heights.
    void heightsChanged();

private:
    struct Entry
    {
        NoteListRow row;
        mutable int width = -1;
        mutable int height = -1;
        mutable NotePreviewMeasure preview;
    };

    bool samePlaces(const QList<NoteListRow> &rows) const;

    QList<Entry> m_entries;
};
