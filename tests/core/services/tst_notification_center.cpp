/*
 * Tests how the notification centre keeps its list, counts unread records and stores the list in
 * the preferences. The centre is one object for the whole run, so init() fixes the clock, removes
 * the stored text and has the centre load again before a test starts. A test then either adds
 * records and compares the list in memory with the stored JSON, or writes stored text first and
 * calls the centre's own init() to see what is made of it. Signal spies on version() count how
 * often the list was reported as changed.
 */
#include "core/services/notification_center.h"
#include "core/services/system_notification_service.h"
#include "core/utils/clock.h"
#include "core/utils/storage_utils.h"
#include "support/storage_test_env.h"
#include "support/test_main.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

namespace {

// The preference key is also written out literally in the file lines of
// aDamagedListIsStoredAgainAsRead_data(), so the two have to change together.
const QString kRecords = QStringLiteral("notification_records");

// The same instance serves all tests here. Its id sequence is not set back between them, which is
// why the tests compare sequences with each other and not with fixed numbers.
NotificationCenter &center()
{
    return NotificationCenter::instance();
}

// The list is stored as one JSON text, not as a settings list. A missing key or a text that is no
// JSON array gives an empty array here, so tests that care about the key itself ask contains().
QJsonArray storedList()
{
    return QJsonDocument::fromJson(StorageUtils::preferences().value(kRecords).toString().toUtf8()).array();
}

// Writes past the centre, which goes on holding its old list until its init() is called again.
void store(const QByteArray &json)
{
    StorageUtils::preferences().setValue(kRecords, QString::fromUtf8(json));
}

// The per-run sequence part of an id ("<milliseconds>_<sequence>").
qint64 sequenceOf(const NotificationRecord &record)
{
    // Takes all that follows the first underscore: "1741_12" gives 12. An id without an underscore
    // gives an empty section and so 0.
    return record.id.section(QLatin1Char('_'), 1).toLongLong();
}

} // namespace

class TestNotificationCenter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void addPutsAnUnreadRecordFirstAndStoresIt();
    void addShowsTheSystemNotificationOnceTheListHasChanged();
    void aLongTextIsStoredCutBetweenWholeCharacters_data();
    void aLongTextIsStoredCutBetweenWholeCharacters();
    void twoHundredAndFirstDropsTheOldest();
    void idsOfOneMillisecondDifferBySequence();
    void markAllReadWithoutUnreadDoesNothing();
    void markAllReadClearsTheBadgeOnce();
    void storedRecordsLoadLeniently_data();
    void storedRecordsLoadLeniently();
    void aDamagedListIsStoredAgainAsRead_data();
    void aDamagedListIsStoredAgainAsRead();
    void aStoredListLongerThanKeptIsReadOnlyAsFarAsKept_data();
    void aStoredListLongerThanKeptIsReadOnlyAsFarAsKept();
    void clearOnLogoutEmptiesAndTheSequenceGoesOn();

private:
    // Started once in initTestCase() and kept for all tests. The damaged-list test resets and
    // starts the storage again through this same object.
    std::unique_ptr<StorageTestEnv> m_storage;
};

void TestNotificationCenter::initTestCase()
{
    m_storage = std::make_unique<StorageTestEnv>();
    m_storage->start();
}

// QTest runs this before each test function and again before each data row. The key has to go
// before the centre loads, or the records of the previous test would come back.
void TestNotificationCenter::init()
{
    // With the clock standing still, a test can compare a record's timestamp with
    // Clock::nowMsecs() exactly, and records added one after the other share their millisecond.
    Clock::setFixed(QDateTime(QDate(2025, 3, 10), QTime(9, 30)));
    StorageUtils::preferences().remove(kRecords);
    await(center().init());
}

void TestNotificationCenter::cleanupTestCase()
{
    m_storage.reset();
}

