#include "core/services/notification_center.h"

#include "core/services/system_notification_service.h"
#include "core/utils/clock.h"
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
// kept. Ends early at a text that is no array and at an element that does not end.
QList<QStringView> leadingElements(QStringView text, qsizetype most)
{
    QList<QStringView> elements;
    qsizetype at = afterSpace(text, 0);
    if (at >= text.size() || text[at] != u'[')
        return elements;
    at = afterSpace(text, at + 1);
    while (elements.size() < most && at < text.size() && text[at] != u']') {
        const qsizetype end = elementEnd(text, at);
        if (end < 0)
            break;
        elements.append(text.sliced(at, end - at).trimmed());
        if (text[end] != u',')
            break;
        at = afterSpace(text, end + 1);
    }
    return elements;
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
// longer than that is stored again as kept, so that the next start reads no more than it keeps.
void NotificationCenter::load()
{
    const std::optional<QString> stored = StorageUtils::getNotificationRecords();
    if (!stored || stored->isEmpty())
        return;
    QList<QStringView> elements = leadingElements(*stored, maxRecords + 1);
    const bool storedMore = elements.size() > maxRecords;
    if (storedMore)
        elements.removeLast();
    for (QStringView element : std::as_const(elements)) {
        const QJsonDocument document = QJsonDocument::fromJson(element.toUtf8());
        if (!document.isObject())
            return;
        m_records.append(NotificationRecord::fromJson(document.object()));
    }
    if (storedMore)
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
