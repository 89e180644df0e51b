#include "core/utils/whole_characters.h"

#include <unicode/ubrk.h>

#include <algorithm>
#include <limits>
#include <memory>

namespace {

// A unit that is a character of its own whatever stands beside it: printable ASCII, the common CJK
// ideographs, CJK punctuation before the ideographic tone marks, the full-width ASCII forms, and the dashes,
// quotes, bullet and ellipsis of general punctuation (a cut name's "…" sits in many messages). None of them
// joins the one before it or the one after it, as an accent, a joiner, a half of an emoji, a regional
// indicator, a prefixed sign or a Hangul jamo does, and none is a pictograph a joiner could join.
bool standsAlone(QChar unit)
{
    const char16_t code = unit.unicode();
    return (code >= 0x20 && code <= 0x7E) || (code >= 0x4E00 && code <= 0x9FFF) || (code >= 0x3000 && code <= 0x3029)
           || (code >= 0xFF01 && code <= 0xFF5E) || (code >= 0x2010 && code <= 0x2027);
}

// Whether a pictograph of the emoji blocks (U+1F000-U+1FBFF) starts at `at`: none of them joins the character
// after it as a prefix does, and none but the skin tones (U+1F3FB-U+1F3FF) joins a character before it that
// stands alone. A flag's halves join each other, so two of them are never taken as known.
bool pictographAt(QStringView text, qsizetype at)
{
    if (at + 1 >= text.size() || !text.at(at + 1).isLowSurrogate())
        return false;
    const char16_t high = text.at(at).unicode();
    return high >= 0xD83C && high <= 0xD83E;
}

bool skinToneAt(QStringView text, qsizetype at)
{
    return text.at(at).unicode() == 0xD83C && text.at(at + 1).unicode() >= 0xDFFB && text.at(at + 1).unicode() <= 0xDFFF;
}

// Whether a boundary at `position` of `text` falls between the two halves of one code point.
bool splitsPair(QStringView text, qsizetype position)
{
    return position > 0 && position < text.size() && text.at(position - 1).isHighSurrogate()
           && text.at(position).isLowSurrogate();
}

struct BreakIteratorClose
{
    void operator()(UBreakIterator *iterator) const { ubrk_close(iterator); }
};

// One iterator of ICU's character rules a thread, set to each text in turn: opening one reads its rules.
// None when ICU cannot give one.
UBreakIterator *threadIterator()
{
    thread_local const std::unique_ptr<UBreakIterator, BreakIteratorClose> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        UBreakIterator *opened = ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status);
        return std::unique_ptr<UBreakIterator, BreakIteratorClose>(U_SUCCESS(status) ? opened : nullptr);
    }();
    return iterator.get();
}

// The character boundaries of a text, found one at a time from a boundary already known: ICU reads the text in
// place (QString is UTF-16, as ICU is) as far as the boundary asked for needs. Going back, a boundary between two
// units that stand alone is known without asking.
class CharacterBreaks
{
public:
    explicit CharacterBreaks(QStringView text) : m_text(text) {}

    // The first boundary after `position`, which lies before the text's end.
    qsizetype after(qsizetype position)
    {
        if (standsAlone(m_text.at(position))
            && (position + 1 == m_text.size() || standsAlone(m_text.at(position + 1))))
            return position + 1;
        qsizetype next = position;
        do {
            next = following(next);
        } while (splitsPair(m_text, next));
        return next;
    }

    // The last boundary before `position`, which lies after the text's start.
    qsizetype before(qsizetype position)
    {
        if (standsAlone(m_text.at(position - 1)) && (position == 1 || standsAlone(m_text.at(position - 2))))
            return position - 1;
        qsizetype previous = position;
        do {
            previous = preceding(previous);
        } while (splitsPair(m_text, previous));
        return previous;
    }

private:
    qsizetype following(qsizetype position)
    {
        UBreakIterator *breaks = iterator();
        if (!breaks)
            return std::min(position + (m_text.at(position).isHighSurrogate() ? 2 : 1), m_text.size());
        // From where the iterator stands, the next boundary is the cheapest to ask for.
        const int32_t found
            = ubrk_current(breaks) == position ? ubrk_next(breaks) : ubrk_following(breaks, int32_t(position));
        return found == UBRK_DONE ? m_text.size() : found;
    }

    qsizetype preceding(qsizetype position)
    {
        UBreakIterator *breaks = iterator();
        if (!breaks)
            return std::max<qsizetype>(position - (m_text.at(position - 1).isLowSurrogate() ? 2 : 1), 0);
        const int32_t found = ubrk_preceding(breaks, int32_t(position));
        return found == UBRK_DONE ? 0 : found;
    }

