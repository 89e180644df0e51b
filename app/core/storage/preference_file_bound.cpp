#include "core/storage/preference_file_bound.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QSaveFile>

#include <array>
#include <optional>

namespace {

// What is read of the file at a time.
constexpr qint64 kPieceBytes = 256 * 1024;
// Far longer than any key the program writes (the longest, an order of one account of one user, has some 60
// characters): an entry whose key is longer is another's, and its key is held no further to tell.
constexpr qsizetype kLongestKey = 1024;
// A section's header is held up to this many bytes (the program writes "[General]" alone). The entries of a
// section whose header is longer are dropped with it: without their header they would read as keys of the
// section before.
constexpr qsizetype kLongestHeader = 1024;

const QByteArrayView kUtf8Mark("\xef\xbb\xbf");

// The bytes QSettings skips before an entry, and those it looks at within one: every other byte is the
// entry's, and is passed over by a look in a table (the file may be tens of MB).
bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

constexpr std::array<bool, 256> kSpecial = [] {
    std::array<bool, 256> special{};
    for (const unsigned char c : {'\n', '\r', '"', ';', '=', '\\'})
        special[c] = true;
    return special;
}();

bool isSpecial(char c)
{
    return kSpecial[static_cast<unsigned char>(c)];
}

// A key or a section's name as QSettings reads it from the file: `\` stands for `/`, `%XX` and `%UXXXX` for
// the character of that code, and a `%` that starts neither for itself.
QString unescapedKey(const QByteArray &raw)
{
    const QString text = QString::fromUtf8(raw);
    QString key;
    key.reserve(text.size());
    qsizetype at = 0;
    while (at < text.size()) {
        const QChar c = text.at(at);
        if (c == u'\\') {
            key += u'/';
            ++at;
            continue;
        }
        if (c != u'%' || at == text.size() - 1) {
            key += c;
            ++at;
            continue;
        }
        const bool wide = text.at(at + 1) == u'U';
        const qsizetype digitsAt = at + (wide ? 2 : 1);
        const qsizetype digits = wide ? 4 : 2;
        bool isCode = false;
        const ushort code = digitsAt + digits <= text.size()
                                ? QStringView(text).sliced(digitsAt, digits).toUShort(&isCode, 16)
                                : 0;
        if (!isCode) {
            key += u'%';
            ++at;
            continue;
        }
        key += QChar(code);
        at = digitsAt + digits;
    }
    return key;
}

// The prefix a section's header gives its keys ("group/"); none for the section QSettings reads as the top
// ("[General]", in any case).
std::optional<QString> sectionOf(const QByteArray &header)
{
    const qsizetype close = header.indexOf(']');
    const QByteArray name = (close < 0 ? header.mid(1) : header.mid(1, close - 1)).trimmed();
    if (name.compare("general", Qt::CaseInsensitive) == 0)
        return std::nullopt;
    if (name.compare("%general", Qt::CaseInsensitive) == 0)
        return QString::fromUtf8(name.mid(1)) + u'/';
    return unescapedKey(name) + u'/';
}

// The file's entries, a piece at a time, each kept (written out) or dropped as it ends. An entry is what
// QSettings reads as one: from its first byte that is no space to a line's end or a `;` outside quotes, a
// backslash taking the byte after it (a line's end too) into the entry. A comment is a `;` and what follows
// it on its line; an entry that begins with `[` is a section's header; one without `=` is no key, and
// QSettings reads nothing from it.
class EntrySieve
{
public:
    // Writes the kept entries to `out`, when there is one.
    EntrySieve(qint64 unknownBytes, const PreferenceFileBound::IsKnown &isKnown, QIODevice *out)
        : m_unknownBytes(unknownBytes),
          m_isKnown(isKnown),
          m_out(out)
    {
    }

    void take(QByteArrayView piece)
    {
        qsizetype at = 0;
        if (m_atStart) {
            m_atStart = false;
            // QSettings reads past the mark of UTF-8 at the file's start.
            if (piece.startsWith(kUtf8Mark))
                at = kUtf8Mark.size();
        }
        while (at < piece.size()) {
            switch (m_place) {
            case Place::between:
                at = between(piece, at);
                break;
            case Place::comment:
                while (at < piece.size() && piece[at] != '\n' && piece[at] != '\r')
                    ++at;
                if (at < piece.size())
                    m_place = Place::between;
                break;
            case Place::entry:
                at = inEntry(piece, at);
                break;
            }
        }
    }

