/*
 * Exercises the pull and push of user settings between local preferences and a fake HTTP server
 * that records requests and plays prepared replies. A typical case prepares the GET reply, runs
 * pullSettings(), possibly changes a preference and runs pushSettings(), then checks the stored
 * preferences and the recorded PUT bodies. The service is a process-wide singleton and the server
 * is shared by the cases, so init() puts both back to a known state and builds new storage before
 * each case. Order matters throughout: a push depends on a pull having been tried since the last
 * reset(), and a change made locally has to survive the pull that follows or overlaps it.
 */
#include "core/network/shared_http_client.h"
#include "core/services/settings_sync_service.h"
#include "core/storage/preference_store.h"
#include "support/login_token.h"
#include "support/storage_test_env.h"
#include "support/trusted_server.h"
#include "support/test_main.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

namespace {

// GET on this path is the pull and PUT is the push, so the two are told apart by method when
// replies are set or requests counted.
const QString kSettings = QStringLiteral("/api-trade/settings");

// The settings travel as JSON text inside a string member, not as a nested object:
// {"close_to_tray":false} becomes the string value of settingsJson, and the envelope goes around
// that.
FakeReply settingsRecord(const QJsonObject &settings)
{
    const QString text = QString::fromUtf8(QJsonDocument(settings).toJson(QJsonDocument::Compact));
    return FakeReply::envelope(QJsonObject{{"settingsJson", text}});
}

// Undoes the double encoding of a PUT body: the outer object is read first, then the text in
// settingsJson is parsed again. A missing member or text that does not parse gives an empty
// object, so a malformed push shows up as a failed comparison in the caller.
QJsonObject settingsOf(const RecordedRequest &put)
{
    const QString text = put.jsonBody().toObject().value("settingsJson").toString();
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

// A sign-in token of the user `id`, as the server issues it.
QString tokenOf(qint64 id)
{
    // The parts of a JWT are base64url without padding; the ordinary alphabet or a trailing "="
    // would not be valid in one.
    const auto part = [](const QByteArray &json) {
        const auto options = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;
        return QString::fromLatin1(json.toBase64(options));
    };
    // The id claim is what differs between two users' tokens. The exp claim counts seconds since
    // 1970 and lies far ahead, so a token made here has not expired when the test runs.
    const QJsonObject claims{{"id", id}, {"exp", 4102444800LL}};
    return part(R"({"alg":"HS256","typ":"JWT"})") + QLatin1Char('.')
        + part(QJsonDocument(claims).toJson(QJsonDocument::Compact)) + QStringLiteral(".c2ln");
}

} // namespace

class TestSettingsSyncService : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls initTestCase() once, and init() and cleanup() around each test function and,
    // where a _data function supplies rows, around each row. Rows therefore do not see one
    // another's preferences or requests.
    void initTestCase();
    void init();
    void cleanup();
    void pullAppliesSettings();
    void pullAcceptsBareRecord();
    void pullStoresOnlyValuesInRange_data();
    void pullStoresOnlyValuesInRange();
    void pullTakesOnlyAWindowThatStartsBeforeItEnds_data();
    void pullTakesOnlyAWindowThatStartsBeforeItEnds();
    void pullWithoutRecordAllowsPush_data();
    void pullWithoutRecordAllowsPush();
    void pullWithoutUsableBodyKeepsPushOff_data();
    void pullWithoutUsableBodyKeepsPushOff();
    void pushSendsStoredSettingsInOrder();
    void pushNeedsPullOfThisSignIn();
    void pushAfterFailedPullPullsAgainAndKeepsLocalChanges();
    void pushAfterTwoFailedPullsStillSends();
    void aChangeDuringAPullIsKeptAndPushedAfterIt_data();
    void aChangeDuringAPullIsKeptAndPushedAfterIt();
    void resetDuringPullKeepsPushOff();
    void aChangeOwedAtTheEndOfARunIsPushedAfterTheNextPull_data();
    void aChangeOwedAtTheEndOfARunIsPushedAfterTheNextPull();

private:
    // Settings carried by the latest PUT, parsed back into an object.
    QJsonObject pushedSettings() const;

    // Started once and kept for the whole run, which is why init() has to clear its routes and its
    // recorded requests.
    TrustedServer m_rig;
    // Rebuilt for each case. A case may call start() on it again to play a restart of the program
    // on the same storage.
    std::unique_ptr<StorageTestEnv> m_storage;
};

