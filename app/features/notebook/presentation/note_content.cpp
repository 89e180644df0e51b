/*
 * Turns a note's stored string into lines to show or text to measure. Each function trims the
 * content and tries the Delta reader on it; when that rejects it, load(), read() and plainText()
 * fall back to the plain words, readStart() to an empty document. Only load() touches a
 * controller.
 */
#include "features/notebook/presentation/note_content.h"

#include "core/utils/whole_characters.h"
#include "shared/rich_text/delta_reader.h"
#include "shared/rich_text/rich_text_controller.h"

namespace {

// Content kept as plain text, as setPlainContent puts it in: a line per line break, as stored.
DeltaDocument plainLines(const QString &content)
{
    DeltaDocument document;
    // The split keeps empty parts, so blank lines survive: "a\n\nb" gives three lines, the middle
    // one without runs.
    for (const QStringView line : QStringView(content).split(u'\n')) {
        DeltaLine delta;
        if (!line.isEmpty())
            delta.runs.append(DeltaRun{line.toString(), false, {}, {}});
        document.lines.append(std::move(delta));
    }
    return document;
}

} // namespace

void NoteContent::load(RichTextController *controller, const QString &content)
{
    const QString trimmed = content.trimmed();
    if (trimmed.isEmpty()) {
        controller->setPlainContent(QString());
        return;
    }
    const auto delta = DeltaReader::parse(trimmed);
    if (delta)
        controller->setContent(*delta);
    else
        controller->setPlainContent(content);
}

NoteText NoteContent::read(const QString &content)
{
    const QString trimmed = content.trimmed();
    if (trimmed.isEmpty())
        return {};
    auto delta = DeltaReader::parse(trimmed);
    // The lines keep the outer blanks as load() does, while the length counts the trimmed text to
    // agree with plainText().
    if (!delta)
        return {plainLines(content), false, WholeCharacters::count(trimmed)};
    // Counted first, because the return moves the document out of `delta`.
    const qsizetype length = WholeCharacters::count(delta->plainText().trimmed());
    return {std::move(*delta), true, length};
}

DeltaDocument NoteContent::readStart(const QString &content, qsizetype characters)
{
    return DeltaReader::parseStart(QStringView(content).trimmed(), characters).value_or(DeltaDocument{});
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