void TestNotificationCenter::addPutsAnUnreadRecordFirstAndStoresIt()
{
    // The spy exists before the first add, so the count of 2 below means one change for each added
    // record.
    QSignalSpy versions(&center().version(), &ObservableBase::changed);
    center().add(QStringLiteral("旧"), QStringLiteral("复盘提醒"), NotifType::review);
    // Gives the two records different times. Without it the timestamp check below could not tell
    // the newer record from the older one.
    Clock::advance(5);

    center().add(QStringLiteral("新"), QStringLiteral("AI 形态分析完成"), NotifType::system,
                 QJsonObject{{"route", "ai_prediction"}, {"stockCode", "600519"}});

    QCOMPARE(center().records().size(), 2);
    const NotificationRecord newest = center().records().first();
    QCOMPARE(newest.message, QStringLiteral("新"));
    QCOMPARE(newest.timestamp, Clock::nowMsecs());
    QVERIFY(newest.id.startsWith(QString::number(Clock::nowMsecs()) + QLatin1Char('_')));
    QVERIFY(!newest.read);
    QCOMPARE(center().unreadCount().value(), 2);
    QCOMPARE(versions.count(), 2);
    const QJsonArray stored = storedList();
    QCOMPARE(stored.size(), 2);
    // The stored array has the same order as the list in memory: index 0 is the record added last,
    // index 1 the review reminder.
    QCOMPARE(stored.at(0).toObject().value("payload").toObject().value("route").toString(),
             QStringLiteral("ai_prediction"));
    QCOMPARE(stored.at(1).toObject().value("type").toString(), QStringLiteral("review"));
    // A record added without a payload is stored without the field, not with an empty object.
    QVERIFY(!stored.at(1).toObject().contains("payload"));
}

void TestNotificationCenter::addShowsTheSystemNotificationOnceTheListHasChanged()
{
    QList<int> unreadWhenShown;
    // The slot reads the unread count while the signal is being delivered. The values 1 and 2 show
    // that the record was already in the list; a signal sent before the change would give 0 and 1.
    const auto connection = connect(&SystemNotificationService::instance(), &SystemNotificationService::shown,
                                    this, [&] { unreadWhenShown.append(center().unreadCount().value()); });

    center().add(QStringLiteral("一"), QStringLiteral("复盘提醒"), NotifType::review);
    center().add(QStringLiteral("二"), QStringLiteral("止损提醒"), NotifType::stopLoss);
    // Reading and clearing the list must not show a notification. If either did, the list of
    // counts would have a third entry.
    center().markAllRead();
    await(center().clearOnLogout());

    // The slot holds a reference to a local list, and both the service and this test object
    // outlive this method, so the connection has to end before it returns.
    disconnect(connection);
    QCOMPARE(unreadWhenShown, (QList<int>{1, 2}));
}

// A title or message longer than a tile shows is stored cut, "…" after whole characters, in the mixes
// that split them before: a flag after an emoji, Thai or Devanagari beside one.
void TestNotificationCenter::aLongTextIsStoredCutBetweenWholeCharacters_data()
{
    QTest::addColumn<QString>("pair");
    QTest::newRow("a flag after an emoji") << QStringLiteral("😀🇨🇳");
    QTest::newRow("Thai beside an emoji") << QStringLiteral("ก😀");
    QTest::newRow("Devanagari beside an emoji") << QStringLiteral("😀क");
}

void TestNotificationCenter::aLongTextIsStoredCutBetweenWholeCharacters()
{
    QFETCH(QString, pair);
    // 300 characters; 199 of them and "…" are kept.
    center().add(pair.repeated(150), pair.repeated(150), NotifType::system);
    // 99 pairs are 198 characters, the first character of the next pair is the 199th, and "…"
    // makes 200. QString::first() counts UTF-16 units, so an emoji at the start of the pair needs
    // 2 and the Thai letter 1.
    const QString kept = pair.repeated(99) + pair.first(pair.at(0).isHighSurrogate() ? 2 : 1) + QStringLiteral("…");
    const QJsonObject stored = storedList().at(0).toObject();
    QCOMPARE(stored.value("message").toString(), kept);
    QCOMPARE(stored.value("title").toString(), kept);
    // A cut through the middle of an emoji would leave half a surrogate pair, which makes the text
    // invalid UTF-16.
    QVERIFY(stored.value("message").toString().isValidUtf16());
}

void TestNotificationCenter::twoHundredAndFirstDropsTheOldest()
{
    // Adds the messages "0" to "200". The list is full with "199", so the last add pushes out "0"
    // and leaves "200" first and "1" last.
    for (int index = 0; index < 201; ++index)
        center().add(QString::number(index), QStringLiteral("止损提醒"), NotifType::stopLoss);

    QCOMPARE(center().records().size(), 200);
    QCOMPARE(center().records().first().message, QStringLiteral("200"));
    QCOMPARE(center().records().last().message, QStringLiteral("1"));
    QCOMPARE(storedList().size(), 200);
    // The dropped record was unread too, so the count has to fall with it: 200, not 201.
    QCOMPARE(center().unreadCount().value(), 200);
}

