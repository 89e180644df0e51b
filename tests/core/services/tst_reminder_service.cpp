/*
 * Runs the reminder checks from end to end against a fake journal server and a fixed clock, then
 * looks at what came of them: requests, bell records, tray icon, alert box, and the marks and
 * counts stored for the day. A test sets preferences and server replies first, then makes a
 * service and calls runOnce, which waits for the checks to end before anything is compared. The
 * server, the tray, the bell and the preferences are shared by all tests, so init brings them back
 * to a known state before each one. Apart from the test of start, services get one-hour timers, so
 * checks run when a test asks for them.
 */
#include "app_simple/services/api_reminder_journal.h"
#include "core/services/notification_center.h"
#include "core/services/reminder_service.h"
#include "core/utils/peer_text.h"
#include "shared/notifications/reminder_alert_dialog.h"
#include "shared/window/tray_service.h"
#include "core/utils/clock.h"
#include "core/storage/preference_store.h"
#include "core/utils/storage_utils.h"
#include "shared/widgets/overlay_dialog.h"
#include "shared/widgets/platform_button.h"
#include "support/after_first_shown.h"
#include "support/journal_server_fixture.h"
#include "support/login_token.h"
#include "support/scroll_to_end.h"
#include "support/test_main.h"

#include <QJsonArray>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTest>

#include <memory>

using namespace std::chrono_literals;

namespace {

// The test program takes the library from a static archive, which leaves out an object that nothing names:
// built without unity batches, the journal the reminders read through and their alert, which install
// themselves as the library loads, were left out, and no reminder read the server or showed. Named here,
// they are linked and installed.
const bool kReminderServiceJournalLinked = [] {
    // Static, so that the address handed to setAlerts stays valid after this lambda has returned.
    static ReminderAlertDialog alerts;
    ReminderService::setAlerts(&alerts);
    ReminderJournal::setMaker([] { return std::make_unique<ApiReminderJournal>(); });
    return true;
}();

const QString kAccounts = JournalServerFixture::api("/account/list");
const QString kReviews = JournalServerFixture::api("/dashboard/reviewDiaries");
const QString kPositions = JournalServerFixture::api("/dashboard/positions");
const QString kStatistics = JournalServerFixture::api("/dashboard/accountStatistics");
const QString kSuppressList = JournalServerFixture::api("/reminder/suppress/list");
const QString kSuppress = JournalServerFixture::api("/reminder/suppress");

// The signed-in user, whose reminders the day's marks and count are.
constexpr qint64 kUser = 7;

// A Monday afternoon, inside the default stop-loss window and after the default review time.
const QDateTime kMonday(QDate(2025, 3, 10), QTime(14, 0));

QJsonObject account(qint64 id, const QString &name)
{
    return {{"id", id}, {"accountName", name}};
}

// Prices in thousandths; an absent member is left out.
QJsonObject position(qint64 id, const QString &name, std::optional<double> price, std::optional<double> stop,
                     std::optional<double> cost = std::nullopt, std::optional<double> ratio = std::nullopt)
{
    // The id also makes the stock code: it is padded with zeros to four digits behind "60", so id
    // 1 gives 600001, the code the expected messages quote.
    QJsonObject json{
        {"id", id}, {"stockName", name}, {"stockCode", QStringLiteral("60%1").arg(id, 4, 10, QChar('0'))}};
    // The test is for presence, not for a value: a price of 0 is still written, which lets the
    // tests tell a stop price of 0 from one that is absent.
    if (price)
        json.insert("currentPrice", *price);
    if (stop)
        json.insert("stopLossPrice", *stop);
    if (cost)
        json.insert("averageCost", *cost);
    if (ratio)
        json.insert("stopLossRatio", *ratio);
    return json;
}

// The store the service itself reads: a setting written here is what the next run goes by, and the
// marks a run leaves can be looked up here.
PreferenceStore &preferences()
{
    return StorageUtils::preferences();
}

// The bell keeps its newest record first; prepending turns the list round, so the messages come
// back in the order in which they were raised.
QStringList notificationMessages()
{
    QStringList messages;
    for (const NotificationRecord &record : NotificationCenter::instance().records())
        messages.prepend(record.message);
    return messages;
}

} // namespace

class TestReminderService : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void startPullsSilencedTypesOnceAndChecksAfterTheDelay();
    void stoppedServiceChecksNothing();
    void signedOutRunAsksNothing();
    void reviewTimeSetting_data();
    void reviewTimeSetting();
    void reviewReminderStopsAtFirstAccountWithReview();
    void reviewReminderOncePerDayEvenAfterLater();
    void missingStopLossSummary();
    void missingStopLossPassesOverAccountWhosePositionsFail();
    void stopLossRules_data();
    void stopLossRules();
    void dailyLimitStopsPositionsButNotDrawdown();
    void dailyLimitZeroMeansNoCap();
    void manyLongAlertsAreAllListedCut();
    void thousandsOfAlertsFillTheBoxInOrder();
    void absentStopLossesDoNotUseUpTheDailyLimit();
    void refusedReviewQueryEndsOnlyTheReviewCheck_data();
    void refusedReviewQueryEndsOnlyTheReviewCheck();
    void stopLossWindow_data();
    void stopLossWindow();
    void newHighGetsNoDrawdownAlert();
    void silenceTodayHoldsUntilTheDayChanges();
    void positionAlertedOncePerRunOfTheApplication();
    void eachUserSigningInOnOneDayGetsHisAlerts();
    void aCheckOfASignedOutUserShowsTheNextNothing();
    void aDaySilencedByOneUserIsNotAnothersDay();
    void failedAccountListEndsTheRun();

private:
    // With an hour for both timers, neither fires while a test runs, so the requests counted
    // belong to the runs the test started itself.
    std::unique_ptr<ReminderService> makeService(std::chrono::milliseconds firstDelay = 1h,
                                                 std::chrono::milliseconds interval = 1h);
    void runOnce(ReminderService &service);
    static void openStopLossWindow();
    void serveAccounts(const QJsonArray &accounts);
    void servePositions(const QHash<QString, QJsonArray> &byAccount);
    void serveStatistics(double drawdownRate, bool newHigh);
    OverlayDialog *alert() const;
    QStringList alertLines() const;
    void clickAlertButton(const QString &text);
    void serveTwoUsers(const QString &a);
    // The login tokens of both users, for signing either in again, together with the service that
    // has already run for A. The service has to be the same one for B, since it remembers across
    // runs what it has alerted.
    struct TwoUsers
    {
        QString a;
        QString b;
        std::unique_ptr<ReminderService> service;
    };
    // Users A (21) and B (22) served, A signed in and his holdings checked once.
    TwoUsers checkForTheFirstOfTwoUsers();
    static void signInInstead(const QString &token);

    std::unique_ptr<JournalServerFixture> m_rig;
    // Made once and lent to every service as a plain pointer, so it has to outlive them; tests
    // make their services as locals, which are gone before this object.
    std::unique_ptr<TrayService> m_tray;
    // The parent under which alert() looks for the box. It is new for each test, so a box left
    // open by one test is not found by the next.
    std::unique_ptr<QWidget> m_window;
};

