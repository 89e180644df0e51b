#include "core/storage/box_store.h"

#include "core/utils/diagnostics.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// SQLite's answers for a file that is not a database or whose pages are damaged.
bool meansNotADatabase(const QSqlError &error)
{
    const QString code = error.nativeErrorCode();
    return code == QLatin1String("26") || code == QLatin1String("11");
}

// The name goes into SQL as a table's: the whole of it, up to its true end, must be of these characters
// ("$" alone would let a final line break through).
bool isValidBoxName(const QString &name)
{
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("[a-z0-9_]+")));
    return pattern.match(name).hasMatch();
}

QString nextConnectionName()
{
    static int counter = 0;
    return QStringLiteral("vornic_boxes_%1").arg(++counter);
}

// The price cache shows which stocks the user holds, so the store is for this user's eyes only. SQLite
// makes its journal files with the mode of the store file, and makes the store file itself readable by
// all: it is made here first, and files an earlier version left readable by all are narrowed.
void keepStoreToOwner(const QString &filePath)
{
    constexpr QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (!QFileInfo::exists(filePath)) {
        QFile file(filePath);
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, ownerOnly))
            qCWarning(lcDiag) << "[Boxes] cannot make the store file" << file.errorString();
    }
    for (const char *suffix : {"", "-wal", "-shm", "-journal"}) {
        const QString path = filePath + QLatin1String(suffix);
        if (QFileInfo::exists(path) && !QFile::setPermissions(path, ownerOnly))
            qCWarning(lcDiag) << "[Boxes] cannot keep a store file to this user" << suffix;
    }
}

} // namespace

BoxStore::BoxStore(QString filePath, QString connectionName)
    : m_filePath(std::move(filePath)), m_connectionName(std::move(connectionName))
{
}

BoxStore::~BoxStore()
{
    disconnect();
}

std::unique_ptr<BoxStore> BoxStore::open(const QString &filePath)
{
    if (filePath.isEmpty() || !QDir().mkpath(QFileInfo(filePath).absolutePath()))
        return nullptr;
    std::unique_ptr<BoxStore> store(new BoxStore(filePath, nextConnectionName()));
    Connection connection = store->connect();
    if (connection == Connection::NotADatabase) {
        qCWarning(lcDiag) << "[Boxes] store file unreadable, starting a new one";
        store->disconnect();
        setAside(filePath);
        connection = store->connect();
    }
    if (connection != Connection::Open)
        return nullptr;
    return store;
}

void BoxStore::setAside(const QString &filePath)
{
    const QString aside = filePath + QStringLiteral(".corrupt");
    QFile::remove(aside);
    QFile::rename(filePath, aside);
    QFile::remove(filePath + QStringLiteral("-wal"));
    QFile::remove(filePath + QStringLiteral("-shm"));
}

void BoxStore::noteError(const QSqlError &error)
{
    if (meansNotADatabase(error))
        m_damaged = true;
}

BoxStore::Connection BoxStore::connect()
{
    if (QFileInfo(m_filePath).isDir())
        return Connection::Failed;
    keepStoreToOwner(m_filePath);
    m_database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    m_database.setDatabaseName(m_filePath);
    m_database.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=3000"));
    if (!m_database.open()) {
        qCWarning(lcDiag) << "[Boxes] cannot open the store" << m_database.lastError().text();
        return Connection::Failed;
    }
    // The first statement reads the file header; a foreign file fails here, not at open().
    QSqlQuery query(m_database);
    if (!query.exec(QStringLiteral("PRAGMA journal_mode=WAL")) || !query.next()) {
        const QSqlError error = query.lastError();
        qCWarning(lcDiag) << "[Boxes] store not usable" << error.text();
        return meansNotADatabase(error) ? Connection::NotADatabase : Connection::Failed;
    }
    if (query.value(0).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0)
        return Connection::Failed;
    // With the write-ahead log, NORMAL keeps every commit atomic; a power loss may only drop the
    // newest commits of a cache.
    if (!query.exec(QStringLiteral("PRAGMA synchronous=NORMAL")))
        return Connection::Failed;
    // The boxes hold their entries in memory and read the file once: SQLite's own page cache (2 MB by
    // default) would only keep a second copy of what was read. A small one serves the writes.
    if (!query.exec(QStringLiteral("PRAGMA cache_size=-256")))
        return Connection::Failed;
    return Connection::Open;
}

void BoxStore::disconnect()
{
    m_boxes.clear();
    if (m_database.isValid())
        m_database.close();
    m_database = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connectionName);
}

LocalBox *BoxStore::openBox(const QString &name, std::optional<BoxCipher> cipher)
{
    if (!isValidBoxName(name))
        return nullptr;
    QSqlQuery query(m_database);
    const QString create = QStringLiteral(
        "CREATE TABLE IF NOT EXISTS %1 (key TEXT PRIMARY KEY NOT NULL, value BLOB NOT NULL) WITHOUT ROWID");
    if (!query.exec(create.arg(LocalBox::tableOf(name)))) {
        qCWarning(lcDiag) << "[Boxes] cannot create box" << name << query.lastError().text();
        noteError(query.lastError());
        return nullptr;
    }
    auto entries = loadEntries(name, cipher);
    if (!entries)
        return nullptr;
    auto box = std::make_unique<LocalBox>(m_database, name, std::move(cipher), std::move(*entries));
    LocalBox *handle = box.get();
    m_boxes[name] = std::move(box);
    return handle;
}

std::optional<QHash<QString, QByteArray>> BoxStore::loadEntries(const QString &name,
                                                                const std::optional<BoxCipher> &cipher)
{
    QSqlQuery query(m_database);
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT key, value FROM %1").arg(LocalBox::tableOf(name)))) {
        qCWarning(lcDiag) << "[Boxes] cannot read box" << name << query.lastError().text();
        noteError(query.lastError());
        return std::nullopt;
    }
    QHash<QString, QByteArray> entries;
    while (query.next()) {
        const QString key = query.value(0).toString();
        QByteArray value = query.value(1).toByteArray();
        if (cipher) {
            const auto plain = cipher->open(value, LocalBox::associatedData(name, key));
            if (!plain) {
                qCWarning(lcDiag) << "[Boxes] box" << name << "does not open with the current key";
                return std::nullopt;
            }
            value = *plain;
        }
        entries.insert(key, value);
    }
    if (query.lastError().isValid()) {
        qCWarning(lcDiag) << "[Boxes] cannot read box" << name << query.lastError().text();
        noteError(query.lastError());
        return std::nullopt;
    }
    return entries;
}

bool BoxStore::deleteBox(const QString &name)
{
    if (!isValidBoxName(name))
        return false;
    m_boxes.erase(name);
    QSqlQuery query(m_database);
    if (!query.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(LocalBox::tableOf(name)))) {
        qCWarning(lcDiag) << "[Boxes] cannot delete box" << name << query.lastError().text();
        noteError(query.lastError());
        return false;
    }
    return true;
}
