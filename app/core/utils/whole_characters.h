#pragma once

#include <QString>
#include <QStringView>

// Text counted and cut as a person sees its characters: a Chinese character, an emoji, a flag or a letter
// with its accents is one, whatever its length in UTF-16 units. QString::left, truncate and size, and
// QLineEdit::setMaxLength, count units: their cut can fall inside an emoji and keep a lone half of it,
// which is stored and sent so and shows as "�". Every cut of the user's or a peer's text to a length
// goes through here.
//
// A character is one of Unicode's extended grapheme clusters, as the system's ICU finds them (Qt 6.4's
// QTextBoundaryFinder splits an emoji beside Thai or Devanagari and counts a flag after an emoji as two),
// and no cut ever falls between the two halves of a surrogate pair. The boundaries are looked for only as
// far as asked, so a cut costs what is kept, not what is left out, and none at all among units that are
// characters of their own (ASCII, the common Chinese characters and punctuation).
class WholeCharacters
{
public:
    // The number of characters of `text`.
    static qsizetype count(QStringView text);

    // Where the first `count` characters of `text` end, in UTF-16 units: `text.size()` when it has no more.
    static qsizetype endOf(QStringView text, qsizetype count);

    // The first `count` characters of `text`, all of it when it has no more.
    static QString first(const QString &text, qsizetype count);

    // The last `count` characters of `text`, all of it when it has no more.
    static QString last(const QString &text, qsizetype count);

    // Where `head`, the start of a longer text cut at any unit, ends after its last character that is
    // sure to be whole: the cut may have split the one it fell in.
    static qsizetype wholeEndOfHead(QStringView head);

    // The first boundary between two characters of `text` after `position`, which may lie inside a
    // character: where a step forward over a character ends. `text.size()` at most.
    static qsizetype nextBoundary(QStringView text, qsizetype position);

    // The last boundary between two characters of `text` before `position`, which may lie inside a
    // character: where a step back over a character ends. 0 at least.
    static qsizetype previousBoundary(QStringView text, qsizetype position);

    // Where the first lone half of a surrogate pair (one without its other half beside it) lies in `text`
    // from `from` on; -1 when there is none.
    static qsizetype loneHalfFrom(QStringView text, qsizetype from = 0);

    // `text` with every lone half of a surrogate pair replaced by U+FFFD, the mark a box draws for it: the
    // text then says what the user saw, and every other unit keeps its place.
    static QString withoutLoneHalves(QString text);
};
