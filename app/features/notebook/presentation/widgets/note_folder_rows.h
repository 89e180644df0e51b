#pragma once

#include "features/notebook/presentation/widgets/note_folder_entry.h"

#include <QList>

#include <functional>
#include <optional>

class QScrollArea;
class QWidget;
class ScrollFeed;

// The rows of the folder sidebar or of the folder chips, in their scroll area: which entries they show,
// which one is chosen, and when they are made. A user may keep tens of thousands of folders, and every one
// must be reached: the rows are made a batch at a time as the list is scrolled toward its end (ScrollFeed),
// so what a step costs is a batch. Both draw their rows from one style sheet that selects on a row's
// "selected" property: a sheet per row made Qt build a style for each of them. The same folders again keep
// their rows (with new counts, the counts change in place), and another choice only switches the look of the
// two rows concerned. Other folders make the rows again, as far as the user had scrolled and at least to the
// chosen one, so that the list keeps its place. A hidden list (the other layout shows the folders) makes its
// rows when shown.
class NoteFolderRows
{
public:
    // A row for `entry`, made with `parent` as its parent.
    using MakeRow = std::function<QWidget *(const NoteFolderEntry &entry, bool selected, QWidget *parent)>;
    // Shows `entry`'s count on the row made for it.
    using ShowCount = std::function<void(QWidget *row, const NoteFolderEntry &entry)>;

    // The rows lie one under the other, or side by side for Qt::Horizontal. A row's "folderName" child, if
    // any, takes the row's look too.
    NoteFolderRows(QScrollArea *scroll, Qt::Orientation orientation, MakeRow make, ShowCount showCount);

    // The widget in the scroll area that holds the rows, for the list's sheet.
    QWidget *content() const { return m_content; }
    // The space between two rows.
    void setSpacing(int spacing);
    // The first entry stands for all notes. `shown`: whether the list is on screen now.
    void set(const QList<NoteFolderEntry> &entries, std::optional<qint64> selected, bool shown);
    // From the list's showEvent: rows owed while hidden are made now.
    void shown();

private:
    void rebuild();
    void select(std::optional<qint64> selected);
    void mark(int index, bool selected);
    int indexOf(std::optional<qint64> id) const;
    static void setSelected(QWidget *widget, bool selected);

    QWidget *m_content;
    ScrollFeed *m_feed;
    MakeRow m_make;
    ShowCount m_showCount;
    QList<NoteFolderEntry> m_entries;
    std::optional<qint64> m_selected;
    // The entries changed while hidden: the rows are made again when shown.
    bool m_stale = false;
};
