/*
 * Checks BoxStore, which keeps named boxes of keys and values in one SQLite file, and BoxCipher,
 * which seals values, using real files in a temporary directory. Each case takes its own file name
 * from newFile(), so cases share no entries and do not depend on their order. To prove that
 * something reached the disk, a case ends the first store's scope and opens the file again. States
 * that the store would not produce itself, such as a dropped table, garbage or loose permissions,
 * are made on the file directly.
 */
#include "core/storage/box_cipher.h"
#include "core/storage/box_store.h"
#include "support/test_main.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

// The empty suffix is the database itself. SQLite uses -wal and -shm in write-ahead mode and
// -journal in rollback mode, so not all of them need to exist at once.
const QStringList kBoxStoreSuffixes{QString(), QStringLiteral("-wal"), QStringLiteral("-shm"),
                                    QStringLiteral("-journal")};

// The file's permission bits, or -1 when it is not there.
int boxFileMode(const QString &path)
{
    struct stat status = {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return -1;
    // The mask drops the file type, which st_mode also holds, and keeps the special bits along
    // with the nine permission bits.
    return int(status.st_mode & 07777);
}

// Makes the file when it is missing, keeping what it holds otherwise.
bool giveBoxFileMode(const QString &path, int mode)
{
    QFile file(path);
    // Append creates a missing file without truncating an existing one. The open has to come
    // first, since chmod needs the file, and chmod sets the exact mode where creation would be
    // subject to the umask.
    return file.open(QIODevice::Append) && ::chmod(QFile::encodeName(path).constData(), mode_t(mode)) == 0;
}

// A key of the one accepted length; different fill characters give different keys.
QByteArray keyOf(char fill)
{
    return QByteArray(BoxCipher::keySize, fill);
}

// Runs one statement on the store file through a connection of its own, as another program would.
bool runBeside(const QString &file, const QString &statement)
{
    bool ok = false;
    {
        // The inner scope ends the handle before removeDatabase(), which needs every use of the
        // connection to be over. Removing it frees the name for the next call.
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("beside"));
        database.setDatabaseName(file);
        ok = database.open() && QSqlQuery(database).exec(statement);
        database.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("beside"));
    return ok;
}

} // namespace

class TstBoxStore : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    int m_files = 0;

    // Only makes up a name, boxes_1.sqlite for the first call, and creates nothing: a case may put
    // a store, garbage or a directory there.
    QString newFile() { return m_dir.filePath(QStringLiteral("boxes_%1.sqlite").arg(++m_files)); }