// A failed QVERIFY returns from the function, so the shared HTTP client is set up only once the
// server is running.
void TestSettingsSyncService::initTestCase()
{
    QVERIFY(m_rig.start());
    SharedHttpClient::resetClient(SharedHttpClient::defaultOptions());
}

// Storage comes first because the token is saved into it, and the token has to be there before a
// pull can send it.
void TestSettingsSyncService::init()
{
    m_storage = std::make_unique<StorageTestEnv>();
    m_storage->start();
    QCoro::waitFor(StorageUtils::saveToken(loginToken(QStringLiteral("tok"))));
    m_rig.server.clearRoutes();
    m_rig.server.clearRequests();
    // By default a PUT succeeds with null data. No GET reply is set here: what the server answers
    // to a pull is the subject of most cases, so they set it themselves. This has to follow
    // clearRoutes().
    m_rig.server.setReply("PUT", kSettings, FakeReply::envelope(QJsonValue()));
    // The singleton outlives a case, and a pull finished in the previous one would otherwise still
    // permit pushes in this one.
    SettingsSyncService::instance().reset();
}

void TestSettingsSyncService::cleanup()
{
    // Destroys the old environment before the next init() builds its successor. Assigning over it
    // there would construct the new one while the old one still existed.
    m_storage.reset();
}

// Calls last() on the recorded PUTs, which requires at least one, so use it only after a push that
// is expected to reach the server.
QJsonObject TestSettingsSyncService::pushedSettings() const
{
    return settingsOf(m_rig.server.requestsTo("PUT", kSettings).last());
}

// Mixes four usable settings with a null and three names outside the synchronised set. The stored
// keys carry one of two prefixes, "setting_" or "pc_setting_", so the checks spell out the full
// key instead of deriving it from the member name.
void TestSettingsSyncService::pullAppliesSettings()
{
    m_rig.server.setReply("GET", kSettings,
                          settingsRecord({{"close_to_tray", false},
                                          {"stop_loss_daily_limit", 3},
                                          {"account_drawdown_pct", 7.5},
                                          {"home_theme", "ocean"},
                                          {"foo", "bar"},
                                          {"update_skip_today", "20991231"},
                                          {"stop_loss_today_20250101", 99},
                                          {"review_reminder_time", QJsonValue()}}));

    QCoro::waitFor(SettingsSyncService::instance().pullSettings());

    PreferenceStore &preferences = StorageUtils::preferences();
    QCOMPARE(preferences.value("setting_close_to_tray").toBool(), false);
    QCOMPARE(preferences.value("pc_setting_stop_loss_daily_limit").toLongLong(), 3);
    QCOMPARE(preferences.value("pc_setting_account_drawdown_pct").toDouble(), 7.5);
    QCOMPARE(preferences.value("setting_home_theme").toString(), QStringLiteral("ocean"));
    // A null member leaves its key absent; it is not stored as an empty value.
    QVERIFY(!preferences.contains("pc_setting_review_reminder_time"));
    // Members other than the ten synchronised settings are never stored.
    QVERIFY(!preferences.contains("pc_setting_foo"));
    QVERIFY(!preferences.contains("pc_setting_update_skip_today"));
    QVERIFY(!preferences.contains("pc_setting_stop_loss_today_20250101"));
    // No push is made in this case, so the last request is the pull. It must name the platform and
    // carry the token that init() saved.
    const RecordedRequest get = m_rig.server.lastRequest();
    QCOMPARE(get.queryValue("platform"), QStringLiteral("windows"));
    QCOMPARE(get.header("Authorization"), "Bearer " + loginToken(QStringLiteral("tok")).toLatin1());
    QVERIFY(SettingsSyncService::instance().pullDone());
}

// The record stands at the top level of the body here, without the envelope that settingsRecord()
// adds.
void TestSettingsSyncService::pullAcceptsBareRecord()
{
    m_rig.server.setReply("GET", kSettings,
                          FakeReply::json(QJsonObject{{"settingsJson", R"({"close_to_tray":true})"}}));

    QCoro::waitFor(SettingsSyncService::instance().pullSettings());

    QCOMPARE(StorageUtils::preferences().value("setting_close_to_tray").toBool(), true);
}

