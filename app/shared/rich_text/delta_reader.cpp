/*
 * Checks Delta JSON and turns it into lines. The operations go in order through read(), which
 * gives back a reason on failure and otherwise adds to a LineBuilder, whose finish() hands over
 * the lines. parse() stops at the first bad operation and reports its number, while parseStart()
 * cuts the text after its last complete operation and gives none on trouble. fill() passes a
 * result on to a DeltaFiller.
 */
#include "shared/rich_text/delta_reader.h"

#include "shared/rich_text/delta_filler.h"
#include "shared/rich_text/rich_text_format.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <optional>

namespace {

const QString kInsert = QStringLiteral("insert");
const QString kAttributes = QStringLiteral("attributes");
const QString kImage = QStringLiteral("image");

// Characters that a QTextDocument would turn into line or frame breaks of its own.
bool hasBreakOfItsOwn(const QString &text)
{
    for (const QChar c : text) {
        if (c == QChar::ParagraphSeparator || c.unicode() == 0xFDD0 || c.unicode() == 0xFDD1)
            return true;
    }
    return false;
}

// Builds the lines while the operations are read.
class LineBuilder
{
public:
    // Splits at line breaks; text after the last one waits in m_line for later operations.
    // "ab\ncd" adds the run "ab", closes that line, goes on from 3 and leaves "cd" open.
    void addText(const QString &text, const QJsonObject &attributes)
    {
        qsizetype from = 0;
        while (from <= text.size()) {
            const qsizetype lineBreak = text.indexOf(u'\n', from);
            const qsizetype to = lineBreak < 0 ? text.size() : lineBreak;
            QString part = text.mid(from, to - from);
            if (part.contains(u'\r'))
                part.remove(u'\r');
            // Nothing is added between two breaks or after a final one, so a blank line has no
            // runs.
            if (!part.isEmpty())
                m_line.runs.append(DeltaRun{part, false, {}, attributes});
            if (lineBreak < 0)
                return;
            // The line takes the attributes of the operation holding its break, whatever its runs
            // have.
            m_line.attributes = attributes;
            m_document.lines.append(std::move(m_line));
            m_line = DeltaLine{};
            from = lineBreak + 1;
        }
    }

    void addImage(const QString &data, const QJsonObject &attributes)
    {
        m_line.runs.append(DeltaRun{{}, true, data, attributes});
    }

    // Leaves out a line not yet closed by a break: parse() rules that out beforehand, and
    // parseStart() relies on it to give complete lines.
    DeltaDocument finish() { return std::move(m_document); }

private:
    DeltaDocument m_document;
    DeltaLine m_line;
};

// Gives the reason an embed is refused, or nothing when it is well formed; the size check comes
// first so that begin() below has a member to name.
std::optional<QString> embedProblem(const QJsonObject &embed)
{
    if (embed.size() != 1)
        return QStringLiteral("嵌入对象必须只有一个成员");
    if (!embed.contains(kImage))
        return QStringLiteral("不支持的嵌入类型“%1”").arg(embed.begin().key());
    if (!embed.value(kImage).isString())
        return QStringLiteral("图片地址必须是文字");
    return std::nullopt;
}

std::optional<QString> memberProblem(const QJsonObject &operation)
{
    // Two members that are both known leave no room for a third, so the usual operation skips the
    // search below.
    const bool onlyKnown = operation.contains(kInsert)
        && (operation.size() == 1 || (operation.size() == 2 && operation.contains(kAttributes)));
    if (onlyKnown)
        return operation.size() == 2 && !operation.value(kAttributes).isObject()
                   ? std::optional<QString>(QStringLiteral("attributes 必须是对象"))
                   : std::nullopt;
    // A foreign member is named before a missing insert is: {"retain":5} is refused for its
    // retain.
    for (auto it = operation.begin(); it != operation.end(); ++it) {
        if (it.key() == kInsert || it.key() == kAttributes)
            continue;
        if (it.key() == QLatin1String("retain") || it.key() == QLatin1String("delete"))
            return QStringLiteral("只接受插入操作，这里是 %1").arg(it.key());
        return QStringLiteral("含有未知成员“%1”").arg(it.key());
    }
    if (!operation.contains(kInsert))
        return QStringLiteral("缺少 insert");
    if (operation.contains(kAttributes) && !operation.value(kAttributes).isObject())
        return QStringLiteral("attributes 必须是对象");
    return std::nullopt;
}

// Checks one operation and adds it to the lines; the reason when it is not well formed.
std::optional<QString> read(const QJsonValue &value, LineBuilder &lines)
{
    if (!value.isObject())
        return QStringLiteral("不是对象");
    const QJsonObject operation = value.toObject();
    if (const auto problem = memberProblem(operation))
        return problem;
    // An operation without attributes gives an empty object here; memberProblem() has already
    // refused attributes of another type.
    const QJsonObject attributes = RichTextFormat::withoutNulls(operation.value(kAttributes).toObject());
    const QJsonValue insert = operation.value(kInsert);
    if (insert.isString()) {
        const QString text = insert.toString();
        if (text.isEmpty())
            return QStringLiteral("插入的文字为空");
        // Lines are split at "\n" alone, so such a character would put more blocks in the document
        // than there are lines.
        if (hasBreakOfItsOwn(text))
            return QStringLiteral("文字中含有段落分隔符或框架标记");
        lines.addText(text, attributes);
        return std::nullopt;
    }
    if (insert.isObject()) {
        const QJsonObject embed = insert.toObject();
        if (const auto problem = embedProblem(embed))
            return problem;
        lines.addImage(embed.value(kImage).toString(), attributes);
        return std::nullopt;
    }
    return QStringLiteral("insert 必须是文字或嵌入对象");
}

// Just after the last operation that closes within the first `characters` of a Delta's JSON text; none
// when the text does not open an array there. Only strings and nesting are told apart: whether what
// lies before is well formed is for the JSON parser to say.
std::optional<qsizetype> endOfLeadingOperations(QStringView text, qsizetype characters)
{
    qsizetype at = 0;
    while (at < text.size() && text.at(at).isSpace())
        ++at;
    if (at >= text.size() || text.at(at) != u'[')
        return std::nullopt;
    const qsizetype limit = std::min(text.size(), characters);
    std::optional<qsizetype> end;
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (; at < limit; ++at) {
        const QChar c = text.at(at);
        // Brackets inside strings do not count towards the depth, and an escaped quote does not
        // end its string.
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == u'\\')
                escaped = true;
            else if (c == u'"')
                inString = false;
        } else if (c == u'"') {
            inString = true;
        } else if (c == u'[' || c == u'{') {
            ++depth;
        } else if (c == u']' || c == u'}') {
            // Depth 1 is the outer array, so the brace closing an operation returns to it, while
            // one closing its attributes returns to 2. For [{"insert":"a"},{"in and a limit of 20,
            // end is 15, just after the first operation.
            if (--depth == 1 && c == u'}')
                end = at + 1;
            if (depth <= 0)
                break;
        }
    }
    return end;
}

