/*
 * Translates between Delta attributes in JSON and Qt's text formats. Reading folds the attributes
 * one by one through withInline() or withLine(); writing starts from the stored extras and adds
 * what the native properties say. Both setters first remove a key from both places and then store
 * it in at most one, so a value cannot be written back from a stale copy. Lists stand apart: their
 * drawn kinds live in the block's QTextList, which the caller applies with listKind() and
 * listFormat().
 */
#include "shared/rich_text/rich_text_format.h"

#include <QFont>
#include <QJsonDocument>
#include <QSet>
#include <QTextBlock>
#include <QTextList>

#include <algorithm>

namespace {

const QString kBold = QStringLiteral("bold");
const QString kItalic = QStringLiteral("italic");
const QString kUnderline = QStringLiteral("underline");
const QString kStrike = QStringLiteral("strike");
const QString kHeader = QStringLiteral("header");
const QString kList = QStringLiteral("list");
const QString kBlockquote = QStringLiteral("blockquote");
const QString kOrdered = QStringLiteral("ordered");
const QString kBullet = QStringLiteral("bullet");

constexpr qreal kQuoteMargin = 16;

// A missing property reads as an empty string and gives an empty object, so callers need no check
// of their own.
QJsonObject extrasOf(const QTextFormat &format, int property)
{
    const QString text = format.stringProperty(property);
    if (text.isEmpty())
        return {};
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

void setExtras(QTextFormat &format, int property, const QJsonObject &extras)
{
    // The property is cleared rather than set to "{}", so a format whose last extra was removed
    // does not differ from one without extras.
    if (extras.isEmpty()) {
        format.clearProperty(property);
        return;
    }
    // QJsonObject keeps its keys sorted, so equal extras give equal text and formats holding them
    // compare equal.
    format.setProperty(property, QString::fromUtf8(QJsonDocument(extras).toJson(QJsonDocument::Compact)));
}

// Only a JSON true counts. 1, "true" and false are not on, and the setters keep them as extras.
bool isOn(const QJsonValue &value)
{
    return value.isBool() && value.toBool();
}

// Header levels the editor draws: the numbers 1, 2 and 3.
int headerLevelOf(const QJsonValue &value)
{
    if (!value.isDouble())
        return 0;
    // Compared as a double before the cast, so 2.5 gives 0 instead of being cut to 2.
    const double level = value.toDouble();
    return (level == 1 || level == 2 || level == 3) ? int(level) : 0;
}

// A key outside the four is ignored, which lets withInline() call this for any attribute.
void setInlineNative(QTextCharFormat &format, const QString &key, bool on)
{
    if (key == kBold)
        format.setFontWeight(on ? QFont::Bold : QFont::Normal);
    else if (key == kItalic)
        format.setFontItalic(on);
    else if (key == kUnderline)
        format.setFontUnderline(on);
    else if (key == kStrike)
        format.setFontStrikeOut(on);
}

void setQuote(QTextBlockFormat &format, bool on)
{
    if (on) {
        format.setProperty(RichTextFormat::BlockQuote, true);
        format.setLeftMargin(kQuoteMargin);
        return;
    }
    format.clearProperty(RichTextFormat::BlockQuote);
    // The margin goes with the mark; otherwise a line taken out of a quote would stay indented.
    format.clearProperty(QTextFormat::BlockLeftMargin);
}

} // namespace

QJsonObject RichTextFormat::withoutNulls(const QJsonObject &attributes)
{
    const bool hasNull = std::any_of(attributes.begin(), attributes.end(),
                                     [](const QJsonValueConstRef &value) { return value.isNull(); });
    if (!hasNull)
        return attributes;
    QJsonObject kept;
    for (auto it = attributes.begin(); it != attributes.end(); ++it) {
        if (!it.value().isNull())
            kept.insert(it.key(), it.value());
    }
    return kept;
}

bool RichTextFormat::isInlineKey(const QString &key)
{
    return key == kBold || key == kItalic || key == kUnderline || key == kStrike;
}

// The last four keys have no native format here; they are line attributes all the same, and
// withLine() keeps them as extras.
bool RichTextFormat::isLineKey(const QString &key)
{
    static const QSet<QString> lineKeys{kHeader, kList, kBlockquote, QStringLiteral("code-block"),
                                        QStringLiteral("indent"), QStringLiteral("align"),
                                        QStringLiteral("direction")};
    return lineKeys.contains(key);
}

QTextCharFormat RichTextFormat::charFormat(const QJsonObject &attributes)
{
    QTextCharFormat format;
    for (auto it = attributes.begin(); it != attributes.end(); ++it)
        format = withInline(format, it.key(), it.value());
    return format;
}

QTextBlockFormat RichTextFormat::blockFormat(const QJsonObject &attributes)
{
    QTextBlockFormat format;
    for (auto it = attributes.begin(); it != attributes.end(); ++it) {
        // A drawn kind is left to the text list; storing it here too would outlive the list when
        // the line leaves it. Another value, such as "checked", goes on to withLine() and is kept
        // as an extra.
        if (it.key() == kList && !listKind(attributes).isEmpty())
            continue;
        format = withLine(format, it.key(), it.value());
    }
    return format;
}

QString RichTextFormat::listKind(const QJsonObject &lineAttributes)
{
    const QString kind = lineAttributes.value(kList).toString();
    return (kind == kOrdered || kind == kBullet) ? kind : QString();
}

QTextListFormat RichTextFormat::listFormat(const QString &kind)
{
    QTextListFormat format;
    format.setStyle(kind == kOrdered ? QTextListFormat::ListDecimal : QTextListFormat::ListDisc);
    format.setIndent(1);
    return format;
}

QJsonObject RichTextFormat::inlineAttributes(const QTextCharFormat &format)
{
    QJsonObject attributes = extrasOf(format, ExtraInlineAttributes);
    // Weights above Bold also count as bold, as a Delta has only on or off.
    if (format.fontWeight() >= QFont::Bold)
        attributes.insert(kBold, true);
    if (format.fontItalic())
        attributes.insert(kItalic, true);
    if (format.fontUnderline())
        attributes.insert(kUnderline, true);
    if (format.fontStrikeOut())
        attributes.insert(kStrike, true);
    return attributes;
}

QJsonObject RichTextFormat::lineAttributes(const QTextBlock &block)
{
    const QTextBlockFormat format = block.blockFormat();
    QJsonObject attributes = extrasOf(format, ExtraLineAttributes);
    if (const int level = headingLevel(format))
        attributes.insert(kHeader, level);
    if (const QString kind = listKindOf(block); !kind.isEmpty())
        attributes.insert(kList, kind);
    if (isQuote(format))
        attributes.insert(kBlockquote, true);
    return attributes;
}

// Answers from the list's style: decimal is ordered, and any other style reads as bullet.
QString RichTextFormat::listKindOf(const QTextBlock &block)
{
    const QTextList *list = block.textList();
    if (!list)
        return {};
    return list->format().style() == QTextListFormat::ListDecimal ? kOrdered : kBullet;
}

QTextCharFormat RichTextFormat::withInline(QTextCharFormat format, const QString &key, const QJsonValue &value)
{
    QJsonObject extras = extrasOf(format, ExtraInlineAttributes);
    // Both places are emptied before the new value goes in. Bold true sets the weight only; bold
    // false leaves normal weight and the extra {"bold": false}; null leaves neither.
    extras.remove(key);
    setInlineNative(format, key, false);
    if (isInlineKey(key) && isOn(value))
        setInlineNative(format, key, true);
    else if (!value.isNull() && !value.isUndefined())
        extras.insert(key, value);
    setExtras(format, ExtraInlineAttributes, extras);
    return format;
}

QTextBlockFormat RichTextFormat::withLine(QTextBlockFormat format, const QString &key, const QJsonValue &value)
{
    QJsonObject extras = extrasOf(format, ExtraLineAttributes);
    extras.remove(key);
    const bool absent = value.isNull() || value.isUndefined();
    if (key == kHeader) {
        // A level that is not drawn turns the heading off and is kept as it came: header 5 gives
        // level 0 and the extra {"header": 5}, while header 2 gives level 2 and no extra.
        format.setHeadingLevel(headerLevelOf(value));
        if (!absent && !headerLevelOf(value))
            extras.insert(key, value);
    } else if (key == kBlockquote) {
        setQuote(format, isOn(value));
        if (!absent && !isOn(value))
            extras.insert(key, value);
    } else if (!absent) {
        // Takes whatever value comes, "list" included, so a caller with a drawn list kind must use
        // the text list instead, as blockFormat() does.
        extras.insert(key, value);
    }
    setExtras(format, ExtraLineAttributes, extras);
    return format;
}

QTextCharFormat RichTextFormat::imageFormat(const QString &address, const QJsonObject &attributes)
{
    // The inline attributes go on first and stay beside the picture's own properties, so
    // inlineAttributes() can write them back with the picture.
    QTextCharFormat format = charFormat(attributes);
    format.setObjectType(imageObjectType);
    format.setProperty(ImageAddress, address);
    return format;
}

bool RichTextFormat::isImage(const QTextFormat &format)
{
    return format.objectType() == imageObjectType;
}

QString RichTextFormat::imageAddress(const QTextFormat &format)
{
    return format.stringProperty(ImageAddress);
}

QTextCharFormat RichTextFormat::typingFormat(QTextCharFormat format)
{
    // Only the two picture properties go; weight, italics and extras stay, so text typed beside a
    // picture keeps its style.
    format.clearProperty(QTextFormat::ObjectType);
    format.clearProperty(ImageAddress);
    return format;
}

int RichTextFormat::headingLevel(const QTextBlockFormat &format)
{
    const int level = format.headingLevel();
    // Qt's heading levels go beyond 3; those count as no heading here, in line with
    // headerLevelOf().
    return (level >= 1 && level <= 3) ? level : 0;
}

bool RichTextFormat::isQuote(const QTextBlockFormat &format)
{
    return format.boolProperty(BlockQuote);
}
