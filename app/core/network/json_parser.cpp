/*
 * Reads JSON text along two paths. parse() leaves the work to QJsonDocument, while parseWritten()
 * runs a reader of its own over the bytes, because a QJsonValue would not keep how a number was
 * written. That reader moves one position through the text, and its functions call each other for
 * nested values. A failure is recorded once, then an empty result unwinds the calls up to read(),
 * which builds the message. The QString overloads convert to UTF-8 first, so the offsets in
 * messages count bytes, not characters.
 */
#include "core/network/json_parser.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cctype>
#include <optional>

namespace {

// Gives '\0' for an empty or blank text, which sends parse() down its wrapping path, where the
// empty wrapper is reported as the end of input.
char firstNonSpace(const QByteArray &utf8)
{
    for (const char c : utf8) {
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
            return c;
    }
    return '\0';
}

bool isJsonSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A recursive-descent reader of one JSON text by RFC 8259, keeping number literals and member order.
class WrittenJsonReader
{
public:
    explicit WrittenJsonReader(const QByteArray &utf8)
        : m_text(utf8)
    {
    }

    // Reads exactly one value with optional white space around it. The position is not rewound, so
    // a reader serves a single call.
    std::expected<WrittenJson, QString> read()
    {
        skipSpace();
        std::optional<WrittenJson> value = readValue(0);
        if (value) {
            skipSpace();
            if (m_pos < m_text.size())
                fail("unexpected text after the JSON value");
        }
        // A value can have been read and still be refused, since leftover text sets just m_error:
        // "1 2" reads the 1, then fails at offset 2.
        if (!value || !m_error.isEmpty())
            return std::unexpected(
                QStringLiteral("FormatException: %1 (at offset %2)").arg(m_error).arg(m_errorOffset));
        return *value;
    }

private:
    // Each nested object or array takes further stack frames, so the depth is bounded to keep deep
    // input from exhausting the stack.
    static constexpr int maxDepth = 512;

    // Expects white space to be skipped already. The depth is the number of objects and arrays
    // around the value: 0 for the outermost one, 1 for the elements of a top-level array. A value
    // inside 512 of them is still read, one inside 513 is refused.
    std::optional<WrittenJson> readValue(int depth)
    {
        if (depth > maxDepth)
            return fail("too deeply nested");
        if (m_pos >= m_text.size())
            return fail("unexpected end of input");
        switch (m_text.at(m_pos)) {
        case '{':
            return readObject(depth + 1);
        case '[':
            return readArray(depth + 1);
        case '"': {
            std::optional<QString> text = readString();
            if (!text)
                return std::nullopt;
            return WrittenJson::string(*text);
        }
        case 't':
            return readLiteral("true", WrittenJson::boolean(true));
        case 'f':
            return readLiteral("false", WrittenJson::boolean(false));
        case 'n':
            return readLiteral("null", WrittenJson());
        default:
            // Whatever is left must be a number; readNumber() also reports a byte that can start
            // no value at all.
            return readNumber();
        }
    }

    // Entered on the '{'. The empty object is settled before the loop, so inside the loop a member
    // has to follow, and a trailing comma is refused: {"a":1,} fails at offset 7, where a name
    // should start.
    std::optional<WrittenJson> readObject(int depth)
    {
        ++m_pos;
        std::vector<WrittenJson::Member> members;
        skipSpace();
        if (consume('}'))
            return WrittenJson::object(std::move(members));
        while (true) {
            skipSpace();
            if (m_pos >= m_text.size() || m_text.at(m_pos) != '"')
                return fail("a member name is expected");
            std::optional<QString> key = readString();
            if (!key)
                return std::nullopt;
            skipSpace();
            if (!consume(':'))
                return fail("':' is expected");
            skipSpace();
            std::optional<WrittenJson> value = readValue(depth);
            if (!value)
                return std::nullopt;
            // Members are appended as they come; a repeated name is neither looked for nor merged
            // here.
            members.emplace_back(std::move(*key), std::move(*value));
            skipSpace();
            if (consume('}'))
                return WrittenJson::object(std::move(members));
            if (!consume(','))
                return fail("',' or '}' is expected");
        }
    }