bool endsWithLineBreak(const QJsonValue &last)
{
    const QJsonValue insert = last.toObject().value(kInsert);
    return insert.isString() && insert.toString().endsWith(u'\n');
}

} // namespace

QString DeltaRejection::message() const
{
    if (operation <= 0)
        return reason;
    return QStringLiteral("第%1个操作：%2").arg(operation).arg(reason);
}

std::expected<DeltaDocument, DeltaRejection> DeltaReader::parse(const QString &jsonText)
{
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(jsonText.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        return std::unexpected(DeltaRejection{0, QStringLiteral("不是 JSON 文本：") + error.errorString()});
    if (!json.isArray())
        return std::unexpected(DeltaRejection{0, QStringLiteral("不是操作列表")});
    return parse(json.array());
}

std::optional<DeltaDocument> DeltaReader::parseStart(QStringView jsonText, qsizetype characters)
{
    const std::optional<qsizetype> end = endOfLeadingOperations(jsonText, characters);
    if (!end)
        return std::nullopt;
    QJsonParseError error;
    // The cut falls before any following comma, so one closing bracket makes the piece a whole
    // array.
    const QJsonDocument json
        = QJsonDocument::fromJson((jsonText.left(*end).toString() + u']').toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !json.isArray())
        return std::nullopt;
    LineBuilder lines;
    for (const QJsonValue &operation : json.array()) {
        // A value from read() is a reason for refusal, not a success.
        if (read(operation, lines))
            return std::nullopt;
    }
    return lines.finish();
}

std::expected<DeltaDocument, DeltaRejection> DeltaReader::parse(const QJsonArray &operations)
{
    if (operations.isEmpty())
        return std::unexpected(DeltaRejection{0, QStringLiteral("没有任何操作")});
    LineBuilder lines;
    for (qsizetype i = 0; i < operations.size(); ++i) {
        if (const auto problem = read(operations.at(i), lines))
            return std::unexpected(DeltaRejection{i + 1, *problem});
    }
    // The list is known not to be empty, so last() is allowed. A picture at the end is refused
    // too, as its line would stay open and be lost in finish().
    if (!endsWithLineBreak(operations.last()))
        return std::unexpected(DeltaRejection{operations.size(), QStringLiteral("文档必须以换行结尾")});
    return lines.finish();
}

void DeltaReader::fill(QTextDocument *document, const DeltaDocument &delta)
{
    DeltaFiller(document, delta).fillAll();
}
