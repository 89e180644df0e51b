#include "core/services/notification_center.h"

#include "core/services/system_notification_service.h"
#include "core/storage/preference_store.h"
#include "core/utils/clock.h"
#include "core/utils/diagnostics.h"
#include "core/utils/peer_text.h"
#include "core/utils/storage_utils.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStringView>

#include <algorithm>

namespace {

// The longest text a stored record may take: its title and message are cut as every peer's text is, so a
// record is a few hundred characters; anything far longer is no record of this list.
constexpr qsizetype kMostRecordChars = 64 * 1024;

const QString kStoredKey = QStringLiteral("notification_records");

qsizetype afterSpace(QStringView text, qsizetype at)
{
    while (at < text.size() && text[at].isSpace())
        ++at;
    return at;
}

// Where the array element starting at `from` ends: at the comma or the bracket after it, outside every text
// and nesting; -1 when it does not end within `kMostRecordChars`.
qsizetype elementEnd(QStringView text, qsizetype from)
{
    const qsizetype limit = std::min(text.size(), from + kMostRecordChars + 1);
    int depth = 0;
    bool inText = false;
    for (qsizetype at = from; at < limit; ++at) {
        const char16_t c = text[at].unicode();
        if (inText) {
            if (c == u'\\')
                ++at;
            else if (c == u'"')
                inText = false;
            continue;
        }
        if (c == u'"') {
            inText = true;
        } else if (c == u'{' || c == u'[') {
            ++depth;
        } else if (c == u'}' || c == u']') {
            if (depth == 0)
                return at;
            --depth;
        } else if (c == u',' && depth == 0) {
            return at;
        }
    }
    return -1;
}

// The texts of the first `most` elements of the JSON array `text`, found without reading what follows them:
// a list stored longer than the centre keeps (by another version, or by hand) is read only as far as it is
// kept. Ends early at a text that is no array and at an element that does not end; `sound` tells whether the
// elements found are all the text holds up to its closing bracket, with nothing but space after it (or
// whether `most` were found before any damage).
struct LeadingElements
{
    QList<QStringView> elements;
    bool sound = false;
};

bool onlySpaceFrom(QStringView text, qsizetype at)
{
    return afterSpace(text, at) == text.size();
}

LeadingElements leadingElements(QStringView text, qsizetype most)
{
    LeadingElements found;
    qsizetype at = afterSpace(text, 0);
    if (at >= text.size() || text[at] != u'[')
        return found;
    at = afterSpace(text, at + 1);
    if (at < text.size() && text[at] == u']') {
        found.sound = onlySpaceFrom(text, at + 1);
        return found;
    }
    while (found.elements.size() < most && at < text.size()) {
        const qsizetype end = elementEnd(text, at);
        if (end < 0)
            return found;
        found.elements.append(text.sliced(at, end - at).trimmed());
        if (text[end] == u']') {
            found.sound = onlySpaceFrom(text, end + 1);
            return found;
        }
        at = afterSpace(text, end + 1);
    }
    found.sound = found.elements.size() == most;
    return found;
}

} // namespace

NotificationCenter &NotificationCenter::instance()
{
    static NotificationCenter *center = new NotificationCenter;
    return *center;
}

QCoro::Task<> NotificationCenter::init()
{
    m_storeOpen = StorageUtils::isInitialized();
    m_records.clear();
    if (m_storeOpen)
        load();
    refresh();
    co_return;
}