void TestNotificationCenter::idsOfOneMillisecondDifferBySequence()
{
    center().add(QStringLiteral("a"), QStringLiteral("t"), NotifType::system);
    center().add(QStringLiteral("b"), QStringLiteral("t"), NotifType::system);

    // The newest record is first in the list, so index 0 holds "b" and index 1 holds "a".
    const NotificationRecord second = center().records().at(0);
    const NotificationRecord first = center().records().at(1);
    // The clock did not move between the two adds, so the millisecond part is equal and the ids
    // differ by the sequence alone.
    QCOMPARE(first.id.section('_', 0, 0), second.id.section('_', 0, 0));
    QCOMPARE(sequenceOf(second), sequenceOf(first) + 1);
}

void TestNotificationCenter::markAllReadWithoutUnreadDoesNothing()
{
    store(R"([{"id":"1_0","type":"review","title":"t","message":"m","timestamp":1,"read":true}])");
    await(center().init());
    // The centre has loaded the read record by now. Removing the key makes a needless write
    // visible: if markAllRead() stored the list again, the key would be back.
    StorageUtils::preferences().remove(kRecords);
    QSignalSpy versions(&center().version(), &ObservableBase::changed);

    center().markAllRead();

    QVERIFY(versions.isEmpty());
    QVERIFY(!StorageUtils::preferences().contains(kRecords));
}

void TestNotificationCenter::markAllReadClearsTheBadgeOnce()
{
    center().add(QStringLiteral("a"), QStringLiteral("t"), NotifType::drawdown);
    center().add(QStringLiteral("b"), QStringLiteral("t"), NotifType::drawdown);
    // Created after the two adds, so that the one change counted below is that of markAllRead(),
    // made once for both records together.
    QSignalSpy versions(&center().version(), &ObservableBase::changed);

    center().markAllRead();

    QCOMPARE(center().unreadCount().value(), 0);
    QCOMPARE(versions.count(), 1);
    QVERIFY(storedList().at(0).toObject().value("read").toBool());
}

void TestNotificationCenter::storedRecordsLoadLeniently_data()
{
    QTest::addColumn<QByteArray>("element");
    QTest::addColumn<NotificationRecord>("record");

    // Each row pairs one stored element with the record it should load as. Fields not set here
    // keep the defaults of NotificationRecord and stand for fields that are missing or unusable in
    // the JSON.
    NotificationRecord warning;
    warning.id = QStringLiteral("7_1");
    warning.type = NotifType::system;
    warning.title = QStringLiteral("t");
    warning.message = QStringLiteral("m");
    QTest::newRow("unknown type is system")
        << QByteArray(R"({"id":"7_1","type":"warning","title":"t","message":"m"})") << warning;

    // Here "read" is the text "true" and not a JSON boolean, so it does not count and the record
    // keeps its default.
    NotificationRecord textRead;
    textRead.type = NotifType::stopLoss;
    QTest::newRow("read as text stays unread")
        << QByteArray(R"({"type":"stopLoss","read":"true"})") << textRead;

    NotificationRecord fraction;
    // The stored 1.7e12 is the same number in exponent form and has to arrive as this whole count
    // of milliseconds.
    fraction.timestamp = 1700000000000;
    fraction.read = true;
    QTest::newRow("fractional timestamp is truncated")
        << QByteArray(R"({"timestamp":1.7e12,"read":true})") << fraction;

    // An id of 5 loads as the text "5" and a title of true as the text "true", while a payload
    // that is an object is taken over as it is.
    NotificationRecord numbers;
    numbers.id = QStringLiteral("5");
    numbers.title = QStringLiteral("true");
    numbers.type = NotifType::drawdown;
    numbers.payload = QJsonObject{{"route", "x"}};
    QTest::newRow("numbers and flags in text form")
        << QByteArray(R"({"id":5,"title":true,"type":"drawdown","payload":{"route":"x"}})") << numbers;

    NotificationRecord listPayload;
    QTest::newRow("payload that is no object is dropped") << QByteArray(R"({"payload":[1]})") << listPayload;
}

