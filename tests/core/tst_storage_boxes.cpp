/*
 * Tests the caches of StorageUtils (stock rows, fund rows and forecasts), which live as boxes in
 * one SQLite file, some of them sealed with a key from the secure store. Before each test, init()
 * builds a new environment, fixes the clock at 12 March 2025 and starts the storage. Tests save
 * and read through StorageUtils, restart with m_env->start(), and look into the file over
 * connections of their own. To plant or damage content they first call resetForTests, then change
 * the file, then run StorageUtils::init(), so that the start-up is what meets the change.
 */
#include "support/keyring_pause.h"
#include "support/storage_test_env.h"

#include "core/errors/failure.h"
#include "core/storage/box_store.h"
#include "support/test_main.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

namespace {

// The second row has no volume or amount, and whole numbers stand beside fractions, so comparing
// the rows after a round trip also shows that fields are neither filled in nor lost.
QList<QJsonObject> someRows()
{
    return {
        QJsonObject{{"tradeDate", 20250102}, {"open", 10.5}, {"high", 11}, {"low", 10.1}, {"close", 10.9},
                    {"volume", 120000}, {"amount", 1.3e6}},
        QJsonObject{{"tradeDate", 20250103}, {"open", 10.9}, {"high", 11.2}, {"low", 10.6}, {"close", 11.1}},
    };
}

const QJsonObject forecast{{"source", "batch_preload"}, {"symbol", "600519"}, {"data", QJsonObject{{"p", 1}}}};

// A time in March 2025: day(11, 23) is the 11th at 23:00. Tests give it to Clock::setFixed to move
// over midnight without waiting.
QDateTime day(int dayOfMarch, int hour = 10)
{
    return QDateTime(QDate(2025, 3, dayOfMarch), QTime(hour, 0));
}

// Reads or changes the box file beside the application's own connection, as a later run would.
class BoxFile
{
public:
    explicit BoxFile(const QString &path) : m_store(BoxStore::open(path)) {}

    std::optional<QByteArray> value(const QString &box, const QString &key)
    {
        // Opened without a cipher, so this suits the boxes whose entries are stored as plain JSON,
        // the K-line and forecast ones.
        LocalBox *opened = m_store->openBox(box);
        // A box that does not open reads the same as a missing key.
        return opened ? opened->value(key) : std::nullopt;
    }

    bool remove(const QString &box, const QString &key)
    {
        LocalBox *opened = m_store->openBox(box);
        return opened && opened->remove(key);
    }

private:
    std::unique_ptr<BoxStore> m_store;
};

// Counts the rows with plain SQL, without opening the box, so no key is needed and a box with
// unreadable entries can be counted too.
int rowCount(const QString &file, const QString &box)
{
    // Stays -1 when the file or the box's table cannot be read, which keeps that apart from an
    // empty box, 0.
    int count = -1;
    {
        // The database and query objects must be gone before removeDatabase, or Qt warns that the
        // connection is still in use; the inner block ends their life in time.
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("count"));
        database.setDatabaseName(file);
        QSqlQuery query(database);
        // A table name cannot be bound as an SQL value, so the box name is put into the text.
        if (database.open() && query.exec(QStringLiteral("SELECT count(*) FROM \"box_%1\"").arg(box)) && query.next())
            count = query.value(0).toInt();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("count"));
    return count;
}

// Puts bytes into a box as they are, with no cipher and no check of their form, to play an entry
// the program did not write. The box's table must exist already, and a value under the same key is
// replaced.
bool insertRaw(const QString &file, const QString &box, const QString &key, const QByteArray &value)
{
    bool ok = false;
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
        database.setDatabaseName(file);
        QSqlQuery query(database);
        ok = database.open()
            && query.prepare(QStringLiteral("INSERT OR REPLACE INTO \"box_%1\" (key, value) VALUES (?, ?)").arg(box));
        query.addBindValue(key);
        query.addBindValue(value);
        // Runs only if opening and preparing worked, so a failure at any step comes back as false.
        ok = ok && query.exec();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("raw"));
    return ok;
}

} // namespace

// The boxes need the box key from a real Secret Service (the keyring session of scripts/run-tests).
class TstStorageBoxes : public QObject
{
    Q_OBJECT

