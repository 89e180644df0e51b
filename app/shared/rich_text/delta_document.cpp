/*
 * Flattens parsed lines to one string: a line of the run "ab" and a picture gives "ab", U+FFFC and
 * "\n".
 */
#include "shared/rich_text/delta_document.h"

QString DeltaDocument::plainText() const
{
    QString text;
    for (const DeltaLine &line : lines) {
        for (const DeltaRun &run : line.runs) {
            if (run.isImage)
                text.append(QChar::ObjectReplacementCharacter);
            else
                text.append(run.text);
        }
        text.append(u'\n');
    }
    return text;
}