void TestNotificationCenter::storedRecordsLoadLeniently()
{
    QFETCH(QByteArray, element);
    QFETCH(NotificationRecord, record);
    store("[" + element + "]");

    await(center().init());

    QCOMPARE(center().records().size(), 1);
    // Compares whole records, so a field that loads differently from its default is noticed even
    // when the row does not mention it.
    QCOMPARE(center().records().first(), record);
}

void TestNotificationCenter::aDamagedListIsStoredAgainAsRead_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QStringList>("kept");

    // The list's line in the file, as a fault, another program or a hand left it.
    const QByteArray start = R"(notification_records="[{\"id\":\"1_0\",\"read\":false},{\"id\":\"2_0\",\"read\":true})";
    // Reading stops at the first damage. Sound records after it, such as 4_0 or 5_0 in the rows
    // below, are not picked up again.
    const QStringList two{"1_0", "2_0"};
    QTest::newRow("cut short") << start + R"(,{\"id\":\"3_0\",\"ti)" << two;
    QTest::newRow("a number among the records") << start + R"(,3,{\"id\":\"4_0\"}]")" << two;
    QTest::newRow("a text among the records") << start + R"(,\"4_0\",{\"id\":\"5_0\"}]")" << two;
    QTest::newRow("a NUL byte in a record")
        << start + R"(,{\"id\":\"3)" + QByteArray(1, '\0') + R"(_0\"},{\"id\":\"4_0\"}]")" << two;
    QTest::newRow("NUL bytes after the records")
        << start + "," + QByteArray(8, '\0') + R"(,{\"id\":\"4_0\"}]")" << two;
    QTest::newRow("text after the list") << start + R"(]{\"id\":\"3_0\"}")" << two;
    QTest::newRow("a text that is no list") << QByteArray("notification_records=stop") << QStringList();
    // The value is in the form in which QSettings writes types other than text. There is no list
    // in it to read, so nothing is kept.
    QTest::newRow("a value that is no text")
        << QByteArray(R"(notification_records=@Variant(\0\0\0\x7f\0\0\0\x5))") << QStringList();
}

// A damaged list is read as far as it is sound: the records read are stored again in its place (none: the
// key goes), so that the file holds no damage the next start meets, and the log says how much was dropped.
void TestNotificationCenter::aDamagedListIsStoredAgainAsRead()
{
    QFETCH(QByteArray, line);
    QFETCH(QStringList, kept);
    // The order matters: the storage is reset, the file is written, and then the storage starts
    // again, so that the centre meets the line from the file and not a value still held in memory.
    StorageUtils::resetForTests({m_storage->service(), m_storage->timeLimit()});
    writePreferenceFile(m_storage->preferencesFile(), "hide_money=true\n" + line);
    m_storage->start();
    // Has to be announced before the centre loads. QTest fails the test if the message does not
    // come, so this also checks the log line and the number of kept records in it.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("^\\[Notifications\\] the stored list was damaged: kept "
                                                           "%1 records, dropped \\d+ characters after them$")
                                                .arg(kept.size())));

    await(center().init());

    QStringList read;
    for (const NotificationRecord &record : center().records())
        read.append(record.id);
    QCOMPARE(read, kept);
    // Writes pending changes out before the file is opened through a second settings object.
    StorageUtils::preferences().sync();
    const QSettings file(m_storage->preferencesFile(), QSettings::IniFormat);
    // The other setting in the file has to survive when the list is replaced or removed.
    QVERIFY(file.value(QStringLiteral("hide_money")).toBool());
    if (kept.isEmpty()) {
        QVERIFY(!file.contains(kRecords));
        return;
    }
    QStringList stored;
    const QJsonDocument list = QJsonDocument::fromJson(file.value(kRecords).toString().toUtf8());
    for (const QJsonValue &record : list.array())
        stored.append(record.toObject().value("id").toString());
    QCOMPARE(stored, kept);
}