    std::unique_ptr<StorageTestEnv> m_env;

    // Asks the secure store itself, past StorageUtils. A missing key and a failed read both give
    // an empty string, which the length checks of the callers then catch.
    QString storedBoxKey()
    {
        const auto stored = await(m_env->secureStore().read(QStringLiteral("box_encryption_key")));
        return stored.status == SecureStore::Status::Ok ? stored.value : QString();
    }

private slots:
    // Runs before each test. The clock is set before the start, and its day, 2025-03-12, is the
    // "today" that the dates in the foreign entries below rely on.
    void init()
    {
        m_env = std::make_unique<StorageTestEnv>();
        REQUIRE_SECURE_STORE(*m_env);
        Clock::setFixed(day(12));
        m_env->start();
    }

    // Ends the environment after each test, so the next init() builds its own.
    void cleanup() { m_env.reset(); }

    void theBoxFileLivesInTheDocumentsFolder()
    {
        QVERIFY(QFile::exists(m_env->boxFile()));
        QVERIFY(m_env->boxFile().startsWith(m_env->root()));
    }

    void aMissingBoxKeyIsDrawnOnceAndReused()
    {
        const QString key = storedBoxKey();
        // Base64 turns each 3 bytes, or the rest of them, into 4 characters: 32 bytes make 11
        // groups, so 44.
        QCOMPARE(key.size(), 44);
        // With this option a character outside the alphabet makes the result false, where the
        // default would skip it and decode the rest.
        const auto bytes = QByteArray::fromBase64Encoding(key.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        QVERIFY(bytes);
        QCOMPARE(bytes.decoded.size(), 32);

        // An entry sealed with that key by this run is still readable by the next one.
        StorageUtils::resetForTests({m_env->service(), m_env->timeLimit()});
        {
            // The block closes this store again before StorageUtils::init() opens the same file.
            auto store = BoxStore::open(m_env->boxFile());
            LocalBox *box = store->openBox(QStringLiteral("account_config"), BoxCipher::fromKey(bytes.decoded));
            QVERIFY(box);
            QVERIFY(box->put(QStringLiteral("k"), "v"));
        }
        await(StorageUtils::init());
        QCOMPARE(storedBoxKey(), key);
        // The row is the proof that the key fitted: a box that does not open with its key is made
        // again empty, and the count would be 0.
        QCOMPARE(rowCount(m_env->boxFile(), QStringLiteral("account_config")), 1);
    }

    void anEncryptedBoxThatDoesNotOpenIsMadeAgainEmpty()
    {
        await(StorageUtils::saveKLineData(QStringLiteral("600519"), someRows()));
        StorageUtils::resetForTests({m_env->service(), m_env->timeLimit()});
        // These bytes were never sealed with the box key, so the encrypted box cannot open over
        // them.
        QVERIFY(insertRaw(m_env->boxFile(), QStringLiteral("delivery_note_draft"), QStringLiteral("k"), "garbage"));
        // Shows that the row did land in the box, so that the 0 after the start means it was
        // cleared away.
        QCOMPARE(rowCount(m_env->boxFile(), QStringLiteral("delivery_note_draft")), 1);

        await(StorageUtils::init());
        QCOMPARE(rowCount(m_env->boxFile(), QStringLiteral("delivery_note_draft")), 0);
        // The other boxes lost nothing.
        QCOMPARE(StorageUtils::getKLineData(QStringLiteral("600519")), someRows());
    }

    void kLineRowsRoundTripAndSurviveARestart()
    {
        await(StorageUtils::saveKLineData(QStringLiteral("hk_00700"), someRows()));
        QCOMPARE(StorageUtils::getKLineData(QStringLiteral("hk_00700")), someRows());
        // The code is the key as it stands: without its "hk_" prefix nothing is found.
        QCOMPARE(StorageUtils::getKLineData(QStringLiteral("00700")), std::nullopt);
        m_env->start();
        QCOMPARE(StorageUtils::getKLineData(QStringLiteral("hk_00700")), someRows());

        // Saving no rows is not clearing: it stores an empty list, which reads back as a list,
        // while a cleared code reads as nullopt.
        await(StorageUtils::saveKLineData(QStringLiteral("hk_00700"), {}));
        QCOMPARE(StorageUtils::getKLineData(QStringLiteral("hk_00700")), QList<QJsonObject>());
        await(StorageUtils::clearKLineData(QStringLiteral("hk_00700")));
        QCOMPARE(StorageUtils::getKLineData(QStringLiteral("hk_00700")), std::nullopt);
    }

    // The start-up does not wait for the secure store's key: until the boxes are open the caches read
    // as empty, and a write made meanwhile lands in its box once they are.
    void theStartGoesOnWhileTheBoxesWaitForTheirKey()
    {
        // Saved before the pause, so these rows are already in the file: reading nullopt further
        // down means that the box is not open yet, not that the entry is missing.
        await(StorageUtils::saveKLineData(QStringLiteral("600519"), someRows()));
        KeyringPause pause;
        REQUIRE_KEYRING_PAUSE(pause);
        // Unlike start(), this returns while the keyring is still silent and the boxes are still
        // closed.
        m_env->startAsTheApplication();

        QVERIFY(StorageUtils::isInitialized());
        QCOMPARE(StorageUtils::getKLineData(QStringLiteral("600519")), std::nullopt);
        bool saved = false;
        StorageUtils::saveKLineData(QStringLiteral("000001"), someRows()).then([&saved] { saved = true; });
        QVERIFY(!saved);
        pause.resume();
        await(StorageUtils::boxesOpened());
        // The callback of the waiting save may run a little after the boxes have opened, so the
        // check keeps the event loop going until it has.
        QTRY_VERIFY(saved);
        QCOMPARE(StorageUtils::getKLineData(QStringLiteral("600519")), someRows());
        QCOMPARE(StorageUtils::getKLineData(QStringLiteral("000001")), someRows());
    }

    void foreignKLineEntriesReadAsNone_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::newRow("object") << QByteArray(R"({"tradeDate":20250102})");
        QTest::newRow("not json") << QByteArray("[{\"tradeDate\":2025");
        QTest::newRow("array of numbers") << QByteArray("[1,2]");
        // One element that is no object spoils the whole entry; the good row beside it is not
        // handed out alone.
        QTest::newRow("mixed array") << QByteArray(R"([{"a":1},2])");
        // The length is given because the first byte is zero, where a plain C string would end.
        QTest::newRow("binary") << QByteArray("\x00\xff\x01", 3);
    }

