#include "shared/rich_text/delta_writer.h"

#include "shared/rich_text/rich_text_format.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTextBlock>
#include <QTextDocument>

#include <vector>

namespace {

struct Operation
{
    QString text;
    bool isImage = false;
    QString image;
    QJsonObject attributes;
};

// Adds an operation, joining it to the last one when both are text with the same attributes.
void push(std::vector<Operation> &operations, Operation operation)
{
    if (!operation.isImage && !operations.empty()) {
        Operation &last = operations.back();
        if (!last.isImage && last.attributes == operation.attributes) {
            last.text += operation.text;
            return;
        }
    }
    operations.push_back(std::move(operation));
}

void pushRuns(std::vector<Operation> &operations, const QTextBlock &block)
{
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (!fragment.isValid())
            continue;
        const QTextCharFormat format = fragment.charFormat();
        QJsonObject attributes = RichTextFormat::inlineAttributes(format);
        if (!RichTextFormat::isImage(format)) {
            push(operations, Operation{fragment.text(), false, {}, std::move(attributes)});
            continue;
        }
        const QString address = RichTextFormat::imageAddress(format);
        for (int i = 0; i < fragment.length(); ++i)
            push(operations, Operation{{}, true, address, attributes});
    }
}

QJsonObject toJsonObject(const Operation &operation)
{
    QJsonObject object;
    if (operation.isImage)
        object.insert(QStringLiteral("insert"), QJsonObject{{QStringLiteral("image"), operation.image}});
    else
        object.insert(QStringLiteral("insert"), operation.text);
    if (!operation.attributes.isEmpty())
        object.insert(QStringLiteral("attributes"), operation.attributes);
    return object;
}

} // namespace

QJsonArray DeltaWriter::write(const QTextDocument *document)
{
    std::vector<Operation> operations;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        pushRuns(operations, block);
        push(operations, Operation{QStringLiteral("\n"), false, {}, RichTextFormat::lineAttributes(block)});
    }
    QJsonArray delta;
    for (const Operation &operation : operations)
        delta.append(toJsonObject(operation));
    return delta;
}

QString DeltaWriter::toJson(const QTextDocument *document)
{
    return QString::fromUtf8(QJsonDocument(write(document)).toJson(QJsonDocument::Compact));
}
