#pragma once

#include "features/notebook/presentation/widgets/note_folder_entry.h"
#include "features/notebook/presentation/widgets/note_folder_rows.h"

#include <QList>
#include <QWidget>

#include <optional>

class QScrollArea;

// The notebook's folders in the wide layout, on a dark ground: "＋ 新建目录" and "✏ 新建笔记", the caption
// "我的目录", then a row for all notes and one per folder with its count and a cross that deletes it.
// The row of the current filter is tinted in the accent colour. Rows are made as the list is scrolled
// toward its end (NoteFolderRows), so every folder is reached however many there are.
class NoteFolderSidebar : public QWidget
{
    Q_OBJECT
public:
    static constexpr int fixedWidth = 220;

    explicit NoteFolderSidebar(QWidget *parent = nullptr);

    // The first entry stands for all notes.
    void setFolders(const QList<NoteFolderEntry> &entries, std::optional<qint64> selected);

signals:
    void addFolderRequested();
    void newNoteRequested();
    void folderChosen(std::optional<qint64> id);
    void deleteRequested(qint64 id);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *row(const NoteFolderEntry &entry, bool selected, QWidget *parent);

    QScrollArea *m_scroll;
    NoteFolderRows m_rows;
};
