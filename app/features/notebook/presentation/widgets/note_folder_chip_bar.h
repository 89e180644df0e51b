#pragma once

#include "features/notebook/presentation/widgets/note_folder_entry.h"
#include "features/notebook/presentation/widgets/note_folder_rows.h"

#include <QList>
#include <QWidget>

#include <optional>

class QScrollArea;

// The notebook's folders in the narrow layout: a strip of chips, "📋 全部" first and one per folder
// with its count ("📁 复盘 (3)"), the current filter's filled in the accent colour, and a button that
// makes a folder. A long press on a folder's chip deletes it. Chips are made as the strip is scrolled
// toward its end (NoteFolderRows), so every folder is reached however many there are.
class NoteFolderChipBar : public QWidget
{
    Q_OBJECT
public:
    static constexpr int fixedHeight = 44;

    explicit NoteFolderChipBar(QWidget *parent = nullptr);

    // The first entry stands for all notes.
    void setFolders(const QList<NoteFolderEntry> &entries, std::optional<qint64> selected);

signals:
    void addFolderRequested();
    void folderChosen(std::optional<qint64> id);
    void deleteRequested(qint64 id);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *chip(const NoteFolderEntry &entry, bool selected, QWidget *parent);

    QScrollArea *m_scroll;
    NoteFolderRows m_rows;
};
