/*
 * Runs each change as an SQL statement on the box's own table, then mirrors it in the hash that
 * answers reads. The hash holds plain values even for an encrypted box, where only the stored
 * blobs are sealed. BoxStore must create the table and pass in the decrypted entries first.
 */
#include "core/storage/local_box.h"

#include "core/utils/diagnostics.h"

#include <QSqlError>
#include <QSqlQuery>

LocalBox::LocalBox(QSqlDatabase database, QString name, std::optional<BoxCipher> cipher,
                   QHash<QString, QByteArray> entries)
    : m_database(std::move(database)), m_name(std::move(name)), m_cipher(std::move(cipher)),
      m_entries(std::move(entries))
{
}

// The name is pasted in unescaped, so it must already have passed BoxStore's name check.
QString LocalBox::tableOf(const QString &boxName)
{
    return QStringLiteral("\"box_%1\"").arg(boxName);
}

QByteArray LocalBox::associatedData(const QString &boxName, const QString &key)
{
    // The zero byte keeps pairs apart: box "a" with key "bc" and box "ab" with key "c" would
    // otherwise both give "abc". Entries sealed under another layout no longer open.
    return boxName.toUtf8() + '\0' + key.toUtf8();
}

std::optional<QByteArray> LocalBox::value(const QString &key) const
{
    const auto found = m_entries.constFind(key);
    if (found == m_entries.constEnd())
        return std::nullopt;
    return *found;
}

bool LocalBox::put(const QString &key, const QByteArray &value)
{
    QByteArray stored = value;
    if (m_cipher) {
        const auto sealed = m_cipher->seal(value, associatedData(m_name, key));
        if (!sealed)
            return false;
        stored = *sealed;
    }
    QSqlQuery query(m_database);
    query.prepare(QStringLiteral("INSERT OR REPLACE INTO %1 (key, value) VALUES (?, ?)").arg(tableOf(m_name)));
    query.addBindValue(key);
    query.addBindValue(stored);
    if (!query.exec()) {
        qCWarning(lcDiag) << "[Boxes] write failed in" << m_name << query.lastError().text();
        return false;
    }
    // A value built by appending (a JSON document's text) brings up to as much spare capacity as it
    // has content; the box keeps it for as long as the program runs, so it keeps an exact copy.
    QByteArray kept = value;
    // Squeezing detaches this copy, so the caller's array keeps its capacity.
    if (kept.capacity() > kept.size())
        kept.squeeze();
    m_entries.insert(key, kept);
    return true;
}

bool LocalBox::remove(const QString &key)
{
    QSqlQuery query(m_database);
    query.prepare(QStringLiteral("DELETE FROM %1 WHERE key = ?").arg(tableOf(m_name)));
    query.addBindValue(key);
    // Deleting an absent key matches no row and still succeeds.
    if (!query.exec()) {
        qCWarning(lcDiag) << "[Boxes] delete failed in" << m_name << query.lastError().text();
        return false;
    }
    m_entries.remove(key);
    return true;
}

bool LocalBox::clear()
{
    QSqlQuery query(m_database);
    // The table itself stays, so the box remains usable.
    if (!query.exec(QStringLiteral("DELETE FROM %1").arg(tableOf(m_name)))) {
        qCWarning(lcDiag) << "[Boxes] clear failed in" << m_name << query.lastError().text();
        return false;
    }
    m_entries.clear();
    return true;
}
