#include "core/storage/preference_store.h"

#include "core/platform/platform_paths.h"
#include "core/utils/diagnostics.h"
#include "core/utils/ends_at_exit.h"

#include <QCoreApplication>
#include <QHash>
#include <QPointer>
#include <QSettings>
#include <QThread>

namespace {

// Where the writer's outcomes come back to: an object of the window's thread that outlives every store, so that
// the outcome of a batch whose store has closed since still finishes it, at a turn of the event loop, and never
// inside the store's end, where a wait it resumed would run amid the closing.
QObject &outcomeDesk()
{
    static auto *desk = new QObject;
    return *desk;
}

void apply(QSettings &settings, const QString &key, const std::optional<QVariant> &value)
{
    if (value)
        settings.setValue(key, *value);
    else
        settings.remove(key);
}

// Why the file did not take a write, naming it: what the user can mend. A folder that takes a new file may
// still refuse the write's bytes (a full disk keeps some room for new names).
QString refusal(const QString &path)
{
    if (const auto writable = PlatformPaths::makeWritableFile(path); !writable)
        return writable.error();
    return QStringLiteral("无法写入 %1：请检查磁盘空间和写入权限").arg(path);
}

} // namespace

// The changes of one turn of the event loop, and once the writer has answered, whether the file took them.
class PreferenceStore::Batch : public QObject
{
    Q_OBJECT
public:
    explicit Batch(quint64 number)
        : number(number)
    {
    }

    void finish(Written outcome)
    {
        written = std::move(outcome);
        done = true;
        emit finished();
    }

    const quint64 number;
    QList<Change> changes;
    bool done = false;
    Written written;

signals:
    void finished();
};

// The batches with the writer, by address; read and changed on the window's thread alone.
QHash<PreferenceStore::Batch *, std::shared_ptr<PreferenceStore::Batch>> &PreferenceStore::sentBatches()
{
    static QHash<Batch *, std::shared_ptr<Batch>> sent;
    return sent;
}

// Lives on the store's thread with the QSettings that writes the file. Its view of the file is the file's:
// a batch the file refused is taken back in it before it is read afresh.
class PreferenceStore::Writer : public QObject
{
public:
    explicit Writer(QSettings *settings)
        : m_settings(settings)
    {
        m_settings->setParent(this);
    }

    Outcome write(const QList<Change> &changes)
    {
        if (m_settings->status() == QSettings::AccessError)
            reopen();
        QMap<QString, std::optional<QVariant>> before;
        for (const Change &change : changes) {
            if (!before.contains(change.key))
                before.insert(change.key, m_settings->contains(change.key)
                                              ? std::optional(m_settings->value(change.key))
                                              : std::nullopt);
        }
        // A folder or file that takes no write refuses the batch before QSettings meets it: a sync that
        // cannot reach the file forgets what the file held, and a removal would then pass for done.
        if (const auto writable = PlatformPaths::makeWritableFile(m_settings->fileName()); !writable)
            return {std::unexpected(writable.error()), before};
        for (const Change &change : changes)
            apply(*m_settings, change.key, change.value);
        m_settings->sync();
        // Each change also asked QSettings for a sync of its own at its next event: one that came after the
        // file became unreachable would read it as empty and forget what it held.
        QCoreApplication::removePostedEvents(m_settings, QEvent::UpdateRequest);
        if (m_settings->status() != QSettings::AccessError)
            return {};
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            apply(*m_settings, it.key(), it.value());
        reopen();
        return {std::unexpected(refusal(m_settings->fileName())), before};
    }

private:
    // QSettings keeps the first error it met for the rest of its life: one that failed once would report every
    // later write as failed. A fresh one is made while the old one still holds the file's content (they share
    // it), so that the fresh one knows what the file held even when the file cannot be read now: a removal
    // the file refuses must count as a change, and fail.
    void reopen()
    {
        auto *fresh = new QSettings(m_settings->fileName(), QSettings::IniFormat, this);
        delete std::exchange(m_settings, fresh);
    }

    QSettings *m_settings;
};

PreferenceStore::PreferenceStore(const QString &path)
    : m_path(path)
{
    outcomeDesk();
    auto *settings = new QSettings(path, QSettings::IniFormat);
    settings->sync();
    m_readable = settings->status() != QSettings::AccessError;
    for (const QString &key : settings->allKeys())
        m_values.insert(key, settings->value(key));
    m_writer = new Writer(settings);
    m_thread = std::make_unique<QThread>();
    m_thread->setObjectName(QStringLiteral("Preferences"));
    m_writer->moveToThread(m_thread.get());
    m_thread->start();
}

PreferenceStore::~PreferenceStore()
{
    close();
    delete m_writer;
}

