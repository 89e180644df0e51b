#pragma once

#include <QString>
#include <QStringView>

// Text counted and cut as a person sees its characters: a Chinese character, an emoji, a flag or a letter
// with its accents is one, whatever its length in UTF-16 units. QString::left, truncate and size, and
// QLineEdit::setMaxLength, count units: their cut can fall inside an emoji and keep a lone half of it,
// which is stored and sent so and shows as "�". Every cut of the user's or a peer's text to a length
// goes through here.
class WholeCharacters
{
public:
    // A cut looks for its characters in a head of the text this many units long for each one, so that it
    // costs what is kept, not what is left out (the longest common emoji, a family or a profession with
    // its skin tone, takes 7 to 11). A text whose characters are longer still, a letter under a heap of
    // accents, is cut shorter than asked, and still between whole characters.
    static constexpr qsizetype unitsPerCharacter = 16;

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
};
