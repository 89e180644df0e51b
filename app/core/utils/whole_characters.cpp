#include "core/utils/whole_characters.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace {

// Whether a boundary at `position` of `head`, the start of a longer text, is the one of the whole text.
// Whether a character ends there depends on what comes before and on the code point that starts there
// (an accent or a skin tone joins the character before it), so that code point must lie whole in the head.
bool decidedWithin(QStringView head, qsizetype position)
{
    if (position + 1 < head.size())
        return true;
    return position + 1 == head.size() && !head.at(position).isHighSurrogate();
}

struct HeadEnd
{
    qsizetype end = 0;
    qsizetype characters = 0;
};

// The last boundary of the first `count` characters of `head` decided within it, and how many characters
// end there.
HeadEnd endWithinHead(QStringView head, qsizetype count)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, head);
    HeadEnd found;
    while (found.characters < count) {
        const qsizetype next = finder.toNextBoundary();
        if (next < 0 || !decidedWithin(head, next))
            break;
        found = {next, found.characters + 1};
    }
    return found;
}

// A unit that is a character of its own whatever stands beside it: printable ASCII, the common CJK
// ideographs, CJK punctuation before the ideographic tone marks, the full-width ASCII forms, and the dashes,
// quotes, bullet and ellipsis of general punctuation (a cut name's "…" sits in many messages). None of them
// joins the one before it or the one after it, as an accent, a joiner, a half of an emoji or a Hangul
// jamo does.
bool standsAlone(QChar unit)
{
    const char16_t code = unit.unicode();
    return (code >= 0x20 && code <= 0x7E) || (code >= 0x4E00 && code <= 0x9FFF) || (code >= 0x3000 && code <= 0x3029)
           || (code >= 0xFF01 && code <= 0xFF5E) || (code >= 0x2010 && code <= 0x2027);
}

// Most text takes a unit per character (Chinese, Latin letters, digits): a head a little longer than the
// characters asked holds them, and what comes after the cut is never looked at.
constexpr qsizetype kHeadMargin = 32;

} // namespace

qsizetype WholeCharacters::count(QStringView text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype characters = 0;
    while (finder.toNextBoundary() > 0)
        ++characters;
    return characters;
}

qsizetype WholeCharacters::endOf(QStringView text, qsizetype count)
{
    if (count <= 0)
        return 0;
    // No character is shorter than a unit.
    if (text.size() <= count)
        return text.size();
    // The units up to the cut and the one after it stand alone: the cut falls after `count` units, without
    // the cost of finding the characters' boundaries (names of thousands of positions are cut so).
    if (std::all_of(text.begin(), text.begin() + count + 1, standsAlone))
        return count;
    if (count + kHeadMargin < text.size()) {
        const HeadEnd head = endWithinHead(text.first(count + kHeadMargin), count);
        if (head.characters == count)
            return head.end;
    }
    if (count >= text.size() / unitsPerCharacter) {
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
        qsizetype end = 0;
        for (qsizetype found = 0; found < count && end < text.size(); ++found)
            end = finder.toNextBoundary();
        return end;
    }
    return endWithinHead(text.first(count * unitsPerCharacter), count).end;
}

QString WholeCharacters::first(const QString &text, qsizetype count)
{
    return text.first(endOf(text, count));
}

QString WholeCharacters::last(const QString &text, qsizetype count)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.toEnd();
    qsizetype start = text.size();
    for (qsizetype found = 0; found < count && start > 0; ++found)
        start = finder.toPreviousBoundary();
    return text.sliced(start);
}

qsizetype WholeCharacters::wholeEndOfHead(QStringView head)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, head);
    finder.toEnd();
    qsizetype end = finder.toPreviousBoundary();
    while (end > 0 && !decidedWithin(head, end))
        end = finder.toPreviousBoundary();
    return std::max<qsizetype>(end, 0);
}
