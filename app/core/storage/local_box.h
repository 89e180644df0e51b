#pragma once

#include "core/storage/box_cipher.h"

#include <QByteArray>
#include <QHash>
#include <QSqlDatabase>
#include <QString>

#include <optional>

// One named box of the box store: a persistent map from text keys to values. Its entries are held
// in memory, so reads never touch the disk; every write goes to disk first and changes the memory
// copy only when it succeeded. Each write is one SQLite statement: after a crash or a power loss
// the entry is the old one or the new one, never a mix. Made and owned by BoxStore.
class LocalBox
{
public:
    LocalBox(QSqlDatabase database, QString name, std::optional<BoxCipher> cipher,
             QHash<QString, QByteArray> entries);

    const QString &name() const { return m_name; }
    bool isEncrypted() const { return m_cipher.has_value(); }

    std::optional<QByteArray> value(const QString &key) const;
    bool contains(const QString &key) const { return m_entries.contains(key); }
    qsizetype size() const { return m_entries.size(); }

    bool put(const QString &key, const QByteArray &value);
    bool remove(const QString &key);
    bool clear();

    // Table name and associated data of an entry, shared with BoxStore, which loads the boxes.
    static QString tableOf(const QString &boxName);
    static QByteArray associatedData(const QString &boxName, const QString &key);

private:
    QSqlDatabase m_database;
    QString m_name;
    std::optional<BoxCipher> m_cipher;
    QHash<QString, QByteArray> m_entries;
};
