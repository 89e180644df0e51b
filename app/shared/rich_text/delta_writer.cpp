/*
 * Turns a QTextDocument back into Delta operations, as a QJsonArray or as JSON text. Both ways
 * build an OperationReader, whose constructor walks the blocks once and collects joined
 * operations; these refer to their attributes by an id in AttributeSets, so comparing and reusing
 * a set costs little. A block gives its runs and then a line break with the line's attributes, so
 * the result ends in a break, as DeltaReader demands.
 */
#include "shared/rich_text/delta_writer.h"

#include "shared/rich_text/rich_text_format.h"

#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextBlock>
#include <QTextDocument>

#include <vector>

namespace {

// The distinct attribute sets of one document, each with its JSON text: a long note has tens of
// them for thousands of runs, so each is made and written once.
class AttributeSets
{
public:
    // Equal sets share one id, which lets push() compare numbers in place of objects. The id is a
    // position in both lists, so they must grow together and keep their order.
    int idOf(const QJsonObject &attributes)
    {
        for (qsizetype i = 0; i < m_sets.size(); ++i) {
            if (m_sets.at(i) == attributes)
                return int(i);
        }
        m_sets.append(attributes);
        // An empty set has an empty text, by which toJson() knows to leave out "attributes".
        m_texts.append(attributes.isEmpty()
                           ? QString()
                           : QString::fromUtf8(QJsonDocument(attributes).toJson(QJsonDocument::Compact)));
        return int(m_sets.size() - 1);
    }

    const QJsonObject &set(int id) const { return m_sets.at(id); }
    const QString &text(int id) const { return m_texts.at(id); }

private:
    QList<QJsonObject> m_sets;
    QList<QString> m_texts;
};

// One insert to be written: text or a picture's address, with an id from AttributeSets in
// attributes.
struct Operation
{
    QString text;
    bool isImage = false;
    QString image;
    int attributes = 0;
};

// Reads the document into its operations, joining neighbouring text of the same attributes. The
// attributes of a character or block format are worked out once per format.
class OperationReader
{
public:
    explicit OperationReader(const QTextDocument *document)
    {
        // An empty document still has one block, so it gives one "\n".
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            pushRuns(block);
            push({QStringLiteral("\n"), false, {}, lineAttributes(block)});
        }
    }

    const std::vector<Operation> &operations() const { return m_operations; }
    const AttributeSets &sets() const { return m_sets; }

private:
    void push(Operation operation)
    {
        // Line breaks join as well: two plain lines "a" and "b" become one operation "a\nb\n".
        // Pictures stay apart, since an embed holds one address.
        if (!operation.isImage && !m_operations.empty()) {
            Operation &last = m_operations.back();
            if (!last.isImage && last.attributes == operation.attributes) {
                last.text += operation.text;
                return;
            }
        }
        m_operations.push_back(std::move(operation));
    }

    void pushRuns(const QTextBlock &block)
    {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            const QTextCharFormat format = fragment.charFormat();
            const int attributes = inlineAttributes(fragment.charFormatIndex(), format);
            if (!RichTextFormat::isImage(format)) {
                push({fragment.text(), false, {}, attributes});
                continue;
            }
            const QString address = RichTextFormat::imageAddress(format);
            // Neighbouring pictures of the same format share a fragment, one character for each,
            // so a length of 3 gives three operations.
            for (int i = 0; i < fragment.length(); ++i)
                push({{}, true, address, attributes});
        }
    }

    int inlineAttributes(int formatIndex, const QTextCharFormat &format)
    {
        // Format indexes belong to this one document, so the cache lives and dies with the reader.
        const auto known = m_inline.constFind(formatIndex);
        if (known != m_inline.constEnd())
            return *known;
        const int id = m_sets.idOf(RichTextFormat::inlineAttributes(format));
        m_inline.insert(formatIndex, id);
        return id;
    }

    // A block format also names the block's list, so the same index means the same line attributes.
    int lineAttributes(const QTextBlock &block)
    {
        const int formatIndex = block.blockFormatIndex();
        const auto known = m_lines.constFind(formatIndex);
        if (known != m_lines.constEnd())
            return *known;
        const int id = m_sets.idOf(RichTextFormat::lineAttributes(block));
        m_lines.insert(formatIndex, id);
        return id;
    }

    std::vector<Operation> m_operations;
    AttributeSets m_sets;
    QHash<int, int> m_inline;
    QHash<int, int> m_lines;
};

void appendJsonString(QString &out, const QString &text)
{
    out.append(u'"');
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'"':
            out.append(QLatin1String("\\\""));
            break;
        case u'\\':
            out.append(QLatin1String("\\\\"));
            break;
        case u'\n':
            out.append(QLatin1String("\\n"));
            break;
        case u'\r':
            out.append(QLatin1String("\\r"));
            break;
        case u'\t':
            out.append(QLatin1String("\\t"));
            break;
        default:
            if (c.unicode() < 0x20)
                out.append(QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0')));
            else
                out.append(c);
        }
    }
    out.append(u'"');
}

} // namespace

// Holds the same operations as toJson(), but a QJsonObject sorts its keys, so here "attributes"
// comes before "insert".
QJsonArray DeltaWriter::write(const QTextDocument *document)
{
    const OperationReader reader(document);
    QJsonArray delta;
    for (const Operation &operation : reader.operations()) {
        QJsonObject object;
        if (operation.isImage)
            object.insert(QStringLiteral("insert"), QJsonObject{{QStringLiteral("image"), operation.image}});
        else
            object.insert(QStringLiteral("insert"), operation.text);
        // Plain operations go without the member rather than with an empty object.
        if (const QJsonObject &attributes = reader.sets().set(operation.attributes); !attributes.isEmpty())
            object.insert(QStringLiteral("attributes"), attributes);
        delta.append(object);
    }
    return delta;
}

// Written straight as text, each operation's "insert" before its "attributes".
QString DeltaWriter::toJson(const QTextDocument *document)
{
    const OperationReader reader(document);
    QString json;
    // An estimate to spare regrowth, not a limit: 1000 characters in 10 operations reserve 2160.
    json.reserve(document->characterCount() * 2 + int(reader.operations().size()) * 16);
    json.append(u'[');
    bool first = true;
    for (const Operation &operation : reader.operations()) {
        if (!first)
            json.append(u',');
        first = false;
        json.append(QLatin1String("{\"insert\":"));
        if (operation.isImage) {
            json.append(QLatin1String("{\"image\":"));
            appendJsonString(json, operation.image);
            json.append(u'}');
        } else {
            appendJsonString(json, operation.text);
        }
        if (const QString &attributes = reader.sets().text(operation.attributes); !attributes.isEmpty()) {
            json.append(QLatin1String(",\"attributes\":"));
            // This text is compact JSON already and must not be escaped again.
            json.append(attributes);
        }
        json.append(u'}');
    }
    json.append(u']');
    return json;
}
