#pragma once

#include "app_simple/models/enlightenment_diary.h"

#include <QWidget>

#include <optional>

class NoteStockTags;
class NoteTitleView;
class QLabel;
class RichTextController;
class RichTextEditor;

// The right panel while a note is read: its title ("无标题" when empty), day and length in "字", the
// buttons "编辑" and "删除", its stock tags, and the body from the page's read-only controller. A long
// title scrolls within a few lines, and many stock tags within a few more, so that the body always keeps its
// room.
class NoteReaderPanel : public QWidget
{
    Q_OBJECT
public:
    explicit NoteReaderPanel(QWidget *parent = nullptr);

    // The head comes from the loaded note, the body from the controller. `length`: the characters of
    // the note's plain text, none while a long note is still being read (the day then shows alone).
    void showNote(const EnlightenmentDiary &note, RichTextController *controller,
                  std::optional<qsizetype> length);

    RichTextEditor *body() const { return m_body; }

signals:
    void editRequested();
    void deleteRequested();

private:
    NoteTitleView *m_title;
    QLabel *m_facts;
    NoteStockTags *m_tags;
    RichTextEditor *m_body;
};
