/*
 * Opens the account overview page against a fake journal server and checks what it shows, what it
 * asks for and what it stores. A test sets the replies on the rig first, then opens the page,
 * clicks or sends an event, and waits for the model or the current view to reach the expected
 * state. The recorded requests and the saved preferences are then compared with expected values.
 * Held replies fix the order in which overlapping loads, marks lists and star toggles are
 * answered, so a hold has to be set before the request it concerns is sent.
 */
#include "account_overview_rig.h"

#include "core/services/push_service.h"
#include "core/services/refresh_scheduler.h"
#include "features/dashboard/presentation/overview/overview_card_strip.h"
#include "features/dashboard/presentation/overview/overview_day_grid.h"
#include "features/dashboard/presentation/overview/overview_day_table.h"
#include "features/dashboard/presentation/overview/overview_wide_view.h"
#include "support/client_replies.h"
#include "support/posted_work.h"
#include "support/test_main.h"

#include <QAbstractButton>
#include <QLabel>
#include <QToolButton>

using namespace std::chrono_literals;

// Loading, the caches, the reloads and the confirmations of the account overview page.
class AccountOverviewPageTest : public QObject
{
    Q_OBJECT

    AccountOverviewRig &rig() { return *m_rig; }
    AccountOverviewPage *page() { return rig().page; }

    // An empty name while the page has no current view, so that a waiting comparison can poll this
    // from the moment the page exists.
    QString viewName() { return page()->currentView() ? page()->currentView()->objectName() : QString(); }

    // What the page shows when its overview is first asked for, before any answer.
    struct ShownWhenAsked
    {
        // Has to be constructed before the page is opened, since a request that has already
        // arrived is not reported again.
        explicit ShownWhenAsked(AccountOverviewPageTest &test)
        {
            // The watch member is the connection's context object: the lambda keeps a pointer to
            // this stack object, and the connection ends when the two are destroyed together.
            QObject::connect(&test.rig().server(), &FakeJournalServer::requestReceived, &watch,
                             [this, &test](const RecordedRequest &request) {
                                 // Once a view name is recorded, later overview requests are
                                 // ignored. An instance that is still alive while a second page
                                 // opens therefore keeps what the first page showed.
                                 if (request.path != AccountOverviewRig::overviewPath() || !view.isNull())
                                     return;
                                 view = test.viewName();
                                 ids = test.rig().shownIds();
                             });
        }
        QObject watch;
        QString view;
        QList<qint64> ids;
    };

    // Moves the scheduler's shared counter on by one by hand, so that a test gets a tick at an
    // exact point and waits for no timer.
    void tick()
    {
        auto &counter = RefreshScheduler::instance().tick();
        counter.set(counter.value() + 1);
    }

    // Emits the signal on the shared service itself, so listeners get the event within this call
    // and no push connection is needed.
    static void push(const QString &type, qint64 accountId = 1)
    {
        emit PushService::instance().events(QJsonObject{{"type", type}, {"accountId", accountId}});
    }

    // Leaves a settled page: exactly one overview request made, no load under way and the marks
    // list shown. Later request counts build on that one, so the first reload makes two. Without
    // the last wait, the opening marks list could arrive in the middle of a test's own star click.
    void openLoaded(QSize size = QSize(1200, 800))
    {
        rig().open(size);
        QTRY_COMPARE(viewName(), QStringLiteral("overviewWideView"));
        QTRY_COMPARE(rig().overviewRequests().size(), 1);
        QTRY_VERIFY(!rig().model().isFetching());
        QTRY_VERIFY(rig().confirmationsShown > 0);
    }

    // Takes the first button of that name that is visible, as hidden ones may share the name. The
    // result is null if none is visible, so callers wait for the wide view before they click.
    QToolButton *visibleToolButton(const QString &name)
    {
        for (QToolButton *button : page()->findChildren<QToolButton *>(name)) {
            if (button->isVisible())
                return button;
        }
        return nullptr;
    }