    // Entered on the '[' and built like readObject(). In [1,] the ']' after the comma reaches
    // readValue(), which fails at offset 3 because no value starts there.
    std::optional<WrittenJson> readArray(int depth)
    {
        ++m_pos;
        std::vector<WrittenJson> elements;
        skipSpace();
        if (consume(']'))
            return WrittenJson::array(std::move(elements));
        while (true) {
            skipSpace();
            std::optional<WrittenJson> value = readValue(depth);
            if (!value)
                return std::nullopt;
            elements.push_back(std::move(*value));
            skipSpace();
            if (consume(']'))
                return WrittenJson::array(std::move(elements));
            if (!consume(','))
                return fail("',' or ']' is expected");
        }
    }

    // Entered on the opening quote. Plain bytes are gathered as a run and decoded together when an
    // escape or the closing quote ends it, so a multi-byte character is not split between two
    // conversions.
    std::optional<QString> readString()
    {
        ++m_pos;
        QString result;
        qsizetype runStart = m_pos;
        const auto flushRun = [&] {
            result += QString::fromUtf8(m_text.constData() + runStart, m_pos - runStart);
        };
        while (m_pos < m_text.size()) {
            // Looking at single bytes is enough to find quotes and backslashes: in UTF-8 the bytes
            // of a multi-byte character are all 0x80 or above.
            const char c = m_text.at(m_pos);
            if (c == '"') {
                flushRun();
                ++m_pos;
                return result;
            }
            // Where char is signed, bytes from 0x80 up are negative; without the cast they would
            // count as control characters and non-ASCII text would be refused.
            if (static_cast<unsigned char>(c) < 0x20) {
                failString("a control character inside a string");
                return std::nullopt;
            }
            if (c != '\\') {
                ++m_pos;
                continue;
            }
            flushRun();
            ++m_pos;
            if (!readEscape(result))
                return std::nullopt;
            runStart = m_pos;
        }
        failString("unterminated string");
        return std::nullopt;
    }

    // Entered just after the backslash. Appends one UTF-16 unit and leaves the position behind the
    // escape, where readString() starts its next run.
    bool readEscape(QString &result)
    {
        if (m_pos >= m_text.size())
            return failString("unterminated string");
        const char c = m_text.at(m_pos++);
        switch (c) {
        case '"':
        case '\\':
        case '/':
            result += QLatin1Char(c);
            return true;
        case 'b':
            result += u'\b';
            return true;
        case 'f':
            result += u'\f';
            return true;
        case 'n':
            result += u'\n';
            return true;
        case 'r':
            result += u'\r';
            return true;
        case 't':
            result += u'\t';
            return true;
        case 'u': {
            if (m_pos + 4 > m_text.size())
                return failString("a \\u escape needs four hex digits");
            bool ok = false;
            const ushort unit = m_text.mid(m_pos, 4).toUShort(&ok, 16);
            // The conversion alone is too lenient, as it also takes a leading sign such as "+123";
            // each of the four bytes must be a hex digit.
            const bool allHex = std::all_of(m_text.begin() + m_pos, m_text.begin() + m_pos + 4,
                                            [](char h) { return std::isxdigit(static_cast<unsigned char>(h)); });
            if (!ok || !allHex)
                return failString("a \\u escape needs four hex digits");
            m_pos += 4;
            // The unit is appended as it stands. A character beyond 16 bits comes as two escapes,
            // such as D83D and DE00, and the two units meet in the string as a surrogate pair.
            result += QChar(unit);
            return true;
        }
        default:
            return failString("an unknown escape sequence");
        }
    }

