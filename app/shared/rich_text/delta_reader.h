#pragma once

#include "shared/rich_text/delta_document.h"

#include <QJsonArray>
#include <QString>

#include <expected>
#include <optional>

class QTextDocument;

// Why a Delta was not taken: the operation at fault (counted from 1; 0 for the whole text) and the
// reason.
struct DeltaRejection
{
    qsizetype operation = 0;
    QString reason;

    QString message() const;
};

// Reads a Delta document: a JSON array of insert operations, each {"insert": text or
// {"image": address}, "attributes": {...}}, the last one ending in a line break. Anything else is
// rejected with its reason, and nothing is changed. Attributes are kept whatever their keys and
// values (see RichTextFormat); a null attribute counts as absent, and a carriage return inside text
// is dropped (pasted Windows text carries one before every line break).
class DeltaReader
{
public:
    // The content text of a note: JSON text of the operations.
    static std::expected<DeltaDocument, DeltaRejection> parse(const QString &jsonText);
    static std::expected<DeltaDocument, DeltaRejection> parse(const QJsonArray &operations);
    // The complete lines of the operations that end within the first `characters` of a Delta's JSON
    // text, read as parse() reads them: a long note's start, to show while the whole is read. When the
    // whole is a Delta they are its first lines. None when that much does not read as the start of one.
    static std::optional<DeltaDocument> parseStart(QStringView jsonText, qsizetype characters);

    // Replaces the document's whole content, without an undo step.
    static void fill(QTextDocument *document, const DeltaDocument &delta);
};