    // Made afresh for each test function and each data row, so held flags, queued replies and
    // request counts do not carry over.
    std::unique_ptr<AccountOverviewRig> m_rig;

private slots:
    // Qt Test runs this before each test function and each data row. The two accounts are the
    // default answer; a test that needs others replaces them before it opens the page.
    void init()
    {
        m_rig = std::make_unique<AccountOverviewRig>();
        QVERIFY2(rig().start(), qPrintable(rig().fixture.errorString()));
        rig().accounts = {AccountOverviewRig::account(1, "甲账户"), AccountOverviewRig::account(2, "乙账户")};
    }

    // Also runs after a failed check, because a failing macro just returns from the test function.
    // The rig is stopped while it still exists and destroyed after that.
    void cleanup()
    {
        rig().stop();
        m_rig.reset();
    }

    void loadsSixtyDaysAndShowsTheWideLayout()
    {
        openLoaded();
        const RecordedRequest request = rig().overviewRequests().first();
        QCOMPARE(request.queryValue("days"), QStringLiteral("60"));
        // The ordinary load carries no force value; a forced one carries 1, as eachReloadSource
        // checks.
        QVERIFY(request.queryValue("force").isNull());
        QCOMPARE(rig().shownIds(), QList<qint64>({1, 2}));
        // The reply is today's day cache of this user, as received.
        QCOMPARE(rig().preference("account_overview_cache_date").toString(), QStringLiteral("20300110"));
        QCOMPARE(rig().preference(QStringLiteral("account_overview_cache_user")).toString(), QStringLiteral("42"));
        // The saved text is parsed before it is compared, so spacing and the order of keys do not
        // matter.
        const QJsonDocument cached =
            QJsonDocument::fromJson(rig().preference("account_overview_data_cache").toString().toUtf8());
        QCOMPARE(cached.array(), rig().accounts);
    }

    void showsTheSpinnerUntilTheFirstAnswer()
    {
        // Held before the page opens, so the answer cannot overtake the two checks for the
        // spinner: one right after opening, one when the request has reached the server.
        rig().overviewHeld = true;
        rig().open();
        QCOMPARE(viewName(), QStringLiteral("overviewLoading"));
        QTRY_COMPARE(rig().server().heldCount(), 1);
        QCOMPARE(viewName(), QStringLiteral("overviewLoading"));
        rig().server().releaseHeld();
        QTRY_COMPARE(viewName(), QStringLiteral("overviewWideView"));
    }

