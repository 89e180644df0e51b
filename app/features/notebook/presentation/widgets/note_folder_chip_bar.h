#pragma once

#include "features/notebook/presentation/widgets/note_folder_entry.h"

#include <QList>
#include <QPersistentModelIndex>
#include <QTimer>
#include <QWidget>

#include <optional>

class NoteFolderList;
class QListView;

// The notebook's folders in the narrow layout: a strip of chips, "📋 全部" first and one per folder
// with its count ("📁 复盘 (3)"), the current filter's filled in the accent colour, and a button that
// makes a folder. A click on a chip chooses it; a long press on a folder's chip deletes it. The chips are
// painted by one view over the folders (NoteFolderList), scrolling sideways, so every folder is reached
// however many there are, by scrolling or by the keys.
class NoteFolderChipBar : public QWidget
{
    Q_OBJECT
public:
    static constexpr int fixedHeight = 44;
    static constexpr int longPressMsecs = 500;

    explicit NoteFolderChipBar(QWidget *parent = nullptr);

    // The first entry stands for all notes.
    void setFolders(const QList<NoteFolderEntry> &entries, std::optional<qint64> selected);

    QListView *view() const { return m_view; }

signals:
    void addFolderRequested();
    void folderChosen(std::optional<qint64> id);
    void deleteRequested(qint64 id);

private:
    QModelIndex chipAt(const QPoint &at) const;
    void press(const QPoint &at);
    void release(const QPoint &at);
    void pointAt(const QPoint &at);
    void held();

    QListView *m_view;
    NoteFolderList *m_folders;
    // The chip a press of the left button began on, and the time it is held before it deletes.
    QPersistentModelIndex m_pressed;
    QTimer m_hold;
    // The press became a long press: its release chooses nothing.
    bool m_held = false;
};
