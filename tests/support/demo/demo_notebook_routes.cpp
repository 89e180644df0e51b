/*
 * Serves the notebook's directories, notes and pictures from memory, so changes last only as long
 * as the object. load fills the directories and notes, and install binds each address to a
 * handler. Saved notes pass through one check that builds their stored members, and listing and
 * pinning both answer with the same sorted copy while the stored order stays as it is. New
 * directories and notes draw their ids from one shared counter. The object keeps a reference to
 * the store, which must outlive it.
 */
#include "demo_notebook_routes.h"

#include "demo_store.h"

#include "demo_data.h"
#include "demo_lists.h"
#include "demo_multipart.h"
#include "support/server_days.h"

#include <QDateTime>
#include <QFileInfo>
#include <QJsonObject>
#include <QRandomGenerator>

#include <algorithm>

namespace {

// The delete and update prefixes are used both to register the routes and to cut the id from the
// path, so the two cannot drift apart.
const QString directoryDeletePrefix = QStringLiteral("/enlightenment/diary/directory/delete/");
const QString noteUpdatePrefix = QStringLiteral("/enlightenment/diary/update/");
const QString noteDeletePrefix = QStringLiteral("/enlightenment/diary/delete/");
const QString picturePrefix = QStringLiteral("/uploads/diary/");
constexpr qsizetype largestPicture = 10 * 1024 * 1024;
// A count limit bounds the memory: at 10 MiB each, 50 pictures take at most 500 MiB.
constexpr qsizetype picturesKept = 50;

// The type of a picture a note may embed, by the signature its bytes start with: every kind the program
// sends (PNG, JPEG, GIF, WebP, BMP). The name tells nothing: a pasted picture is named ".png" whatever its
// bytes are, and the journal server's upload names no kind either.
QByteArray pictureType(const QByteArray &bytes)
{
    if (bytes.startsWith("\x89PNG\r\n\x1a\n"))
        return "image/png";
    if (bytes.startsWith("\xff\xd8\xff"))
        return "image/jpeg";
    if (bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a"))
        return "image/gif";
    // Bytes 4 to 7 of a RIFF file hold its size, so the kind is read from byte 8; other RIFF
    // files, such as WAV sound, do not pass.
    if (bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WEBP")
        return "image/webp";
    if (bytes.startsWith("BM"))
        return "image/bmp";
    return {};
}

// 128 random bits: the address of a picture cannot be guessed.
QString randomName(const QString &fileName)
{
    // Each of the 16 bytes becomes two hex digits, so the name has 32 digits, a dot and the
    // lower-case suffix of the uploaded name: "Chart.PNG" ends in ".png".
    QByteArray bytes(16, Qt::Uninitialized);
    QRandomGenerator::system()->generate(bytes.begin(), bytes.end());
    return QString::fromLatin1(bytes.toHex()) + QLatin1Char('.') + QFileInfo(fileName).suffix().toLower();
}

FakeReply done()
{
    return DemoRouter::ok(QJsonValue::Null);
}

} // namespace

DemoNotebookRoutes::DemoNotebookRoutes(const DemoStore &store) : m_store(store) {}

bool DemoNotebookRoutes::load(QString *error)
{
    const auto notebook = DemoData::object(QStringLiteral("notebook.json"), error);
    if (!notebook)
        return false;
    m_directories = notebook->value("directories").toArray();
    m_notes = notebook->value("diaries").toArray();
    // The padding copies from m_notes, so the data set's notes must be in place first.
    padNotes(m_store.notePadding());
    return true;
}

// Each made-up note takes the text, stocks and folder of one of the data set's notes in turn, its own
// title and a day before the last, one day per note.
void DemoNotebookRoutes::padNotes(int count)
{
    // This copy keeps the original notes as the only models while m_notes grows in the loop.
    const QJsonArray models = m_notes;
    if (models.isEmpty())
        return;
    const QDate newest(2026, 12, 14);
    // The count is the wanted total, not the number to add; a count no larger than the data set
    // adds nothing. With 3 notes and a count of 5, index 3 copies note 0 and gets 11 December, and
    // index 4 copies note 1 and gets 10 December.
    for (qsizetype index = m_notes.size(); index < count; ++index) {
        QJsonObject made = models.at(index % models.size()).toObject();
        const QDate day = newest.addDays(-index);
        // Midnight UTC is 8:00 in Beijing on the same date, so the time and dateStr name the same
        // day.
        const qint64 time = day.startOfDay(Qt::UTC).toMSecsSinceEpoch();
        // The counter for new ids starts at 5000, far below these, which keeps the two ranges
        // apart.
        made.insert("id", 100000 + index);
        made.insert("title", QStringLiteral("演示笔记 %1").arg(index + 1));
        made.insert("isPinned", 0);
        made.insert("diaryDate", time);
        made.insert("dateStr", day.toString(Qt::ISODate));
        made.insert("createTime", time);
        made.insert("updateTime", time);
        m_notes.append(made);
    }
}

void DemoNotebookRoutes::install(DemoRouter &router)
{
    const auto bind = DemoRouter::binder(this);
    router.route("GET", "/enlightenment/diary/directory/list", bind(&DemoNotebookRoutes::directories));
    router.route("POST", "/enlightenment/diary/directory/add", bind(&DemoNotebookRoutes::addDirectory));
    router.routePrefix("POST", directoryDeletePrefix, bind(&DemoNotebookRoutes::deleteDirectory));
    router.route("GET", "/enlightenment/diary/list", bind(&DemoNotebookRoutes::notes));
    router.route("POST", "/enlightenment/diary/add", bind(&DemoNotebookRoutes::addNote));
    router.routePrefix("PUT", noteUpdatePrefix, bind(&DemoNotebookRoutes::updateNote));
    router.routePrefix("POST", noteDeletePrefix, bind(&DemoNotebookRoutes::deleteNote));
    router.route("POST", "/enlightenment/diary/pin", bind(&DemoNotebookRoutes::pinNote));
    router.route("POST", "/enlightenment/diary/upload-image", bind(&DemoNotebookRoutes::uploadPicture));
    router.route("POST", "/enlightenment/diary/delete-images", bind(&DemoNotebookRoutes::deletePictures));
    router.routePublicPrefix("GET", picturePrefix, bind(&DemoNotebookRoutes::picture));
}

FakeReply DemoNotebookRoutes::directories(const RecordedRequest &) const
{
    return DemoRouter::ok(m_directories);
}

FakeReply DemoNotebookRoutes::addDirectory(const RecordedRequest &request)
{
    // The name is trimmed before the check and before it is stored, so names that differ only in
    // outer spaces count as duplicates. Upper and lower case stay distinct.
    const QString name = request.jsonBody().toObject().value("name").toString().trimmed();
    if (name.isEmpty())
        return DemoRouter::refused(QStringLiteral("目录名称不能为空"));
    for (const auto &directory : m_directories) {
        if (directory.toObject().value("name").toString() == name)
            return DemoRouter::refused(QStringLiteral("目录已存在"));
    }
    const qint64 id = m_nextId++;
    m_directories.append(QJsonObject{{"id", id}, {"name", name}, {"icon", QStringLiteral("📁")},
                                     {"sortOrder", m_directories.size() + 1}});
    return DemoRouter::ok(id);
}

// The notes of a deleted directory stay, outside any directory.
FakeReply DemoNotebookRoutes::deleteDirectory(const RecordedRequest &request)
{
    const auto id = DemoRouter::idAfter(request, directoryDeletePrefix);
    // The test of id belongs to the loop condition: a path without a usable id skips the loop and
    // gets the refusal below, and *id is never read empty.
    for (qsizetype i = 0; id && i < m_directories.size(); ++i) {
        if (m_directories.at(i).toObject().value("id").toInteger() != *id)
            continue;
        m_directories.removeAt(i);
        for (qsizetype n = 0; n < m_notes.size(); ++n) {
            QJsonObject note = m_notes.at(n).toObject();
            // A note outside any directory holds null, which reads as -1 here; with the usual
            // default of 0 it could be taken for a note of directory 0.
            if (note.value("directoryId").toInteger(-1) == *id) {
                note.insert("directoryId", QJsonValue::Null);
                m_notes.replace(n, note);
            }
        }
        return done();
    }
    return DemoRouter::refused(QStringLiteral("目录不存在"));
}

FakeReply DemoNotebookRoutes::notes(const RecordedRequest &) const
{
    return DemoRouter::ok(sortedNotes());
}

FakeReply DemoNotebookRoutes::addNote(const RecordedRequest &request)
{
    QString refusal;
    // Validation comes before an id is drawn, so a refused note changes nothing.
    auto note = noteOf(request.jsonBody().toObject(), &refusal);
    if (!note)
        return DemoRouter::refused(refusal);
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const qint64 id = m_nextId++;
    // These members are set by the server side: noteOf does not copy them from the body, so a
    // client cannot choose an id or add a note that is already pinned.
    note->insert("id", id);
    note->insert("isPinned", 0);
    note->insert("accountId", QJsonValue::Null);
    note->insert("createTime", now);
    note->insert("updateTime", now);
    m_notes.append(*note);
    return DemoRouter::ok(id);
}

FakeReply DemoNotebookRoutes::updateNote(const RecordedRequest &request)
{
    // A path without an id becomes -1. A note lacking an id would read as 0, so -1 does not match
    // it by accident.
    const qsizetype index = indexOfNote(DemoRouter::idAfter(request, noteUpdatePrefix).value_or(-1));
    if (index < 0)
        return DemoRouter::refused(QStringLiteral("笔记不存在"));
    QString refusal;
    const auto changed = noteOf(request.jsonBody().toObject(), &refusal);
    if (!changed)
        return DemoRouter::refused(refusal);
    // The new members are laid over the stored note, so its id, pin, account and creation time
    // survive. noteOf always returns all six of its members, so one left out of the request is
    // overwritten with an empty value; the client has to send the whole note.
    QJsonObject note = m_notes.at(index).toObject();
    for (auto it = changed->begin(); it != changed->end(); ++it)
        note.insert(it.key(), it.value());
    note.insert("updateTime", QDateTime::currentMSecsSinceEpoch());
    m_notes.replace(index, note);
    return done();
}

FakeReply DemoNotebookRoutes::deleteNote(const RecordedRequest &request)
{
    const qsizetype index = indexOfNote(DemoRouter::idAfter(request, noteDeletePrefix).value_or(-1));
    if (index < 0)
        return DemoRouter::refused(QStringLiteral("笔记不存在"));
    m_notes.removeAt(index);
    return done();
}

FakeReply DemoNotebookRoutes::pinNote(const RecordedRequest &request)
{
    const QJsonObject body = request.jsonBody().toObject();
    const qsizetype index = indexOfNote(body.value("id").toInteger(-1));
    if (index < 0)
        return DemoRouter::refused(QStringLiteral("笔记不存在"));
    QJsonObject note = m_notes.at(index).toObject();
    // The pin is stored as 1 or 0 because sortedNotes reads it with toInt, which gives 0 for a
    // JSON boolean.
    note.insert("isPinned", body.value("pinned").toBool() ? 1 : 0);
    m_notes.replace(index, note);
    // Pinning moves the note, so the reply carries the whole list in its new order. The update
    // time stays unchanged.
    return DemoRouter::ok(sortedNotes());
}

// Only pictures, at most 10 MiB; the address is a path below the journal server's base address, which the
// client puts in front of it.
FakeReply DemoNotebookRoutes::uploadPicture(const RecordedRequest &request)
{
    const auto file = DemoMultipart::file(request);
    if (!file || file->bytes.isEmpty())
        return DemoRouter::refused(QStringLiteral("请选择要上传的图片"));
    // The kind is checked before the size, so a large file of another kind is refused for its
    // kind. Exactly 10 MiB is still accepted.
    const QByteArray type = pictureType(file->bytes);
    if (type.isEmpty())
        return DemoRouter::refused(QStringLiteral("只能上传 PNG、JPG、GIF、WebP 或 BMP 图片"));
    if (file->bytes.size() > largestPicture)
        return DemoRouter::refused(QStringLiteral("图片不能超过10MB"));
    // New pictures go to the end, so the first is the oldest. Once 50 are held, each upload drops
    // one, and a note that still embeds it gets a 404.
    if (m_pictures.size() >= picturesKept)
        m_pictures.removeFirst();
    const QString name = randomName(file->fileName);
    m_pictures.append(Picture{name, file->bytes, type});
    return DemoRouter::ok(picturePrefix + name);
}

FakeReply DemoNotebookRoutes::deletePictures(const RecordedRequest &request)
{
    for (const auto &url : request.jsonBody().toObject().value("urls").toArray()) {
        // Only the last path segment counts, so a full address and the path returned by the upload
        // name the same picture. Unknown names are skipped and the reply is the same.
        const QString name = url.toString().section(u'/', -1);
        m_pictures.removeIf([&name](const Picture &picture) { return picture.name == name; });
    }
    return done();
}

FakeReply DemoNotebookRoutes::picture(const RecordedRequest &request) const
{
    const QString name = request.path.section(u'/', -1);
    for (const auto &picture : m_pictures) {
        if (picture.name == name)
            return FakeReply::raw(200, picture.bytes, picture.contentType);
    }
    return FakeReply::raw(404, "not found", "text/plain");
}

QJsonArray DemoNotebookRoutes::sortedNotes() const
{
    // Equal pins and days compare as false both ways, so the stable sort leaves such notes in
    // stored order.
    return DemoLists::sorted(m_notes, [](const QJsonObject &a, const QJsonObject &b) {
        const int pinnedA = a.value("isPinned").toInt();
        const int pinnedB = b.value("isPinned").toInt();
        if (pinnedA != pinnedB)
            return pinnedA > pinnedB;
        return a.value("diaryDate").toInteger() > b.value("diaryDate").toInteger();
    });
}

qsizetype DemoNotebookRoutes::indexOfNote(qint64 id) const
{
    for (qsizetype i = 0; i < m_notes.size(); ++i) {
        if (m_notes.at(i).toObject().value("id").toInteger() == id)
            return i;
    }
    return -1;
}

// The members a note is saved with: directoryId (or null), title, content, diaryDate and stocks.
std::optional<QJsonObject> DemoNotebookRoutes::noteOf(const QJsonObject &body, QString *refusal) const
{
    const QJsonValue directory = body.value("directoryId");
    // Null or a missing member means no directory and is accepted. Any other value must be the id
    // of an existing directory; one that is not a whole number reads as -1.
    const bool knownDirectory = directory.isNull() || directory.isUndefined()
        || std::any_of(m_directories.begin(), m_directories.end(), [&directory](const QJsonValue &item) {
               return item.toObject().value("id").toInteger() == directory.toInteger(-1);
           });
    if (!knownDirectory) {
        *refusal = QStringLiteral("目录不存在");
        return std::nullopt;
    }
    // The day is stored as sent, and dateStr is derived from it rather than taken from the body. A
    // time of 17:00 UTC on 1 March is dated 2 March, as Beijing is eight hours ahead.
    const qint64 day = body.value("diaryDate").toInteger();
    // The journal server writes a note's day in Beijing time, whatever the zone it runs in.
    const QDate beijingDay = ServerDays::dayOf(day);
    // A missing directory is stored as null, because inserting an undefined value would drop the
    // member.
    return QJsonObject{{"directoryId", directory.isUndefined() ? QJsonValue(QJsonValue::Null) : directory},
                       {"title", body.value("title").toString()},
                       {"content", body.value("content").toString()},
                       {"diaryDate", day},
                       {"dateStr", beijingDay.toString(Qt::ISODate)},
                       {"stocks", body.value("stocks").toArray()}};
}
