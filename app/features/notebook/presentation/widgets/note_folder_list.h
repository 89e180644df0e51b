#pragma once

#include "features/notebook/presentation/widgets/note_folder_entry.h"

#include <QList>
#include <QModelIndex>
#include <QObject>

#include <functional>
#include <optional>

class ComputedListModel;
class QListView;
class QScrollBar;
class QWidget;

// The folders the sidebar or the chip strip shows, as the model of its view, with the one chosen. A user may
// keep tens of thousands of folders and every one is reached by scrolling: the view paints the rows in view
// and the model works a row out when it is asked, so nothing is made per folder. New folders keep the list's
// place; the same folders again (a note opened, a new note begun) only repaint, with their new counts or
// choice. With the keys, Tab reaches the view, the arrows move along it, Enter or Space chooses and Delete
// deletes.
class NoteFolderList : public QObject
{
    Q_OBJECT
public:
    enum Role { IdRole = Qt::UserRole + 1, IconRole, NameRole, CountRole, SelectedRole };
    // What a row says it shows (its DisplayRole).
    using Describe = std::function<QString(const NoteFolderEntry &entry)>;

    // Becomes `view`'s model.
    NoteFolderList(QListView *view, Describe describe);

    // The first entry stands for all notes.
    void set(const QList<NoteFolderEntry> &entries, std::optional<qint64> selected);
    std::optional<qint64> selected() const { return m_selected; }
    const NoteFolderEntry *entry(const QModelIndex &index) const;
    // The row of the folder `id` (nullopt: all notes), invalid if there is none.
    QModelIndex indexOf(std::optional<qint64> id) const;

signals:
    void chosen(std::optional<qint64> id);
    void deleteRequested(qint64 id);
    // The left button pressed or released on the view's viewport, and the pointer moved over it, at `at`
    // in the viewport: the sidebar and the strip tell a row from its cross or a chip from the room beside it.
    void pressed(const QPoint &at);
    void released(const QPoint &at);
    void pointerMoved(const QPoint &at);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool key(int key);
    void pointer(const QEvent *event);
    QScrollBar *bar() const;
    void keepPlace();
    QVariant data(int row, int role) const;

    QListView *m_view;
    // The view's viewport, kept: the view's own parts are gone when its viewport's last events come.
    QWidget *m_viewport;
    ComputedListModel *m_model;
    Describe m_describe;
    QList<NoteFolderEntry> m_entries;
    std::optional<qint64> m_selected;
    // The place along the list to go back to once the rows are laid out again (a view that lays out its
    // rows a batch at a time reaches it over a few turns of the event loop); none once the list is scrolled
    // elsewhere.
    std::optional<int> m_place;
    bool m_keepingPlace = false;
};
