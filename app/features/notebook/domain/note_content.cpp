/*
 * Turns stored note content into a document or into plain text. Both methods trim the content and
 * try it as a Delta first, so they agree on what counts as formatted.
 */
#include "features/notebook/domain/note_content.h"

#include "shared/rich_text/delta_reader.h"
#include "shared/rich_text/rich_text_controller.h"

void NoteContent::load(RichTextController *controller, const QString &content)
{
    const QString trimmed = content.trimmed();
    if (trimmed.isEmpty()) {
        // Blank content still sets the document, so text from an earlier load does not stay.
        controller->setPlainContent(QString());
        return;
    }
    const auto delta = DeltaReader::parse(trimmed);
    if (delta)
        controller->setContent(*delta);
    else
        controller->setPlainContent(content);
}

QString NoteContent::plainText(const QString &content)
{
    const QString trimmed = content.trimmed();
    if (trimmed.isEmpty())
        return {};
    const auto delta = DeltaReader::parse(trimmed);
    if (!delta)
        return trimmed;
    return delta->plainText().trimmed();
}
