#pragma once

#include <QCoro/QCoroTask>
#include <QHash>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <expected>
#include <memory>
#include <optional>

class QThread;

// The preference file (INI, as QSettings reads and writes it) held in memory, and written on a thread of its
// own: QSettings writes the whole file at each sync, and a large file written on the window's thread held it
// for seconds at every change. Reads and changes are the memory's at once; the changes of one turn of the event
// loop (and all those made while the writer writes the batch before) go to the file together, in the order they
// were made.
//
// A write the file does not take (a full disk, a folder that has become read-only or a file) is taken back in
// memory too, for every key no later change has touched: the program goes on with what is stored, and no later
// write carries the refused value to the file unasked.
//
//     store.setValue(key, value);                 // memory now, the file at the end of the turn
//     const auto written = co_await store.written();   // whether the file took it, and why not
class PreferenceStore : public QObject
{
    Q_OBJECT
public:
    // Nothing, or why the file did not take a write, naming the file or folder at fault.
    using Written = std::expected<void, QString>;

    // Reads the file at `path` whole, on the calling thread. An unreadable file reads as empty: see isReadable.
    explicit PreferenceStore(const QString &path);
    // Writes what is still to be written, and waits for it (close).
    ~PreferenceStore() override;

    // False when the file could not be read (QSettings' access error).
    bool isReadable() const { return m_readable; }
    QString fileName() const { return m_path; }

    QVariant value(const QString &key, const QVariant &fallback = QVariant()) const;
    bool contains(const QString &key) const;
    QStringList allKeys() const;
    void setValue(const QString &key, const QVariant &value);
    void remove(const QString &key);

    // Completes once the newest change (and with it every change before it) has reached the file or was
    // refused: nothing when the file took the batch that carried it, or why not.
    QCoro::Task<Written> written();
    // Waits, holding the calling thread, until every change made so far is in the file or refused, and takes
    // the outcomes in: for the end of the process and for tests, never for the window.
    void sync();
    // Writes what is still to be written and ends the writer's thread; later changes stay in memory. Those
    // waiting for an outcome have it at a later turn of the event loop. For the end of the process, when the
    // writer's thread must not outlive the application object.
    void close();

private:
    class Batch;
    class Writer;

    struct Change
    {
        QString key;
        // None removes the key.
        std::optional<QVariant> value;
    };
    // Whether the file took a batch, and for one it refused, its keys as the file holds them (none: absent):
    // what memory goes back to.
    struct Outcome
    {
        Written written;
        QMap<QString, std::optional<QVariant>> onDisk;
    };

    void change(const QString &key, std::optional<QVariant> value);
    void sendGathered();
    void send();
    static QHash<Batch *, std::shared_ptr<Batch>> &sentBatches();
    void takeOutcome(const std::shared_ptr<Batch> &batch, const Outcome &outcome);

    QString m_path;
    bool m_readable = true;
    QMap<QString, QVariant> m_values;
    // The batch each key was last changed in: a refusal takes back only the keys changed in the refused batch.
    QMap<QString, quint64> m_lastChangedIn;
    // The changes of this turn, then the newest batch made (it may be the one gathering): what written() awaits.
    std::shared_ptr<Batch> m_gathering;
    std::shared_ptr<Batch> m_newest;
    quint64 m_batches = 0;
    // A batch is with the writer: the next one waits for its outcome.
    bool m_writing = false;
    bool m_closed = false;
    std::unique_ptr<QThread> m_thread;
    Writer *m_writer = nullptr;
};