private slots:
    void cipherTakesOnly32ByteKeys_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("0") << 0 << false;
        QTest::newRow("31") << 31 << false;
        QTest::newRow("32") << 32 << true;
        QTest::newRow("33") << 33 << false;
    }

    void cipherTakesOnly32ByteKeys()
    {
        QFETCH(int, size);
        QFETCH(bool, accepted);
        QCOMPARE(BoxCipher::fromKey(QByteArray(size, 'k')).has_value(), accepted);
    }

    void sealedValuesOpenOnlyWithTheirKeyAndPlace()
    {
        const auto cipher = BoxCipher::fromKey(keyOf('a'));
        const auto other = BoxCipher::fromKey(keyOf('b'));
        const QByteArray plain = "账户配置 {\"a\":1}";
        // The second argument is bound to the sealed value, and open() must be given the same one.
        // A value moved to another key therefore does not open.
        const auto sealed = cipher->seal(plain, "box|key");
        QVERIFY(sealed);
        QCOMPARE(cipher->open(*sealed, "box|key"), plain);
        QCOMPARE(other->open(*sealed, "box|key"), std::nullopt);
        QCOMPARE(cipher->open(*sealed, "box|other"), std::nullopt);

        QByteArray tampered = *sealed;
        // A single flipped bit has to make open() fail rather than return altered bytes.
        tampered[14] = char(tampered[14] ^ 0x01);
        QCOMPARE(cipher->open(tampered, "box|key"), std::nullopt);
        QCOMPARE(cipher->open(sealed->left(20), "box|key"), std::nullopt);
        // Sealing the same value twice gives different bytes, so equal values cannot be recognised
        // by comparing what is stored.
        QVERIFY(cipher->seal(plain, "box|key") != sealed);
        // An empty value comes back as an empty array, which is distinct from the nullopt of a
        // failure.
        QCOMPARE(cipher->open(*cipher->seal(QByteArray(), "x"), "x"), QByteArray());
    }

    void entriesSurviveReopening()
    {
        const QString file = newFile();
        {
            auto store = BoxStore::open(file);
            QVERIFY(store);
            LocalBox *box = store->openBox(QStringLiteral("plain"));
            QVERIFY(box);
            QVERIFY(box->put(QStringLiteral("a"), "1"));
            QVERIFY(box->put(QStringLiteral("b"), "2"));
            QVERIFY(box->put(QStringLiteral("a"), "3"));
            QVERIFY(box->remove(QStringLiteral("b")));
            // Removing an absent key counts as success.
            QVERIFY(box->remove(QStringLiteral("never there")));
        }
        auto store = BoxStore::open(file);
        LocalBox *box = store->openBox(QStringLiteral("plain"));
        // Two puts to "a" leave one entry with the last value, and "b" is gone, hence a size of 1.
        QCOMPARE(box->size(), 1);
        QCOMPARE(box->value(QStringLiteral("a")), QByteArray("3"));
        QCOMPARE(box->value(QStringLiteral("b")), std::nullopt);
        QVERIFY(box->clear());
        QCOMPARE(box->size(), 0);
    }

    // A box keeps its entries for as long as the program runs: a value grown by appending (a JSON
    // document's text) must not keep the room it grew into.
    void aValueIsKeptWithoutSpareRoom()
    {
        auto store = BoxStore::open(newFile());
        LocalBox *box = store->openBox(QStringLiteral("plain"));
        QVERIFY(box);
        QByteArray grown;
        for (int row = 0; row < 1000; ++row)
            grown += "{\"close\":12.34},";
        // Without spare room here the capacity check at the end would prove nothing.
        QVERIFY(grown.capacity() > grown.size());
        QVERIFY(box->put(QStringLiteral("k"), grown));
        grown = QByteArray();
        const std::optional<QByteArray> kept = box->value(QStringLiteral("k"));
        QVERIFY(kept);
        // Each appended piece is 16 characters long, so 1000 of them make 16000.
        QCOMPARE(kept->size(), 16 * 1000);
        QCOMPARE(kept->capacity(), kept->size());
    }

    void encryptedValuesAreNotOnDiskInClear()
    {
        const QString file = newFile();
        const QByteArray secret = "plain-text-that-must-not-appear";
        {
            auto store = BoxStore::open(file);
            LocalBox *box = store->openBox(QStringLiteral("secret"), BoxCipher::fromKey(keyOf('a')));
            QVERIFY(box && box->isEncrypted());
            QVERIFY(box->put(QStringLiteral("k"), secret));
            QCOMPARE(box->value(QStringLiteral("k")), secret);
        }
        for (const QString &path : {file, file + QStringLiteral("-wal")}) {
            QFile onDisk(path);
            // SQLite normally removes the -wal file when the last connection closes, so a file
            // that cannot be opened is passed over.
            if (onDisk.open(QIODevice::ReadOnly))
                QVERIFY(!onDisk.readAll().contains(secret));
        }
        auto store = BoxStore::open(file);
        LocalBox *box = store->openBox(QStringLiteral("secret"), BoxCipher::fromKey(keyOf('a')));
        // Reading the value back shows that it was stored, so its absence above is not due to a
        // write that never happened.
        QCOMPARE(box->value(QStringLiteral("k")), secret);
    }

    void anEncryptedBoxDoesNotOpenWithAnotherKey()
    {
        const QString file = newFile();
        auto store = BoxStore::open(file);
        QVERIFY(store->openBox(QStringLiteral("secret"), BoxCipher::fromKey(keyOf('a')))
                    ->put(QStringLiteral("k"), "v"));
        // Refused even though the same store already has this box open under the first key.
        QCOMPARE(store->openBox(QStringLiteral("secret"), BoxCipher::fromKey(keyOf('b'))), nullptr);
        // Deleting the box drops its entries and its tie to the old key, so the name can be opened
        // with a new one.
        QVERIFY(store->deleteBox(QStringLiteral("secret")));
        LocalBox *fresh = store->openBox(QStringLiteral("secret"), BoxCipher::fromKey(keyOf('b')));
        QVERIFY(fresh);
        QCOMPARE(fresh->size(), 0);
    }

    // The memory copy follows the disk: a write the disk refused leaves the old value readable.
    void aRefusedWriteKeepsTheOldValue()
    {
        const QString file = newFile();
        auto store = BoxStore::open(file);
        LocalBox *box = store->openBox(QStringLiteral("plain"));
        QVERIFY(box->put(QStringLiteral("k"), "old"));
        // Box "plain" lives in table box_plain. Dropping it behind the store's back makes the next
        // write fail.
        QVERIFY(runBeside(file, QStringLiteral("DROP TABLE \"box_plain\"")));
        QVERIFY(!box->put(QStringLiteral("k"), "new"));
        QCOMPARE(box->value(QStringLiteral("k")), QByteArray("old"));
    }

    void aFileThatIsNotADatabaseIsSetAside()
    {
        const QString file = newFile();
        QFile garbage(file);
        QVERIFY(garbage.open(QIODevice::WriteOnly));
        garbage.write(QByteArray(8192, '\x5a'));
        // Closed first so that the bytes are on disk before the store looks at the file.
        garbage.close();

        auto store = BoxStore::open(file);
        QVERIFY(store);
        LocalBox *box = store->openBox(QStringLiteral("plain"));
        QVERIFY(box);
        QVERIFY(box->put(QStringLiteral("k"), "v"));
        // The unreadable file is kept under a new name, and the store starts afresh at the old
        // path.
        QVERIFY(QFile::exists(file + QStringLiteral(".corrupt")));
    }

    void noStoreWhereNoFileCanBe()
    {
        const QString directory = newFile();
        QVERIFY(QDir().mkpath(directory));
        QVERIFY(!BoxStore::open(directory));
        // SQLite would take an empty name as a temporary database, so the refusal has to come from
        // the store.
        QVERIFY(!BoxStore::open(QString()));
    }

    void theStoreAndItsJournalsAreTheUsersAlone_data()
    {
        QTest::addColumn<int>("leftMode");
        // A negative mode means that no files are left beforehand and the store creates them
        // itself.
        QTest::newRow("made by this run") << -1;
        QTest::newRow("left readable by all") << 0644;
        QTest::newRow("left writable by all") << 0666;
    }

    // The price cache tells which stocks the user holds: no other user of the machine reads it, from
    // the store or from SQLite's journal files.
    void theStoreAndItsJournalsAreTheUsersAlone()
    {
        QFETCH(int, leftMode);
        const QString file = newFile();
        if (leftMode >= 0) {
            // An earlier version's store, with journal files as a run that ended abruptly leaves them.
            QVERIFY(BoxStore::open(file));
            // Creates even the journals that the closed store did not leave, so each suffix starts
            // with the loose mode.
            for (const QString &suffix : kBoxStoreSuffixes)
                QVERIFY(giveBoxFileMode(file + suffix, leftMode));
        }

        auto store = BoxStore::open(file);
        QVERIFY(store);
        LocalBox *box = store->openBox(QStringLiteral("plain"));
        QVERIFY(box && box->put(QStringLiteral("600519"), "1850.000"));

        // Checked while the store is open, as a clean close can remove both files. The loop below
        // skips missing files and would otherwise pass without looking at them.
        QVERIFY(QFile::exists(file + QStringLiteral("-wal")));
        QVERIFY(QFile::exists(file + QStringLiteral("-shm")));
        for (const QString &suffix : kBoxStoreSuffixes) {
            const int mode = boxFileMode(file + suffix);
            // Compared as octal text so that a failure reads 644 and not 420.
            if (mode >= 0)
                QCOMPARE(QString::number(mode, 8), QStringLiteral("600"));
        }
    }

    void boxNamesAreChecked()
    {
        auto store = BoxStore::open(newFile());
        // A box's name becomes part of its table's name, as in box_plain, so a quote in it would
        // end the quoted identifier early.
        QCOMPARE(store->openBox(QStringLiteral("bad\"name")), nullptr);
        QCOMPARE(store->openBox(QStringLiteral("Upper")), nullptr);
        // deleteBox() must apply the same name rule as openBox(), since it reaches the tables as
        // well.
        QVERIFY(!store->deleteBox(QStringLiteral("x; DROP TABLE y")));
        // A line break at the end is no part of a name either.
        QCOMPARE(store->openBox(QStringLiteral("prices\n")), nullptr);
        QVERIFY(!store->deleteBox(QStringLiteral("prices\n")));
    }
};

VORNIC_TEST_GUILESS_MAIN(TstBoxStore)
#include "tst_box_store.moc"
