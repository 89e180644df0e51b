#pragma once

#include <QString>

// The start of a note's plain text for the lists: read from a bounded head of the stored content, so
// that a note of many megabytes costs a list no more than a short one. What it reads is what
// NoteContent::plainText gives for the same head (a picture is one character), the line breaks and
// runs of white space made single spaces.
class NotePreview
{
public:
    // The preview has at most this many characters: more than two lines of the widest list show.
    static constexpr qsizetype maxChars = 300;
    // At most this many characters of the content are read.
    static constexpr qsizetype maxRead = 16 * 1024;

    // The preview line; empty for a note without text. Content that does not start as a list of
    // operations is shown as its own words, as the reader shows it.
    static QString text(const QString &content);
};
