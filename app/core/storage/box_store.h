#pragma once

#include "core/storage/box_cipher.h"
#include "core/storage/local_box.h"

#include <QSqlDatabase>
#include <QString>

#include <map>
#include <memory>
#include <optional>

// The box store: one SQLite file (write-ahead log) with one table per box. Only this process's UI
// thread uses it.
class BoxStore
{
public:
    // Opens or creates the store file. A file that is not a readable database is a cache that went
    // bad (a foreign or damaged file): it is moved aside to "<file>.corrupt" and a new store is made.
    // None when no store can be opened there.
    static std::unique_ptr<BoxStore> open(const QString &filePath);
    ~BoxStore();

    BoxStore(const BoxStore &) = delete;
    BoxStore &operator=(const BoxStore &) = delete;

    // Opens the box, creating it when needed, and loads its entries. None when it cannot be read,
    // and for an encrypted box also when any entry does not open with the cipher.
    // Box names are fixed by the application: lower-case letters, digits and "_".
    LocalBox *openBox(const QString &name, std::optional<BoxCipher> cipher = std::nullopt);
    // Removes the box and its entries from the file; an open handle of it becomes invalid.
    bool deleteBox(const QString &name);

    // True once a statement found the file damaged (a page that does not read), which only
    // setting the file aside mends.
    bool isDamaged() const { return m_damaged; }
    // Moves a store file that went bad aside to "<file>.corrupt", so that a new one can be made.
    static void setAside(const QString &filePath);

    const QString &filePath() const { return m_filePath; }

private:
    BoxStore(QString filePath, QString connectionName);

    enum class Connection { Open, NotADatabase, Failed };

    Connection connect();
    void disconnect();
    std::optional<QHash<QString, QByteArray>> loadEntries(const QString &name,
                                                          const std::optional<BoxCipher> &cipher);
    void noteError(const QSqlError &error);

    QString m_filePath;
    QString m_connectionName;
    QSqlDatabase m_database;
    std::map<QString, std::unique_ptr<LocalBox>> m_boxes;
    bool m_damaged = false;
};
