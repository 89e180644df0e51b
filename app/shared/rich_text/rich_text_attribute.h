#pragma once

#include <QJsonValue>
#include <QString>

// One formatting attribute of a Delta document: a key and its value. Inline keys format characters
// ("bold", "italic", "underline", "strike"); line keys format whole lines ("header", "list",
// "blockquote"). A null value removes the attribute.
struct RichTextAttribute
{
    QString key;
    QJsonValue value;

    static RichTextAttribute bold() { return {QStringLiteral("bold"), true}; }
    static RichTextAttribute italic() { return {QStringLiteral("italic"), true}; }
    static RichTextAttribute underline() { return {QStringLiteral("underline"), true}; }
    static RichTextAttribute strike() { return {QStringLiteral("strike"), true}; }
    // Level 1 to 3; 0 gives the attribute without a value, which removes the heading.
    static RichTextAttribute header(int level);
    // "ordered" or "bullet".
    static RichTextAttribute list(const QString &kind) { return {QStringLiteral("list"), kind}; }
    static RichTextAttribute blockquote() { return {QStringLiteral("blockquote"), true}; }

    bool isLine() const;

    bool operator==(const RichTextAttribute &) const = default;
};
