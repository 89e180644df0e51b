#pragma once

#include "features/notebook/presentation/widgets/note_folder_entry.h"

#include <QList>
#include <QPersistentModelIndex>
#include <QWidget>

#include <optional>

class NoteFolderList;
class PaintedListView;
class QListView;

// The notebook's folders in the wide layout, on a dark ground: "＋ 新建目录" and "✏ 新建笔记", the caption
// "我的目录", then a row for all notes and one per folder with its count and a cross that deletes it.
// The row of the current filter is tinted in the accent colour. The rows are painted by one view over the
// folders (NoteFolderList), so every folder is reached by scrolling however many there are, or by the keys.
class NoteFolderSidebar : public QWidget
{
    Q_OBJECT
public:
    static constexpr int fixedWidth = 220;

    explicit NoteFolderSidebar(QWidget *parent = nullptr);

    // The first entry stands for all notes.
    void setFolders(const QList<NoteFolderEntry> &entries, std::optional<qint64> selected);

    QListView *view() const;

signals:
    void addFolderRequested();
    void newNoteRequested();
    void folderChosen(std::optional<qint64> id);
    void deleteRequested(qint64 id);

private:
    void press(const QPoint &at);
    void release(const QPoint &at);
    void pointAt(const QPoint &at);
    bool onCross(const QModelIndex &index, const QPoint &at) const;

    PaintedListView *m_view;
    NoteFolderList *m_folders;
    // The row a press of the left button began on, and whether on its cross.
    QPersistentModelIndex m_pressed;
    bool m_pressedCross = false;
};