// Most rows sit on either side of a limit: 0 to 9999 for the daily limit, 0.01 to 99.99 for the
// drawdown, 0 to 2^32 - 1 for the colour. The "stored" column says whether the key must exist
// after the pull.
void TestSettingsSyncService::pullStoresOnlyValuesInRange_data()
{
    QTest::addColumn<QString>("member");
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<bool>("stored");

    QTest::newRow("time 23:59") << "review_reminder_time" << QJsonValue("23:59") << true;
    QTest::newRow("time 9:5 as older versions wrote it")
        << "review_reminder_time" << QJsonValue("9:5") << true;
    QTest::newRow("time 25:99") << "review_reminder_time" << QJsonValue("25:99") << false;
    QTest::newRow("time 12:60") << "stop_loss_time_start" << QJsonValue("12:60") << false;
    QTest::newRow("time -1:00") << "stop_loss_time_end" << QJsonValue("-1:00") << false;
    // Five characters of a valid time plus 99995 zeros make 100000, so a check that looked at the
    // beginning alone would accept it.
    QTest::newRow("time of 100000 characters")
        << "stop_loss_time_end" << QJsonValue(QStringLiteral("09:00") + QString(99995, u'0')) << false;
    QTest::newRow("limit 0, no limit") << "stop_loss_daily_limit" << QJsonValue(0) << true;
    QTest::newRow("limit 9999") << "stop_loss_daily_limit" << QJsonValue(9999) << true;
    QTest::newRow("limit 10000") << "stop_loss_daily_limit" << QJsonValue(10000) << false;
    QTest::newRow("limit -1") << "stop_loss_daily_limit" << QJsonValue(-1) << false;
    QTest::newRow("drawdown 0.01") << "account_drawdown_pct" << QJsonValue(0.01) << true;
    QTest::newRow("drawdown 99.99") << "account_drawdown_pct" << QJsonValue(99.99) << true;
    QTest::newRow("drawdown 0") << "account_drawdown_pct" << QJsonValue(0) << false;
    QTest::newRow("drawdown 100") << "account_drawdown_pct" << QJsonValue(100) << false;
    QTest::newRow("drawdown 150") << "account_drawdown_pct" << QJsonValue(150) << false;
    // In range, but with three decimals: storing it would keep a value that differs from the 7.56
    // on display.
    QTest::newRow("drawdown 7.555, shown as 7.56") << "account_drawdown_pct" << QJsonValue(7.555) << false;
    QTest::newRow("colour 0xFFFFFFFF") << "home_theme_color" << QJsonValue(4294967295LL) << true;
    QTest::newRow("colour 2^32") << "home_theme_color" << QJsonValue(4294967296LL) << false;
    QTest::newRow("colour -1") << "home_theme_color" << QJsonValue(-1) << false;
    QTest::newRow("theme name of 100000 characters")
        << "home_theme" << QJsonValue(QString(100000, u'a')) << false;
    QTest::newRow("empty theme name") << "home_theme" << QJsonValue("") << false;
    // A "$" in a regular expression also matches before a final line break, so a pattern ending
    // that way would let these values through. The rows pin down that the whole string has to
    // match.
    QTest::newRow("time with a final line break")
        << "review_reminder_time" << QJsonValue("12:30\n") << false;
    QTest::newRow("window start with a final line break")
        << "stop_loss_time_start" << QJsonValue("09:30\n") << false;
    QTest::newRow("theme name with a final line break") << "home_theme" << QJsonValue("dark\n") << false;
}

// Given values the reminders would read as their default or wait for in vain, then the pull ignores
// each as it ignores an unreadable one, and stores its neighbours.
void TestSettingsSyncService::pullStoresOnlyValuesInRange()
{
    QFETCH(QString, member);
    QFETCH(QJsonValue, value);
    QFETCH(bool, stored);
    // The valid close_to_tray beside the tested value shows whether one bad member spoils the rest
    // of the record.
    m_rig.server.setReply("GET", kSettings, settingsRecord({{member, value}, {"close_to_tray", false}}));

    QCoro::waitFor(SettingsSyncService::instance().pullSettings());

    const PreferenceStore &preferences = StorageUtils::preferences();
    // preferenceKey() turns the member name into the prefixed key, so one check serves rows of
    // either prefix.
    QCOMPARE(preferences.contains(SettingsSyncService::preferenceKey(member)), stored);
    QCOMPARE(preferences.value("setting_close_to_tray").toBool(), false);
    // A rejected value still leaves the pull counted as done.
    QVERIFY(SettingsSyncService::instance().pullDone());
}