    void theDayCacheServesOnlyTodayAndItsUser_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<std::optional<qint64>>("user");
        QTest::addColumn<bool>("shown");
        // The signed-in user is 42 and today is 20300110. Each later row spoils one of the two
        // conditions, and the cached list must then stay unseen.
        QTest::newRow("today, this user") << "20300110" << std::optional<qint64>(42) << true;
        QTest::newRow("yesterday") << "20300109" << std::optional<qint64>(42) << false;
        QTest::newRow("another user") << "20300110" << std::optional<qint64>(43) << false;
        QTest::newRow("no user recorded") << "20300110" << std::optional<qint64>() << false;
    }

    // The saved order applies to the cached list before the server answers.
    void theDayCacheServesOnlyTodayAndItsUser()
    {
        QFETCH(QString, date);
        QFETCH(std::optional<qint64>, user);
        QFETCH(bool, shown);
        AccountOverviewRig::saveDayCache({AccountOverviewRig::account(5, "五"), AccountOverviewRig::account(7, "七"),
                                          AccountOverviewRig::account(3, "三")},
                                         date, user);
        // From "3,abc,,5" the ids 3 and 5 are read, while "abc" and the empty piece are skipped.
        // The cached accounts 5, 7, 3 thus become 3, 5, 7: the named ones first in saved order,
        // then 7, which the order does not mention.
        AccountOverviewRig::setPreference("account_overview_order", "3,abc,,5");
        ShownWhenAsked asked(*this);

        rig().open();

        // The server's list replaces the cached one in all rows, so the cached state can be
        // checked only through what was recorded when the request arrived.
        QTRY_COMPARE(rig().shownIds(), QList<qint64>({1, 2}));
        QCOMPARE(asked.view, shown ? QStringLiteral("overviewWideView") : QStringLiteral("overviewLoading"));
        if (shown)
            QCOMPARE(asked.ids, QList<qint64>({3, 5, 7}));
    }

    void aSecondPageShowsTheMemoryCopyAtOnceOnlyToItsUser()
    {
        openLoaded();
        // Destroys the page but keeps the server and the stored copies. The server's list is
        // changed next, so ids 1 and 2 on the new page can come only from a stored copy.
        rig().host.reset();
        rig().accounts = {AccountOverviewRig::account(9, "新账户")};

        ShownWhenAsked first(*this);
        rig().open();
        QTRY_COMPARE(rig().shownIds(), QList<qint64>({9}));
        QCOMPARE(first.view, QStringLiteral("overviewWideView"));
        QCOMPARE(first.ids, QList<qint64>({1, 2}));
        QTRY_VERIFY(!rig().model().isFetching());

        rig().host.reset();
        // What is stored by now belongs to user 42, so the page opened for user 43 has to begin
        // with the spinner.
        rig().signInAs(43);
        ShownWhenAsked second(*this);
        rig().open();
        QTRY_COMPARE(rig().shownIds(), QList<qint64>({9}));
        QCOMPARE(second.view, QStringLiteral("overviewLoading"));
    }

    // Unreadable pieces of the saved groups are left out one by one.
    void savedGroupsAreReadPieceByPiece()
    {
        rig().accounts = {AccountOverviewRig::account(5, "五"), AccountOverviewRig::account(7, "七"),
                          AccountOverviewRig::account(3, "三")};
        AccountOverviewRig::setPreference("account_overview_order", "3,abc,,5");
        // Of "7,x,-2" the 7 must take effect although unreadable text follows it. In the same way
        // "maybe" leaves the table expanded, and "y,5" still collapses column 5.
        AccountOverviewRig::setPreference("account_overview_collapsed", "7,x,-2");
        AccountOverviewRig::setPreference("account_overview_table", "maybe");
        AccountOverviewRig::setPreference("account_overview_table_col_collapsed", "y,5");

        openLoaded();

        QCOMPARE(rig().shownIds(), QList<qint64>({3, 5, 7}));
        QVERIFY(rig().model().isCollapsed(7));
        QVERIFY(!rig().model().isCollapsed(3));
        QVERIFY(!rig().model().isTableCollapsed());
        QVERIFY(rig().model().isColumnCollapsed(5));
        QVERIFY(!rig().model().isColumnCollapsed(3));
    }

    void eachReloadSource_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("reloads");
        QTest::addColumn<bool>("forced");
        // The third value tells whether the reload must carry force=1. The two refresh buttons
        // differ in this: the one on the cards forces, the one in the title bar does not.
        QTest::newRow("tick while a market is open") << "tick open" << true << false;
        QTest::newRow("tick after the close") << "tick closed" << false << false;
        QTest::newRow("push") << "push" << true << true;
        QTest::newRow("other push") << "other push" << false << false;
        QTest::newRow("刷新 of the cards") << "strip" << true << true;
        QTest::newRow("refresh of the title bar") << "title" << true << false;
    }

    void eachReloadSource()
    {
        QFETCH(QString, source);
        QFETCH(bool, reloads);
        QFETCH(bool, forced);
        rig().open(QSize(1200, 800), true);
        QTRY_COMPARE(viewName(), QStringLiteral("overviewWideView"));
        QTRY_VERIFY(!rig().model().isFetching());

        if (source == "tick open") {
            // The date stays the same and only the time moves into trading hours. The row for a
            // closed market ticks at the rig's own time instead.
            Clock::setFixed(QDateTime(QDate(2030, 1, 10), QTime(10, 15)));
            tick();
        } else if (source == "tick closed") {
            tick();
        } else if (source == "push") {
            // Account 99 is not in the list, yet a reload is expected: the event's type decides,
            // not its account.
            push(QStringLiteral("ACCOUNT_DATA_UPDATED"), 99);
        } else if (source == "other push") {
            push(QStringLiteral("CONFIG_UPDATED"));
        } else if (source == "strip") {
            visibleToolButton(QStringLiteral("overviewStripRefresh"))->click();
        } else {
            visibleToolButton(QStringLiteral("overviewRefresh"))->click();
        }

        if (!reloads) {
            // A reload would be under way by now.
            QVERIFY(!rig().model().isFetching());
            QCOMPARE(rig().overviewRequests().size(), 1);
            return;
        }
        QTRY_COMPARE(rig().overviewRequests().size(), 2);
        QCOMPARE(rig().overviewRequests().last().queryValue("force"), forced ? QStringLiteral("1") : QString());
    }

    // Loads never overlap, and none is lost: the push's forced reload follows the tick's.
    void aPushDuringATickReloadIsFollowedByOneForcedReload()
    {
        openLoaded();
        Clock::setFixed(QDateTime(QDate(2030, 1, 10), QTime(10, 15)));
        // The tick's load is answered once the push and the next tick came during it.
        rig().overviewHeld = true;
        tick();
        QTRY_COMPARE(rig().server().heldCount(), 1);
        push(QStringLiteral("ACCOUNT_DATA_UPDATED"));
        tick();
        // Request one opened the page and request two is the held tick. The push and the second
        // tick must add nothing while it is under way.
        QCOMPARE(rig().overviewRequests().size(), 2);
        // Cleared before the release, so the follow-up load is answered at once. The flag governs
        // new requests; the one already waiting needs releaseHeld.
        rig().overviewHeld = false;
        rig().server().releaseHeld();

        QTRY_COMPARE(rig().overviewRequests().size(), 3);
        QCOMPARE(rig().overviewRequests().last().queryValue("force"), QStringLiteral("1"));
        // Every load asked for has been answered, the waiting one too.
        QTRY_VERIFY(!rig().model().isFetching());
        // Still three: the second tick was absorbed and did not lead to a fourth request.
        QCOMPARE(rig().overviewRequests().size(), 3);
    }

    void everyAskerWaitsForTheLoadsToSettle()
    {
        openLoaded();
        rig().overviewHeld = true;
        bool firstDone = false;
        bool secondDone = false;
        // The lambda captures nothing and takes pointers as parameters, because parameters are
        // copied into the coroutine's frame. Captures would belong to the temporary lambda, which
        // is gone by the time the coroutine resumes. The discarded task still runs, as a QCoro
        // task starts when it is called.
        [](AccountOverviewModel *model, bool *done) -> QCoro::Task<> {
            co_await model->loadData(false, true);
            *done = true;
        }(&rig().model(), &firstDone);
        [](AccountOverviewModel *model, bool *done) -> QCoro::Task<> {
            co_await model->loadData(true, true);
            *done = true;
        }(&rig().model(), &secondDone);
        QTRY_COMPARE(rig().server().heldCount(), 1);
        rig().overviewHeld = false;
        rig().server().releaseHeld();
        // One request from opening plus one for each of the two asks. The second ask is not
        // satisfied by the load already under way, yet both awaits have to finish.
        QTRY_COMPARE(rig().overviewRequests().size(), 3);
        QTRY_VERIFY(firstDone && secondDone);
        QVERIFY(!rig().model().isFetching());
    }

    void aPageClosedDuringALoadLetsItsAskersGo()
    {
        openLoaded();
        rig().overviewHeld = true;
        bool joinedDone = false;
        rig().model().loadData(false, true);
        [](AccountOverviewModel *model, bool *done) -> QCoro::Task<> {
            co_await model->loadData(true, true);
            *done = true;
        }(&rig().model(), &joinedDone);
        // Destroys the page and its model while the reply is still held. The coroutine that joined
        // the load must resume all the same; otherwise its await would never end.
        rig().host.reset();
        QTRY_VERIFY(joinedDone);
        rig().overviewHeld = false;
        rig().server().releaseHeld();
        // Nothing of the closed page's load is stored.
        QTRY_COMPARE(rig().fixture.server->answeredTo("GET", AccountOverviewRig::overviewPath()).size(),
                     rig().overviewRequests().size());
        QCOMPARE(AccountOverviewStore::memoryCopy(AccountOverviewRig::userId)->size(), 2);
    }

    void aFailureShowsTheErrorViewOnlyWhenNothingIsShown()
    {
        // A queued reply serves one request. The retry below then gets the usual accounts, with no
        // need to restore anything.
        rig().server().enqueueReply("GET", AccountOverviewRig::overviewPath(),
                                    FakeReply::envelope(QJsonValue(), 500, QStringLiteral("维护中")));
        rig().open();
        QTRY_COMPARE(viewName(), QStringLiteral("errorView"));
        QCOMPARE(page()->findChild<QLabel *>("errorMessage")->text(),
                 QStringLiteral("Exception: 获取账户总览失败: 维护中"));

        QTest::mouseClick(page()->findChild<QAbstractButton *>("retryButton"), Qt::LeftButton);
        QTRY_COMPARE(viewName(), QStringLiteral("overviewWideView"));
        QVERIFY(!rig().model().error());
        QTRY_VERIFY(!rig().model().isFetching());

        rig().server().enqueueReply("GET", AccountOverviewRig::overviewPath(), FakeReply::raw(502, "bad gateway"));
        push(QStringLiteral("ACCOUNT_DATA_UPDATED"));
        // The failed first load, the retry and the push make three requests. This last one fails
        // too, but with a list on screen the page keeps it rather than turn to the error view.
        QTRY_COMPARE(rig().overviewRequests().size(), 3);
        QTRY_VERIFY(!rig().model().isFetching());
        QCOMPARE(viewName(), QStringLiteral("overviewWideView"));
        QCOMPARE(rig().shownIds(), QList<qint64>({1, 2}));
    }

    void failuresWithNothingShown_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("text");
        // The wait for the overview: short only where the row is about it, so that a loaded machine's slow
        // answer to the other rows is not taken for a timeout.
        QTest::addColumn<int>("waitMs");
        // An empty expected text means that some message must be shown, whatever its wording. For
        // a bare HTTP failure the message ends with the status code, not with the body "busy".
        QTest::newRow("HTTP status") << FakeReply::raw(503, "busy") << "Exception: 获取账户总览失败: 503" << 30000;
        QTest::newRow("unreadable data") << FakeReply::envelope(QStringLiteral("oops")) << "" << 30000;
        QTest::newRow("not JSON") << FakeReply::raw(200, "<html>", "text/html") << "" << 30000;
        QTest::newRow("too slow") << FakeReply::envelope(QJsonArray()).heldBack() << "请求超时，请重试" << 300;
    }

    void failuresWithNothingShown()
    {
        QFETCH(FakeReply, reply);
        QFETCH(QString, text);
        QFETCH(int, waitMs);
        rig().server().enqueueReply("GET", AccountOverviewRig::overviewPath(), reply);
        ApiService::Timeouts waits;
        // Only the wait for the overview is changed; the other waits keep their defaults. In the
        // slow row the held reply is never released, so the 300 ms run out.
        waits.accountOverview = std::chrono::milliseconds(waitMs);
        rig().openWith(ApiService(AppConfig::current().baseUrl(), waits));
        QTRY_COMPARE_WITH_TIMEOUT(viewName(), QStringLiteral("errorView"), 30000);
        const QString shown = page()->findChild<QLabel *>("errorMessage")->text();
        QVERIFY(!shown.isEmpty());
        if (!text.isEmpty())
            QCOMPARE(shown, text);
    }

    // A list of thousands of accounts is read, and its text for today's copy written, off the window's
    // thread: it shows and is saved all the same, and a page made afresh shows the saved copy.
    void aLargeListShowsAndIsSavedAsTodaysCopy()
    {
        constexpr int count = 2000;
        rig().accounts = {};
        for (int id = 1; id <= count; ++id)
            rig().accounts.append(AccountOverviewRig::account(id, QStringLiteral("账户%1").arg(id)));
        openLoaded();
        QCOMPARE(rig().shownIds().size(), count);
        QCOMPARE(rig().model().items().last().accountName, QStringLiteral("账户2000"));
        QCOMPARE(rig().model().items().last().rows.size(), 3);
        // Saving may finish after the list is shown, so the stored text is polled until it parses
        // to all 2000 accounts. Incomplete or missing text parses to an empty array and the wait
        // goes on.
        QTRY_COMPARE(QJsonDocument::fromJson(rig().preference("account_overview_data_cache").toString().toUtf8())
                         .array()
                         .size(),
                     count);
        QCOMPARE(rig().preference("account_overview_cache_date").toString(), QStringLiteral("20300110"));

        rig().host.reset();
        // With the memory copy forgotten and the server's answer held, the saved copy is the one
        // source left for the 2000 accounts. The check that a load is still under way confirms
        // that the server has not supplied them.
        AccountOverviewStore::forgetMemoryCopy();
        rig().overviewHeld = true;
        rig().open();
        QTRY_COMPARE(viewName(), QStringLiteral("overviewWideView"));
        QCOMPARE(rig().shownIds().size(), count);
        QVERIFY(rig().model().isFetching());
        rig().overviewHeld = false;
        rig().server().releaseHeld();
        QTRY_VERIFY(!rig().model().isFetching());
    }

    void anEmptyListSaysSo()
    {
        // An empty array is a successful answer, so the page shows its empty view and not the
        // error view.
        rig().accounts = {};
        rig().open();
        QTRY_COMPARE(viewName(), QStringLiteral("overviewEmpty"));
    }

    // A value of the wrong type costs only that value.
    void anOddValueKeepsTheRestOfTheReply()
    {
        QJsonObject odd = AccountOverviewRig::account(1, "甲账户");
        // Text where a number belongs reads as 0.0, and the account stays in the list. The second
        // account shows that the damage does not spread to its neighbours.
        odd.insert("totalAsset", "很多");
        odd.insert("accountName", 5);
        rig().accounts = {odd, AccountOverviewRig::account(2, "乙账户")};
        openLoaded();
        QCOMPARE(rig().shownIds(), QList<qint64>({1, 2}));
        QCOMPARE(rig().model().items().first().totalAsset, 0.0);
        QCOMPARE(rig().model().items().last().accountName, QStringLiteral("乙账户"));
    }

    void confirmationsAreReadAfterEachLoad()
    {
        // The first entry marks account 1 on 20300109. The second has no day and marks nothing.
        // The third has the value 2, which does not count as confirmed. The fourth gives its
        // account and day as text and still marks account 2 on 20300110.
        rig().confirmations = {QJsonObject{{"accountId", 1}, {"dateKey", 20300109}, {"confirmed", 1}},
                               QJsonObject{{"accountId", 1}, {"confirmed", 1}},
                               QJsonObject{{"accountId", 2}, {"dateKey", 20300109}, {"confirmed", 2}},
                               QJsonObject{{"accountId", "2"}, {"dateKey", "20300110"}, {"confirmed", 1}}};
        openLoaded();
        QTRY_VERIFY(rig().model().isConfirmed(1, 20300109));
        QVERIFY(!rig().model().isConfirmed(2, 20300109));
        QVERIFY(rig().model().isConfirmed(2, 20300110));
        QVERIFY(!rig().model().isConfirmed(1, 20300110));
    }

    void aStarToggleIsUndoneWhenTheServerDoesNotTakeIt_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<bool>("kept");
        QTest::newRow("taken") << FakeReply::envelope(QJsonObject{{"confirmed", 1}}) << true;
        QTest::newRow("refused") << FakeReply::envelope(QJsonValue(), 500, QStringLiteral("不行")) << false;
        QTest::newRow("HTTP failure") << FakeReply::raw(500, "oops") << false;
        QTest::newRow("connection dropped") << FakeReply::dropped() << false;
    }

    void aStarToggleIsUndoneWhenTheServerDoesNotTakeIt()
    {
        QFETCH(FakeReply, reply);
        QFETCH(bool, kept);
        rig().toggleReply = reply;
        openLoaded();
        OverviewDayGrid *grid = page()->findChild<OverviewDayGrid *>();
        QTRY_VERIFY(grid->isVisible());

        // Cell 0, 0 is account 1 on 20300110, as the parameters of the toggle request confirm.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->starRect(0, 0).center());

        // Checked without waiting: the star is set on the click itself, before the server has
        // answered. The answer then decides whether it stays.
        QVERIFY(rig().model().isConfirmed(1, 20300110));
        QTRY_VERIFY(!rig().toggleRequests().isEmpty());
        const RecordedRequest toggle = rig().toggleRequests().first();
        QCOMPARE(toggle.queryValue("accountId"), QStringLiteral("1"));
        QCOMPARE(toggle.queryValue("dateKey"), QStringLiteral("20300110"));
        if (kept) {
            // The answer is awaited before the star is checked again; otherwise the check could
            // pass merely because nothing had come back yet.
            QTRY_COMPARE(rig().fixture.server->answeredTo("POST", AccountOverviewRig::togglePath()).size(), 1);
            QVERIFY(rig().model().isConfirmed(1, 20300110));
        } else {
            QTRY_VERIFY(!rig().model().isConfirmed(1, 20300110));
        }
    }

    // Given the confirmations list still on its way, when the user marks a day and the server takes it,
    // then the list, read before the click, leaves the star set, and a second click sends nothing.
    void aStarClickedWhileTheMarksLoadIsKeptWhenTheyCome()
    {
        // The marks list is held from the start, so openLoaded cannot be used here: it waits until
        // that list has been shown.
        rig().confirmationsHeld = true;
        rig().open();
        QTRY_VERIFY(!rig().model().items().isEmpty());
        QTRY_COMPARE(rig().server().heldCount(), 1);
        OverviewDayGrid *grid = page()->findChild<OverviewDayGrid *>();
        QTRY_VERIFY(grid->isVisible());

        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->starRect(0, 0).center());
        QTRY_COMPARE(rig().server().answeredTo("POST", AccountOverviewRig::togglePath()).size(), 1);
        // Taken before the release, so the wait below ends with the held list and not with an
        // earlier showing.
        const int shownBefore = rig().confirmationsShown;
        rig().server().releaseHeld();

        QTRY_VERIFY(rig().confirmationsShown > shownBefore);
        QVERIFY(rig().model().isConfirmed(1, 20300110));
        // Created after the first toggle, so the count of zero below covers the second click
        // alone. Running the posted work first gives a toggle that was merely queued the chance to
        // be counted.
        const ClientReplies replies;
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->starRect(0, 0).center());
        QVERIFY(PostedWork::run());
        QCOMPARE(replies.madeTo("POST", AccountOverviewRig::togglePath()), 0);
        QVERIFY(rig().model().isConfirmed(1, 20300110));
    }

    // Given the marks asked twice, the first answer held, when the second answer comes first and the first
    // after it, then the first, read before the second, leaves the second's marks shown.
    void anOlderMarksListDoesNotUndoANewerOne()
    {
        // Created before the page opens, so that both marks requests are counted.
        const ClientReplies replies;
        rig().confirmationsHeld = true;
        rig().open();
        QTRY_VERIFY2(!rig().model().items().isEmpty(), "the overview loaded");
        QTRY_VERIFY2(rig().server().heldCount() == 1, "the first marks list held");
        // The first request stays held; just the next one is answered at once. The mark is added
        // after the first list was asked for, which makes the second list the newer one.
        rig().confirmationsHeld = false;
        rig().confirmations = {QJsonObject{{"accountId", 1}, {"dateKey", 20300110}, {"confirmed", 1}}};

        push(QStringLiteral("ACCOUNT_DATA_UPDATED"));
        QTRY_VERIFY2(rig().model().isConfirmed(1, 20300110), "the second marks list shown");
        rig().server().releaseHeld();

        // Waits on the client's side until no marks request is under way, then runs the posted
        // work, so the late list has had its chance to overwrite the newer mark.
        QTRY_VERIFY2(replies.underWayTo("GET", AccountOverviewRig::confirmationsPath()) == 0,
                     "the first marks list answered");
        QVERIFY(PostedWork::run());
        QCOMPARE(replies.madeTo("GET", AccountOverviewRig::confirmationsPath()), 2);
        QVERIFY(rig().model().isConfirmed(1, 20300110));
    }

    void aMarksListAskedWhileAStarIsOnItsWayKeepsIt_data()
    {
        QTest::addColumn<bool>("listAfterTheStar");
        QTest::newRow("the list comes before the star's answer") << false;
        QTest::newRow("the list comes after the star's answer") << true;
    }

    // Given a star clicked and its toggle still on its way, when the marks are asked again (the server may
    // read them before it takes the toggle) and come before or after the toggle's answer, then the star
    // stays set.
    void aMarksListAskedWhileAStarIsOnItsWayKeepsIt()
    {
        QFETCH(bool, listAfterTheStar);
        const ClientReplies replies;
        // The toggle's answer is held, so the star is set on the page while the server's decision
        // is still open.
        rig().toggleReply = FakeReply::envelope(QJsonObject{{"confirmed", 1}}).heldBack();
        openLoaded();
        OverviewDayGrid *grid = page()->findChild<OverviewDayGrid *>();
        QTRY_VERIFY2(grid->isVisible(), "the day grid shown");
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->starRect(0, 0).center());
        QVERIFY(rig().model().isConfirmed(1, 20300110));
        QTRY_VERIFY2(rig().server().heldCount() == 1, "the star's toggle held");
        // In one row the list is held as well and is let go after the toggle's answer. In the
        // other it is answered at once, while the toggle still waits.
        rig().confirmationsHeld = listAfterTheStar;
        const int shownBefore = rig().confirmationsShown;

        push(QStringLiteral("ACCOUNT_DATA_UPDATED"));
        if (listAfterTheStar) {
            QTRY_VERIFY2(rig().server().heldCount() == 2, "the marks list asked and held");
            // The toggle was held first, so this releases the star's answer and leaves the marks
            // list waiting.
            rig().server().releaseFirstHeld();
            QTRY_VERIFY2(replies.underWayTo("POST", AccountOverviewRig::togglePath()) == 0,
                         "the star's toggle answered");
            QVERIFY(PostedWork::run());
            QVERIFY(rig().model().isConfirmed(1, 20300110));
            rig().server().releaseHeld();
        }

        QTRY_VERIFY2(rig().confirmationsShown > shownBefore, "the marks list shown");
        QVERIFY(rig().model().isConfirmed(1, 20300110));
        // Releases the toggle in the row where the list came first. In the other row both answers
        // have been let go already, and the checks below simply hold again.
        rig().server().releaseHeld();
        QTRY_VERIFY2(replies.underWayTo("POST", AccountOverviewRig::togglePath()) == 0, "the star's toggle answered");
        QVERIFY(PostedWork::run());
        QVERIFY(rig().model().isConfirmed(1, 20300110));
    }

    void aConfirmedStarCannotBeTapped()
    {
        rig().confirmations = {QJsonObject{{"accountId", 1}, {"dateKey", 20300110}, {"confirmed", 1}}};
        openLoaded();
        QTRY_VERIFY(rig().model().isConfirmed(1, 20300110));
        OverviewDayGrid *grid = page()->findChild<OverviewDayGrid *>();
        const ClientReplies replies;
        // The click lands on a star the server has already confirmed. It must neither send a
        // toggle nor clear the mark.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->starRect(0, 0).center());
        QVERIFY(PostedWork::run());
        QCOMPARE(replies.madeTo("POST", AccountOverviewRig::togglePath()), 0);
        QVERIFY(rig().model().isConfirmed(1, 20300110));
    }
};

// Supplies the program's main function for this test class. The moc include after it is needed
// because the class with Q_OBJECT is defined in a source file, not in a header.
VORNIC_TEST_MAIN(AccountOverviewPageTest)
#include "tst_account_overview_page.moc"
