#pragma once

#include <QString>

// A tooltip of a server's or user's text. Qt guesses rich text in tooltips (Qt::mightBeRichText), so a
// name like "<b>MA20</b>" would be drawn in bold with its tags gone; such a text is handed over as
// markup that shows it as it is. Any other text stays unchanged.
class ToolTipText
{
public:
    // A tooltip names a text that its place cuts as far as this many characters (PeerText::bounded): a
    // tooltip is laid out only when asked for, one at a time, and wraps at the screen's width.
    static constexpr qsizetype maxLength = 2000;

    static QString plain(const QString &text);
};