// Storage is new for each row, so 09:00 and 15:00 in the expected columns are the window that
// applies when nothing pulled was taken.
void TestSettingsSyncService::pullTakesOnlyAWindowThatStartsBeforeItEnds_data()
{
    QTest::addColumn<QJsonObject>("pulled");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    const auto window = [](const QString &start, const QString &end) {
        return QJsonObject{{"stop_loss_time_start", start}, {"stop_loss_time_end", end}};
    };

    QTest::newRow("15:00 to 09:30") << window("15:00", "09:30") << "09:00" << "15:00";
    QTest::newRow("10:00 to 10:00") << window("10:00", "10:00") << "09:00" << "15:00";
    QTest::newRow("10:00 to 11:30") << window("10:00", "11:30") << "10:00" << "11:30";
    // Both times arrive together and must be compared with each other: 16:00 is after the stored
    // end of 15:00, yet 16:00 to 20:00 is a proper window.
    QTest::newRow("16:00 to 20:00, after the stored window")
        << window("16:00", "20:00") << "16:00" << "20:00";
    // 25:00 is dropped as out of range, which leaves 16:00 to be weighed against the end in force,
    // 15:00. It would start after that end, so it is dropped too.
    QTest::newRow("start 16:00 beside an end out of range")
        << window("16:00", "25:00") << "09:00" << "15:00";
    QTest::newRow("start 16:00 after the stored end")
        << QJsonObject{{"stop_loss_time_start", "16:00"}} << "09:00" << "15:00";
    // A lone end is measured against the start in force: 09:30 is after 09:00, so it is taken and
    // the start stays.
    QTest::newRow("end 09:30 after the stored start")
        << QJsonObject{{"stop_loss_time_end", "09:30"}} << "09:00" << "09:30";
}

// Given a window no check would fall in, as the page refuses it, then the pull ignores its times as it
// ignores any value out of range, and stores the rest.
void TestSettingsSyncService::pullTakesOnlyAWindowThatStartsBeforeItEnds()
{
    QFETCH(QJsonObject, pulled);
    QFETCH(QString, start);
    QFETCH(QString, end);
    // QFETCH made a local copy, so this changes no table row. The limit is the neighbour that must
    // be stored even when the window is ignored.
    pulled.insert("stop_loss_daily_limit", 3);
    m_rig.server.setReply("GET", kSettings, settingsRecord(pulled));

    QCoro::waitFor(SettingsSyncService::instance().pullSettings());

    QCOMPARE(StorageUtils::getStopLossTimeStart(), start);
    QCOMPARE(StorageUtils::getStopLossTimeEnd(), end);
    QCOMPARE(StorageUtils::getStopLossDailyLimit(), 3);
}

// Replies that hold no usable record, from an explicit null to a dropped connection. None of them
// may leave the user unable to push.
void TestSettingsSyncService::pullWithoutRecordAllowsPush_data()
{
    QTest::addColumn<FakeReply>("reply");

    QTest::newRow("data null") << FakeReply::envelope(QJsonValue());
    QTest::newRow("settingsJson null") << FakeReply::envelope(QJsonObject{{"settingsJson", QJsonValue()}});
    QTest::newRow("object without record") << FakeReply::json(QJsonObject{{"x", 1}});
    QTest::newRow("network failure") << FakeReply::dropped();
    QTest::newRow("refused status") << FakeReply::json(QJsonObject{{"msg", "x"}}, 500);
    QTest::newRow("settingsJson not JSON") << FakeReply::envelope(QJsonObject{{"settingsJson", "{oops"}});
    QTest::newRow("data a list") << FakeReply::envelope(QJsonArray{});
}

void TestSettingsSyncService::pullWithoutRecordAllowsPush()
{
    QFETCH(FakeReply, reply);
    // A standing reply, so a pull repeated by the push meets the same answer as the first one.
    m_rig.server.setReply("GET", kSettings, reply);
    StorageUtils::preferences().setValue("setting_close_to_tray", true);

    QCoro::waitFor(SettingsSyncService::instance().pullSettings());
    QCoro::waitFor(SettingsSyncService::instance().pushSettings());

    // The local value has to survive a pull that brought nothing, and exactly one PUT must follow,
    // whether or not the push pulled again first.
    QCOMPARE(StorageUtils::preferences().value("setting_close_to_tray").toBool(), true);
    QCOMPARE(m_rig.server.requestsTo("PUT", kSettings).size(), 1);
}