    void foreignKLineEntriesReadAsNone()
    {
        QFETCH(QByteArray, stored);
        StorageUtils::resetForTests({m_env->service(), m_env->timeLimit()});
        QVERIFY(insertRaw(m_env->boxFile(), QStringLiteral("kline_data_cache"), QStringLiteral("600519"), stored));
        // A sound entry in the same box, to show that the foreign one costs its neighbours
        // nothing.
        QVERIFY(insertRaw(m_env->boxFile(), QStringLiteral("kline_data_cache"), QStringLiteral("600036"),
                          QJsonDocument(QJsonArray{someRows()[0]}).toJson()));
        await(StorageUtils::init());
        QCOMPARE(StorageUtils::getKLineData(QStringLiteral("600519")), std::nullopt);
        QCOMPARE(StorageUtils::getKLineData(QStringLiteral("600036")), QList<QJsonObject>{someRows()[0]});
        // The next save replaces the foreign entry.
        await(StorageUtils::saveKLineData(QStringLiteral("600519"), someRows()));
        QCOMPARE(StorageUtils::getKLineData(QStringLiteral("600519")), someRows());
    }

    // What counts is the calendar day, not the age: rows saved on the 11th at 23:00 are stale on
    // the 12th at 0:00, one hour later. Passing false as second argument skips that check, so the
    // rows are shown to be still there.
    void fundRowsAreFreshOnlyOnTheDayTheyWereWritten()
    {
        Clock::setFixed(day(11, 23));
        await(StorageUtils::saveFundKLineData(QStringLiteral("000001"), someRows()));
        QCOMPARE(StorageUtils::getFundKLineData(QStringLiteral("000001")), someRows());
        Clock::setFixed(day(12, 0));
        QCOMPARE(StorageUtils::getFundKLineData(QStringLiteral("000001")), std::nullopt);
        QCOMPARE(StorageUtils::getFundKLineData(QStringLiteral("000001"), false), someRows());

        // Fund rows share the box of the stock rows under a "fund_kline_" prefix, wrapped in an
        // object with the day they were written.
        const auto stored = BoxFile(m_env->boxFile()).value(QStringLiteral("kline_data_cache"),
                                                            QStringLiteral("fund_kline_000001"));
        QVERIFY(stored);
        const QJsonObject entry = QJsonDocument::fromJson(*stored).object();
        QCOMPARE(entry.value("date").toString(), QStringLiteral("2025-03-11"));
        QCOMPARE(entry.value("data").toArray().size(), 2);
        // The stock cache does not see fund entries.
        QCOMPARE(StorageUtils::getKLineData(QStringLiteral("000001")), std::nullopt);
    }