void TestNotificationCenter::aStoredListLongerThanKeptIsReadOnlyAsFarAsKept_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<int>("loaded");
    QTest::addColumn<int>("unread");
    QTest::addColumn<int>("storedAfter");

    // Even indexes are unread and odd ones read, so 200 records hold 100 unread ones. The
    // timestamps fall as the index grows, which puts index 0 first as the newest.
    const auto record = [](int index) {
        return "{\"id\":\"" + QByteArray::number(index) + "_0\",\"type\":\"stopLoss\",\"title\":\"止损提醒\","
               "\"message\":\"股票" + QByteArray::number(index) + "(600519) 已跌破止损价\",\"timestamp\":"
               + QByteArray::number(1741586400000 - index) + ",\"read\":" + (index % 2 ? "true" : "false") + '}';
    };
    QByteArray fiftyThousand = "[";
    // The line break and space between the records show that white space there does not end the
    // reading.
    for (int index = 0; index < 50000; ++index)
        fiftyThousand += (index > 0 ? ",\n " : "") + record(index);
    fiftyThousand += ']';
    QTest::newRow("fifty thousand, stored again as kept") << fiftyThousand << 200 << 100 << 200;
    // Read up to a record too long to be one, and as far as the text goes when it is cut short, and stored
    // again as read; a sound list is left as it was stored (-1).
    QTest::newRow("a record that never ends")
        << "[" + record(0) + "," + record(1) + ",{\"message\":\"" + QByteArray(200000, 'x') << 2 << 1 << 2;
    QTest::newRow("a list cut short") << "[" + record(0) + " , " + record(1) + ",{\"id\":\"2_0\",\"title" << 2 << 1 << 2;
    // The texts hold the characters that separate records, and an escaped quote followed by a
    // bracket. Finding the end of a record by counting brackets without regard to quotes would
    // split these two. Neither has a "read" field, so both are unread.
    QTest::newRow("commas and brackets inside texts")
        << QByteArray(R"([{"id":"a,]}[{","message":"\"],"}, {"id":"b"}])") << 2 << 2 << -1;
}

// Fifty thousand stored notifications (the centre keeps 200) held the start for more than a second when they
// were all parsed: only those kept are read, newest first, each as stored, and the list is stored again as
// kept so that the next start reads no more.
void TestNotificationCenter::aStoredListLongerThanKeptIsReadOnlyAsFarAsKept()
{
    QFETCH(QByteArray, stored);
    QFETCH(int, loaded);
    QFETCH(int, unread);
    QFETCH(int, storedAfter);
    store(stored);

    await(center().init());

    QCOMPARE(center().records().size(), loaded);
    QCOMPARE(center().unreadCount().value(), unread);
    if (loaded == 200) {
        for (int index = 0; index < loaded; ++index) {
            // Checking each position shows that the first 200 of the stored list were taken in
            // order, not just 200 of them.
            QCOMPARE(center().records().at(index).id, QStringLiteral("%1_0").arg(index));
            QCOMPARE(center().records().at(index).timestamp, 1741586400000 - index);
        }
    } else if (QTest::currentDataTag() == QByteArrayLiteral("commas and brackets inside texts")) {
        QCOMPARE(center().records().at(0).id, QStringLiteral("a,]}[{"));
        QCOMPARE(center().records().at(0).message, QStringLiteral("\"],"));
        QCOMPARE(center().records().at(1).id, QStringLiteral("b"));
    }
    // For a sound list the stored text is compared as a whole, so writing the same records again
    // in another form would fail too.
    if (storedAfter < 0) {
        QCOMPARE(StorageUtils::preferences().value(kRecords).toString(), QString::fromUtf8(stored));
        return;
    }
    const QJsonArray kept = storedList();
    QCOMPARE(kept.size(), storedAfter);
    QCOMPARE(kept.last().toObject().value("id").toString(), center().records().last().id);
}

void TestNotificationCenter::clearOnLogoutEmptiesAndTheSequenceGoesOn()
{
    center().add(QStringLiteral("a"), QStringLiteral("t"), NotifType::review);
    // Taken before the list is emptied, since the record is gone afterwards.
    const qint64 before = sequenceOf(center().records().first());

    await(center().clearOnLogout());

    QVERIFY(center().records().isEmpty());
    QCOMPARE(center().unreadCount().value(), 0);
    QVERIFY(!StorageUtils::preferences().contains(kRecords));
    center().add(QStringLiteral("b"), QStringLiteral("t"), NotifType::review);
    // The clock still shows the same millisecond. If clearing set the sequence back, a new record
    // could get an id that was already used before the logout.
    QCOMPARE(sequenceOf(center().records().first()), before + 1);
    QCOMPARE(storedList().size(), 1);
}

// The class with Q_OBJECT is defined in this source file, so its generated moc code has to be
// included here, after the class.
VORNIC_TEST_MAIN(TestNotificationCenter)
#include "tst_notification_center.moc"