// These statuses come without content, which is treated differently from an explicit null: it does
// not say that the server has no record, so a push might overwrite one.
void TestSettingsSyncService::pullWithoutUsableBodyKeepsPushOff_data()
{
    QTest::addColumn<FakeReply>("reply");

    QTest::newRow("204") << FakeReply::raw(204);
    QTest::newRow("200 with an empty JSON body") << FakeReply::raw(200, {}, "application/json");
    QTest::newRow("304") << FakeReply::raw(304);
}

void TestSettingsSyncService::pullWithoutUsableBodyKeepsPushOff()
{
    QFETCH(FakeReply, reply);
    m_rig.server.setReply("GET", kSettings, reply);

    QCoro::waitFor(SettingsSyncService::instance().pullSettings());
    QCoro::waitFor(SettingsSyncService::instance().pushSettings());

    // Checked after the push, so whatever the push attempted has not turned the pull into a
    // finished one either.
    QVERIFY(!SettingsSyncService::instance().pullDone());
    QVERIFY(m_rig.server.requestsTo("PUT", kSettings).isEmpty());
}

void TestSettingsSyncService::pushSendsStoredSettingsInOrder()
{
    // A null record unlocks pushing without storing anything, so the first push contains just the
    // one preference set below.
    m_rig.server.setReply("GET", kSettings, FakeReply::envelope(QJsonValue()));
    QCoro::waitFor(SettingsSyncService::instance().pullSettings());

    PreferenceStore &preferences = StorageUtils::preferences();
    preferences.setValue("setting_close_to_tray", true);
    QCoro::waitFor(SettingsSyncService::instance().pushSettings());
    QCOMPARE(m_rig.server.lastRequest().jsonBody().toObject().value("settingsJson").toString(),
             QStringLiteral(R"({"close_to_tray":true})"));
    QCOMPARE(m_rig.server.lastRequest().queryValue("platform"), QStringLiteral("windows"));

    preferences.setValue("pc_setting_stop_loss_daily_limit", 10);
    preferences.setValue("setting_home_theme_color", QStringLiteral("4280391411"));
    preferences.setValue("pc_setting_account_drawdown_pct", 12.5);
    preferences.setValue("setting_home_theme", QStringLiteral("darkBlue"));
    preferences.setValue("pc_setting_foo", QStringLiteral("not synchronised"));
    QCoro::waitFor(SettingsSyncService::instance().pushSettings());
    // Compares the raw text because QJsonObject does not keep member order. The preferences were
    // set in another order, so the sequence comes from the service. The colour, stored as a
    // string, goes out as a number, and the key outside the synchronised set is left out.
    QCOMPARE(m_rig.server.lastRequest().jsonBody().toObject().value("settingsJson").toString(),
             QStringLiteral(R"({"home_theme":"darkBlue","home_theme_color":4280391411,"close_to_tray":true,)"
                            R"("account_drawdown_pct":12.5,"stop_loss_daily_limit":10})"));
}

void TestSettingsSyncService::pushNeedsPullOfThisSignIn()
{
    StorageUtils::preferences().setValue("setting_close_to_tray", true);
    QCoro::waitFor(SettingsSyncService::instance().pushSettings());
    // With no pull tried since reset(), a push sends nothing at all, not even a GET. That differs
    // from a push after a failed pull, which pulls again.
    QVERIFY(m_rig.server.requests().isEmpty());

    m_rig.server.setReply("GET", kSettings, FakeReply::envelope(QJsonValue()));
    QCoro::waitFor(SettingsSyncService::instance().pullSettings());
    // Takes back the permission that the finished pull gave: a new sign-in has to pull for itself.
    SettingsSyncService::instance().reset();
    QCoro::waitFor(SettingsSyncService::instance().pushSettings());
    QVERIFY(m_rig.server.requestsTo("PUT", kSettings).isEmpty());
}

