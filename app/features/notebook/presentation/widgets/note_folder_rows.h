#pragma once

#include "features/notebook/presentation/widgets/note_folder_entry.h"

#include <QList>

class QWidget;

// What the folder sidebar and the folder chips share: which entries their rows show, and the switch of
// a row's look between chosen and not. Both draw their rows from one style sheet that selects on a
// row's "selected" property: a sheet per row made Qt build a style for each of them, and showing
// hundreds of folders held the window.
struct NoteFolderRows
{
    // Whether `a` and `b` make the same rows: the same first entries, as many entries in all.
    static bool same(const QList<NoteFolderEntry> &a, const QList<NoteFolderEntry> &b);
    // The folder a row or chip stands for: none for all notes.
    static std::optional<qint64> folderOf(const QWidget *row);
    // The "selected" property of a widget already shown, its look following it.
    static void setSelected(QWidget *widget, bool selected);
};
