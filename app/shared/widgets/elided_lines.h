#pragma once

#include <QString>

class QFont;

// A text broken into at most `maxLines` lines of `width` pixels in `font`, the last one ending in an
// ellipsis when the text goes on; line breaks of the text itself count as spaces. For labels that
// show the start of a long text in a fixed number of lines.
class ElidedLines
{
public:
    struct Fitted
    {
        QString text;
        // Whether the text went on past the last line, so that what is shown ends in "…".
        bool cut = false;
    };

    static Fitted fit(const QString &text, const QFont &font, int width, int maxLines);
};
