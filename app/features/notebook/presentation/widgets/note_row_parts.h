#pragma once

#include "app/app_theme.h"

#include <QString>
#include <QStringList>

class QLabel;
class QWidget;
struct EnlightenmentDiary;

// The pieces the notebook's cards and rows are made of.
class NoteRowParts
{
public:
    // One line cut with an ellipsis, named for tests.
    static QLabel *line(const QString &text, AppTheme::TextStyle style, const QColor &color, const char *name);
    // The title, "无标题" when empty.
    static QLabel *title(const EnlightenmentDiary &note);
    // The plain-text start of the note on at most `lines` lines; none for a note without text.
    static QWidget *preview(const EnlightenmentDiary &note, int lines);
    // The stock tags, wrapping; none for a note without stocks.
    static QWidget *stockTags(const QStringList &keys);
    // Tinted with an accent edge when it shows the note that is open, else white with a grey edge.
    static QString cardStyle(const char *name, bool selected);
};