    // At the file's end, which ends the entry under way.
    void finish()
    {
        if (m_place == Place::entry)
            endEntry();
    }

    const PreferenceFileBound::Outcome &outcome() const { return m_outcome; }
    bool writeFailed() const { return m_writeFailed; }

private:
    enum class Place { between, comment, entry };
    // What becomes of the entry under way: undecided until its key is whole; a header, kept (written as it
    // comes), held (a key the program does not read, while it fits in what is left of the total) or dropped.
    enum class Fate { undecided, header, kept, held, dropped };
    // A backslash takes the next byte; when that is a line's end, the other byte of a CR LF or LF CR pair
    // too.
    enum class Escape { none, next, afterLf, afterCr };

    qsizetype between(QByteArrayView piece, qsizetype at)
    {
        while (at < piece.size() && isSpace(piece[at]))
            ++at;
        if (at == piece.size())
            return at;
        if (piece[at] == ';') {
            m_place = Place::comment;
            return at + 1;
        }
        m_place = Place::entry;
        m_fate = piece[at] == '[' ? Fate::header : Fate::undecided;
        m_entryBytes = 0;
        m_inQuotes = false;
        m_hasEquals = false;
        m_escape = Escape::none;
        m_entryKey.clear();
        return at;
    }

    qsizetype inEntry(QByteArrayView piece, qsizetype at)
    {
        while (at < piece.size()) {
            if (m_escape != Escape::none) {
                at = escaped(piece, at);
                continue;
            }
            qsizetype run = at;
            while (run < piece.size() && !isSpecial(piece[run]))
                ++run;
            add(piece.sliced(at, run - at));
            at = run;
            if (at == piece.size())
                return at;
            const char c = piece[at];
            if ((c == '\n' || c == '\r' || c == ';') && !m_inQuotes) {
                endEntry();
                m_place = c == ';' ? Place::comment : Place::between;
                return c == ';' ? at + 1 : at;
            }
            if (c == '=' && !m_inQuotes && !m_hasEquals)
                keyEnds();
            else if (c == '"')
                m_inQuotes = !m_inQuotes;
            else if (c == '\\')
                m_escape = Escape::next;
            add(piece.sliced(at, 1));
            ++at;
        }
        return at;
    }

    qsizetype escaped(QByteArrayView piece, qsizetype at)
    {
        const char c = piece[at];
        if (m_escape == Escape::next) {
            add(piece.sliced(at, 1));
            m_escape = c == '\n' ? Escape::afterLf : c == '\r' ? Escape::afterCr : Escape::none;
            return at + 1;
        }
        const bool pair
            = (m_escape == Escape::afterLf && c == '\r') || (m_escape == Escape::afterCr && c == '\n');
        m_escape = Escape::none;
        if (!pair)
            return at;
        add(piece.sliced(at, 1));
        return at + 1;
    }

    void add(QByteArrayView bytes)
    {
        if (bytes.isEmpty())
            return;
        m_entryBytes += bytes.size();
        switch (m_fate) {
        case Fate::header:
            if (m_held.size() <= kLongestHeader)
                m_held.append(bytes.first(std::min(bytes.size(), kLongestHeader + 1 - m_held.size())));
            break;
        case Fate::undecided:
            m_held.append(bytes);
            if (m_held.size() > kLongestKey)
                notRead(m_held.first(kLongestKey));
            break;
        case Fate::kept:
            write(bytes);
            break;
        case Fate::held:
            m_held.append(bytes);
            if (m_entryBytes > m_unknownBytes - m_unknownKept)
                drop();
            break;
        case Fate::dropped:
            break;
        }
    }

    // At the first `=` outside quotes: the key is what came before it.
    void keyEnds()
    {
        m_hasEquals = true;
        if (m_fate != Fate::undecided)
            return;
        const QString key = unescapedKey(m_held.trimmed());
        if (m_section || !m_isKnown(key)) {
            notRead(m_held);
            return;
        }
        writeHeader();
        write(m_held);
        m_held.clear();
        m_fate = Fate::kept;
    }

    void notRead(QByteArrayView rawKey)
    {
        m_entryKey = m_section.value_or(QString()) + unescapedKey(rawKey.toByteArray().trimmed());
        if (m_sectionTooLong || m_entryBytes > m_unknownBytes - m_unknownKept) {
            drop();
            return;
        }
        m_fate = Fate::held;
    }