void TestSettingsSyncService::pushAfterFailedPullPullsAgainAndKeepsLocalChanges()
{
    // Given a first pull that failed, and a change the user made afterwards
    PreferenceStore &preferences = StorageUtils::preferences();
    preferences.setValue("setting_close_to_tray", true);
    // The queued reply answers the first GET; later ones get the standing reply set next. That
    // gives one failed pull followed by a good one.
    m_rig.server.enqueueReply("GET", kSettings, FakeReply::json(QJsonObject{}, 500));
    m_rig.server.setReply("GET", kSettings,
                          settingsRecord({{"close_to_tray", true}, {"stop_loss_daily_limit", 7}}));
    QCoro::waitFor(SettingsSyncService::instance().pullSettings());
    preferences.setValue("setting_close_to_tray", false);

    // When the settings page pushes
    QCoro::waitFor(SettingsSyncService::instance().pushSettings());

    // Then the settings were pulled again before the push, the other installation's limit arrived,
    // and the user's own change was neither overwritten nor lost
    QStringList methods;
    for (const RecordedRequest &request : m_rig.server.requests())
        methods.append(request.method);
    QCOMPARE(methods, QStringList({"GET", "GET", "PUT"}));
    QCOMPARE(preferences.value("pc_setting_stop_loss_daily_limit").toLongLong(), 7);
    QCOMPARE(preferences.value("setting_close_to_tray").toBool(), false);
    // The pulled limit of 7 is part of the push, so the record on the server keeps it while
    // close_to_tray changes to false.
    QCOMPARE(pushedSettings(), QJsonObject({{"close_to_tray", false}, {"stop_loss_daily_limit", 7}}));

    // and a later push does not pull again
    QCoro::waitFor(SettingsSyncService::instance().pushSettings());
    QCOMPARE(m_rig.server.requestsTo("GET", kSettings).size(), 2);
}

// The second failure does not block the push, so a server that cannot deliver the settings does
// not hold the user's change back for good.
void TestSettingsSyncService::pushAfterTwoFailedPullsStillSends()
{
    StorageUtils::preferences().setValue("pc_setting_stop_loss_daily_limit", 4);
    m_rig.server.setReply("GET", kSettings, FakeReply::json(QJsonObject{}, 502));
    QCoro::waitFor(SettingsSyncService::instance().pullSettings());

    QCoro::waitFor(SettingsSyncService::instance().pushSettings());

    // One GET from pullSettings() and one from the retry inside pushSettings().
    QCOMPARE(m_rig.server.requestsTo("GET", kSettings).size(), 2);
    QCOMPARE(pushedSettings(), QJsonObject({{"stop_loss_daily_limit", 4}}));
}

// The stored limit starts at 10 and the server's record says 4; "changes" are the limits set while
// the pull is waiting, and "pulls" is the number of GETs expected by the end.
void TestSettingsSyncService::aChangeDuringAPullIsKeptAndPushedAfterIt_data()
{
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<QList<qint64>>("changes");
    QTest::addColumn<int>("pulls");

    const FakeReply record = settingsRecord({{"stop_loss_daily_limit", 4}, {"close_to_tray", false}});
    QTest::newRow("answered") << record << QList<qint64>{9} << 1;
    // Ends on 10, the value it started from. Comparing the limit before and after the pull would
    // see no change and let the server's 4 win, so the row requires the change itself to be
    // noticed.
    QTest::newRow("answered, changed and changed back") << record << QList<qint64>{9, 10} << 1;
    // A push after a failed pull pulls once more first.
    QTest::newRow("refused") << FakeReply::json(QJsonObject{}, 500) << QList<qint64>{9} << 2;
}