    void foreignFundEntriesReadAsNone_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::newRow("array") << QByteArray("[]");
        // Dates given as text are the day init() fixed, so these entries are refused for their
        // form and not for being old.
        QTest::newRow("no data") << QByteArray(R"({"date":"2025-03-12"})");
        QTest::newRow("data of numbers") << QByteArray(R"({"date":"2025-03-12","data":[1]})");
        QTest::newRow("data as object") << QByteArray(R"({"date":"2025-03-12","data":{}})");
        QTest::newRow("date as number") << QByteArray(R"({"date":20250312,"data":[]})");
    }

    void foreignFundEntriesReadAsNone()
    {
        QFETCH(QByteArray, stored);
        StorageUtils::resetForTests({m_env->service(), m_env->timeLimit()});
        QVERIFY(insertRaw(m_env->boxFile(), QStringLiteral("kline_data_cache"), QStringLiteral("fund_kline_1"), stored));
        await(StorageUtils::init());
        QCOMPARE(StorageUtils::getFundKLineData(QStringLiteral("1")), std::nullopt);
    }

    // The day is checked on reading and nothing is deleted: the forecast of the 11th reads as none
    // on the 12th, while its entry stays in the box.
    void aForecastOfYesterdayIsNoneButStaysInTheBox()
    {
        Clock::setFixed(day(11, 15));
        await(StorageUtils::savePrediction(QStringLiteral("600519"), forecast));
        QCOMPARE(StorageUtils::getPrediction(QStringLiteral("600519")), forecast);

        Clock::setFixed(day(12, 9));
        QCOMPARE(StorageUtils::getPrediction(QStringLiteral("600519")), std::nullopt);
        const auto stored = BoxFile(m_env->boxFile()).value(QStringLiteral("prediction_cache"), QStringLiteral("600519"));
        QVERIFY(stored);
        const QJsonObject entry = QJsonDocument::fromJson(*stored).object();
        QCOMPARE(entry.value("date").toString(), QStringLiteral("2025-03-11"));
        QCOMPARE(entry.value("prediction").toObject(), forecast);

        // Also after a restart, when only the box has it.
        m_env->start();
        // The restart leaves the dated entry in the box as the only source, so the day has to be
        // checked there as well as on the remembered copy.
        QCOMPARE(StorageUtils::getPrediction(QStringLiteral("600519")), std::nullopt);
    }

    void aForecastOfTodaySurvivesARestart()
    {
        await(StorageUtils::savePrediction(QStringLiteral("600519"), forecast));
        m_env->start();
        QCOMPARE(StorageUtils::getPrediction(QStringLiteral("600519")), forecast);
        // That read remembered it: it no longer needs the box.
        QVERIFY(BoxFile(m_env->boxFile()).remove(QStringLiteral("prediction_cache"), QStringLiteral("600519")));
        QCOMPARE(StorageUtils::getPrediction(QStringLiteral("600519")), forecast);
    }

    void foreignForecastEntriesReadAsNone_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::newRow("not json") << QByteArray("{");
        QTest::newRow("array") << QByteArray("[]");
        QTest::newRow("no prediction") << QByteArray(R"({"date":"2025-03-12"})");
        QTest::newRow("prediction as text") << QByteArray(R"({"date":"2025-03-12","prediction":"x"})");
        QTest::newRow("no date") << QByteArray(R"({"prediction":{}})");
        // Sound in form and dated today, yet it reads as none, because an empty object counts as
        // no forecast.
        QTest::newRow("empty prediction of today") << QByteArray(R"({"date":"2025-03-12","prediction":{}})");
    }

    void foreignForecastEntriesReadAsNone()
    {
        QFETCH(QByteArray, stored);
        StorageUtils::resetForTests({m_env->service(), m_env->timeLimit()});
        QVERIFY(insertRaw(m_env->boxFile(), QStringLiteral("prediction_cache"), QStringLiteral("1"), stored));
        await(StorageUtils::init());
        QCOMPARE(StorageUtils::getPrediction(QStringLiteral("1")), std::nullopt);
    }

    // An empty object is no forecast, also while it is only remembered.
    void anEmptyForecastReadsAsNone()
    {
        await(StorageUtils::savePrediction(QStringLiteral("600519"), QJsonObject()));
        QCOMPARE(StorageUtils::getPrediction(QStringLiteral("600519")), std::nullopt);
    }

    void deletingAForecastRemovesBothCopies()
    {
        await(StorageUtils::savePrediction(QStringLiteral("600519"), forecast));
        await(StorageUtils::deletePrediction(QStringLiteral("600519")));
        // A forecast left in either place would show here, as a read falls back from memory to the
        // box; the look into the file then checks the box by itself.
        QCOMPARE(StorageUtils::getPrediction(QStringLiteral("600519")), std::nullopt);
        QCOMPARE(BoxFile(m_env->boxFile()).value(QStringLiteral("prediction_cache"), QStringLiteral("600519")),
                 std::nullopt);
    }

    void clearAllCachesEmptiesEveryBox()
    {
        await(StorageUtils::savePrediction(QStringLiteral("600519"), forecast));
        await(StorageUtils::saveKLineData(QStringLiteral("600519"), someRows()));
        await(StorageUtils::saveFundKLineData(QStringLiteral("000001"), someRows()));
        await(StorageUtils::clearAllCaches());

        QCOMPARE(StorageUtils::getPrediction(QStringLiteral("600519")), std::nullopt);
        QCOMPARE(StorageUtils::getKLineData(QStringLiteral("600519")), std::nullopt);
        QCOMPARE(StorageUtils::getFundKLineData(QStringLiteral("000001")), std::nullopt);
        // A count of 0, and not -1, also says that each box's table is still there after the
        // clearing.
        for (const char *box : {"account_config", "delivery_note_draft", "kline_data_cache", "prediction_cache"})
            QCOMPARE(rowCount(m_env->boxFile(), QString::fromLatin1(box)), 0);
        // The secure store and the preferences are no caches.
        QCOMPARE(storedBoxKey().size(), 44);
    }

    void aStoreFileThatIsNotADatabaseIsReplaced()
    {
        StorageUtils::resetForTests({m_env->service(), m_env->timeLimit()});
        // SQLite keeps recent changes in these side files; left in place, they would belong to a
        // database that is about to be overwritten.
        QFile::remove(m_env->boxFile() + QStringLiteral("-wal"));
        QFile::remove(m_env->boxFile() + QStringLiteral("-shm"));
        QFile file(m_env->boxFile());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Without SQLite's header at the start, the file is not taken for a database at all.
        file.write(QByteArray(4096, 'x'));
        file.close();

        await(StorageUtils::init());
        await(StorageUtils::saveKLineData(QStringLiteral("600519"), someRows()));
        QCOMPARE(StorageUtils::getKLineData(QStringLiteral("600519")), someRows());
    }

    // The header still reads, but the pages behind it are damaged: the file is set aside as an
    // unreadable one would be, and the caches work again with a new one.
    void aStoreFileWithDamagedPagesIsReplaced()
    {
        // Enough rows to spread the file over many pages: 20 codes with 400 rows each. The dates
        // are only numbers counted upwards, and some are no days of a calendar.
        QList<QJsonObject> rows;
        for (int row = 0; row < 400; ++row)
            rows.append(QJsonObject{{"tradeDate", 20200101 + row}, {"close", row}});
        for (int code = 0; code < 20; ++code)
            await(StorageUtils::saveKLineData(QString::number(600000 + code), rows));
        StorageUtils::resetForTests({m_env->service(), m_env->timeLimit()});
        // No write-ahead log is left after the reset, so the pages damaged below are the only copy
        // and SQLite cannot take sound ones from the log.
        QVERIFY(!QFile::exists(m_env->boxFile() + QStringLiteral("-wal")));
        QFile file(m_env->boxFile());
        // Makes sure that there is enough behind the header to damage: more than 16 × 4096 = 65536
        // bytes.
        QVERIFY(file.size() > 16 * 4096);
        QVERIFY(file.open(QIODevice::ReadWrite));
        // Leaves the first 4096 bytes, with the header, as they are. The rest is overwritten up to
        // the old end, so the file's size does not change either.
        QVERIFY(file.seek(4096));
        file.write(QByteArray(int(file.size() - 4096), '\x5a'));
        file.close();

        await(StorageUtils::init());

        await(StorageUtils::saveKLineData(QStringLiteral("600519"), someRows()));
        QCOMPARE(StorageUtils::getKLineData(QStringLiteral("600519")), someRows());
        // The rows saved before the damage went with the old file; the new one starts without
        // them.
        QCOMPARE(StorageUtils::getKLineData(QStringLiteral("600000")), std::nullopt);
        QVERIFY(QFile::exists(m_env->boxFile() + QStringLiteral(".corrupt")));
    }

    // With the box store unavailable every cache operation is harmless and the forecasts of this
    // run are still remembered in memory.
    void withoutABoxStoreEveryCacheOperationIsHarmless()
    {
        StorageUtils::resetForTests({m_env->service(), m_env->timeLimit()});
        // The database must be gone first, as no folder can be made where a file of that name
        // stands.
        for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
            QFile::remove(m_env->boxFile() + suffix);
        QVERIFY(QDir().mkpath(m_env->boxFile())); // nothing can open a folder as the store
        await(StorageUtils::init());

        await(StorageUtils::saveKLineData(QStringLiteral("600519"), someRows()));
        QCOMPARE(StorageUtils::getKLineData(QStringLiteral("600519")), std::nullopt);
        await(StorageUtils::clearKLineData(QStringLiteral("600519")));
        await(StorageUtils::saveFundKLineData(QStringLiteral("000001"), someRows()));
        // With false the day does not matter, so none here means that nothing was stored.
        QCOMPARE(StorageUtils::getFundKLineData(QStringLiteral("000001"), false), std::nullopt);
        QCOMPARE(StorageUtils::getPrediction(QStringLiteral("600519")), std::nullopt);
        // A forecast is also remembered in memory, so unlike the rows above it reads back without
        // a box, until it is deleted.
        await(StorageUtils::savePrediction(QStringLiteral("600519"), forecast));
        QCOMPARE(StorageUtils::getPrediction(QStringLiteral("600519")), forecast);
        await(StorageUtils::deletePrediction(QStringLiteral("600519")));
        QCOMPARE(StorageUtils::getPrediction(QStringLiteral("600519")), std::nullopt);
        await(StorageUtils::clearAllCaches());
        await(StorageUtils::closeBoxes());
        // The rest of the storage works as usual.
        QVERIFY(await(StorageUtils::setMcpEnabled(true)));
    }

    // A save after closing is lost: 600036 is still missing after the restart, while 600519, saved
    // before, is back. A save made while the boxes are still waiting to open is different: it is
    // kept and written later.
    void afterClosingTheBoxesTheCachesAreEmpty()
    {
        await(StorageUtils::saveKLineData(QStringLiteral("600519"), someRows()));
        await(StorageUtils::closeBoxes());
        QCOMPARE(StorageUtils::getKLineData(QStringLiteral("600519")), std::nullopt);
        await(StorageUtils::saveKLineData(QStringLiteral("600036"), someRows()));
        m_env->start();
        QCOMPARE(StorageUtils::getKLineData(QStringLiteral("600519")), someRows());
        QCOMPARE(StorageUtils::getKLineData(QStringLiteral("600036")), std::nullopt);
    }
};

VORNIC_TEST_GUILESS_MAIN(TstStorageBoxes)
#include "tst_storage_boxes.moc"