    void drop()
    {
        m_held.clear();
        m_fate = Fate::dropped;
    }

    void endEntry()
    {
        switch (m_fate) {
        case Fate::header:
            m_sectionTooLong = m_entryBytes > kLongestHeader;
            m_section = m_sectionTooLong ? std::optional(QStringLiteral("[…]/")) : sectionOf(m_held);
            m_header = m_sectionTooLong ? QByteArray() : m_held;
            m_headerWritten = false;
            break;
        case Fate::undecided:
            break;
        case Fate::kept:
            write("\n");
            break;
        case Fate::held:
            if (!m_hasEquals)
                break;
            writeHeader();
            write(m_held);
            write("\n");
            m_unknownKept += m_entryBytes;
            break;
        case Fate::dropped:
            if (m_hasEquals)
                record();
            break;
        }
        m_held.clear();
    }

    void record()
    {
        ++m_outcome.droppedKeys;
        m_outcome.droppedBytes += m_entryBytes;
        if (m_outcome.named.size() < PreferenceFileBound::namedAtMost)
            m_outcome.named.append({m_entryKey, m_entryBytes});
    }

    // A section's header goes out before the first entry of it that is kept: the entries before any header
    // are the top's, as they were.
    void writeHeader()
    {
        if (m_headerWritten)
            return;
        m_headerWritten = true;
        write(m_header);
        write("\n");
    }

    void write(QByteArrayView bytes)
    {
        if (m_out && m_out->write(bytes.data(), bytes.size()) != bytes.size())
            m_writeFailed = true;
    }

    const qint64 m_unknownBytes;
    const PreferenceFileBound::IsKnown &m_isKnown;
    QIODevice *m_out;
    qint64 m_unknownKept = 0;
    bool m_atStart = true;
    bool m_writeFailed = false;

    Place m_place = Place::between;
    Fate m_fate = Fate::undecided;
    Escape m_escape = Escape::none;
    bool m_inQuotes = false;
    bool m_hasEquals = false;
    qint64 m_entryBytes = 0;
    // The entry's bytes while its fate is open or it is held; a header's first bytes.
    QByteArray m_held;
    QString m_entryKey;

    // The section of the entries that come: none for the top.
    std::optional<QString> m_section;
    bool m_sectionTooLong = false;
    QByteArray m_header;
    bool m_headerWritten = true;

    PreferenceFileBound::Outcome m_outcome;
};

PreferenceFileBound::Outcome failed(QString why)
{
    PreferenceFileBound::Outcome outcome;
    outcome.failure = std::move(why);
    return outcome;
}

// One reading of the whole file, the kept entries written to `out` when there is one.
PreferenceFileBound::Outcome sieved(const QString &path, qint64 unknownBytes,
                                    const PreferenceFileBound::IsKnown &isKnown, QIODevice *out)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return failed(QStringLiteral("cannot read %1: %2").arg(path, in.errorString()));
    EntrySieve sieve(unknownBytes, isKnown, out);
    QByteArray piece(kPieceBytes, Qt::Uninitialized);
    for (;;) {
        const qint64 read = in.read(piece.data(), piece.size());
        if (read < 0)
            return failed(QStringLiteral("cannot read %1: %2").arg(path, in.errorString()));
        if (read == 0)
            break;
        sieve.take(QByteArrayView(piece.constData(), read));
    }
    sieve.finish();
    PreferenceFileBound::Outcome outcome = sieve.outcome();
    if (sieve.writeFailed())
        outcome.failure = QStringLiteral("cannot write %1: %2").arg(path, out->errorString());
    return outcome;
}

} // namespace

// Read once to tell, and once more to write only when something goes: a file of a large value the program
// reads is read at every start, and written at none.
PreferenceFileBound::Outcome PreferenceFileBound::keep(const QString &path, qint64 unknownBytes,
                                                       const IsKnown &isKnown)
{
    const Outcome looked = sieved(path, unknownBytes, isKnown, nullptr);
    if (!looked.failure.isEmpty() || looked.droppedKeys == 0)
        return looked;
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return failed(QStringLiteral("cannot write %1: %2").arg(path, out.errorString()));
    Outcome outcome = sieved(path, unknownBytes, isKnown, &out);
    if (!outcome.failure.isEmpty()) {
        out.cancelWriting();
        return outcome;
    }
    if (!out.commit())
        outcome.failure = QStringLiteral("cannot write %1: %2").arg(path, out.errorString());
    return outcome;
}
