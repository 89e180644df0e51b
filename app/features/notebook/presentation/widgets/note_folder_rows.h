#pragma once

#include "features/notebook/presentation/widgets/note_folder_entry.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QScrollArea;
class QWidget;

// The rows of the folder sidebar or of the folder chips, in their scroll area: which entries they show,
// which one is chosen, and when they are made. Both draw their rows from one style sheet that selects on
// a row's "selected" property: a sheet per row made Qt build a style for each of them, and showing
// hundreds of folders held the window. The same folders again keep their rows, and another choice only
// switches the look of the rows concerned. A hidden list (the other layout shows the folders) makes its
// rows when shown: rows put in place are measured, shown or not.
class NoteFolderRows
{
public:
    // Makes the widget holding the rows of the entries given, the chosen one marked.
    using Make = std::function<QWidget *(const QList<NoteFolderEntry> &entries, std::optional<qint64> selected)>;

    // `rowName` is the object name of a row; a row's "folderName" child, if any, takes its look too.
    NoteFolderRows(QScrollArea *scroll, QString rowName, Make make);

    // The first entry stands for all notes. `shown`: whether the list is on screen now.
    void set(const QList<NoteFolderEntry> &entries, std::optional<qint64> selected, bool shown);
    // From the list's showEvent: rows owed while hidden are made now.
    void shown();

    // The folder a row or chip stands for: none for all notes.
    static std::optional<qint64> folderOf(const QWidget *row);

private:
    void rebuild();
    void select(std::optional<qint64> selected);
    static void setSelected(QWidget *widget, bool selected);

    QScrollArea *m_scroll;
    QString m_rowName;
    Make m_make;
    QList<NoteFolderEntry> m_entries;
    std::optional<qint64> m_selected;
    // The entries changed while hidden: the rows are made again when shown.
    bool m_stale = false;
};
