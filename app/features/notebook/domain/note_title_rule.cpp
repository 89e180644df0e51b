/*
 * Makes a title from a note's body by cutting it at its earliest sentence end and then at the
 * length limit.
 */
#include "features/notebook/domain/note_title_rule.h"

#include "core/utils/whole_characters.h"

QString NoteTitleRule::titleFromBody(const QString &bodyText)
{
    const QString body = bodyText.trimmed();
    // Starts at the whole body, so a body without a stop is one sentence; each stop found earlier
    // moves the end forward.
    qsizetype end = body.size();
    for (const QChar stop : {QChar(u'。'), QChar(u'！'), QChar(u'？'), QChar(u'\n')}) {
        const qsizetype at = body.indexOf(stop);
        if (at >= 0 && at < end)
            end = at;
    }
    const QString sentence = body.left(end).trimmed();
    const qsizetype kept = WholeCharacters::endOf(sentence, maxLength);
    if (kept == sentence.size())
        return sentence;
    return sentence.first(kept) + QChar(u'…');
}