void TestReminderService::initTestCase()
{
    m_rig = std::make_unique<JournalServerFixture>();
    // A failure here ends the whole run: Qt Test calls no test function once initTestCase has
    // failed.
    QVERIFY2(m_rig->start(), qPrintable(m_rig->errorString()));
    // A desktop with a tray; one icon for the whole run, as in the application.
    TrayService::Options tray;
    // An hour between flashes keeps the icon from changing during a test, while isFlashing still
    // tells whether a reminder set it going.
    tray.flashInterval = 1h;
    // Answered here instead of asked of the desktop, so the tests run the same on a machine
    // without a tray.
    tray.trayAvailable = [] { return true; };
    tray.exitApp = [] {};
    m_tray = std::make_unique<TrayService>(tray);
    m_tray->init();
    QVERIFY(m_tray->isInitialized());
}

// Runs before every test and every data row, so each row starts with user 7 signed in, nothing
// silenced, an empty bell and a still tray icon.
void TestReminderService::init()
{
    Clock::setFixed(kMonday);
    // Routes go first, then the record of requests: a test that counts requests must not see those
    // of the test before it.
    m_rig->server->clearRoutes();
    m_rig->server->clearRequests();
    await(StorageUtils::saveToken(loginToken(QStringLiteral("reminders"), kUser)));
    // The marks of the day share the prefix of the settings, as in
    // pc_setting_last_review_remind_date_7, so this loop clears both. A mark left behind would
    // keep the next test's reminder from coming.
    for (const QString &key : preferences().allKeys()) {
        if (key.startsWith(QLatin1String("pc_setting")))
            preferences().remove(key);
    }
    // Closed unless a test opens it, so that only the check under test asks the server.
    preferences().setValue("pc_setting_stop_loss_time_start", "00:00");
    preferences().setValue("pc_setting_stop_loss_time_end", "00:00");
    // Tests compare the bell's whole content and its size, which needs an empty list to begin
    // with.
    await(NotificationCenter::instance().clearOnLogout());
    // An empty list means that no type is silenced today; a test that wants silenced types puts
    // its own reply in this place.
    m_rig->server->setReply("GET", kSuppressList, FakeReply::envelope(QJsonArray()));
    m_rig->server->setReply("POST", kSuppress, FakeReply::envelope(QJsonValue()));
    m_tray->stopFlashing();
    m_window = std::make_unique<QWidget>();
    m_window->resize(900, 700);
    // The window has to be shown, because a child widget counts as visible only when its parents
    // are, and alert() passes over boxes that are not visible.
    m_window->show();
}

void TestReminderService::cleanup()
{
    // Deleting the window deletes the child widgets with it, an open alert box among them.
    m_window.reset();
    Clock::reset();
}

std::unique_ptr<ReminderService> TestReminderService::makeService(std::chrono::milliseconds firstDelay,
                                                                  std::chrono::milliseconds interval)
{
    ReminderService::Options options;
    options.firstCheckDelay = firstDelay;
    options.checkInterval = interval;
    options.tray = m_tray.get();
    // The service gets a function, not a pointer, and the function reads m_window when it is
    // called, so it gives the window of the test now running.
    options.dialogContext = [this] { return m_window.get(); };
    return std::make_unique<ReminderService>(options);
}

// Starts one round of checks and waits for its end. A failed wait returns from this helper alone:
// the failure is recorded, but the calling test goes on to its next line.
void TestReminderService::runOnce(ReminderService &service)
{
    // The spy is set up before the call, because a run with nothing to do may finish at once and
    // its signal would be missed.
    QSignalSpy finished(&service, &ReminderService::checksFinished);
    service.runChecks();
    QTRY_COMPARE(finished.count(), 1);
}

// The default window, 09:00 to 15:00, around the fixed 14:00.
void TestReminderService::openStopLossWindow()
{
    // Removing the two keys, instead of writing times, makes the service fall back to its own
    // defaults in place of the closed window set by init.
    preferences().remove("pc_setting_stop_loss_time_start");
    preferences().remove("pc_setting_stop_loss_time_end");
}

void TestReminderService::serveAccounts(const QJsonArray &accounts)
{
    m_rig->server->setReply("GET", kAccounts, FakeReply::envelope(accounts));
}

void TestReminderService::servePositions(const QHash<QString, QJsonArray> &byAccount)
{
    // The handler takes a copy of the table, as it answers requests long after this function has
    // returned. An account that is not in the table gets an empty array, which is a valid answer
    // with no holdings.
    m_rig->server->setHandler("POST", kPositions, [byAccount](const RecordedRequest &request) {
        return FakeReply::envelope(byAccount.value(request.queryValue("accountId")));
    });
}

// The rate is in percent, the unit of the threshold setting: 12.5 here is printed as 12.50%.
void TestReminderService::serveStatistics(double drawdownRate, bool newHigh)
{
    m_rig->server->setReply(
        "POST", kStatistics,
        FakeReply::envelope(QJsonObject{{"drawdownRate", drawdownRate}, {"isNewHigh", newHigh}}));
}