    // The thread's iterator, set to the text when first asked: most cuts never ask.
    UBreakIterator *iterator()
    {
        if (m_set)
            return m_iterator;
        m_set = true;
        m_iterator = threadIterator();
        if (!m_iterator)
            return nullptr;
        UErrorCode status = U_ZERO_ERROR;
        // A text past ICU's reach (two thousand million units) is read as far as it reaches.
        const auto length = int32_t(std::min<qsizetype>(m_text.size(), std::numeric_limits<int32_t>::max()));
        ubrk_setText(m_iterator, m_text.utf16(), length, &status);
        if (U_FAILURE(status))
            m_iterator = nullptr;
        return m_iterator;
    }

    QStringView m_text;
    UBreakIterator *m_iterator = nullptr;
    bool m_set = false;
};

// Whether a boundary at `position` of `head`, the start of a longer text, is the one of the whole text.
// Whether a character ends there depends on what comes before and on the code point that starts there
// (an accent or a skin tone joins the character before it), so that code point must lie whole in the head.
bool decidedWithin(QStringView head, qsizetype position)
{
    if (position + 1 < head.size())
        return true;
    return position + 1 == head.size() && !head.at(position).isHighSurrogate();
}

struct Walked
{
    qsizetype end = 0;
    qsizetype characters = 0;
};

// Where the first `count` characters of `text` end, and how many there are (fewer when the text ends first).
// In a run of units that stand alone each but the last is a character, and the last as well where the text
// ends or an emoji follows: the run is taken a unit a step, and looked at no further than the characters asked
// for need. An emoji that a unit standing alone follows is a character too (a folder's icon before its name).
// ICU is asked for the rest.
Walked walk(QStringView text, qsizetype count)
{
    CharacterBreaks breaks(text);
    Walked walked;
    while (walked.characters < count && walked.end < text.size()) {
        const qsizetype wanted = count - walked.characters;
        const qsizetype limit = text.size() - walked.end <= wanted ? text.size() : walked.end + wanted + 1;
        qsizetype run = walked.end;
        while (run < limit && standsAlone(text.at(run)))
            ++run;
        const bool lastIsWhole = run == text.size() || (pictographAt(text, run) && !skinToneAt(text, run));
        const qsizetype alone = std::min(run - walked.end - (lastIsWhole ? 0 : 1), wanted);
        if (alone > 0) {
            walked.end += alone;
            walked.characters += alone;
            continue;
        }
        const qsizetype after = walked.end + 2;
        const bool emojiAlone
            = pictographAt(text, walked.end) && (after == text.size() || standsAlone(text.at(after)));
        walked.end = emojiAlone ? after : breaks.after(walked.end);
        ++walked.characters;
    }
    return walked;
}

} // namespace

qsizetype WholeCharacters::count(QStringView text)
{
    return walk(text, std::numeric_limits<qsizetype>::max()).characters;
}

qsizetype WholeCharacters::endOf(QStringView text, qsizetype count)
{
    if (count <= 0)
        return 0;
    // No character is shorter than a unit.
    if (text.size() <= count)
        return text.size();
    return walk(text, count).end;
}

QString WholeCharacters::first(const QString &text, qsizetype count)
{
    return text.first(endOf(text, count));
}

QString WholeCharacters::last(const QString &text, qsizetype count)
{
    CharacterBreaks breaks(text);
    qsizetype start = text.size();
    for (qsizetype found = 0; found < count && start > 0; ++found)
        start = breaks.before(start);
    return text.sliced(start);
}

qsizetype WholeCharacters::wholeEndOfHead(QStringView head)
{
    CharacterBreaks breaks(head);
    qsizetype end = head.size();
    while (end > 0) {
        end = breaks.before(end);
        if (decidedWithin(head, end))
            break;
    }
    return end;
}

qsizetype WholeCharacters::nextBoundary(QStringView text, qsizetype position)
{
    if (position >= text.size())
        return text.size();
    return CharacterBreaks(text).after(std::max<qsizetype>(position, 0));
}

qsizetype WholeCharacters::previousBoundary(QStringView text, qsizetype position)
{
    if (position <= 0)
        return 0;
    CharacterBreaks breaks(text);
    if (!splitsPair(text, position))
        return breaks.before(std::min(position, text.size()));
    // ICU takes an offset inside a code point for the code point's start, whose own boundary it then passes
    // over: that start is the answer when a character begins there.
    const qsizetype start = position - 1;
    if (start == 0)
        return 0;
    const qsizetype before = breaks.before(start);
    return breaks.after(before) == start ? start : before;
}

qsizetype WholeCharacters::loneHalfFrom(QStringView text, qsizetype from)
{
    for (qsizetype at = std::max<qsizetype>(from, 0); at < text.size(); ++at) {
        const QChar unit = text.at(at);
        if (unit.isHighSurrogate() && (at + 1 == text.size() || !text.at(at + 1).isLowSurrogate()))
            return at;
        if (unit.isLowSurrogate() && (at == 0 || !text.at(at - 1).isHighSurrogate()))
            return at;
    }
    return -1;
}

QString WholeCharacters::withoutLoneHalves(QString text)
{
    for (qsizetype at = loneHalfFrom(text); at >= 0; at = loneHalfFrom(text, at + 1))
        text[at] = QChar::ReplacementCharacter;
    return text;
}
