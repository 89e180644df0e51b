#pragma once

#include <QString>

class RichTextController;

// Reads a note's stored content. Content is the JSON text of the note's Delta; a note saved as plain
// words, or content the Delta reader rejects, is shown as its own text.
class NoteContent
{
public:
    // Fills the controller's document: nothing for empty or blank content, the Delta when the trimmed
    // content is a JSON array the reader accepts, else the content as stored (untrimmed) as plain text.
    static void load(RichTextController *controller, const QString &content);

    // The trimmed plain text of the document load() makes (a picture is one character). Previews, the
    // "字" counts and the editor's length rule use it.
    static QString plainText(const QString &content);
};