// A damaged list loads up to its first unreadable element. Only the records the centre keeps are read, each
// on its own: fifty thousand stored records parsed whole held the start for more than a second. A list stored
// longer than that is stored again as kept, so that the next start reads no more than it keeps, and so is a
// damaged one (cut short, an element that is no record, a text that is no list): the records read are stored
// again, and the log says how much was dropped, never what.
void NotificationCenter::load()
{
    const std::optional<QString> stored = StorageUtils::getNotificationRecords();
    if (!stored) {
        if (StorageUtils::preferences().contains(kStoredKey))
            keepReadAfterDamage(0);
        return;
    }
    if (stored->isEmpty())
        return;
    LeadingElements leading = leadingElements(*stored, maxRecords + 1);
    const bool storedMore = leading.elements.size() > maxRecords;
    if (storedMore)
        leading.elements.removeLast();
    qsizetype readUpTo = 0;
    for (QStringView element : std::as_const(leading.elements)) {
        const QJsonDocument document = QJsonDocument::fromJson(element.toUtf8());
        // The list is written with every control character escaped: a bare NUL is the file's damage (a write
        // cut short by the machine's end leaves zeros), which the JSON reader lets pass inside a text.
        if (!document.isObject() || element.contains(QChar(0))) {
            leading.sound = false;
            break;
        }
        m_records.append(NotificationRecord::fromJson(document.object()));
        readUpTo = element.data() + element.size() - stored->constData();
    }
    if (!leading.sound)
        keepReadAfterDamage(stored->size() - readUpTo);
    else if (storedMore)
        save();
}

void NotificationCenter::keepReadAfterDamage(qsizetype droppedCharacters)
{
    qCWarning(lcDiag).noquote() << "[Notifications] the stored list was damaged: kept" << m_records.size()
                                << "records, dropped" << droppedCharacters << "characters after them";
    if (m_records.isEmpty())
        StorageUtils::saveNotificationRecords(std::nullopt);
    else
        save();
}

void NotificationCenter::add(const QString &message, const QString &title, NotifType type,
                             std::optional<QJsonObject> payload)
{
    prepend(message, title, type, std::move(payload));
    keep();
}

void NotificationCenter::addAll(const QStringList &messages, const QString &title, NotifType type)
{
    if (messages.isEmpty())
        return;
    // Only the newest maxRecords would stay.
    for (const QString &message : messages.mid(std::max<qsizetype>(0, messages.size() - maxRecords)))
        prepend(message, title, type, std::nullopt);
    keep();
}

void NotificationCenter::prepend(const QString &message, const QString &title, NotifType type,
                                 std::optional<QJsonObject> payload)
{
    const qint64 now = Clock::nowMsecs();
    NotificationRecord record;
    record.id = QStringLiteral("%1_%2").arg(now).arg(m_sequence++);
    record.type = type;
    // Cut as every peer's text is: the tiles lay them out, and every record is stored with each change.
    record.title = PeerText::bounded(title);
    record.message = PeerText::bounded(message);
    record.timestamp = now;
    record.payload = std::move(payload);
    m_records.prepend(std::move(record));
}

// Drops the oldest beyond the limit, stores the list, tells the bell and the operating system.
void NotificationCenter::keep()
{
    if (m_records.size() > maxRecords)
        m_records.resize(maxRecords);
    save();
    refresh();
    SystemNotificationService::instance().show();
}

void NotificationCenter::markAllRead()
{
    bool changed = false;
    for (NotificationRecord &record : m_records) {
        changed = changed || !record.read;
        record.read = true;
    }
    if (!changed)
        return;
    save();
    refresh();
}

QCoro::Task<> NotificationCenter::clearOnLogout()
{
    m_records.clear();
    if (StorageUtils::isInitialized())
        co_await StorageUtils::saveNotificationRecords(std::nullopt);
    refresh();
}

void NotificationCenter::save()
{
    if (!m_storeOpen)
        return;
    QJsonArray list;
    for (const NotificationRecord &record : m_records)
        list.append(record.toJson());
    StorageUtils::saveNotificationRecords(
        QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact)));
}

void NotificationCenter::refresh()
{
    const auto unread = std::count_if(m_records.cbegin(), m_records.cend(),
                                      [](const NotificationRecord &record) { return !record.read; });
    m_unreadCount.set(static_cast<int>(unread));
    m_version.set(m_version.value() + 1);
}
