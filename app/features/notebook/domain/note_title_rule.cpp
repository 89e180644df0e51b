#include "features/notebook/domain/note_title_rule.h"

QString NoteTitleRule::titleFromBody(const QString &bodyText)
{
    const QString body = bodyText.trimmed();
    qsizetype end = body.size();
    for (const QChar stop : {QChar(u'。'), QChar(u'！'), QChar(u'？'), QChar(u'\n')}) {
        const qsizetype at = body.indexOf(stop);
        if (at >= 0 && at < end)
            end = at;
    }
    const QString sentence = body.left(end).trimmed();
    if (sentence.size() <= maxLength)
        return sentence;
    qsizetype cut = maxLength;
    if (sentence.at(cut - 1).isHighSurrogate())
        --cut;
    return sentence.left(cut) + QChar(u'…');
}
