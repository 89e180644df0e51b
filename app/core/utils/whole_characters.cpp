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

// The last boundary of the first `count` characters of `head` decided within it.
qsizetype endWithinHead(QStringView head, qsizetype count)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, head);
    qsizetype end = 0;
    for (qsizetype found = 0; found < count; ++found) {
        const qsizetype next = finder.toNextBoundary();
        if (next < 0 || !decidedWithin(head, next))
            break;
        end = next;
    }
    return end;
}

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
    if (count >= text.size() / unitsPerCharacter) {
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
        qsizetype end = 0;
        for (qsizetype found = 0; found < count && end < text.size(); ++found)
            end = finder.toNextBoundary();
        return end;
    }
    return endWithinHead(text.first(count * unitsPerCharacter), count);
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
