#pragma once

#include <QJsonObject>
#include <QString>
#include <QTextFormat>

class QTextBlock;

// How the attributes of a Delta document live in a QTextDocument. The attributes the editor knows
// are native text formats ("bold" the font weight, "header" the heading level, "list" the block's
// text list, "blockquote" a block property); any other attribute, and a known one with a value the
// editor does not draw, is kept as it came in a property of the character or the line, so that a
// document is written back exactly as it was read.
class RichTextFormat
{
public:
    enum Property {
        ExtraInlineAttributes = QTextFormat::UserProperty + 0x5100,
        ExtraLineAttributes,
        ImageAddress,
        BlockQuote,
    };

    // The object type of a picture embed: one U+FFFC character with this type and its address.
    static constexpr int imageObjectType = QTextFormat::UserObject + 0x51;

    static bool isInlineKey(const QString &key);
    // The attributes without those whose value is null (a null attribute means no attribute).
    static QJsonObject withoutNulls(const QJsonObject &attributes);
    static bool isLineKey(const QString &key);

    // Reading: the formats of one run of text and of one line.
    static QTextCharFormat charFormat(const QJsonObject &attributes);
    static QTextBlockFormat blockFormat(const QJsonObject &attributes);
    // "ordered", "bullet", or empty when the line is in no list.
    static QString listKind(const QJsonObject &lineAttributes);
    static QTextListFormat listFormat(const QString &kind);

    // Writing: the attributes of one run and of one line.
    static QJsonObject inlineAttributes(const QTextCharFormat &format);
    static QJsonObject lineAttributes(const QTextBlock &block);
    static QString listKindOf(const QTextBlock &block);

    // Formatting: the format with one attribute set (or removed with a null value).
    static QTextCharFormat withInline(QTextCharFormat format, const QString &key, const QJsonValue &value);
    static QTextBlockFormat withLine(QTextBlockFormat format, const QString &key, const QJsonValue &value);

    // Pictures.
    static QTextCharFormat imageFormat(const QString &address, const QJsonObject &attributes = {});
    static bool isImage(const QTextFormat &format);
    static QString imageAddress(const QTextFormat &format);
    // The format text typed next to a picture gets: the picture's own properties taken off.
    static QTextCharFormat typingFormat(QTextCharFormat format);

    // Heading level 1 to 3 of a line, 0 for none.
    static int headingLevel(const QTextBlockFormat &format);
    static bool isQuote(const QTextBlockFormat &format);
};