// Gives the box now on screen, or null. Visibility is asked as well as the name, since a box that
// was closed may still be a child of the window.
OverlayDialog *TestReminderService::alert() const
{
    for (auto *dialog : m_window->findChildren<OverlayDialog *>(QStringLiteral("reminderAlertDialog"))) {
        if (dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

// Needs an open alert, as the result of alert() is used unchecked. The title comes first and the
// bulleted lines follow; labels without text are left out. Alerts with many lines show them in a
// text box instead, which their tests read directly.
QStringList TestReminderService::alertLines() const
{
    QStringList lines;
    for (QLabel *label : alert()->findChildren<QLabel *>()) {
        if (!label->text().isEmpty())
            lines.append(label->text());
    }
    return lines;
}

// Needs an open alert too, and compares the whole text of the button. If none matches, the failure
// is recorded, but QFAIL returns from this helper and not from the test.
void TestReminderService::clickAlertButton(const QString &text)
{
    for (auto *button : alert()->findChildren<PlatformButton *>()) {
        if (button->text() == text) {
            QTest::mouseClick(button, Qt::LeftButton);
            return;
        }
    }
    QFAIL(qPrintable(QStringLiteral("no button ") + text));
}

void TestReminderService::startPullsSilencedTypesOnceAndChecksAfterTheDelay()
{
    m_rig->server->setReply("GET", kSuppressList, FakeReply::envelope(QJsonArray{"review", "stop_loss"}));
    // This service has an hour to wait before its first check; it shows that start by itself pulls
    // the silenced types but checks nothing.
    auto waiting = makeService(1h);
    QSignalSpy waitingChecks(waiting.get(), &ReminderService::checksFinished);
    auto service = makeService(50ms, 100ms);
    QSignalSpy checks(service.get(), &ReminderService::checksFinished);

    waiting->start();
    service->start();
    // The second start on a running service must change nothing: two pulls are expected below, one
    // for each service, where a repeated pull would make three.
    service->start();

    QVERIFY(service->isRunning());
    QTRY_COMPARE(m_rig->server->requestsTo("GET", kSuppressList).size(), 2);
    const RecordedRequest pull = m_rig->server->requestsTo("GET", kSuppressList).first();
    // The date is the fixed clock's day written as yyyyMMdd, the same form in which the marks are
    // stored.
    QCOMPARE(pull.queryValue("date"), QStringLiteral("20250310"));
    QCOMPARE(pull.queryValue("platform"), QStringLiteral("pc"));
    // Waited for, because the server records a request before its reply has been read. The pull
    // names review and stop_loss, so these two get today's mark and unset_stop_loss stays without
    // one.
    QTRY_COMPARE(StorageUtils::getReminderSuppressToday(kUser, "stop_loss"), std::optional<QString>("20250310"));
    QCOMPARE(StorageUtils::getReminderSuppressToday(kUser, "review"), std::optional<QString>("20250310"));
    QCOMPARE(StorageUtils::getReminderSuppressToday(kUser, "unset_stop_loss"), std::nullopt);
    // The first check, then the interval's.
    QTRY_VERIFY(checks.count() >= 3);
    QVERIFY(waitingChecks.isEmpty());

    service->stop();
    QVERIFY(!service->isRunning());
    // Starting after a stop counts as a fresh start and pulls the silenced types once more, which
    // brings the total from two to three.
    service->start();
    QTRY_COMPARE(m_rig->server->requestsTo("GET", kSuppressList).size(), 3);
}

void TestReminderService::stoppedServiceChecksNothing()
{
    // With the reminder enabled and an account to ask about, it is the stop alone that keeps the
    // run below from doing anything.
    preferences().setValue("pc_setting_review_reminder_enabled", true);
    serveAccounts({account(1, "A")});
    auto service = makeService();
    service->start();
    service->stop();
    QSignalSpy checks(service.get(), &ReminderService::checksFinished);

    // After stop a run ends before it begins: no request, no checksFinished, and isChecking stays
    // false. A caller must not wait for the signal then, so runOnce cannot be used here.
    service->runChecks();

    QVERIFY(checks.isEmpty());
    QVERIFY(!service->isChecking());
    QVERIFY(m_rig->server->requestsTo("GET", kAccounts).isEmpty());
}

void TestReminderService::signedOutRunAsksNothing()
{
    preferences().setValue("pc_setting_review_reminder_enabled", true);
    preferences().setValue("pc_setting_unset_stop_loss_reminder_enabled", true);
    serveAccounts({account(1, "A")});
    // The init function signed user 7 in, so the token has to be cleared for this case.
    await(StorageUtils::clearToken());
    auto service = makeService();

    // Without a token the run still ends with checksFinished, unlike the run of a stopped service;
    // runOnce relies on that.
    runOnce(*service);

    QVERIFY(m_rig->server->requestsTo("GET", kAccounts).isEmpty());
    QVERIFY(NotificationCenter::instance().records().isEmpty());
}

void TestReminderService::reviewTimeSetting_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QTime>("now");
    QTest::addColumn<bool>("reminded");

    QTest::newRow("unreadable falls back to 15:30, at 15:30") << "abc" << QTime(15, 30) << true;
    // One second short of the time is too early, so the seconds of the clock take part in the
    // comparison.
    QTest::newRow("unreadable falls back to 15:30, a second before") << "abc" << QTime(15, 29, 59) << false;
    QTest::newRow("set 09:05, at 09:05") << "09:05" << QTime(9, 5) << true;
    QTest::newRow("set 09:05, at 09:04:59") << "09:05" << QTime(9, 4, 59) << false;
    // The hour stands and the absent minute becomes 30: "9" means 09:30, so 09:29 is too early and
    // 09:30, in the next row, is due.
    QTest::newRow("missing minute takes 30") << "9" << QTime(9, 29) << false;
    QTest::newRow("missing minute takes 30, at 09:30") << "9" << QTime(9, 30) << true;
    QTest::newRow("unreadable minute takes 30") << "16:xx" << QTime(16, 30) << true;
    // An hour of 25 is kept as it is and does not fall back to 15:30; with the fallback, 23:59:59
    // would be late enough and a reminder would come.
    QTest::newRow("beyond the day is never reached") << "25:00" << QTime(23, 59, 59) << false;
}

void TestReminderService::reviewTimeSetting()
{
    QFETCH(QString, setting);
    QFETCH(QTime, now);
    QFETCH(bool, reminded);
    Clock::setFixed(QDateTime(kMonday.date(), now));
    preferences().setValue("pc_setting_review_reminder_enabled", true);
    preferences().setValue("pc_setting_review_reminder_time", setting);
    serveAccounts({account(1, "A")});
    // No reviews at all, so whether a reminder comes depends on the time setting alone.
    m_rig->server->setReply("POST", kReviews, FakeReply::envelope(QJsonArray()));
    auto service = makeService();

    runOnce(*service);

    QCOMPARE(NotificationCenter::instance().records().size(), reminded ? 1 : 0);
    // The time is compared before anything is asked: too early, even the account list is not
    // requested. The other checks are off or closed here, so each such request belongs to the
    // review check.
    QCOMPARE(m_rig->server->requestsTo("GET", kAccounts).size(), reminded ? 1 : 0);
}

void TestReminderService::reviewReminderStopsAtFirstAccountWithReview()
{
    // At 16:00 the review check is due, being past the 15:30 that stands in for an unreadable time
    // setting; init has left no time set.
    Clock::setFixed(QDateTime(kMonday.date(), QTime(16, 0)));
    preferences().setValue("pc_setting_review_reminder_enabled", true);
    // The second entry has no id and is passed over, so accounts 1 and 2 are asked in turn.
    // Account 2 has a review, which settles the question, and account 3 is not asked.
    serveAccounts(
        {account(1, "A"), QJsonObject{{"accountName", "无编号"}}, account(2, "B"), account(3, "C")});
    m_rig->server->setHandler("POST", kReviews, [](const RecordedRequest &request) {
        // Account 2 answers with today's date. The others answer with the Friday before, so a
        // review from an earlier day must not count as today's.
        if (request.queryValue("accountId") == "2")
            return FakeReply::envelope(QJsonArray{QJsonObject{{"reviewDate", 20250310}}});
        return FakeReply::envelope(QJsonArray{QJsonObject{{"reviewDate", 20250307}}});
    });
    auto service = makeService();

    runOnce(*service);

    const auto asked = m_rig->server->requestsTo("POST", kReviews);
    QCOMPARE(asked.size(), 2);
    QCOMPARE(asked.at(0).queryValue("accountId"), QStringLiteral("1"));
    QCOMPARE(asked.at(1).queryValue("accountId"), QStringLiteral("2"));
    QVERIFY(NotificationCenter::instance().records().isEmpty());
    QVERIFY(!alert());
    QVERIFY(!m_tray->isFlashing());
}

void TestReminderService::reviewReminderOncePerDayEvenAfterLater()
{
    Clock::setFixed(QDateTime(kMonday.date(), QTime(16, 0)));
    preferences().setValue("pc_setting_review_reminder_enabled", true);
    serveAccounts({account(1, "A"), account(2, "B")});
    m_rig->server->setReply("POST", kReviews, FakeReply::envelope(QJsonArray()));
    auto service = makeService();

    runOnce(*service);

    QCOMPARE(NotificationCenter::instance().records().size(), 1);
    const NotificationRecord record = NotificationCenter::instance().records().first();
    QCOMPARE(record.title, QStringLiteral("复盘提醒"));
    QCOMPARE(record.message, QStringLiteral("您今天还未复盘喔！记得记录今日复盘。"));
    QCOMPARE(record.type, NotifType::review);
    QVERIFY(m_tray->isFlashing());
    QCOMPARE(m_tray->trayIcon()->toolTip(), QStringLiteral("今日未复盘"));
    QVERIFY(alert());
    // The box and the bell word the same reminder differently, so the two texts are compared
    // separately.
    QCOMPARE(alertLines(), (QStringList{"复盘提醒", "• 您今天还未复盘喔!"}));
    // The mark that holds the reminder to once a day. Its key ends in the user's id, 7, so that
    // each user has a mark of his own.
    QCOMPARE(preferences().value("pc_setting_last_review_remind_date_7").toString(),
             QStringLiteral("20250310"));

    // This button closes the box and silences nothing: the suppress key stays absent. What holds
    // back the next run is the mark written when the reminder was shown.
    clickAlertButton(QStringLiteral("下次再说"));
    QTRY_VERIFY(!alert());
    QVERIFY(!preferences().contains("pc_setting_reminder_suppress_review_today_7"));
    runOnce(*service);
    QCOMPARE(NotificationCenter::instance().records().size(), 1);
    // Still one request after two runs: the mark ends the review check before the account list is
    // asked.
    QCOMPARE(m_rig->server->requestsTo("GET", kAccounts).size(), 1);

    // On the next day the stored 20250310 no longer equals the current date, so the reminder comes
    // again.
    Clock::setFixed(QDateTime(kMonday.date().addDays(1), QTime(16, 0)));
    runOnce(*service);
    QCOMPARE(NotificationCenter::instance().records().size(), 2);
}

void TestReminderService::missingStopLossSummary()
{
    preferences().setValue("pc_setting_unset_stop_loss_reminder_enabled", true);
    serveAccounts({account(1, "A"), account(2, "B")});
    // A holding without a name and with a stop price of 0; it must be counted although it has no
    // name to show.
    QJsonObject codeOnly = position(5, "", 9000, 0);
    codeOnly.remove("stockName");
    // Five of the six count: 甲 has no stop price, 乙 has the price that stands for none, 丙 has a
    // ratio but no price, and account 2 adds a stop of 0 and one of -1. Only the holding with a
    // stop of 8000 is left out. A ratio therefore does not save a holding from this summary.
    servePositions({{"1",
                     {position(1, "甲", 9000, std::nullopt), position(2, "乙", 9000, 999999000.0),
                      position(3, "有止损", 9000, 8000), position(4, "丙", 9000, std::nullopt, 10000, 5)}},
                    {"2", {codeOnly, position(6, "丁", 9000, -1)}}});
    auto service = makeService();

    runOnce(*service);

    // One summary covers all accounts: it names the first three holdings in order and then gives
    // the total of five.
    const QString summary = QStringLiteral("5只股票未设置止损：甲, 乙, 丙等5只");
    QCOMPARE(notificationMessages(), QStringList{summary});
    QCOMPARE(NotificationCenter::instance().records().first().title, QStringLiteral("止损提醒"));
    QCOMPARE(NotificationCenter::instance().records().first().type, NotifType::stopLoss);
    QCOMPARE(m_tray->trayIcon()->toolTip(), QStringLiteral("未设置止损"));
    QCOMPARE(alertLines(),
             (QStringList{"未设置止损提醒", "• " + summary, "• 建议尽快设置止损位以控制风险。"}));
    QCOMPARE(preferences().value("pc_setting_last_unset_stop_loss_remind_date_7").toString(),
             QStringLiteral("20250310"));
    runOnce(*service);
    // Two requests are the first run's, one for each account. The second run adds none, as the
    // day's mark is already written.
    QCOMPARE(m_rig->server->requestsTo("POST", kPositions).size(), 2);
}

void TestReminderService::missingStopLossPassesOverAccountWhosePositionsFail()
{
    preferences().setValue("pc_setting_unset_stop_loss_reminder_enabled", true);
    serveAccounts({account(1, "A"), account(2, "B")});
    m_rig->server->setHandler("POST", kPositions, [](const RecordedRequest &request) {
        // Status 200 with a page instead of the JSON envelope counts as a failed query. The check
        // goes on to account 2, and its one holding makes the summary.
        if (request.queryValue("accountId") == "1")
            return FakeReply::raw(200, "<html>busy</html>", "text/html");
        return FakeReply::envelope(QJsonArray{position(7, "戊", 9000, std::nullopt)});
    });
    auto service = makeService();

    runOnce(*service);

    QCOMPARE(notificationMessages(), QStringList{QStringLiteral("1只股票未设置止损：戊")});
}

void TestReminderService::stopLossRules_data()
{
    QTest::addColumn<QJsonObject>("held");
    QTest::addColumn<QString>("message");

    QTest::newRow("price below stop price")
        << position(1, "平安银行", 9500, 10000) << "平安银行(600001) 现价 9.500 元，已跌破止损价 10.000 元";
    // The comparison includes equality: a price of exactly 10000 at a stop of 10000 alerts, and
    // 10001 in the next row does not.
    QTest::newRow("price at stop price") << position(1, "平安银行", 10000, 10000)
                                         << "平安银行(600001) 现价 10.000 元，已跌破止损价 10.000 元";
    QTest::newRow("price above stop price, no ratio") << position(1, "平安银行", 10001, 10000) << "";
    // The fall is (10000 - 9000) / 10000 = 10%, and reaching the ratio is enough. In the next row
    // the same 10% stays under 10.01.
    QTest::newRow("fall equals ratio") << position(2, "茅台", 9000, std::nullopt, 10000, 10)
                                       << "茅台(600002) 较成本下跌 10.00%，已达止损比例 10.00%";
    QTest::newRow("fall just short of ratio") << position(2, "茅台", 9000, std::nullopt, 10000, 10.01) << "";
    // The price of 9000 is above the stop of 8000, so the first rule does not apply and the ratio
    // is tried: a fall of 10% against 5.
    QTest::newRow("ratio applies when above stop price")
        << position(2, "茅台", 9000, 8000, 10000, 5) << "茅台(600002) 较成本下跌 10.00%，已达止损比例 5.00%";
    // Taken as a real price, 0 would lie under the stop and make a fall of 100%, so both rules
    // would alert for a stock that has no quote.
    QTest::newRow("no price is never alerted") << position(3, "宁德", 0, 10000, 10000, 1) << "";
    QTest::newRow("missing price is never alerted") << position(3, "宁德", std::nullopt, 10000) << "";
    // A cost of 0 gives no base for a percentage, so the ratio rule is left out.
    QTest::newRow("ratio without cost") << position(4, "招行", 9000, std::nullopt, 0, 1) << "";
    // The fall is 55%, from 20000 to 9000, yet without a stop price or a ratio there is nothing to
    // measure it against.
    QTest::newRow("neither stop price nor ratio") << position(5, "腾讯", 9000, std::nullopt, 20000) << "";
    QTest::newRow("the no-stop-loss price stands for none")
        << position(6, "比亚迪", 9500, 999999000.0) << "";
    // Read as a number, a ratio of 0 would be reached by this 10% fall, and the negative one in
    // the next row as well; both mean that no ratio is set.
    QTest::newRow("a ratio of 0 stands for none") << position(2, "茅台", 9000, std::nullopt, 10000, 0) << "";
    QTest::newRow("a negative ratio stands for none")
        << position(2, "茅台", 9000, std::nullopt, 10000, -5) << "";
    QTest::newRow("stop price and ratio of 0") << position(2, "茅台", 9000, 0, 10000, 0) << "";
    // A stop price that stands for none, here and in the row below, switches off just the price
    // rule; the ratio next to it still works.
    QTest::newRow("ratio beside the no-stop-loss price")
        << position(6, "比亚迪", 9000, 999999000.0, 10000, 5)
        << "比亚迪(600006) 较成本下跌 10.00%，已达止损比例 5.00%";
    QTest::newRow("ratio beside a negative stop price")
        << position(7, "万科", 9000, -1000, 10000, 10) << "万科(600007) 较成本下跌 10.00%，已达止损比例 10.00%";
}

void TestReminderService::stopLossRules()
{
    QFETCH(QJsonObject, held);
    QFETCH(QString, message);
    openStopLossWindow();
    serveAccounts({account(1, "A")});
    servePositions({{"1", {held}}});
    auto service = makeService();

    runOnce(*service);

    // An empty expected text stands for no alert at all, in which case the day's count must stay
    // at 0 too.
    QCOMPARE(notificationMessages(), message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(StorageUtils::getStopLossTodaysCount(kUser), message.isEmpty() ? 0 : 1);
    if (message.isEmpty()) {
        QVERIFY(!alert());
        return;
    }
    QCOMPARE(NotificationCenter::instance().records().first().title, QStringLiteral("止损提醒"));
    QCOMPARE(m_tray->trayIcon()->toolTip(), QStringLiteral("止损/回撤提醒：") + message);
    QCOMPARE(alertLines(), (QStringList{"止损提醒", "• " + message}));
}

void TestReminderService::dailyLimitStopsPositionsButNotDrawdown()
{
    openStopLossWindow();
    preferences().setValue("pc_setting_stop_loss_daily_limit", 2);
    preferences().setValue("pc_setting_account_drawdown_pct", 8.0);
    serveAccounts({account(1, "长线账户")});
    servePositions({{"1",
                     {position(1, "甲", 9000, 10000), position(2, "乙", 9000, 10000),
                      position(3, "丙", 9000, 10000)}}});
    // The drawdown of 12.5 is beyond the threshold of 8 set above, so this alert is due whatever
    // the holdings do.
    serveStatistics(12.5, false);
    auto service = makeService();

    runOnce(*service);

    const QString drawdown = QStringLiteral("账户「长线账户」已从最高点回撤 12.50%，超过提醒阈值 8.00%");
    const QStringList messages = notificationMessages();
    // The limit of 2 lets 甲 and 乙 through and stops 丙; the drawdown alert comes third in spite of
    // it.
    QCOMPARE(messages.size(), 3);
    QVERIFY(messages.at(0).startsWith(QStringLiteral("甲(")));
    QVERIFY(messages.at(1).startsWith(QStringLiteral("乙(")));
    QCOMPARE(messages.at(2), drawdown);
    QCOMPARE(NotificationCenter::instance().records().first().title, QStringLiteral("回撤提醒"));
    QCOMPARE(NotificationCenter::instance().records().first().type, NotifType::drawdown);
    // The drawdown alert is not held back by the limit but is counted, which takes the count to 3.
    QCOMPARE(StorageUtils::getStopLossTodaysCount(kUser), 3);
    // The title and three bulleted lines.
    QCOMPARE(alertLines().size(), 4);
    QCOMPARE(alertLines().last(), QStringLiteral("• ") + drawdown);

    m_rig->server->clearRequests();
    runOnce(*service);
    // With 3 counted against a limit of 2, the next run ends before its first request; the types
    // silenced for the day are not pulled again either.
    QVERIFY(m_rig->server->requests().isEmpty());
    QCOMPARE(NotificationCenter::instance().records().size(), 3);
}

void TestReminderService::dailyLimitZeroMeansNoCap()
{
    openStopLossWindow();
    // Taken as a plain number, a limit of 0 would let no alert through; here all twelve holdings
    // under their stop must alert and be counted.
    preferences().setValue("pc_setting_stop_loss_daily_limit", 0);
    QJsonArray held;
    for (int id = 1; id <= 12; ++id)
        held.append(position(id, QStringLiteral("股%1").arg(id), 9000, 10000));
    serveAccounts({account(1, "A")});
    servePositions({{"1", held}});
    auto service = makeService();

    runOnce(*service);

    QCOMPARE(NotificationCenter::instance().records().size(), 12);
    QCOMPARE(StorageUtils::getStopLossTodaysCount(kUser), 12);
}

// A day of dozens of stop-loss alerts of stocks with long names, without a daily limit: the alert lists
// every one, each cut, in a box that scrolls to the last; the bell takes them in one change and keeps each
// message cut.
void TestReminderService::manyLongAlertsAreAllListedCut()
{
    openStopLossWindow();
    preferences().setValue("pc_setting_stop_loss_daily_limit", 0);
    // Seven characters repeated 300 times make 2100, so that the message has to be cut.
    const QString longName = QStringLiteral("跌破止损的股票").repeated(300);
    QJsonArray held;
    // The last holding has a short name of its own, by which the fortieth line can be told from
    // the long ones.
    for (int id = 1; id <= 40; ++id)
        held.append(position(id, id == 40 ? QStringLiteral("最后一只") : longName, 9000, 10000));
    serveAccounts({account(1, "A")});
    servePositions({{"1", held}});
    auto service = makeService();
    // Watches the bell's version, which signals once for each change to the list and not once for
    // each record, so a batch of forty shows as one signal.
    QSignalSpy bellChanges(&NotificationCenter::instance().version(), &ObservableBase::changed);

    runOnce(*service);

    // The account's alerts reach the bell, and are stored, at once.
    QCOMPARE(bellChanges.count(), 1);
    QTRY_VERIFY(alert());
    auto *list = alert()->findChild<QPlainTextEdit *>(QStringLiteral("reminderAlertLines"));
    QVERIFY(list);
    const QStringList lines = list->toPlainText().split(u'\n');
    QCOMPARE(lines.size(), 40);
    QVERIFY2(lines.at(0).startsWith(QStringLiteral("• ") + longName.left(100)), qPrintable(lines.at(0).left(20)));
    // The 2 is the bullet and the space in front of each line; the cut applies to the message
    // after them.
    QVERIFY(lines.at(0).size() <= 2 + PeerText::maxLength);
    QVERIFY(lines.at(39).startsWith(QStringLiteral("• 最后一只(")));
    QTRY_VERIFY(list->isVisible());
    // Asks which line lies near the bottom edge of the visible part. Blocks are counted from 0, so
    // 39 is the fortieth, and a long line wrapped over several rows is still one block.
    const auto lastLineShown = [list] {
        const QPoint bottom(4, list->viewport()->height() - 4);
        return list->cursorForPosition(bottom).blockNumber() == 39;
    };
    // The last line must be out of sight at first, or scrolling to it would show nothing.
    QVERIFY(!lastLineShown());
    QVERIFY(ScrollToEnd::until(list, lastLineShown));
    QCOMPARE(NotificationCenter::instance().records().size(), 40);
    // The bell holds messages to the same length as the box, though without the bullet.
    for (const NotificationRecord &record : NotificationCenter::instance().records())
        QVERIFY(record.message.size() <= PeerText::maxLength);
}

// A day of thousands of stop-loss alerts: the alert shows with the first of them (the box still holds fewer
// than all at the turn after it opened: every line set at once held the window), and its box fills, in the
// positions' order, to the last, which the user reaches by scrolling while it fills.
void TestReminderService::thousandsOfAlertsFillTheBoxInOrder()
{
    openStopLossWindow();
    preferences().setValue("pc_setting_stop_loss_daily_limit", 0);
    // Two full turns and five lines more, so filling the box takes a third turn and the last one
    // is not full.
    const int count = int(2 * ReminderAlertDialog::linesPerTurn + 5);
    QJsonArray held;
    for (int id = 1; id <= count; ++id)
        held.append(position(id, QStringLiteral("股票%1").arg(id), 9000, 10000));
    serveAccounts({account(1, "A")});
    servePositions({{"1", held}});
    auto service = makeService();
    // Stays at -1 if the callback below never runs, which then fails the range check. Declared
    // before the watcher because the callback writes to it by reference.
    int linesAfterFirstTurn = -1;
    AfterFirstShown opened(QStringLiteral("reminderAlertLines"), [this, &linesAfterFirstTurn] {
        linesAfterFirstTurn = alert()->findChild<QPlainTextEdit *>(QStringLiteral("reminderAlertLines"))->blockCount();
    });

    runOnce(*service);

    QTRY_VERIFY(alert());
    QTRY_VERIFY(opened.looked());
    // At least one turn's lines must be in and not yet all of them: the box opened with something
    // to read and went on filling afterwards.
    QVERIFY2(linesAfterFirstTurn >= ReminderAlertDialog::linesPerTurn && linesAfterFirstTurn < count,
             qPrintable(QString::number(linesAfterFirstTurn)));
    auto *list = alert()->findChild<QPlainTextEdit *>(QStringLiteral("reminderAlertLines"));
    QVERIFY(list);
    QVERIFY(list->document()->firstBlock().text().startsWith(QStringLiteral("• 股票1(")));
    const auto lastLineShown = [list, count] {
        const QPoint bottom(4, list->viewport()->height() - 4);
        return list->cursorForPosition(bottom).blockNumber() == count - 1;
    };
    // Scrolling goes on while lines are still being added, so the end moves away until the last
    // block, number count - 1, has arrived and is shown.
    QVERIFY2(ScrollToEnd::until(list, lastLineShown), qPrintable(QString::number(list->blockCount())));
    const QStringList lines = list->toPlainText().split(u'\n');
    QCOMPARE(lines.size(), count);
    for (int index = 0; index < count; ++index) {
        // The bracket after the number makes the match exact: without it, the start for 股票1 would
        // also fit 股票10.
        const QString start = QStringLiteral("• 股票%1(").arg(index + 1);
        QVERIFY2(lines.at(index).startsWith(start), qPrintable(lines.at(index)));
    }
}

void TestReminderService::absentStopLossesDoNotUseUpTheDailyLimit()
{
    openStopLossWindow();
    preferences().setValue("pc_setting_stop_loss_daily_limit", 1);
    serveAccounts({account(1, "A")});
    // The first two come before the real breach and would use up the limit of 1 if a ratio or a
    // stop price of 0 were taken as set. The third would then get no alert.
    servePositions({{"1",
                     {position(1, "零比例", 9000, std::nullopt, 10000, 0), position(2, "零止损价", 9000, 0),
                      position(3, "真跌破", 9000, 10000)}}});
    auto service = makeService();

    runOnce(*service);

    QCOMPARE(notificationMessages(),
             QStringList{QStringLiteral("真跌破(600003) 现价 9.000 元，已跌破止损价 10.000 元")});
    QCOMPARE(StorageUtils::getStopLossTodaysCount(kUser), 1);
}

void TestReminderService::refusedReviewQueryEndsOnlyTheReviewCheck_data()
{
    QTest::addColumn<FakeReply>("refusal");

    // The server can refuse in two ways: a well-formed envelope with an error code in it, and
    // below that a bare HTTP status without one.
    QTest::newRow("another code") << FakeReply::envelope(QJsonValue(), 500, QStringLiteral("服务繁忙"));
    QTest::newRow("another status") << FakeReply::raw(502);
}

// Given a server that refuses the review question, then no review reminder comes and the day stays
// open for the next run, while the checks after it still run.
void TestReminderService::refusedReviewQueryEndsOnlyTheReviewCheck()
{
    QFETCH(FakeReply, refusal);
    Clock::setFixed(QDateTime(kMonday.date(), QTime(16, 0)));
    preferences().setValue("pc_setting_review_reminder_enabled", true);
    preferences().setValue("pc_setting_unset_stop_loss_reminder_enabled", true);
    serveAccounts({account(1, "A"), account(2, "B")});
    m_rig->server->setReply("POST", kReviews, refusal);
    // Account 2 is not listed and so answers with no holdings; the summary counts the single one
    // of account 1.
    servePositions({{"1", {position(1, "甲", 9000, std::nullopt)}}});
    auto service = makeService();

    runOnce(*service);

    // One question for two accounts: the first refusal ends the review check, and account 2 is not
    // asked.
    QCOMPARE(m_rig->server->requestsTo("POST", kReviews).size(), 1);
    // The mark is written when a reminder is shown, not when a check is tried. Were it written
    // here, the second run below would stay silent.
    QVERIFY(!preferences().contains("pc_setting_last_review_remind_date_7"));
    QCOMPARE(notificationMessages(), QStringList{QStringLiteral("1只股票未设置止损：甲")});

    m_rig->server->setReply("POST", kReviews, FakeReply::envelope(QJsonArray()));
    runOnce(*service);
    // The first record is the newest, so this is the review reminder of the second run; the
    // stop-loss summary does not come twice.
    QCOMPARE(NotificationCenter::instance().records().first().title, QStringLiteral("复盘提醒"));
}

void TestReminderService::stopLossWindow_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QTime>("now");
    QTest::addColumn<bool>("checked");

    // The end is compared by its minute: 15:00:40 still belongs to 15:00 and is inside, while
    // 15:01 in the next row is outside.
    QTest::newRow("at the end's minute") << "09:00"
                                         << "15:00" << QTime(15, 0, 40) << true;
    QTest::newRow("a minute after the end") << "09:00"
                                            << "15:00" << QTime(15, 1) << false;
    QTest::newRow("at the start") << "09:00"
                                  << "15:00" << QTime(9, 0) << true;
    QTest::newRow("before the start") << "09:00"
                                      << "15:00" << QTime(8, 59, 59) << false;
    // A window whose start lies after its end is not read as running over midnight; it is closed
    // all day.
    QTest::newRow("start after end never checks") << "15:00"
                                                  << "09:00" << QTime(12, 0) << false;
    // At 08:59 the fallback to 09:00 keeps the window closed, where a start read as midnight would
    // have opened it.
    QTest::newRow("unreadable start falls back to 09:00") << "x"
                                                          << "15:00" << QTime(8, 59) << false;
}

void TestReminderService::stopLossWindow()
{
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(QTime, now);
    QFETCH(bool, checked);
    Clock::setFixed(QDateTime(kMonday.date(), now));
    preferences().setValue("pc_setting_stop_loss_time_start", start);
    preferences().setValue("pc_setting_stop_loss_time_end", end);
    serveAccounts({account(1, "A")});
    // The account has no holdings, so no alert can come; the request for the account list is the
    // sign that the window was open.
    servePositions({{"1", {}}});
    auto service = makeService();

    runOnce(*service);

    QCOMPARE(m_rig->server->requestsTo("GET", kAccounts).size(), checked ? 1 : 0);
}

void TestReminderService::newHighGetsNoDrawdownAlert()
{
    openStopLossWindow();
    preferences().setValue("pc_setting_account_drawdown_pct", 5.0);
    serveAccounts({account(1, "A")});
    servePositions({{"1", {}}});
    // A drawdown of 40 is far beyond the threshold of 5, so the flag of a new high is the one
    // thing that can hold the alert back.
    serveStatistics(40, true);
    auto service = makeService();

    runOnce(*service);

    // The figures were asked for, which shows that the silence below comes from the answer and not
    // from a check that was skipped.
    QCOMPARE(m_rig->server->requestsTo("POST", kStatistics).size(), 1);
    QVERIFY(NotificationCenter::instance().records().isEmpty());
    QVERIFY(!alert());
}

void TestReminderService::silenceTodayHoldsUntilTheDayChanges()
{
    openStopLossWindow();
    serveAccounts({account(1, "A")});
    servePositions({{"1", {position(1, "甲", 9000, 10000)}}});
    auto service = makeService();
    runOnce(*service);
    QVERIFY(alert());

    clickAlertButton(QStringLiteral("今日不再提醒"));

    QTRY_VERIFY(!alert());
    // The day is marked on this machine at the click; the server is told as well, with the same
    // type, date and platform.
    QCOMPARE(StorageUtils::getReminderSuppressToday(kUser, "stop_loss"), std::optional<QString>("20250310"));
    QTRY_COMPARE(m_rig->server->requestsTo("POST", kSuppress).size(), 1);
    const QJsonObject body = m_rig->server->requestsTo("POST", kSuppress).first().jsonBody().toObject();
    QCOMPARE(body, (QJsonObject{{"type", "stop_loss"}, {"date", "20250310"}, {"platform", "pc"}}));

    m_rig->server->clearRequests();
    // A new service knows nothing of the first one's run, so the silence it keeps must come from
    // the stored mark.
    auto restarted = makeService();
    runOnce(*restarted);
    QVERIFY(m_rig->server->requestsTo("GET", kAccounts).isEmpty());

    Clock::setFixed(kMonday.addDays(1));
    runOnce(*restarted);
    QCOMPARE(m_rig->server->requestsTo("GET", kAccounts).size(), 1);
    // The new day lifts the silence, and this service has not alerted the holding before, so a
    // second record joins the first.
    QCOMPARE(NotificationCenter::instance().records().size(), 2);
}

void TestReminderService::positionAlertedOncePerRunOfTheApplication()
{
    openStopLossWindow();
    serveAccounts({account(1, "A")});
    servePositions({{"1", {position(1, "甲", 9000, 10000)}}});
    auto service = makeService();

    runOnce(*service);
    // The price is still under the stop, but the service remembers that it alerted this holding
    // and does not repeat it.
    runOnce(*service);
    QCOMPARE(NotificationCenter::instance().records().size(), 1);

    // That memory goes with the service, while the day's count is stored: after the restart the
    // holding alerts again and the count reaches 2.
    auto restarted = makeService();
    runOnce(*restarted);
    QCOMPARE(NotificationCenter::instance().records().size(), 2);
    QCOMPARE(StorageUtils::getStopLossTodaysCount(kUser), 2);
}

// Two users of one machine, each with an account holding a stock under its stop; the server answers for the
// user whose token the request carries (`a`'s, or the other's), and gives both holdings the same id, as a
// server with ids of its own per user does.
TestReminderService::TwoUsers TestReminderService::checkForTheFirstOfTwoUsers()
{
    // The service starts as null and is made below, once the routes of both users are in place.
    TwoUsers users{loginToken(QStringLiteral("a"), 21), loginToken(QStringLiteral("b"), 22), nullptr};
    serveTwoUsers(users.a);
    users.service = makeService();
    // Replaces user 7, whom init signed in, before the first check, so this run and its count
    // belong to user 21.
    signInInstead(users.a);
    runOnce(*users.service);
    return users;
}

void TestReminderService::serveTwoUsers(const QString &a)
{
    // Any token other than A's is taken for B's. The token is copied into the function, and the
    // function into both handlers, as they are called after this one has returned.
    const auto userOf = [a](const RecordedRequest &request) {
        return request.header("Authorization") == "Bearer " + a.toLatin1() ? 0 : 1;
    };
    m_rig->server->setHandler("GET", kAccounts, [userOf](const RecordedRequest &request) {
        return FakeReply::envelope(QJsonArray{userOf(request) == 0 ? account(1, "甲的账户") : account(2, "乙的账户")});
    });
    m_rig->server->setHandler("POST", kPositions, [userOf](const RecordedRequest &request) {
        // Both holdings have id 1 and so the same code, 600001; the name and the price tell them
        // apart. A memory of alerted holdings kept by id alone would take B's for one already
        // alerted.
        return FakeReply::envelope(QJsonArray{
            userOf(request) == 0 ? position(1, "甲股", 9000, 10000) : position(1, "乙股", 8000, 10000)});
    });
}

// Signs the user out as the program does (the token goes, and with it the bell's list), then the other in.
void TestReminderService::signInInstead(const QString &token)
{
    // Each step is awaited, so the old token and the old list are gone before the next user's
    // token is stored.
    await(StorageUtils::clearToken());
    await(NotificationCenter::instance().clearOnLogout());
    await(StorageUtils::saveToken(token));
}

// Given user A alerted today up to his daily limit (one), when A signs out and B, whose holding is under its
// stop, signs in on the same day, then B gets his alert, counted for him; and A, signing in again that day, is
// not alerted beyond his limit.
void TestReminderService::eachUserSigningInOnOneDayGetsHisAlerts()
{
    openStopLossWindow();
    preferences().setValue("pc_setting_stop_loss_daily_limit", 1);
    auto [a, b, service] = checkForTheFirstOfTwoUsers();
    QCOMPARE(notificationMessages(), QStringList{QStringLiteral("甲股(600001) 现价 9.000 元，已跌破止损价 10.000 元")});
    QCOMPARE(StorageUtils::getStopLossTodaysCount(21), 1);
    // The box of A is closed first, so that the one found after B's run can be B's alone.
    clickAlertButton(QStringLiteral("下次再说"));
    QTRY_VERIFY(!alert());

    signInInstead(b);
    runOnce(*service);

    // A has used up his limit of 1 and been alerted about id 1, and neither holds B back. The list
    // has just B's message because signing out emptied it.
    QCOMPARE(notificationMessages(), QStringList{QStringLiteral("乙股(600001) 现价 8.000 元，已跌破止损价 10.000 元")});
    QCOMPARE(StorageUtils::getStopLossTodaysCount(22), 1);
    QCOMPARE(StorageUtils::getStopLossTodaysCount(21), 1);
    QVERIFY(alert());
    QCOMPARE(alertLines().last(), QStringLiteral("• 乙股(600001) 现价 8.000 元，已跌破止损价 10.000 元"));

    signInInstead(a);
    m_rig->server->clearRequests();
    runOnce(*service);
    QVERIFY(NotificationCenter::instance().records().isEmpty());
    // His stored count of 1 already meets the limit, so the holdings are not even asked for.
    QVERIFY(m_rig->server->requestsTo("POST", kPositions).isEmpty());
}

// Given a check under way for user A whose holdings come late, when A signs out and B signs in before they
// come, then nothing of A's reaches B's bell.
void TestReminderService::aCheckOfASignedOutUserShowsTheNextNothing()
{
    openStopLossWindow();
    const QString a = loginToken(QStringLiteral("a"), 21);
    const QString b = loginToken(QStringLiteral("b"), 22);
    m_rig->server->setReply("GET", kAccounts, FakeReply::envelope(QJsonArray{account(1, "甲的账户")}));
    // The server takes the request but keeps the reply until releaseHeld, which fixes the moment
    // at which the users change.
    m_rig->server->setReply("POST", kPositions,
                            FakeReply::envelope(QJsonArray{position(1, "甲股", 9000, 10000)}).heldBack());
    auto service = makeService();
    signInInstead(a);
    QSignalSpy finished(service.get(), &ReminderService::checksFinished);
    // Called directly, as runOnce would wait for an end that cannot come while the reply is held.
    service->runChecks();
    // Waits until the request for the holdings has reached the server; signing B in earlier would
    // not catch A's check half-way.
    QTRY_COMPARE(m_rig->server->heldCount(), 1);

    signInInstead(b);
    m_rig->server->releaseHeld();

    // The run still has to end and say so, though its result is dropped.
    QTRY_COMPARE(finished.count(), 1);
    QVERIFY(NotificationCenter::instance().records().isEmpty());
    QVERIFY(!alert());
    // An alert that was never shown must not count against A's limit for the day.
    QCOMPARE(StorageUtils::getStopLossTodaysCount(21), 0);
}

// Given user A who silenced the stop-loss alerts for today ("今日不再提醒"), when B signs in on the same day,
// then B's types silenced today are asked of the server for him, and his alert comes.
void TestReminderService::aDaySilencedByOneUserIsNotAnothersDay()
{
    openStopLossWindow();
    auto [a, b, service] = checkForTheFirstOfTwoUsers();
    clickAlertButton(QStringLiteral("今日不再提醒"));
    QTRY_VERIFY(!alert());
    QCOMPARE(StorageUtils::getReminderSuppressToday(21, "stop_loss"), std::optional<QString>("20250310"));

    signInInstead(b);
    // Clears the pull made for A, so that the single one counted below is B's.
    m_rig->server->clearRequests();
    runOnce(*service);

    const QList<RecordedRequest> pulls = m_rig->server->requestsTo("GET", kSuppressList);
    QCOMPARE(pulls.size(), 1);
    // The pull carries B's token, so the answer is about his silenced types and not about A's.
    QCOMPARE(pulls.first().header("Authorization"), "Bearer " + b.toLatin1());
    QCOMPARE(notificationMessages(), QStringList{QStringLiteral("乙股(600001) 现价 8.000 元，已跌破止损价 10.000 元")});
    QTRY_VERIFY(alert());
    QCOMPARE(StorageUtils::getReminderSuppressToday(22, "stop_loss"), std::nullopt);
}

void TestReminderService::failedAccountListEndsTheRun()
{
    Clock::setFixed(QDateTime(kMonday.date(), QTime(16, 0)));
    // The clock stands at 16:00, after the default end at 15:00, so the window is widened. With
    // this all three checks are due in one run.
    preferences().setValue("pc_setting_stop_loss_time_end", "23:59");
    preferences().setValue("pc_setting_review_reminder_enabled", true);
    preferences().setValue("pc_setting_unset_stop_loss_reminder_enabled", true);
    m_rig->server->setReply("GET", kAccounts, FakeReply::raw(200, "<html>maintenance</html>", "text/html"));
    servePositions({{"1", {position(1, "甲", 9000, 10000)}}});
    auto service = makeService();

    runOnce(*service);

    // One request although three checks are due: the first failure to read the accounts ends the
    // whole run, and the later checks do not try again.
    QCOMPARE(m_rig->server->requestsTo("GET", kAccounts).size(), 1);
    QVERIFY(m_rig->server->requestsTo("POST", kPositions).isEmpty());
    QVERIFY(NotificationCenter::instance().records().isEmpty());
    // A run that ends early must also clear its busy state.
    QVERIFY(!service->isChecking());
}

VORNIC_TEST_MAIN(TestReminderService)
#include "tst_reminder_service.moc"
