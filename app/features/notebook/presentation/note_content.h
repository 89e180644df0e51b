#pragma once

#include "shared/rich_text/delta_document.h"

#include <QString>

class RichTextController;

// A note's content read into the lines load() puts into a document: the Delta's, or for content kept as
// plain text one line per line break; with the length of its plain text in characters as a person counts them.
struct NoteText
{
    DeltaDocument lines;
    bool formatted = false;
    qsizetype length = 0;
};

// Reads a note's stored content. Content is the JSON text of the note's Delta; a note saved as plain
// words, or content the Delta reader rejects, is shown as its own text.
class NoteContent
{
public:
    // Fills the controller's document: nothing for empty or blank content, the Delta when the trimmed
    // content is a JSON array the reader accepts, else the content as stored (untrimmed) as plain text.
    static void load(RichTextController *controller, const QString &content);
    // The same reading as lines, and plainText()'s length, for a long note: it touches nothing but its
    // argument, so it runs on a worker thread, and the lines go in with
    // RichTextController::setContentInSteps.
    static NoteText read(const QString &content);
    // The first lines of a long formatted note, from about its first `characters`, to show while read()
    // reads the whole: read()'s first lines when the whole is formatted. Empty for content that does not
    // start as a Delta.
    static DeltaDocument readStart(const QString &content, qsizetype characters);

    // The trimmed plain text of the document load() makes (a picture is one character). Previews, the
    // "字" counts and the editor's length rule use it.
    static QString plainText(const QString &content);
};