// Given the user's changes while the first pull waits for its answer, as the settings page makes them
// (stored, then a push asked for), then the last of them stays over the pulled value and is pushed
// once the pull has ended, however it ended.
void TestSettingsSyncService::aChangeDuringAPullIsKeptAndPushedAfterIt()
{
    QFETCH(FakeReply, reply);
    QFETCH(QList<qint64>, changes);
    QFETCH(int, pulls);
    StorageUtils::preferences().setValue("pc_setting_stop_loss_daily_limit", 10);
    m_rig.server.enqueueReply("GET", kSettings, reply);
    m_rig.server.setReply("GET", kSettings, FakeReply::json(QJsonObject{}, 500));
    // Context object of the connection below. Its destruction at the end of the function
    // disconnects the lambda, which would otherwise go on changing preferences in later cases, as
    // the server lives on.
    const QObject user;
    connect(&m_rig.server, &FakeJournalServer::requestReceived, &user,
            [changes](const RecordedRequest &request) {
                // Leaves PUTs alone, and any GET that arrives once a pull is done, so the changes
                // are made while a pull is still open.
                if (request.method != u"GET" || SettingsSyncService::instance().pullDone())
                    return;
                for (const qint64 limit : changes) {
                    StorageUtils::preferences().setValue("pc_setting_stop_loss_daily_limit", limit);
                    // Not awaited, since the pull it has to wait for is still open. The task runs
                    // on by itself, which is why the test polls for the PUT further down.
                    SettingsSyncService::instance().pushSettings();
                }
            });

    QCoro::waitFor(SettingsSyncService::instance().pullSettings());

    // Waits for the push that follows the pull; when pullSettings() returns, it need not have
    // arrived yet. Two changes must still lead to a single PUT.
    QTRY_COMPARE(m_rig.server.requestsTo("PUT", kSettings).size(), 1);
    QCOMPARE(pushedSettings().value("stop_loss_daily_limit").toInteger(), changes.last());
    QCOMPARE(StorageUtils::getStopLossDailyLimit(), changes.last());
    QCOMPARE(m_rig.server.requestsTo("GET", kSettings).size(), pulls);
    // The rest of the record applies only if the pull was answered: close_to_tray was not changed
    // locally, so the server's false is taken.
    if (pulls == 1)
        QCOMPARE(StorageUtils::getCloseToTray(), false);
}

void TestSettingsSyncService::resetDuringPullKeepsPushOff()
{
    // Holding the reply back keeps the pull open long enough for reset() to fall in the middle of
    // it.
    m_rig.server.setReply("GET", kSettings, settingsRecord({{"close_to_tray", false}}).heldBack());

    QCoro::Task<> pull = SettingsSyncService::instance().pullSettings();
    SettingsSyncService::instance().reset();
    // The request has to have reached the server before the release, or there would be no held
    // reply to let go and the wait for the pull would not end.
    QTRY_COMPARE(m_rig.server.heldCount(), 1);
    m_rig.server.releaseHeld();
    QCoro::waitFor(pull);

    // The late answer belongs to the sign-in that reset() ended, so it neither marks the pull as
    // done nor stores its values.
    QVERIFY(!SettingsSyncService::instance().pullDone());
    QVERIFY(!StorageUtils::preferences().contains("setting_close_to_tray"));
}

// The first run belongs to user 7. "firstRun" selects how the server behaves during it, and
// "pushedNext" says whether the next run has to deliver the change.
void TestSettingsSyncService::aChangeOwedAtTheEndOfARunIsPushedAfterTheNextPull_data()
{
    QTest::addColumn<QString>("firstRun");
    QTest::addColumn<qint64>("nextUser");
    QTest::addColumn<bool>("pushedNext");
    QTest::newRow("the run ended during a slow pull") << "slow pull" << qint64(7) << true;
    QTest::newRow("the push failed") << "push failed" << qint64(7) << true;
    QTest::newRow("the push was refused in its reply") << "push refused" << qint64(7) << true;
    QTest::newRow("another user signs in next") << "slow pull" << qint64(8) << false;
}