QVariant PreferenceStore::value(const QString &key, const QVariant &fallback) const
{
    return m_values.value(key, fallback);
}

bool PreferenceStore::contains(const QString &key) const
{
    return m_values.contains(key);
}

QStringList PreferenceStore::allKeys() const
{
    return m_values.keys();
}

void PreferenceStore::setValue(const QString &key, const QVariant &value)
{
    m_values.insert(key, value);
    change(key, value);
}

// Removing what is not there writes nothing.
void PreferenceStore::remove(const QString &key)
{
    if (!m_values.remove(key))
        return;
    change(key, std::nullopt);
}

// The first change of a turn starts a batch, which goes to the writer at the next turn with every change made
// until then (a screen that writes several keys in a row has the file written once), or, while the writer is
// still writing the batch before, once it has written it, with every change made meanwhile.
void PreferenceStore::change(const QString &key, std::optional<QVariant> value)
{
    if (m_closed)
        return;
    if (!m_gathering) {
        m_gathering = std::make_shared<Batch>(++m_batches);
        m_newest = m_gathering;
        QMetaObject::invokeMethod(this, &PreferenceStore::sendGathered, Qt::QueuedConnection);
    }
    m_lastChangedIn.insert(key, m_gathering->number);
    m_gathering->changes.append({key, std::move(value)});
}

void PreferenceStore::sendGathered()
{
    if (m_gathering && !m_writing)
        send();
}

// The writer gets a copy of the changes and the batch's address only: the batch, a QObject of the window's
// thread that waits are connected to, is held here until its outcome comes back, and never released on the
// writer's thread.
void PreferenceStore::send()
{
    m_writing = true;
    std::shared_ptr<Batch> batch = std::exchange(m_gathering, nullptr);
    Batch *sent = batch.get();
    sentBatches().insert(sent, std::move(batch));
    const QPointer<PreferenceStore> store(this);
    QMetaObject::invokeMethod(m_writer, [store, writer = m_writer, sent, changes = sent->changes] {
        const Outcome outcome = writer->write(changes);
        QMetaObject::invokeMethod(&outcomeDesk(), [store, sent, outcome] {
            const std::shared_ptr<Batch> batch = sentBatches().take(sent);
            if (store)
                store->takeOutcome(batch, outcome);
            else
                batch->finish(outcome.written);
        }, Qt::QueuedConnection);
    }, Qt::QueuedConnection);
}

// A refused batch is taken back in memory for every key no later batch has changed since: those hold what the
// user did after, and go to the file with their own batch.
void PreferenceStore::takeOutcome(const std::shared_ptr<Batch> &batch, const Outcome &outcome)
{
    if (!outcome.written) {
        for (auto it = outcome.onDisk.cbegin(); it != outcome.onDisk.cend(); ++it) {
            if (m_lastChangedIn.value(it.key()) != batch->number)
                continue;
            if (it.value())
                m_values.insert(it.key(), *it.value());
            else
                m_values.remove(it.key());
        }
        qCWarning(lcDiag) << "[Preferences] write not stored:" << outcome.written.error();
    }
    for (const Change &change : std::as_const(batch->changes)) {
        if (m_lastChangedIn.value(change.key) == batch->number)
            m_lastChangedIn.remove(change.key);
    }
    m_writing = false;
    sendGathered();
    batch->finish(outcome.written);
}

QCoro::Task<PreferenceStore::Written> PreferenceStore::written()
{
    const std::shared_ptr<Batch> batch = m_newest;
    if (!batch)
        co_return Written();
    if (!batch->done)
        co_await EndsAtExit::signal(batch.get(), &Batch::finished);
    // A copy: QCoro's promise moves from the lvalue a coroutine returns, and the batch has other readers.
    const Written outcome = batch->written;
    co_return outcome;
}

void PreferenceStore::sync()
{
    if (!m_thread->isRunning())
        return;
    while (m_writing || m_gathering) {
        sendGathered();
        // The writer takes its work in order: once this has run, the batch sent before it has been written, and
        // taking its outcome sends what was gathered meanwhile.
        QMetaObject::invokeMethod(m_writer, [] {}, Qt::BlockingQueuedConnection);
        QCoreApplication::sendPostedEvents(&outcomeDesk(), QEvent::MetaCall);
    }
}

// Every change goes to the writer at once, also while it writes the batch before (it takes them in order), and
// the outcomes are left to the event loop.
void PreferenceStore::close()
{
    if (m_closed)
        return;
    m_closed = true;
    if (m_gathering)
        send();
    QMetaObject::invokeMethod(m_writer, [] {}, Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
}

#include "preference_store.moc"
