#include "features/notebook/domain/note_preview.h"

#include "core/utils/whole_characters.h"

#include <QStringView>

#include <optional>

namespace {

// Longer than any member name of an operation ("insert", "attributes").
constexpr qsizetype kKeyLength = 16;
// Read past the preview's length, so that the character at its end is read whole: the longest common emoji,
// a family or a profession with its skin tone, takes 7 to 11 units. One longer still is left out of the
// preview whole.
constexpr qsizetype kReadPast = 16;

// Reads the head of a Delta's JSON text operation by operation and gathers the text of the inserts.
// It stops at the end of the head, at the first fault, or when enough text is gathered; what a
// fault leaves unread is simply not previewed.
class DeltaHeadReader
{
public:
    DeltaHeadReader(QStringView head, bool headCut) : m_text(head), m_headCut(headCut) {}

    // None when the head gives no text and no well-formed operation: no Delta at all.
    std::optional<QString> read()
    {
        skipSpace();
        if (!consume(u'['))
            return std::nullopt;
        int operations = 0;
        while (!m_full && m_gathered.size() < NotePreview::maxChars && readOperation()) {
            ++operations;
            skipSpace();
            if (!consume(u','))
                break;
        }
        if (operations == 0 && m_gathered.isEmpty())
            return std::nullopt;
        return m_gathered;
    }

private:
    bool readOperation()
    {
        skipSpace();
        if (!consume(u'{'))
            return false;
        while (true) {
            skipSpace();
            std::optional<QString> key = readString(kKeyLength);
            skipSpace();
            if (!key || !consume(u':'))
                return false;
            skipSpace();
            if (*key == QLatin1String("insert") ? !readInsert() : !skipValue())
                return false;
            skipSpace();
            if (consume(u'}'))
                return true;
            if (!consume(u','))
                return false;
        }
    }

    // A text is gathered (a carriage return dropped, as the document drops it); an embed is one
    // character.
    bool readInsert()
    {
        if (peek() == u'{') {
            m_gathered.append(QChar::ObjectReplacementCharacter);
            return skipValue();
        }
        // A few units past the preview's length, so that the character at its end is read whole.
        const qsizetype room = NotePreview::maxChars - m_gathered.size() + kReadPast;
        std::optional<QString> text = readString(room);
        if (!text)
            return false;
        // Cut by the room or by the end of a cut head: the character the cut fell in is left out.
        m_full = text->size() >= room || (m_headCut && m_pos >= m_text.size());
        text->remove(u'\r');
        m_gathered.append(*text);
        if (m_full)
            m_gathered.truncate(WholeCharacters::wholeEndOfHead(m_gathered));
        return true;
    }

    // A string's characters, of which at most `keep` are kept; a string cut by the end of the head
    // gives what was read of it.
    std::optional<QString> readString(qsizetype keep)
    {
        if (!consume(u'"'))
            return std::nullopt;
        QString out;
        while (m_pos < m_text.size()) {
            const QChar c = m_text.at(m_pos++);
            if (c == u'"')
                return out;
            QChar decoded = c;
            if (c == u'\\') {
                if (m_pos >= m_text.size())
                    return out;
                decoded = escaped(m_text.at(m_pos++));
            }
            if (out.size() < keep)
                out.append(decoded);
        }
        return out;
    }

    QChar escaped(QChar c)
    {
        switch (c.unicode()) {
        case 'n':
            return u'\n';
        case 't':
            return u'\t';
        case 'r':
            return u'\r';
        case 'b':
        case 'f':
            return u' ';
        case 'u': {
            bool ok = false;
            const ushort code = m_text.mid(m_pos, 4).toUShort(&ok, 16);
            m_pos += 4;
            return ok ? QChar(code) : QChar(u' ');
        }
        default:
            return c;
        }
    }

    // Any value, its nesting followed through strings.
    bool skipValue()
    {
        int depth = 0;
        while (m_pos < m_text.size()) {
            const QChar c = m_text.at(m_pos);
            if (c == u'"') {
                if (!readString(0))
                    return false;
            } else {
                ++m_pos;
                if (c == u'{' || c == u'[')
                    ++depth;
                else if (c == u'}' || c == u']')
                    --depth;
            }
            if (depth < 0)
                return false;
            if (depth == 0 && endsValue())
                return true;
        }
        return false;
    }

    // After a value: the next character closes it (a comma or the bracket of its container).
    bool endsValue()
    {
        skipSpace();
        return m_pos < m_text.size() && (peek() == u',' || peek() == u'}' || peek() == u']');
    }

    QChar peek() const { return m_pos < m_text.size() ? m_text.at(m_pos) : QChar(); }

    bool consume(QChar expected)
    {
        if (peek() != expected)
            return false;
        ++m_pos;
        return true;
    }

    void skipSpace()
    {
        while (m_pos < m_text.size() && m_text.at(m_pos).isSpace())
            ++m_pos;
    }

    QStringView m_text;
    bool m_headCut;
    qsizetype m_pos = 0;
    QString m_gathered;
    bool m_full = false;
};

} // namespace

QString NotePreview::text(const QString &content)
{
    const QStringView head = QStringView(content).left(maxRead);
    const std::optional<QString> delta = DeltaHeadReader(head, head.size() < content.size()).read();
    const QString text = delta ? *delta : head.toString();
    return WholeCharacters::first(text.simplified(), maxChars);
}