    // Checks the grammar and moves past the number without converting it, so 1.50 stays "1.50" and
    // no digit is lost to rounding.
    std::optional<WrittenJson> readNumber()
    {
        const qsizetype start = m_pos;
        consume('-');
        // After a zero no further digit is taken: "01" yields 0, and the caller refuses the
        // leftover 1.
        if (consume('0')) {
            // A leading zero stands alone.
        } else if (m_pos < m_text.size() && isDigit(m_text.at(m_pos))) {
            skipDigits();
        } else {
            // Goes back over a '-' already taken, so that the error points at the start of the
            // value.
            m_pos = start;
            return fail("a value is expected");
        }
        if (consume('.')) {
            if (!skipDigits())
                return fail("a digit is expected after '.'");
        }
        if (consume('e') || consume('E')) {
            if (!consume('+'))
                consume('-');
            if (!skipDigits())
                return fail("a digit is expected in the exponent");
        }
        return WrittenJson::number(QString::fromLatin1(m_text.constData() + start, m_pos - start));
    }

    // Near the end of the text mid() returns fewer bytes, so "tru" simply compares unequal. In
    // "truex" the word matches and the caller refuses the x.
    std::optional<WrittenJson> readLiteral(const char *word, WrittenJson value)
    {
        const qsizetype length = qsizetype(qstrlen(word));
        if (m_text.mid(m_pos, length) != word)
            return fail("a value is expected");
        m_pos += length;
        return value;
    }

    bool skipDigits()
    {
        const qsizetype start = m_pos;
        while (m_pos < m_text.size() && isDigit(m_text.at(m_pos)))
            ++m_pos;
        return m_pos > start;
    }

    void skipSpace()
    {
        while (m_pos < m_text.size() && isJsonSpace(m_text.at(m_pos)))
            ++m_pos;
    }

    // Gives false at the end of the text too, so callers need no bounds check before it.
    bool consume(char c)
    {
        if (m_pos < m_text.size() && m_text.at(m_pos) == c) {
            ++m_pos;
            return true;
        }
        return false;
    }

    // The first failure wins, so the message and offset describe where reading actually stopped.
    // The returned nullopt lets a function report and leave in one statement.
    std::nullopt_t fail(const char *what)
    {
        if (m_error.isEmpty()) {
            m_error = QString::fromLatin1(what);
            m_errorOffset = m_pos;
        }
        return std::nullopt;
    }

    bool failString(const char *what)
    {
        fail(what);
        return false;
    }

    // A reference, not a copy: the bytes must outlive the reader. parseWritten() creates and uses
    // it within one expression, while its argument is still alive.
    const QByteArray &m_text;
    qsizetype m_pos = 0;
    QString m_error;
    qsizetype m_errorOffset = 0;
};

} // namespace

std::expected<QJsonValue, QString> JsonParser::parse(const QByteArray &utf8)
{
    // Objects and arrays, nearly every reply, parse in place: no copy of a large body.
    const char first = firstNonSpace(utf8);
    if (first == '{' || first == '[') {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(utf8, &error);
        if (error.error != QJsonParseError::NoError)
            return std::unexpected(
                QStringLiteral("FormatException: %1 (at offset %2)").arg(error.errorString()).arg(error.offset));
        return document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
    }
    // Wrapped in an array so that a bare value parses too; "1,2" becomes two elements and is refused.
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson('[' + utf8 + ']', &error);
    if (error.error != QJsonParseError::NoError) {
        // The added '[' shifts everything by one byte, so an error reported at 5 lies at 4 in the
        // caller's text. qMax keeps an error at the bracket itself from becoming -1.
        const int offset = qMax(0, error.offset - 1);
        return std::unexpected(
            QStringLiteral("FormatException: %1 (at offset %2)").arg(error.errorString()).arg(offset));
    }
    const QJsonArray wrapper = document.array();
    // A blank text leaves a valid empty array behind, so the parser reports no error and the case
    // has to be caught here.
    if (wrapper.isEmpty())
        return std::unexpected(QStringLiteral("FormatException: unexpected end of input"));
    if (wrapper.size() != 1)
        return std::unexpected(QStringLiteral("FormatException: unexpected text after the JSON value"));
    return wrapper.first();
}

std::expected<QJsonValue, QString> JsonParser::parse(const QString &text)
{
    return parse(text.toUtf8());
}

std::expected<WrittenJson, QString> JsonParser::parseWritten(const QByteArray &utf8)
{
    return WrittenJsonReader(utf8).read();
}

std::expected<WrittenJson, QString> JsonParser::parseWritten(const QString &text)
{
    return parseWritten(text.toUtf8());
}