// Given a change of the user's that the server has not taken when the run ends (the pull the push waits
// for still under way at the exit, or the push failed or refused), when that user's next run pulls the
// server's older values, then the change stays and is pushed after the pull, once, and the run after
// that finds it on the server. What one user owes is nothing another user's pull takes.
void TestSettingsSyncService::aChangeOwedAtTheEndOfARunIsPushedAfterTheNextPull()
{
    QFETCH(QString, firstRun);
    QFETCH(qint64, nextUser);
    QFETCH(bool, pushedNext);
    // The handlers stay installed on the shared server after this function returns, until init()
    // clears the routes, so they share ownership of this state instead of referring to locals.
    auto record = std::make_shared<QJsonObject>(
        QJsonObject{{"stop_loss_daily_limit", 4}, {"close_to_tray", false}});
    // The server's current mode. Both handlers read it at every request, so changing the string
    // switches their behaviour without installing new ones.
    auto server = std::make_shared<QString>(firstRun);
    // A slow pull answers once the first run has ended (held back until the end of the case, which waits for
    // it, so that no request is left on its way when the program ends).
    m_rig.server.setHandler("GET", kSettings, [record, server](const RecordedRequest &) {
        // Built when the request arrives, so a pull sees what earlier PUTs left in the record, and
        // a held reply keeps the older values.
        FakeReply reply = settingsRecord(*record);
        return *server == u"slow pull" ? reply.heldBack() : reply;
    });
    m_rig.server.setHandler("PUT", kSettings, [record, server](const RecordedRequest &request) {
        // The two failing modes return before the record is updated. One fails by HTTP status, the
        // other by the code inside the envelope, and either must leave the change owed.
        if (*server == u"push failed")
            return FakeReply::json(QJsonObject{}, 500);
        if (*server == u"push refused")
            return FakeReply::envelope(QJsonValue(), 500, QStringLiteral("busy"));
        *record = settingsOf(request);
        return FakeReply::envelope(QJsonValue());
    });
    // Replaces the token from init() with one that carries a user id, as the case depends on who
    // is signed in.
    await(StorageUtils::saveToken(tokenOf(7)));
    // Kept in a variable because in the slow mode it stays open across the later runs and is
    // awaited at the very end.
    QCoro::Task<> firstPull = SettingsSyncService::instance().pullSettings();
    QTRY_COMPARE(m_rig.server.requestsTo("GET", kSettings).size(), 1);
    // In the other modes the pull has to finish first, so that the 9 saved next is a change made
    // after the server's 4 arrived.
    if (*server != u"slow pull")
        QTRY_VERIFY(SettingsSyncService::instance().pullDone());

    await(StorageUtils::saveStopLossDailyLimit(9));
    SettingsSyncService::instance().pushSettings();
    if (*server != u"slow pull")
        QTRY_COMPARE(m_rig.server.requestsTo("PUT", kSettings).size(), 1);
    // 0 for the slow pull, whose push is still waiting, and 1 for the failed or refused push.
    // Later counts are measured from here.
    const int pushesOfTheFirstRun = int(m_rig.server.requestsTo("PUT", kSettings).size());

    // The next run, of `nextUser`, against a server that answers.
    SettingsSyncService::instance().reset();
    // Starting the same environment again plays a restart; the limit of 9 expected below depends
    // on the owed change having outlived the first run.
    m_storage->start();
    *server = QStringLiteral("answering");
    await(StorageUtils::saveToken(tokenOf(nextUser)));
    await(SettingsSyncService::instance().pullSettings());
    // The owed push follows the pull, so its end has to be awaited before requests are counted.
    await(SettingsSyncService::instance().pushesEnded());

    QCOMPARE(StorageUtils::getCloseToTray(), false);
    // For user 7 the change of 9 beats the pulled 4 and reaches the record. For user 8 the pulled
    // 4 applies and no PUT is sent, so the first user's 9 does not leak into another account.
    QCOMPARE(StorageUtils::getStopLossDailyLimit(), pushedNext ? 9 : 4);
    QCOMPARE(record->value("stop_loss_daily_limit"), QJsonValue(pushedNext ? 9 : 4));
    QCOMPARE(m_rig.server.requestsTo("PUT", kSettings).size(), pushesOfTheFirstRun + (pushedNext ? 1 : 0));

    // The run after that finds it on the server and owes nothing.
    SettingsSyncService::instance().reset();
    m_storage->start();
    await(StorageUtils::saveToken(tokenOf(nextUser)));
    await(SettingsSyncService::instance().pullSettings());
    await(SettingsSyncService::instance().pushesEnded());
    QCOMPARE(StorageUtils::getStopLossDailyLimit(), pushedNext ? 9 : 4);
    // The count has not moved since the previous run: an owed change is settled by one successful
    // push and is not sent again at each start.
    QCOMPARE(m_rig.server.requestsTo("PUT", kSettings).size(), pushesOfTheFirstRun + (pushedNext ? 1 : 0));
    // Lets the first run's slow pull finish, two resets later. The task can be moved but not
    // copied, hence the std::move.
    m_rig.server.releaseHeld();
    await(std::move(firstPull));
}

// Runs the slots with an event loop but without a GUI. The .moc include after it is needed because
// a Q_OBJECT class is defined in this source file, not in a header.
VORNIC_TEST_GUILESS_MAIN(TestSettingsSyncService)
#include "tst_settings_sync_service.moc"
