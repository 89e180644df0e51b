/*
 * Drives the dashboard page as a user and the server would, then checks what the page shows,
 * requests and stores. A test first fills the rig's account list, canned replies and saved
 * preferences, then opens the page, because opening already sends the first requests. From there
 * it acts through clicks, bloc events, push messages or the refresh tick, and reads back labels,
 * recorded requests and the statistics cache. Since the page answers asynchronously, the expected
 * end state is awaited with the QTRY macros; a check that nothing more happens first waits for the
 * statistics loader to be idle. A fresh rig is built before a test and torn down after it, while
 * singletons such as the push service and the cache are reached directly.
 */
#include "support/error_dialog_probe.h"
#include "tst_dashboard_page_rig.h"
#include "features/dashboard/order_cards_shown.h"

#include "core/services/push_service.h"
#include "core/services/refresh_scheduler.h"
#include "features/account/presentation/account_edit_page.h"
#include "features/account/presentation/widgets/account_form_view.h"
#include "features/dashboard/presentation/pages/account_overview_page.h"
#include "features/dashboard/presentation/header/account_sort_order_dialog.h"
#include "features/dashboard/presentation/common/order_card.h"
#include "features/dashboard/presentation/common/sort_order_store.h"
#include "features/dashboard/presentation/header/statistics_loader.h"
#include "presentation/mobile/pages/mobile_account_manage_page.h"
#include "shared/navigation/navigator.h"
#include "shared/widgets/load_state_view.h"
#include "shared/widgets/reorderable_card_list.h"
#include "support/deferred_reply_releases.h"
#include "support/test_main.h"

#include <QAbstractButton>
#include <QDialog>
#include <QTest>

namespace {

const QString kUpdated = QStringLiteral("ACCOUNT_DATA_UPDATED");

// Takes a QJsonValue so that the data rows can send the id as a whole number, a double or text.
// The accountId key is always present here; the row without an id builds its object by hand.
QJsonObject push(const QJsonValue &accountId, const QString &type = kUpdated)
{
    return QJsonObject{{"type", type}, {"accountId", accountId}};
}

// Stands in for the refresh timer: tests call it at the moment they want a tick instead of waiting
// for one.
void advanceTick()
{
    ObservableValue<int> &tick = RefreshScheduler::instance().tick();
    // Adding one makes the new value differ from the current one, so the set is a real change for
    // whoever observes the tick.
    tick.set(tick.value() + 1);
}

} // namespace

class DashboardPageTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<DashboardPageRig> m_rig;

    // Dereferences m_rig without a check, so it and page() may be used only between init() and
    // cleanup().
    DashboardPageRig &rig() { return *m_rig; }
    // Reads the rig's pointer anew at each call. After a test destroys the rig's host, as
    // closingThePageWhileItWaits does, it must not be used any more.
    DashboardPage *page() { return m_rig->page; }

    // Decides what the fake account list holds from now on. It can be called again in mid-test to
    // make the next reload bring a different list.
    void serveAccounts(std::initializer_list<QJsonObject> accounts)
    {
        // Starting from a new array makes this a replacement, not an addition; with no arguments
        // the server has an empty list.
        rig().accounts = QJsonArray();
        for (const QJsonObject &account : accounts)
            rig().accounts.append(account);
    }

    // Opens the page on accounts 1 to 3 and waits until the first selection's figures are shown.
    void openOnThreeAccounts(qint64 selected = 1)
    {
        serveAccounts({DashboardPageRig::account(1, "甲账户"), DashboardPageRig::account(2, "乙账户"),
                       DashboardPageRig::account(3, "丙账户")});
        rig().open();
        // The default of 1 is the server's first account; a test that remembers another account
        // beforehand passes that id instead.
        QTRY_COMPARE(page()->selectedAccountId(), std::optional<qint64>(selected));
        // An account's net asset defaults to its id times 1000, so the text tells whose figures
        // are shown: selected = 2 gives "¥2000.000". Waiting for it also means the first load was
        // answered before the test goes on.
        QTRY_COMPARE(rig().netAsset(), QStringLiteral("¥%1.000").arg(selected * 1000));
    }

    void click(QPushButton *button)
    {
        // A null button fails the test and leaves this helper before the click. QVERIFY returns
        // from the function it stands in, so the calling test still runs on to its next line.
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Finds a widget by what the user reads. W can be any widget class with a text() method; the
    // result is null when no visible widget carries exactly this text.
    template<typename W>
    W *visibleWithText(const QString &text)
    {
        // Searches from the window, not the page, so that messages and dialogs parented to the
        // window are found as well.
        for (W *widget : page()->window()->findChildren<W *>()) {
            // Visibility is part of the match because a widget may stay in the tree while hidden,
            // as the failure notice does after a successful retry.
            if (widget->text() == text && widget->isVisible())
                return widget;
        }
        return nullptr;
    }

    // Clicks by object name, for names that do not identify one button for good:
    // "conditionsButton", for instance, is clicked in both the wide and the compact layout.
    void clickVisible(const QString &objectName)
    {
        for (QAbstractButton *button : page()->findChildren<QAbstractButton *>(objectName)) {
            if (button->isVisible()) {
                QTest::mouseClick(button, Qt::LeftButton);
                // Stops at the first visible match, so one call makes one click and the failure
                // below is reached only when nothing could be clicked.
                return;
            }
        }
        QFAIL(qPrintable(QStringLiteral("no visible button %1").arg(objectName)));
    }

    // Returns null when the dialog does not appear within the time limit, so callers verify the
    // result before using it.
    AccountSortOrderDialog *openAccountOrder()
    {
        clickVisible(QStringLiteral("accountOrderButton"));
        AccountSortOrderDialog *dialog = nullptr;
        // The lambda both looks and remembers: the assignment inside the comparison leaves the
        // found dialog in the outer variable when the wait succeeds.
        const auto shown = [&] {
            return (dialog = page()->window()->findChild<AccountSortOrderDialog *>()) != nullptr;
        };
        return QTest::qWaitFor(shown, TestWait::limitMs) ? dialog : nullptr;
    }

    // Flattens a card into "title|subtitle|place", for example "甲账户|A股|#1", so that a whole dialog
    // can be compared with one list of strings.
    static QStringList cardLines(AccountSortOrderDialog *dialog)
    {
        QStringList lines;
        for (int index = 0; index < dialog->list()->count(); ++index) {
            auto *card = qobject_cast<OrderCard *>(dialog->list()->cardAt(index));
            lines.append(card->findChild<QLabel *>("orderCardTitle")->text() + u'|'
                         + card->findChild<QLabel *>("orderCardSubtitle")->text() + u'|' + card->placeText());
        }
        return lines;
    }

    // Counts the list requests that ask for enabled accounts, which is how the page loads its
    // tabs. Requests to the same path without status=1, such as the one the account editor makes,
    // are left out.
    int enabledAccountListRequests()
    {
        int count = 0;
        for (const RecordedRequest &request : rig().server().requestsTo("GET", DashboardPageRig::api("/account/list")))
            count += request.queryValue("status") == QStringLiteral("1") ? 1 : 0;
        return count;
    }

    // Tests wait on its isBusy() before they check that no further request came; without that wait
    // a load still queued would be missed and the count would pass too early.
    StatisticsLoader *statisticsLoader() { return page()->findChild<StatisticsLoader *>(); }

    // A screen shown in a dialog over the page's window.
    QWidget *openedScreen(const QString &name)
    {
        for (QWidget *screen : page()->window()->findChildren<QWidget *>(name)) {
            // A dialog is a window of its own, so a widget of the same name embedded in the page
            // itself does not count as an opened screen.
            if (screen->window() != page()->window())
                return screen;
        }
        return nullptr;
    }

private slots:
    // Qt Test runs this before each test function and again for each data row, so rows share no
    // rig.
    void init()
    {
        m_rig = std::make_unique<DashboardPageRig>();
        // If the rig cannot start, the test function is skipped and the fixture's error text is
        // shown as the reason.
        QVERIFY2(rig().start(), qPrintable(rig().fixture.errorString()));
    }

    void cleanup()
    {
        // stop() has to come while the rig still exists; the reset below then destroys it and
        // leaves m_rig null until the next init().
        rig().stop();
        m_rig.reset();
    }

    // Saved ids come first in their order (unknown ones skipped), the rest in the server's order; the
    // first start still selects the server's first account.
    void tabsFollowTheSavedOrderThenTheServerOrder()
    {
        // The saved order belongs to a user: for user 7 it is stored under "pc_sort_account_7".
        // Signing in therefore comes before saving.
        rig().signInAs(7);
        // With accounts 1 to 4 served, 3 comes first, 99 matches no account and is dropped, 1
        // follows, and 2 and 4 are appended as the server lists them: 3, 1, 2, 4.
        await(StorageUtils::saveAccountSortOrder({3, 99, 1}));
        serveAccounts({DashboardPageRig::account(1, "甲账户"), DashboardPageRig::account(2, "乙账户"),
                       DashboardPageRig::account(3, "丙账户"), DashboardPageRig::account(4, "丁账户")});

        rig().open();

        QTRY_COMPARE(rig().accountButtonTexts(),
                     (QStringList{"丙账户", "甲账户", "乙账户", "丁账户"}));
        // Account 1 is the second tab but the server's first account, so the saved order is shown
        // not to influence the initial choice.
        QTRY_COMPARE(page()->selectedAccountId(), std::optional<qint64>(1));
        QVERIFY(rig().accountButton(1)->isChecked());
        QVERIFY(!rig().accountButton(3)->isChecked());
    }

    void withoutASavedOrderTheServersOrderShows()
    {
        // The ids are served in descending order on purpose; sorting the tabs by id would give the
        // opposite result and fail.
        serveAccounts({DashboardPageRig::account(2, "乙账户"), DashboardPageRig::account(1, "甲账户")});

        rig().open();

        QTRY_COMPARE(rig().accountButtonTexts(), (QStringList{"乙账户", "甲账户"}));
        QTRY_COMPARE(page()->selectedAccountId(), std::optional<qint64>(2));
    }

    // The rows cover an empty preference, a usable one and a stale one. In the stale row account 1
    // is selected, yet 99 must still be stored afterwards.
    void theFirstSelection_data()
    {
        QTest::addColumn<std::optional<qint64>>("remembered");
        QTest::addColumn<qint64>("selected");
        QTest::newRow("nothing remembered: the server's first") << std::optional<qint64>() << qint64(1);
        QTest::newRow("the remembered account") << std::optional<qint64>(3) << qint64(3);
        QTest::newRow("a remembered account that is gone: the server's first")
            << std::optional<qint64>(99) << qint64(1);
    }

    void theFirstSelection()
    {
        QFETCH(std::optional<qint64>, remembered);
        // An empty optional skips the save, so that row really starts with no stored preference.
        QFETCH(qint64, selected);
        if (remembered)
            await(StorageUtils::saveLastSelectedAccountId(*remembered));

        openOnThreeAccounts(selected);

        // Exactly one request proves that the start does not load the server's first account
        // before turning to the remembered one.
        QCOMPARE(rig().statisticsRequestsFor(selected), 1);
        QVERIFY(rig().accountButton(selected)->isChecked());
        // The first selection writes nothing: the preference keeps what it had until a click.
        QCOMPARE(await(StorageUtils::getLastSelectedAccountId()), remembered);
    }

    // Account 2 is chosen, account 3 has not been loaded yet and account 1 was loaded on opening,
    // so the three ids cover selection, preload and cache reuse.
    void clickingATabSelectsAndRemembersItAndPreloadsTheOthers()
    {
        openOnThreeAccounts();

        click(rig().accountButton(2));

        // Checked without waiting: the selection changes during the click, while the figures on
        // the next line need a reply.
        QCOMPARE(page()->selectedAccountId(), std::optional<qint64>(2));
        QTRY_COMPARE(rig().netAsset(), QStringLiteral("¥2000.000"));
        QCOMPARE(await(StorageUtils::getLastSelectedAccountId()), std::optional<qint64>(2));
        QVERIFY(rig().accountButton(2)->isChecked());
        // Account 1 is still fresh in the cache; account 3 is fetched in the background.
        QTRY_COMPARE(rig().statisticsRequestsFor(3), 1);
        QTRY_VERIFY(AccountDataCache::instance().statsOf(3).has_value());
        QCOMPARE(rig().statisticsRequestsFor(1), 1);
        // Repeated once account 3 has landed in the cache, to show that a preload does not put its
        // own figures on the card.
        QCOMPARE(rig().netAsset(), QStringLiteral("¥2000.000"));
    }

    // Cached figures are shown before the request leaves; the reply then replaces them.
    void cachedFiguresShowAtOnceThenTheReply()
    {
        AccountStatistics cached;
        // The cache says 100 and the server will say 200, so the text on the card reveals which of
        // the two it came from.
        cached.netAsset = 100;
        AccountDataCache::instance().put(1, cached);
        serveAccounts({DashboardPageRig::account(1, "甲账户")});
        rig().statisticsReplies.insert(1, FakeReply::envelope(DashboardPageRig::statistics(200)));
        QString shownWhenAsked;
        // The callback reads the label when the statistics request arrives, before its answer can
        // have changed anything. That is the one moment at which the cached figure can be told
        // apart from the reply.
        rig().onStatisticsRequest(this, [&](qint64) { shownWhenAsked = rig().netAsset(); });

        rig().open();

        // Waiting for the reply's figure first guarantees that the request was made and
        // shownWhenAsked has been filled.
        QTRY_COMPARE(rig().netAsset(), QStringLiteral("¥200.000"));
        QCOMPARE(shownWhenAsked, QStringLiteral("¥100.000"));
    }

    void withoutACacheTheCardShowsLoading()
    {
        serveAccounts({DashboardPageRig::account(1, "甲账户")});
        QString shownWhenAsked;
        rig().onStatisticsRequest(this, [&](qint64) { shownWhenAsked = rig().netAsset(); });

        rig().open();

        QTRY_COMPARE(rig().netAsset(), QStringLiteral("¥1000.000"));
        // "..." stands for figures still on their way. Other tests expect "--" where there is
        // nothing to show, after a failure or without an account.
        QCOMPARE(shownWhenAsked, QStringLiteral("..."));
    }

    // Only a number equal to the selected id reloads, silently: the figures stay while it runs.
    void pushMessages_data()
    {
        QTest::addColumn<QJsonObject>("message");
        // Counts what the row's own message causes. The test sends one more message that is known
        // to reload, so the totals it compares are this number plus one.
        QTest::addColumn<int>("requests");
        QTest::newRow("the selected account") << push(1) << 1;
        // JSON has one kind of number, so 1.0 equals the id 1, while the text "1" two rows below
        // is not a number and is ignored.
        QTest::newRow("the selected account as 1.0") << push(1.0) << 1;
        QTest::newRow("another account") << push(2) << 0;
        QTest::newRow("the id as text") << push(QStringLiteral("1")) << 0;
        QTest::newRow("no id") << QJsonObject{{"type", kUpdated}} << 0;
        QTest::newRow("another type") << push(1, QStringLiteral("CONFIG_UPDATED")) << 0;
    }

    void pushMessages()
    {
        QFETCH(QJsonObject, message);
        QFETCH(int, requests);
        openOnThreeAccounts();
        // Drops the requests made while opening, so the counts below begin with the messages.
        rig().server().clearRequests();
        // A figure other than the ¥1000.000 on screen makes the reload visible; with the same
        // value the wait below would pass before anything was loaded.
        rig().statisticsReplies.insert(1, FakeReply::envelope(DashboardPageRig::statistics(5)));
        QStringList shownWhenAsked;
        rig().onStatisticsRequest(this, [&](qint64) { shownWhenAsked.append(rig().netAsset()); });

        emit PushService::instance().events(message);
        // A message known to reload, after which every earlier message has been handled.
        emit PushService::instance().events(push(1));

        QTRY_COMPARE(rig().netAsset(), QStringLiteral("¥5.000"));
        // Every load the messages asked for has run and been answered.
        QTRY_VERIFY(!statisticsLoader()->isBusy());
        // The total and the count for account 1 must agree. For push(2), 0 + 1 gives one request
        // in all, and that one is for account 1, so the message did not load account 2 either.
        QCOMPARE(rig().statisticsRequests().size(), requests + 1);
        QCOMPARE(rig().statisticsRequestsFor(1), requests + 1);
        // The first request found the old figure still on the card, not "...": a reload by message
        // does not switch the card to its loading state.
        QCOMPARE(shownWhenAsked.first(), QStringLiteral("¥1000.000"));
    }

    // The tick reloads the selected account only while its market trades (days of the week from 1).
    void theTickFollowsMarketHours_data()
    {
        // The number is the account's type as the server sends it; the row names tell which market
        // it trades on. The time rows sit on both sides of a limit.
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("dayOfWeek");
        QTest::addColumn<QTime>("time");
        QTest::addColumn<bool>("reloads");
        QTest::newRow("A shares, Monday morning") << 1 << 1 << QTime(9, 30) << true;
        QTest::newRow("A shares, last minute before noon") << 1 << 3 << QTime(11, 29) << true;
        // The end of a session does not belong to it: 11:29 reloads and 11:30 does not, just as
        // 14:59 does and 15:00 does not.
        QTest::newRow("A shares, at noon") << 1 << 3 << QTime(11, 30) << false;
        QTest::newRow("A shares, 14:59") << 1 << 5 << QTime(14, 59) << true;
        QTest::newRow("A shares, close") << 1 << 5 << QTime(15, 0) << false;
        QTest::newRow("A shares, Saturday") << 1 << 6 << QTime(10, 0) << false;
        QTest::newRow("margin account, afternoon") << 3 << 2 << QTime(13, 0) << true;
        // Half an hour after the A share close, so a Hong Kong account must be judged by hours of
        // its own.
        QTest::newRow("Hong Kong, 15:30") << 4 << 2 << QTime(15, 30) << true;
        QTest::newRow("Hong Kong, Sunday") << 4 << 7 << QTime(10, 0) << false;
        // Funds are the reverse of the others: they reload in the night at 01:30 but not at 10:00,
        // when A shares would.
        QTest::newRow("funds, 01:30") << 6 << 3 << QTime(1, 30) << true;
        QTest::newRow("funds, 10:00") << 6 << 3 << QTime(10, 0) << false;
        // A type without known hours never reloads on the tick, even on a Monday at 10:00.
        QTest::newRow("an unknown type") << 9 << 1 << QTime(10, 0) << false;
    }

    void theTickFollowsMarketHours()
    {
        QFETCH(int, type);
        QFETCH(int, dayOfWeek);
        QFETCH(QTime, time);
        QFETCH(bool, reloads);
        serveAccounts({DashboardPageRig::account(1, "甲账户", type)});
        rig().open();
        // Compares the last eight characters because the currency sign depends on the type: both
        // "¥1000.000" and "HK$1000.000" end in "1000.000".
        QTRY_COMPARE(rig().netAsset().right(8), QStringLiteral("1000.000"));
        // Day 1 is weekStart itself, so Saturday, day 6, is weekStart plus 5. The clock has to be
        // fixed before the tick, which is judged by the time it finds.
        Clock::setFixed(QDateTime(rig().weekStart.addDays(dayOfWeek - 1), time));
        rig().server().clearRequests();

        advanceTick();
        // A message known to reload, queued behind the tick's load if there is one.
        emit PushService::instance().events(push(1));

        // The message accounts for one request in any case, even outside trading hours; the tick
        // adds the second one only when the market is open.
        const int expected = reloads ? 2 : 1;
        QTRY_COMPARE(rig().statisticsRequests().size(), expected);
        // The tick's load and the message's have run and been answered.
        QTRY_VERIFY(!statisticsLoader()->isBusy());
        // Compared again once the loader is idle, because the first comparison would also pass on
        // the way to a higher number.
        QCOMPARE(rig().statisticsRequests().size(), expected);
    }

    // A load that runs when another account is chosen still lands in the cache, but never on screen;
    // the new account's load waits for it and then shows.
    void quickSwitchingNeverShowsAnotherAccountsFigures()
    {
        // Loads run one after another. The message starts one for account 1, whose answer is held
        // back, and the click on account 2 comes while it is pending. The distinct figures 111 and
        // 222 show where each answer ends up.
        openOnThreeAccounts();
        rig().statisticsReplies.insert(1, FakeReply::envelope(DashboardPageRig::statistics(111, 11)));
        rig().statisticsHeld.insert(1);
        rig().statisticsReplies.insert(2, FakeReply::envelope(DashboardPageRig::statistics(222, 22)));
        QString shownWhenTwoAsked;
        std::optional<double> cashWhenTwoAsked;
        rig().onStatisticsRequest(this, [&](qint64 accountId) {
            // The load of account 1 reaches this callback as well; skipping it keeps the two
            // variables for the moment account 2 is asked for.
            if (accountId != 2)
                return;
            shownWhenTwoAsked = rig().netAsset();
            cashWhenTwoAsked = page()->selectedAccountFacts().availableCash;
        });

        emit PushService::instance().events(push(1));
        click(rig().accountButton(2));

        // Account 2 has nothing in the cache yet, so the click replaces account 1's figures with
        // the loading text at once, without waiting for the pending load.
        QCOMPARE(rig().netAsset(), QStringLiteral("..."));
        // The first account's load is answered once the second was chosen.
        QTRY_COMPARE(rig().server().heldCount(), 1);
        // Lifts the hold before the release, so that any later request for account 1 would be
        // answered normally.
        rig().statisticsHeld.clear();
        rig().server().releaseHeld();
        QTRY_COMPARE(rig().netAsset(), QStringLiteral("¥222.000"));
        QCOMPARE(shownWhenTwoAsked, QStringLiteral("..."));
        // The available cash is already 0 here, not the 11 of account 1's late answer: the facts
        // handed to others follow the selection as strictly as the card does.
        QCOMPARE(cashWhenTwoAsked, std::optional<double>(0));
        QCOMPARE(page()->selectedAccountFacts().availableCash, 22.0);
        // The late answer is not thrown away. It is stored under its own account, so going back to
        // account 1 can show 111 at once.
        QCOMPARE(AccountDataCache::instance().statsOf(1)->netAsset, 111.0);
        QCOMPARE(rig().statisticsRequestsFor(2), 1);
    }

    // Account 2 is chosen, left and chosen again with no wait in between, so answers for 2 and 3
    // arrive after the last click.
    void switchingBackAndForthEndsOnTheLastChoice()
    {
        openOnThreeAccounts();

        click(rig().accountButton(2));
        click(rig().accountButton(3));
        click(rig().accountButton(2));

        QTRY_COMPARE(rig().netAsset(), QStringLiteral("¥2000.000"));
        // Waits for account 3's answer on purpose: it is the one that could wrongly replace the
        // figures of account 2.
        QTRY_VERIFY(AccountDataCache::instance().statsOf(3).has_value());
        // Every load the choices asked for has been answered.
        QTRY_VERIFY(!statisticsLoader()->isBusy());
        // The same comparison as above, made again after all answers are in, since an answer that
        // came later could have changed the card.
        QCOMPARE(rig().netAsset(), QStringLiteral("¥2000.000"));
        QCOMPARE(page()->selectedAccountId(), std::optional<qint64>(2));
    }

    void aFailedReloadBlanksTheFigures()
    {
        openOnThreeAccounts();
        // Establishes that a real figure was shown before the failure, so the "--" below is known
        // to be a change.
        QCOMPARE(rig().figure(QStringLiteral("今日盈亏")), QStringLiteral("¥0.500"));
        // The envelope carries code 500 and null data, so the load ends in an error without any
        // statistics.
        rig().statisticsReplies.insert(1, FakeReply::envelope(QJsonValue::Null, 500, QStringLiteral("服务繁忙")));

        emit PushService::instance().events(push(1));

        QTRY_COMPARE(rig().netAsset(), QStringLiteral("--"));
        QCOMPARE(rig().figure(QStringLiteral("今日盈亏")), QStringLiteral("--"));
        QCOMPARE(rig().labelText(QStringLiteral("cardDrawdown")), QStringLiteral("--"));
        // The facts used outside the card are cleared too; keeping the old cash would leave them
        // at odds with the blank figures.
        QCOMPARE(page()->selectedAccountFacts().availableCash, 0.0);
    }

    void theSelectedAccountLeavingTheListIsReplaced()
    {
        // Without this the page would start on account 1, and removing account 2 would not touch
        // the selection.
        await(StorageUtils::saveLastSelectedAccountId(2));
        serveAccounts({DashboardPageRig::account(1, "甲账户"), DashboardPageRig::account(2, "乙账户")});
        rig().open();
        QTRY_COMPARE(rig().netAsset(), QStringLiteral("¥2000.000"));

        serveAccounts({DashboardPageRig::account(1, "甲账户")});
        // The first field filters by status: 1 asks for the enabled accounts, as the page itself
        // does, and an empty optional asks for all of them.
        rig().accountBloc().add(AccountGetListEvent{1, std::nullopt});

        QTRY_COMPARE(page()->selectedAccountId(), std::optional<qint64>(1));
        QTRY_COMPARE(rig().netAsset(), QStringLiteral("¥1000.000"));
        QCOMPARE(rig().accountButtonTexts(), QStringList{"甲账户"});
    }

    void anEmptyListLeavesNothingSelected()
    {
        openOnThreeAccounts();
        rig().accounts = QJsonArray();

        rig().accountBloc().add(AccountGetListEvent{1, std::nullopt});

        // The fallback to the server's first account has nothing to pick here, so the selection
        // must become empty instead of keeping the old id.
        QTRY_COMPARE(page()->selectedAccountId(), std::optional<qint64>());
        const auto *empty = page()->findChild<QLabel *>(QStringLiteral("noAccountText"));
        QTRY_VERIFY(empty->isVisible());
        QCOMPARE(empty->text(), QStringLiteral("没有数据，请先添加数据"));
        QCOMPARE(rig().netAsset(), QStringLiteral("--"));
    }

    // A list that failed to load is no empty list: its error shows with "重试", which asks again.
    void aFailedAccountListShowsItsErrorWithRetry()
    {
        serveAccounts({DashboardPageRig::account(1, "甲账户")});
        const QString listPath = DashboardPageRig::api(QStringLiteral("/account/list"));
        // A queued reply serves one request. The first load fails with it, and the retry is then
        // answered from the accounts set above.
        rig().server().enqueueReply("GET", listPath, FakeReply::json(QJsonObject{{"msg", "服务繁忙"}}, 500));

        rig().open();

        auto *body = page()->findChild<LoadStateView *>(QStringLiteral("accountTabBody"));
        QVERIFY(body);
        QTRY_VERIFY(visibleWithText<QLabel>(QStringLiteral("服务繁忙")));
        QCOMPARE(body->state(), LoadStateView::State::Error);
        // The text for an empty list must stay hidden, or a server error would read as if the user
        // had no accounts.
        QVERIFY(!page()->findChild<QLabel *>(QStringLiteral("noAccountText"))->isVisible());
        click(visibleWithText<QPushButton>(QStringLiteral("重试")));
        QTRY_COMPARE(page()->selectedAccountId(), std::optional<qint64>(1));
        QCOMPARE(body->state(), LoadStateView::State::Content);
        QVERIFY(!visibleWithText<QLabel>(QStringLiteral("服务繁忙")));
        // Two requests, the failed one and the retry: the page does not ask again by itself.
        QCOMPARE(rig().server().requestsTo("GET", listPath).size(), 2);
    }

    void aFailedReloadKeepsTheAccountsAndSaysSo_data()
    {
        QTest::addColumn<int>("width");
        // The layouts name their account buttons differently, "accountTab" when wide and
        // "accountChip" when compact, so the row says which ones to read.
        QTest::addColumn<QString>("button");
        QTest::newRow("wide") << 1200 << "accountTab";
        QTest::newRow("compact") << 600 << "accountChip";
    }

    // A reload of the list that fails changes no account: the row shows the accounts again, with its
    // buttons, and the failure is told above them with "重试", which asks again.
    void aFailedReloadKeepsTheAccountsAndSaysSo()
    {
        QFETCH(int, width);
        QFETCH(QString, button);
        serveAccounts({DashboardPageRig::account(1, "甲账户"), DashboardPageRig::account(2, "乙账户")});
        rig().open(QSize(width, 800));
        QTRY_COMPARE(rig().accountButtonTexts(button), (QStringList{"甲账户", "乙账户"}));
        QTRY_COMPARE(page()->selectedAccountId(), std::optional<qint64>(1));
        const QString listPath = DashboardPageRig::api(QStringLiteral("/account/list"));
        // Queued only after the page has its accounts, so the reload fails and not the first load.
        rig().server().enqueueReply("GET", listPath, FakeReply::json(QJsonObject{{"msg", "服务繁忙"}}, 500));

        rig().accountBloc().add(AccountGetListEvent{1, std::nullopt});

        QLabel *notice = nullptr;
        // The assignment inside the check keeps the label that was found, so that the same label
        // can be checked again after the retry. The double parentheses mark it as intended.
        QTRY_VERIFY((notice = visibleWithText<QLabel>(QStringLiteral("账户列表刷新失败：服务繁忙"))));
        QCOMPARE(rig().accountButtonTexts(button), (QStringList{"甲账户", "乙账户"}));
        // The settings button is expected in the row only from the compact limit upwards; at the
        // width of 600 this check is skipped.
        if (width >= DashboardPage::compactWidthLimit)
            QVERIFY(page()->findChild<QWidget *>(QStringLiteral("accountSettingsButton"))->isVisible());
        QCOMPARE(page()->selectedAccountId(), std::optional<qint64>(1));

        click(visibleWithText<QPushButton>(QStringLiteral("重试")));
        QTRY_VERIFY(std::holds_alternative<AccountListSuccess>(rig().accountBloc().state()));
        // One request for opening, one for the failed reload and one for the retry.
        QCOMPARE(rig().server().requestsTo("GET", listPath).size(), 3);
        QVERIFY(!notice->isVisible());
        QTRY_COMPARE(rig().accountButtonTexts(button), (QStringList{"甲账户", "乙账户"}));
    }

    // A change of an account that fails changes no account either: the row comes back, and the page adds
    // no word of its own (the screen that asked for the change tells it).
    void aFailedChangeKeepsTheAccountsWithoutANotice()
    {
        serveAccounts({DashboardPageRig::account(1, "甲账户"), DashboardPageRig::account(2, "乙账户")});
        rig().open();
        QTRY_COMPARE(rig().accountButtons().size(), 2);
        // Makes the server refuse the deletion, so the bloc passes through a failure while the
        // list itself has not changed.
        rig().server().setReply("DELETE", DashboardPageRig::api(QStringLiteral("/account/edit")),
                                FakeReply::json(QJsonObject{{"msg", "无权删除"}}, 500));

        rig().accountBloc().add(AccountDeleteEvent{2});

        // Waiting for the failure first matters: both buttons are there before the event too, so
        // their count alone would prove nothing.
        QTRY_VERIFY(std::holds_alternative<AccountFailure>(rig().accountBloc().state()));
        QTRY_COMPARE(rig().accountButtons().size(), 2);
        // Contrasts with a failed reload of the list, which does show this notice.
        QVERIFY(!page()->findChild<QWidget *>(QStringLiteral("accountListNotice"))->isVisible());
    }

    // While the list reloads the row is empty, but the selected account keeps its own facts.
    void aReloadKeepsTheSelectedAccountsFacts()
    {
        // Type 4 gives values that differ from the defaults, the HK$ sign and the margin flag, so
        // facts that were reset during the reload would be noticed.
        serveAccounts({DashboardPageRig::account(5, "港股账户", 4)});
        rig().open();
        QTRY_COMPARE(rig().netAsset(), QStringLiteral("HK$5000.000"));
        // The reload's answer waits until the page has been looked at while it reloads.
        rig().server().setReply("GET", DashboardPageRig::api("/account/list"),
                                FakeReply::envelope(rig().accounts).heldBack());

        rig().accountBloc().add(AccountGetListEvent{1, std::nullopt});

        // The empty row shows that the reload is under way; it stays so because the answer is held
        // back, which gives the checks below all the time they need.
        QTRY_VERIFY(rig().accountButtons().isEmpty());
        const DashboardAccountFacts facts = page()->selectedAccountFacts();
        QCOMPARE(facts.currencySymbol, QStringLiteral("HK$"));
        QVERIFY(facts.isMargin);
        QCOMPARE(facts.accountType, 4);
        QCOMPARE(rig().netAsset(), QStringLiteral("HK$5000.000"));
        // The request has to have reached the server first, since releasing earlier would find
        // nothing to release.
        QTRY_COMPARE(rig().server().heldCount(), 1);
        rig().server().releaseHeld();
        QTRY_COMPARE(rig().accountButtons().size(), 1);
    }

    // The account list page loads every account through the same bloc; the tabs stay the enabled ones.
    void anUnfilteredListBringsNoDisabledTabs()
    {
        openOnThreeAccounts();
        QJsonObject disabled = DashboardPageRig::account(4, "停用账户");
        // Status 0 marks the account as disabled; the fake server returns it all the same because
        // it does no filtering of its own here.
        disabled.insert("status", 0);
        rig().accounts.append(disabled);
        rig().accountBloc().add(AccountGetListEvent{std::nullopt, std::nullopt});
        // The bloc is already in the success state from opening the page, so the type alone would
        // pass at once. The count of 4 identifies the new list.
        QTRY_VERIFY(std::holds_alternative<AccountListSuccess>(rig().accountBloc().state())
                    && std::get<AccountListSuccess>(rig().accountBloc().state()).accounts.size() == 4);
        QTRY_COMPARE(rig().accountButtons().size(), 3);
        QVERIFY(!visibleWithText<QAbstractButton>(QStringLiteral("停用账户")));
    }

    void entriesThatNeedAnAccount_data()
    {
        // The width selects the layout, and the last column names the screen that must stay
        // closed.
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("screen");
        QTest::newRow("账户设置") << 1200 << "accountSettingsButton" << "AccountEditPage";
        QTest::newRow("买卖条件设定") << 1200 << "conditionsButton" << "ConditionListPage";
        QTest::newRow("买卖条件") << 600 << "conditionsButton" << "ConditionListPage";
        QTest::newRow("导入数据") << 1200 << "importButton" << "PositionSnapshotDialog";
    }

    void entriesThatNeedAnAccount()
    {
        QFETCH(int, width);
        QFETCH(QString, button);
        QFETCH(QString, screen);
        serveAccounts({});
        rig().open(QSize(width, 800));
        // The click has to come after the empty list has arrived, so that the missing account is a
        // settled fact and not a load still running.
        QTRY_VERIFY(std::holds_alternative<AccountListSuccess>(rig().accountBloc().state()));

        clickVisible(button);

        QTRY_VERIFY(ErrorDialogProbe::texts().contains(QStringLiteral("请先选择一个账户")));
        // The message alone is not enough: the screen must not have opened behind it.
        QVERIFY(!openedScreen(screen));
    }

    void entriesOpenTheirScreens_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("screen");
        QTest::newRow("买卖条件设定") << 1200 << "conditionsButton" << "ConditionListPage";
        QTest::newRow("买卖条件") << 600 << "conditionsButton" << "ConditionListPage";
        QTest::newRow("悟道笔记") << 1200 << "notebookButton" << "EnlightenmentDiaryPage";
        QTest::newRow("悟道笔记, compact") << 600 << "notebookButton" << "EnlightenmentDiaryPage";
        QTest::newRow("设置") << 1200 << "settingsButton" << "SettingsPage";
        QTest::newRow("关于我们") << 1200 << "aboutButton" << "AppAboutDialog";
        QTest::newRow("添加账户") << 1200 << "addAccountButton" << "AccountEditPage";
    }

    void entriesOpenTheirScreens()
    {
        QFETCH(int, width);
        QFETCH(QString, button);
        QFETCH(QString, screen);
        serveAccounts({DashboardPageRig::account(1, "甲账户")});
        rig().open(QSize(width, 800));
        QTRY_COMPARE(page()->selectedAccountId(), std::optional<qint64>(1));

        clickVisible(button);

        // Looks the screen up again at each try, since the click may create it later; its
        // visibility is awaited separately once it exists.
        QTRY_VERIFY(openedScreen(screen));
        QTRY_VERIFY(openedScreen(screen)->isVisible());
    }

    // The notebook stays open on a click beside it; other dialogs close.
    void theNotebookIgnoresClicksOutside()
    {
        serveAccounts({DashboardPageRig::account(1, "甲账户")});
        rig().open();
        QTRY_COMPARE(page()->selectedAccountId(), std::optional<qint64>(1));
        clickVisible(QStringLiteral("notebookButton"));
        QTRY_VERIFY(openedScreen(QStringLiteral("EnlightenmentDiaryPage")));
        // Returns the dialog that holds the screen. It uses the found screen without a check, so
        // it is called only after a wait has shown that the screen is there.
        const auto dialogOf = [this](const char *screen) {
            return qobject_cast<QDialog *>(openedScreen(QLatin1String(screen))->window());
        };
        QDialog *notebook = dialogOf("EnlightenmentDiaryPage");
        QTRY_VERIFY(notebook->isVisible());

        // The point (2, 2) lies in the top left corner of the dialog window, outside the content,
        // so it counts as a click beside it.
        QTest::mouseClick(notebook, Qt::LeftButton, {}, QPoint(2, 2));

        QVERIFY(notebook->isVisible());
        QVERIFY(openedScreen(QStringLiteral("EnlightenmentDiaryPage")));
        // Closes the notebook by hand, as the click did not, so the settings button behind it can
        // be used next.
        notebook->reject();
        clickVisible(QStringLiteral("settingsButton"));
        QTRY_VERIFY(openedScreen(QStringLiteral("SettingsPage")));
        QDialog *settings = dialogOf("SettingsPage");
        QTRY_VERIFY(settings->isVisible());
        QTest::mouseClick(settings, Qt::LeftButton, {}, QPoint(2, 2));
        // Waits for the screen to be gone from the window's tree, not merely hidden.
        QTRY_VERIFY(!openedScreen(QStringLiteral("SettingsPage")));
    }

    void theAccountOrderIsSavedAndRedrawsTheTabs()
    {
        rig().signInAs(7);
        QJsonObject margin = DashboardPageRig::account(2, "乙账户", 3);
        // The stored amount is a thousand times the shown one: 200000 appears as 200元 on the card.
        // The accounts without this entry show their type alone.
        margin.insert("initialFund", 200000);
        serveAccounts({DashboardPageRig::account(1, "甲账户"), margin, DashboardPageRig::account(3, "丙账户")});
        rig().open();
        QTRY_COMPARE(rig().accountButtonTexts(), (QStringList{"甲账户", "乙账户", "丙账户"}));
        AccountSortOrderDialog *dialog = openAccountOrder();
        QVERIFY(dialog);
        QCOMPARE(cardLines(dialog), (QStringList{"甲账户|A股|#1", "乙账户|融资 · 本金 200元|#2", "丙账户|A股|#3"}));

        // Moving index 2 to index 0 turns 1, 2, 3 into 3, 1, 2. The place labels are renumbered at
        // once, before anything is saved.
        dialog->list()->moveCard(2, 0);
        QCOMPARE(cardLines(dialog).first(), QStringLiteral("丙账户|A股|#1"));
        QTest::mouseClick(dialog->findChild<QPushButton *>("saveButton"), Qt::LeftButton);

        QTRY_COMPARE(rig().accountButtonTexts(), (QStringList{"丙账户", "甲账户", "乙账户"}));
        // The order is stored as the text of a JSON array of ids, under a key that ends in the
        // user's id.
        QCOMPARE(StorageUtils::preferences().value("pc_sort_account_7").toString(), QStringLiteral("[3,1,2]"));
        QTRY_VERIFY(visibleWithText<QLabel>(QStringLiteral("账户排列顺序已保存")));
    }

    // A name of 200 characters and one read from the right: every card keeps its width and its place in
    // view, the long names cut with "…" after a whole start and whole in their tooltips.
    void theAccountOrderShowsLongAndRightToLeftNamesInItsCards()
    {
        const QStringList names{OrderCardsShown::longName(), OrderCardsShown::rightToLeftName(), "丙账户"};
        serveAccounts({DashboardPageRig::account(1, names.at(0)), DashboardPageRig::account(2, names.at(1)),
                       DashboardPageRig::account(3, names.at(2))});
        rig().open();
        QTRY_COMPARE(rig().accountButtons().size(), 3);

        AccountSortOrderDialog *dialog = openAccountOrder();

        QVERIFY(dialog);
        QString fault;
        // The helper returns an empty string when all cards are right and otherwise says what is
        // wrong. It is asked repeatedly while the layout settles, and the last answer becomes the
        // failure message.
        QTRY_VERIFY2((fault = OrderCardsShown::faultOfCards(dialog->list(), names)).isEmpty(), qPrintable(fault));
    }

    // A server may list tens of thousands of accounts: the order dialog has cards for the first hundred,
    // says how many more there are, and keeps those after the cards in their order.
    void theAccountOrderOfManyAccountsHasCardsForTheFirstHundred()
    {
        rig().signInAs(7);
        QJsonArray accounts;
        QStringList ids;
        for (qint64 id = 1; id <= 250; ++id) {
            accounts.append(DashboardPageRig::account(id, QStringLiteral("账户%1").arg(id)));
            // Mirrors the served order as text, so the expected preference can be worked out in
            // the same way the dialog changes it.
            ids.append(QString::number(id));
        }
        rig().accounts = accounts;
        rig().open();
        QTRY_VERIFY(!rig().accountButtons().isEmpty());
        AccountSortOrderDialog *dialog = openAccountOrder();
        QVERIFY(dialog);
        QCOMPARE(dialog->list()->count(), 100);
        // 250 accounts less the 100 cards leave 150 for the note.
        QCOMPARE(dialog->findChild<QLabel *>("leftOutNote")->text(),
                 QStringLiteral("另有 150 个账户未列出，排在以上账户之后，顺序不变"));

        dialog->list()->moveCard(2, 0);
        QTest::mouseClick(dialog->findChild<QPushButton *>("saveButton"), Qt::LeftButton);

        // Applies the same move to the full list: 3, 1, 2, then 4 to 250 unchanged. The stored
        // order must hold all 250 ids, including those that had no card.
        ids.move(2, 0);
        QTRY_COMPARE(StorageUtils::preferences().value("pc_sort_account_7").toString(),
                     QStringLiteral("[%1]").arg(ids.join(u',')));
    }

    // Without a user id the order cannot be stored: it is said so, and the order still applies.
    void anAccountOrderThatCannotBeStoredIsReported()
    {
        // No user is signed in here, unlike in the other tests that save an order, so there is no
        // key to store it under.
        serveAccounts({DashboardPageRig::account(1, "甲账户"), DashboardPageRig::account(2, "乙账户")});
        rig().open();
        QTRY_COMPARE(rig().accountButtonTexts(), (QStringList{"甲账户", "乙账户"}));
        AccountSortOrderDialog *dialog = openAccountOrder();
        QVERIFY(dialog);

        dialog->list()->moveCard(1, 0);
        QTest::mouseClick(dialog->findChild<QPushButton *>("saveButton"), Qt::LeftButton);

        QTRY_COMPARE(rig().accountButtonTexts(), (QStringList{"乙账户", "甲账户"}));
        QTRY_VERIFY(visibleWithText<QLabel>(QStringLiteral("账户排列顺序未能保存，仅在本次运行中有效")));
        QVERIFY(!visibleWithText<QLabel>(QStringLiteral("账户排列顺序已保存")));
        // The order that could not be stored is kept for the rest of the run, outside the rig, so
        // it is dropped here before it can reorder the tabs of a later test.
        SortOrderStore::forgetUnsaved();
    }

    void cancellingTheAccountOrderKeepsTheTabs()
    {
        rig().signInAs(7);
        serveAccounts({DashboardPageRig::account(1, "甲账户"), DashboardPageRig::account(2, "乙账户")});
        rig().open();
        QTRY_COMPARE(rig().accountButtonTexts(), (QStringList{"甲账户", "乙账户"}));
        AccountSortOrderDialog *dialog = openAccountOrder();
        QVERIFY(dialog);
        // A card is really moved before cancelling; otherwise unchanged tabs would prove nothing.
        dialog->list()->moveCard(1, 0);

        QTest::mouseClick(dialog->findChild<QPushButton *>("cancelButton"), Qt::LeftButton);

        QTRY_VERIFY(!page()->window()->findChild<AccountSortOrderDialog *>());
        QCOMPARE(rig().accountButtonTexts(), (QStringList{"甲账户", "乙账户"}));
        // The tabs could stay the same while the order was stored for the next start, so the
        // preference is checked as well.
        QVERIFY(!StorageUtils::preferences().contains("pc_sort_account_7"));
    }

    // Whatever the management page returns, the order, the list, every tab and the figures are read again.
    void closingAccountManagementReloadsEverything()
    {
        rig().signInAs(7);
        serveAccounts({DashboardPageRig::account(1, "甲账户"), DashboardPageRig::account(2, "乙账户")});
        rig().open(QSize(600, 800));
        QTRY_COMPARE(rig().accountButtonTexts(QStringLiteral("accountChip")), (QStringList{"甲账户", "乙账户"}));
        // Lets the first figures be asked for before the requests are cleared below, or that load
        // could be counted as the reload.
        QTRY_COMPARE(rig().statisticsRequestsFor(1), 1);
        clickVisible(QStringLiteral("manageAccountsButton"));
        QTRY_VERIFY(rig().host->findChild<MobileAccountManagePage *>());
        // The management page covers the dashboard but does not replace it; the same page object
        // is shown again after the pop.
        QVERIFY(!rig().page->isVisible());
        // As the management page does when the user reorders.
        await(StorageUtils::saveAccountSortOrder({2, 1}));
        rig().server().clearRequests();

        // Pops without a result, so the reload cannot depend on the management page reporting a
        // change.
        Navigator::of(rig().host->findChild<MobileAccountManagePage *>())->pop();

        QTRY_COMPARE(rig().accountButtonTexts(QStringLiteral("accountChip")), (QStringList{"乙账户", "甲账户"}));
        QTRY_COMPARE(rig().server().requestsTo("GET", DashboardPageRig::api("/account/list")).size(), 1);
        QTRY_COMPARE(rig().statisticsRequestsFor(1), 1);
        for (const char *path : {"/dashboard/accountAnalysis", "/dashboard/reviewDiaries"})
            QTRY_COMPARE(rig().server().requestsTo("POST", DashboardPageRig::api(path)).size(), 1);
    }

    // Account management and the trade records are pages of their own on the root navigator, opened by
    // route; coming back reads the accounts, the figures and the tabs again.
    void journalPagesOpenByRouteAndReloadOnReturn_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("route");
        QTest::newRow("账户管理") << "accountListButton" << "账户管理" << "/account/list";
        QTest::newRow("交易记录") << "tradeRecordsButton" << "交易记录" << "/trade/record";
    }

    void journalPagesOpenByRouteAndReloadOnReturn()
    {
        QFETCH(QString, button);
        QFETCH(QString, text);
        QFETCH(QString, route);
        openOnThreeAccounts();
        // Taken while the dashboard is showing and kept, because the same navigator is needed
        // later to go back.
        Navigator *navigator = Navigator::of(page());
        QHash<QString, Navigator::RouteBuilder> routes;
        for (const QString &name : {QStringLiteral("/account/list"), QStringLiteral("/trade/record")}) {
            // The name is captured by value: the builder runs after the loop, when the loop
            // variable no longer exists. Empty widgets replace the real pages, so no requests of
            // theirs mix with the counts below.
            routes.insert(name, [name](const QVariant &) {
                auto *standIn = new QWidget;
                standIn->setObjectName(name);
                return standIn;
            });
        }
        navigator->setRoutes(routes);
        rig().server().clearRequests();
        auto *entry = page()->findChild<QPushButton *>(button);
        QVERIFY(entry && entry->isVisible());
        QCOMPARE(entry->text(), text);

        click(entry);

        QTRY_COMPARE(navigator->currentRouteName(), route);
        // The dashboard has to be hidden first, so the wait for it after the pop really observes a
        // return.
        QVERIFY(!page()->isVisible());
        navigator->pop();
        QTRY_VERIFY(page()->isVisible());
        QTRY_COMPARE(enabledAccountListRequests(), 1);
        QTRY_COMPARE(rig().statisticsRequestsFor(1), 1);
        for (const char *path : {"/dashboard/positions", "/dashboard/accountAnalysis", "/dashboard/reviewDiaries"})
            QTRY_VERIFY2(!rig().server().requestsTo("POST", DashboardPageRig::api(path)).isEmpty(), path);
    }

    // A saved edit drops the account's cached lists, reloads every tab, the figures and the list.
    void savedAccountSettingsReloadEverything()
    {
        openOnThreeAccounts();
        rig().server().clearRequests();

        click(rig().page->findChild<QPushButton *>(QStringLiteral("accountSettingsButton")));
        QTRY_VERIFY(openedScreen(QStringLiteral("AccountEditPage")));
        // The settings edit the selected account.
        auto *editor = qobject_cast<AccountEditPage *>(openedScreen(QStringLiteral("AccountEditPage")));
        // The editor also serves for adding an account; editing mode and the name of account 1
        // show that it was opened for the selected one.
        QVERIFY(editor && editor->isEditing());
        QCOMPARE(editor->formView()->form()[AccountField::AccountName], QStringLiteral("甲账户"));
        // Returns true as the editor's result, which tells the page that something was saved. No
        // form is submitted, so the reloads below follow from the result alone.
        Navigator::of(openedScreen(QStringLiteral("AccountEditPage")))->pop(true);

        for (const char *path : {"/dashboard/positions", "/dashboard/accountAnalysis",
                                 "/dashboard/adjustments", "/dashboard/fundRecords",
                                 "/dashboard/closedPositions", "/dashboard/reviewDiaries"}) {
            // Asks the server for its records at each try; a list fetched once would not grow
            // while the wait runs.
            const auto asked = [&] { return rig().server().requestsTo("POST", DashboardPageRig::api(path)); };
            QTRY_VERIFY2(!asked().isEmpty(), path);
            QCOMPARE(asked().first().queryValue("accountId"), QStringLiteral("1"));
        }
        QTRY_COMPARE(rig().statisticsRequestsFor(1), 1);
        QTRY_COMPARE(enabledAccountListRequests(), 1);
    }

    void anEditClosedWithoutSavingReloadsNothing()
    {
        openOnThreeAccounts();
        rig().server().clearRequests();

        click(rig().page->findChild<QPushButton *>(QStringLiteral("accountSettingsButton")));
        QTRY_VERIFY(openedScreen(QStringLiteral("AccountEditPage")));
        // The counterpart of the test above: the same screen is closed with false.
        Navigator::of(openedScreen(QStringLiteral("AccountEditPage")))->pop(false);

        // The editor goes once the page has its answer; a reload of the figures would then be on its way.
        QTRY_VERIFY(!openedScreen(QStringLiteral("AccountEditPage")));
        QTRY_VERIFY(!statisticsLoader()->isBusy());
        // The holdings tab keeps its own reloads and the editor read the initial fund; nothing else is
        // asked for.
        for (const RecordedRequest &request : rig().server().requests()) {
            // An empty query marks the editor's own read. A reload by the page would carry
            // status=1, would not be skipped here and would fail the comparison below.
            if (request.path == DashboardPageRig::api("/account/list") && request.rawQuery.isEmpty())
                continue;
            QCOMPARE(request.path, DashboardPageRig::api("/dashboard/positions"));
        }
    }

    // Answers, pauses and dialogs that end after the page has gone find nothing to touch.
    void closingThePageWhileItWaits()
    {
        // Created before the page opens, so that it has recorded the release of each statistics
        // answer by the time they are counted.
        const DeferredReplyReleases releases;
        openOnThreeAccounts();
        // Each answer waits for the page to close, however long the steps before take.
        for (qint64 id : {1, 2, 3})
            rig().statisticsReplies.insert(id, FakeReply::envelope(DashboardPageRig::statistics(id * 1000)).heldBack());
        click(rig().accountButton(2));
        // Account 2 is already being loaded by the click, so this message leaves a second load
        // waiting behind it.
        emit PushService::instance().events(push(2));
        clickVisible(QStringLiteral("addAccountButton"));
        // Both requests must be at the server before the page goes, so that there are answers left
        // to arrive afterwards.
        QTRY_COMPARE(rig().statisticsRequestsFor(2), 1);
        QTRY_COMPARE(rig().statisticsRequestsFor(3), 1);

        // Destroys the page together with the open dialog. From here on the test asks only the rig
        // and its server.
        rig().host.reset();

        // The answers arrive and are taken (each as it reaches the server); the preload's pause, a timer of
        // the page's, went with it. The waiting load is not sent any more.
        const auto allTaken = [this, &releases] {
            // Releases again at each try, because an answer can only be let go once it is being
            // held. The loop ends when as many statistics answers were released as requests were
            // recorded.
            rig().server().releaseHeld();
            return releases.paths().count(DashboardPageRig::statisticsPath()) == rig().statisticsRequests().size();
        };
        QTRY_VERIFY(allTaken());
        // Still one request for account 2: the load queued by the message died with the page.
        QCOMPARE(rig().statisticsRequestsFor(2), 1);
    }

    void theOverviewTabWithoutAccountsOffersToAddOne()
    {
        serveAccounts({});
        rig().open();
        QTRY_VERIFY(rig().page->findChild<QPushButton *>(QStringLiteral("overviewTab")));

        click(rig().page->findChild<QPushButton *>(QStringLiteral("overviewTab")));

        QTRY_VERIFY(visibleWithText<QLabel>(QStringLiteral("暂无账户")));
        QVERIFY(visibleWithText<QLabel>(QStringLiteral("您还没有添加任何账户，请先添加账户后再查看账户总览。")));
        QPushButton *add = visibleWithText<QPushButton>(QStringLiteral("去添加账户"));
        QVERIFY(add);
        QVERIFY(visibleWithText<QPushButton>(QStringLiteral("取消")));
        // Without accounts the tab opens a prompt and does not switch the view.
        QVERIFY(!page()->isShowingOverview());
        click(add);
        QTRY_VERIFY(openedScreen(QStringLiteral("AccountEditPage")));
    }

    void theOverviewTabReplacesTheAccountViewUntilAnAccountIsClicked()
    {
        openOnThreeAccounts();
        auto *actionBar = page()->findChild<QWidget *>(QStringLiteral("DashboardActionBar"));
        // The overview does not exist until it is asked for, so an instance found later was
        // created by the click.
        QVERIFY(!page()->findChild<AccountOverviewPage *>());

        click(rig().page->findChild<QPushButton *>(QStringLiteral("overviewTab")));

        QVERIFY(page()->isShowingOverview());
        // A QPointer turns null when the overview is deleted, which is how the end of this test
        // sees that it was destroyed and not just hidden.
        QPointer<AccountOverviewPage> overview = page()->findChild<AccountOverviewPage *>();
        QVERIFY(overview);
        // Embedded in the dashboard it has no title bar of its own, in contrast to the compact
        // layout, where it opens in a separate window with one.
        QVERIFY(!overview->showAppBar());
        QTRY_VERIFY(overview->isVisible());
        QVERIFY(!actionBar->isVisible());
        QVERIFY(!rig().accountButton(1)->isChecked());
        QVERIFY(rig().page->findChild<QPushButton *>(QStringLiteral("overviewTab"))->isChecked());
        // The account's button is unchecked while the overview shows, but the selection itself is
        // kept.
        QCOMPARE(page()->selectedAccountId(), std::optional<qint64>(1));

        click(rig().accountButton(3));

        QVERIFY(!page()->isShowingOverview());
        QTRY_VERIFY(actionBar->isVisible());
        // Waited for, not checked at once, since the deletion may happen only after control
        // returns to the event loop.
        QTRY_VERIFY(!overview);
        QVERIFY(rig().accountButton(3)->isChecked());
    }

    void theCompactOverviewActionOpensTheOverviewWithItsTitleBar()
    {
        serveAccounts({DashboardPageRig::account(1, "甲账户")});
        rig().open(QSize(600, 800));
        QTRY_COMPARE(page()->selectedAccountId(), std::optional<qint64>(1));

        clickVisible(QStringLiteral("overviewAction"));

        AccountOverviewPage *overview = nullptr;
        QTRY_VERIFY((overview = page()->window()->findChild<AccountOverviewPage *>()));
        QVERIFY(overview->showAppBar());
        // A window of its own: in the compact layout the overview lies over the dashboard and does
        // not replace its content.
        QVERIFY(overview->window() != page()->window());
        QTRY_VERIFY(overview->isVisible());
    }
};

// The Q_OBJECT class is declared in a source file, so the code moc generates for it is included at
// the end, where the class is complete.
VORNIC_TEST_MAIN(DashboardPageTest)
#include "tst_dashboard_page.moc"
