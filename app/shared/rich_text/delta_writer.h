#pragma once

#include <QJsonArray>
#include <QString>

class QTextDocument;

// Writes a document as a Delta: one insert per run of text with the same attributes, one per picture
// ({"image": address}), and a line break after every line carrying the line's attributes. Neighbouring
// text inserts with equal attributes are joined, so a document read by DeltaReader from such a Delta is
// written back unchanged.
class DeltaWriter
{
public:
    static QJsonArray write(const QTextDocument *document);
    // The note content: the operations of write() as compact JSON text, each "insert" before its
    // "attributes".
    static QString toJson(const QTextDocument *document);
};
