#pragma once

#include "features/notebook/presentation/widgets/note_folder_entry.h"
#include "features/notebook/presentation/widgets/note_folder_rows.h"

#include <QList>
#include <QWidget>

#include <optional>

class QScrollArea;

// The notebook's folders in the narrow layout: a strip of chips, "📋 全部" first and one per folder
// with its count ("📁 复盘 (3)"), the current filter's filled in the accent colour, and a button that
// makes a folder. A long press on a folder's chip deletes it. Chips are made for the first
// LeftOutNote::maxItems folders; a note after them names how many more there are.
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
    QWidget *chipsWidget(const QList<NoteFolderEntry> &entries, std::optional<qint64> selected);

    QScrollArea *m_scroll;
    NoteFolderRows m_rows;
};
