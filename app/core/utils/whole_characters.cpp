#include "core/utils/whole_characters.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <optional>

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

// Where the first `count` characters of `text`, which has more units than that, end when the units from some
// point up to the one after the cut stand alone, as in a name behind an emoji icon: the characters before that
// point are found in a head that ends with its first unit, the one that decides the boundary there, and each
// unit after it is a character. Nothing when the units before the cut do not so end in units that stand alone,
// or a character before them joins the first of them (a prefixed number sign does).
std::optional<qsizetype> endAfterUnitsStandingAlone(QStringView text, qsizetype count)
{
    qsizetype from = count + 1;
    while (from > 0 && standsAlone(text.at(from - 1)))
        --from;
    if (from == 0)
        return count;
    if (from > count)
        return std::nullopt;
    const HeadEnd head = endWithinHead(text.first(from + 1), count);
    if (head.characters == count)
        return head.end;
    if (head.end != from)
        return std::nullopt;
    const qsizetype end = std::min(from + count - head.characters, text.size());
    const qsizetype checked = std::min(end + 1, text.size());
    if (!std::all_of(text.begin() + count + 1, text.begin() + checked, standsAlone))
        return std::nullopt;
    return end;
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
    // The units up to the cut and the one after it stand alone, but for a few at the start: the cut falls
    // without the cost of finding the boundaries of the units that stand alone (names of thousands of
    // positions, and of thousands of folders behind their icons, are cut so).
    if (const std::optional<qsizetype> end = endAfterUnitsStandingAlone(text, count))
        return *end;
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
