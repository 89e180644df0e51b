#include "tst_dashboard_page_rig.h"

#include "features/dashboard/presentation/pages/analysis_page.h"
#include "features/dashboard/presentation/pages/position_page.h"
#include "features/dashboard/presentation/pages/account_tab_view.h"
#include "features/dashboard/presentation/actions/dashboard_action_bar.h"
#include "features/dashboard/presentation/common/pull_to_refresh.h"
#include "core/utils/whole_characters.h"
#include "shared/widgets/account_picker.h"
#include "shared/widgets/placeholder_page.h"
#include "support/client_replies.h"
#include "support/posted_work.h"
#include "support/painted_texts.h"
#include "support/settled_click.h"
#include "support/shown_widgets.h"
#include "support/test_main.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QScrollArea>
#include <QTest>

#include <utility>

namespace {

const QStringList kStockTitles{"账户持仓", "账户分析", "调仓记录", "资金记录", "已清仓股票", "复盘日记"};
const QStringList kFundTitles{"账户持仓", "账户分析", "调仓记录", "已清仓基金", "复盘日记"};

// Drags the surface down by `distance` with the left button, as a finger or mouse pull would.
void pull(QWidget *surface, int distance)
{
    const QPointF start(surface->width() / 2.0, 10);
    const QPointF end = start + QPointF(0, distance);
    const auto send = [surface](QEvent::Type type, const QPointF &at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, surface->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(surface, &event);
    };
    send(QEvent::MouseButtonPress, start, Qt::LeftButton);
    send(QEvent::MouseMove, end, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, end, Qt::NoButton);
}

} // namespace

class DashboardPageTabsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<DashboardPageRig> m_rig;

    DashboardPageRig &rig() { return *m_rig; }
    DashboardPage *page() { return m_rig->page; }
    AccountTabView *tabView() { return page()->findChild<AccountTabView *>(); }

    // Stock accounts 1 and 2, a Hong Kong account 4 and a fund account 6.
    void openOnMixedAccounts(QSize size = QSize(1200, 800))
    {
        rig().accounts = QJsonArray{DashboardPageRig::account(1, "甲账户"), DashboardPageRig::account(2, "乙账户"),
                                    DashboardPageRig::account(4, "港股账户", 4),
                                    DashboardPageRig::account(6, "基金账户", 6)};
        rig().open(size);
        QTRY_COMPARE(page()->selectedAccountId(), std::optional<qint64>(1));
        QTRY_COMPARE(rig().figure(QStringLiteral("今日盈亏")), QStringLiteral("¥0.500"));
    }

    void select(qint64 accountId)
    {
        QPushButton *button = rig().accountButton(accountId, accountButtonName());
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(page()->selectedAccountId(), std::optional<qint64>(accountId));
    }

    PullToRefresh *wrapperOf(QWidget *content)
    {
        for (PullToRefresh *wrapper : page()->findChildren<PullToRefresh *>()) {
            if (wrapper->content() == content)
                return wrapper;
        }
        return nullptr;
    }

    QString accountButtonName()
    {
        return page()->isCompactLayout() ? QStringLiteral("accountChip") : QStringLiteral("accountTab");
    }

    QString screenOf(int index)
    {
        QWidget *shown = tabView()->page(index);
        if (auto *placeholder = qobject_cast<PlaceholderPage *>(shown))
            return placeholder->screenName();
        return shown ? shown->objectName() : QString();
    }

    int requestsTo(const QString &path) const
    {
        return int(m_rig->server().requestsTo("POST", DashboardPageRig::api(path)).size());
    }

    // Each account holds one position, whose id is the account's id times ten plus one.
    void serveOnePositionPerAccount()
    {
        rig().server().setHandler("POST", DashboardPageRig::api("/dashboard/positions"),
                                  [](const RecordedRequest &request) {
                                      const qint64 accountId = request.queryValue("accountId").toLongLong();
                                      return FakeReply::envelope(QJsonArray{QJsonObject{
                                          {"id", accountId * 10 + 1},
                                          {"accountId", accountId},
                                          {"stockCode", "600519"},
                                          {"stockName", "贵州茅台"},
                                          {"firstBuyTime", qint64(1700000000000)},
                                          {"holdQuantity", 100}}});
                                  });
    }

    int positionsRequestsFor(qint64 accountId) const
    {
        int count = 0;
        for (const RecordedRequest &request :
             m_rig->server().requestsTo("POST", DashboardPageRig::api("/dashboard/positions")))
            count += request.queryValue("accountId").toLongLong() == accountId ? 1 : 0;
        return count;
    }

    // The dividend look-ups of the account's position: a holdings tab asks for them once it has shown
    // its first positions, so every positions request of its start has been sent by then.
    int dividendLookUpsFor(qint64 accountId) const
    {
        const QString path = DashboardPageRig::api(QStringLiteral("/stock/dividend/list/%1").arg(accountId * 10 + 1));
        return int(m_rig->server().requestsTo("GET", path).size());
    }

private slots:
    void init()
    {
        m_rig = std::make_unique<DashboardPageRig>();
        QVERIFY2(rig().start(), qPrintable(rig().fixture.errorString()));
    }

    void cleanup()
    {
        rig().stop();
        m_rig.reset();
    }

    void titlesFollowTheAccountKind()
    {
        openOnMixedAccounts();
        QCOMPARE(tabView()->titles(), kStockTitles);
        QCOMPARE(screenOf(0), QStringLiteral("PositionPage"));

        select(6);

        QCOMPARE(tabView()->titles(), kFundTitles);
        QCOMPARE(tabView()->currentIndex(), 0);
        QCOMPARE(screenOf(0), QStringLiteral("FundPositionPage"));
    }

    // Each tab, when opened, shows its own screen.
    void everyTabHasItsScreen_data()
    {
        QTest::addColumn<qint64>("accountId");
        QTest::addColumn<QStringList>("screens");
        QTest::newRow("stock") << qint64(1)
                               << QStringList{"PositionPage", "AnalysisPage", "AdjustmentPage",
                                              "FundRecordPage", "ClosedPositionPage", "ReviewDiaryPage"};
        QTest::newRow("fund") << qint64(6)
                              << QStringList{"FundPositionPage", "AnalysisPage", "AdjustmentPage",
                                             "ClosedPositionPage", "ReviewDiaryPage"};
    }

    void everyTabHasItsScreen()
    {
        QFETCH(qint64, accountId);
        QFETCH(QStringList, screens);
        openOnMixedAccounts();
        if (accountId != 1)
            select(accountId);

        for (int index = 0; index < screens.size(); ++index) {
            tabView()->setCurrentIndex(index);
            QCOMPARE(screenOf(index), screens.at(index));
            QTRY_VERIFY(tabView()->page(index)->isVisible());
        }
    }

    // The action bar's reload of one tab asks the bloc for that tab's list of the selected account.
    void refreshingATab_data()
    {
        QTest::addColumn<qint64>("accountId");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("path");
        QTest::newRow("stock 0") << qint64(2) << 0 << "/dashboard/positions";
        QTest::newRow("stock 1") << qint64(2) << 1 << "/dashboard/accountAnalysis";
        QTest::newRow("stock 2") << qint64(2) << 2 << "/dashboard/adjustments";
        QTest::newRow("stock 3") << qint64(2) << 3 << "/dashboard/fundRecords";
        QTest::newRow("stock 4") << qint64(2) << 4 << "/dashboard/closedPositions";
        QTest::newRow("stock 5") << qint64(2) << 5 << "/dashboard/reviewDiaries";
        QTest::newRow("fund 3") << qint64(6) << 3 << "/dashboard/closedPositions";
        QTest::newRow("fund 4") << qint64(6) << 4 << "/dashboard/reviewDiaries";
        QTest::newRow("fund 5") << qint64(6) << 5 << "";
        QTest::newRow("stock 6") << qint64(2) << 6 << "";
    }

    void refreshingATab()
    {
        QFETCH(qint64, accountId);
        QFETCH(int, index);
        QFETCH(QString, path);
        openOnMixedAccounts();
        // Off the holdings tab, so that no page of the account loads a list of its own.
        tabView()->setCurrentIndex(1);
        select(accountId);
        QTRY_VERIFY(rig().netAsset().endsWith(QStringLiteral("%1.000").arg(accountId * 1000)));
        rig().server().clearRequests();
        auto *actionBar = page()->findChild<DashboardActionBar *>();

        emit actionBar->tabRefreshRequested(index);
        // A reload known to send, after which the one above has been handled.
        page()->loadAccountStatistics(accountId);

        // The analysis tab reads the statistics itself too, and the profit calendar with GET requests.
        const auto lists = [&] {
            QStringList asked;
            for (const RecordedRequest &request : rig().server().requests()) {
                if (request.queryValue("accountId") == QString::number(accountId) && request.method == "POST"
                    && request.path != DashboardPageRig::statisticsPath())
                    asked.append(request.path);
            }
            return asked;
        };
        QTRY_VERIFY(rig().statisticsRequestsFor(accountId) >= 1);
        QTRY_COMPARE(lists(), path.isEmpty() ? QStringList() : QStringList{DashboardPageRig::api(path)});
    }

    void withoutAnAccountNothingIsRefreshed()
    {
        rig().open();
        QTRY_VERIFY(page()->findChild<QPushButton *>(QStringLiteral("overviewTab")));
        // The user centre asks for the profile once at start; only that may reach the server.
        QTRY_COMPARE(rig().server().requestsTo("GET", DashboardPageRig::api("/user/current")).size(), 1);
        rig().server().clearRequests();
        const ClientReplies replies;

        for (int tab = 0; tab < kStockTitles.size(); ++tab)
            emit page()->findChild<DashboardActionBar *>()->tabRefreshRequested(tab);

        QVERIFY(PostedWork::run());
        // Every request the client made, whatever its path: a refresh reads more than the dashboard's lists.
        QCOMPARE(replies.requests(), QStringList());
        QVERIFY(rig().server().requests().isEmpty());
        QCOMPARE(tabView()->titles(), kStockTitles);
        QVERIFY(page()->findChild<QLabel *>(QStringLiteral("noAccountText"))->isVisible());
    }

    void theOpenTabStaysOpenWhileTheKindStaysTheSame()
    {
        openOnMixedAccounts();
        tabView()->setCurrentIndex(1);
        QPointer<QWidget> analysisOfOne = tabView()->page(1);

        select(2);

        QCOMPARE(tabView()->currentIndex(), 1);
        QTRY_VERIFY(!analysisOfOne);
        QCOMPARE(screenOf(1), QStringLiteral("AnalysisPage"));

        select(6);
        QCOMPARE(tabView()->currentIndex(), 0);
        QCOMPARE(tabView()->titles().size(), 5);

        tabView()->setCurrentIndex(2);
        select(1);
        QCOMPARE(tabView()->currentIndex(), 0);
        QCOMPARE(tabView()->titles(), kStockTitles);
    }

    // The holdings tab of a stock account sends one positions request when it is made: at start, on
    // every return to the account, and when it is first opened while another tab's list is the bloc's
    // state.
    void oneHoldingsTabOnePositionsRequest()
    {
        serveOnePositionPerAccount();
        rig().accounts = QJsonArray{DashboardPageRig::account(1, "甲账户"), DashboardPageRig::account(2, "乙账户"),
                                    DashboardPageRig::account(3, "丙账户")};
        rig().open();
        QTRY_COMPARE(dividendLookUpsFor(1), 1);
        QCOMPARE(positionsRequestsFor(1), 1);

        select(2);
        QTRY_COMPARE(dividendLookUpsFor(2), 1);
        QCOMPARE(positionsRequestsFor(2), 1);
        select(1);
        QTRY_COMPARE(dividendLookUpsFor(1), 2);
        QCOMPARE(positionsRequestsFor(1), 2);

        tabView()->setCurrentIndex(2);
        select(3);
        QTRY_VERIFY(rig().dashboardBloc().latestState<AdjustmentsLoaded>(3).has_value());
        QCOMPARE(positionsRequestsFor(3), 0);
        tabView()->setCurrentIndex(0);
        QTRY_COMPARE(dividendLookUpsFor(3), 1);
        QCOMPARE(positionsRequestsFor(3), 1);
        QCOMPARE(positionsRequestsFor(1) + positionsRequestsFor(2), 3);
    }

    // The holdings of the account shown last are asked for with the account list, and its tab, made once
    // the list is in, shows them without asking again. A guess that misses costs its one request: the
    // first holdings shown end it, so a later visit to that account asks afresh.
    void theAccountShownLastHasItsHoldingsAskedForWithTheList_data()
    {
        QTest::addColumn<qint64>("shownLast");
        QTest::addColumn<qint64>("remembered");
        QTest::addColumn<qint64>("selected");
        QTest::newRow("the guess is shown") << qint64(2) << qint64(2) << qint64(2);
        QTest::newRow("the guess is not shown") << qint64(3) << qint64(0) << qint64(1);
    }

    void theAccountShownLastHasItsHoldingsAskedForWithTheList()
    {
        QFETCH(qint64, shownLast);
        QFETCH(qint64, remembered);
        QFETCH(qint64, selected);
        serveOnePositionPerAccount();
        rig().accounts = QJsonArray{DashboardPageRig::account(1, "甲账户"), DashboardPageRig::account(2, "乙账户"),
                                    DashboardPageRig::account(3, "丙账户")};
        const QString listPath = DashboardPageRig::api(QStringLiteral("/account/list"));
        // The first list comes once the page has been looked at without it.
        rig().server().setHandler("GET", listPath, [this, first = true](const RecordedRequest &) mutable {
            const FakeReply reply = FakeReply::envelope(rig().accounts);
            return std::exchange(first, false) ? FakeReply(reply).heldBack() : reply;
        });
        StorageUtils::saveLastShownAccountId(shownLast);
        if (remembered)
            await(StorageUtils::saveLastSelectedAccountId(remembered));

        rig().open();
        QTRY_COMPARE(positionsRequestsFor(shownLast), 1);
        QVERIFY(rig().accountButtons().isEmpty());
        QTRY_COMPARE(rig().server().heldCount(), 1);
        rig().server().releaseHeld();

        QTRY_COMPARE(dividendLookUpsFor(selected), 1);
        QCOMPARE(positionsRequestsFor(selected), 1);
        QCOMPARE(qobject_cast<PositionPage *>(tabView()->page(0))->accountId(), selected);
        QCOMPARE(StorageUtils::lastShownAccountId().value_or(-1), selected);
        if (shownLast == selected)
            return;
        select(shownLast);
        QTRY_COMPARE(dividendLookUpsFor(shownLast), 1);
        QCOMPARE(positionsRequestsFor(shownLast), 2);
        QCOMPARE(StorageUtils::lastShownAccountId().value_or(-1), shownLast);
    }

    // Given a preference file holding 50 MB under a key the program does not read (another version's), when
    // the program starts and the user clicks an account tab, then the start has dropped the value, saying so in
    // the log, and the click's write gives a small file.
    void anAccountTabClickWritesASmallFile()
    {
        const QString file = StorageUtils::preferences().fileName();
        StorageUtils::preferences().sync();
        QFile preferences(file);
        QVERIFY(preferences.open(QIODevice::Append));
        preferences.write("\nfrom_another_version=" + QByteArray(50 * 1024 * 1024, 'x') + "\n");
        preferences.close();
        QTest::ignoreMessage(QtWarningMsg, "[Preferences] dropped values of keys this version does not read past "
                                           "2162688 bytes together (keys: 1, bytes: 52428821): "
                                           "from_another_version (52428821)");
        rig().fixture.newRun();
        rig().signInAs(5);
        openOnMixedAccounts();

        select(2);

        const auto written = [&file] {
            QFile preferences(file);
            return preferences.open(QIODevice::ReadOnly) && preferences.readAll().contains("last_shown_account_id=2");
        };
        QTRY_VERIFY2(written(), "the click's write reaches the file");
        QVERIFY2(QFileInfo(file).size() < 64 * 1024, qPrintable(QString::number(QFileInfo(file).size())));
    }

    // The holdings tab is made for the selected account with its own facts, cash included.
    void theHoldingsTabBelongsToTheSelectedAccount()
    {
        openOnMixedAccounts();
        rig().statisticsReplies.insert(4, FakeReply::envelope(DashboardPageRig::statistics(88, 44)));

        select(4);

        QTRY_COMPARE(rig().netAsset(), QStringLiteral("HK$88.000"));
        const DashboardAccountFacts facts = page()->selectedAccountFacts();
        QCOMPARE(facts.accountId, std::optional<qint64>(4));
        QCOMPARE(facts.accountName, QStringLiteral("港股账户"));
        QCOMPARE(facts.currencySymbol, QStringLiteral("HK$"));
        QVERIFY(facts.isMargin);
        QVERIFY(!facts.isFund);
        QCOMPARE(facts.availableCash, 44.0);
        auto *positions = qobject_cast<PositionPage *>(tabView()->page(0));
        QVERIFY(positions);
        QCOMPARE(positions->accountId(), 4);
        QCOMPARE(positions->availableCash(), 44.0);
    }

    // New figures for the same account reach the holdings tab without making it anew (its sort and scroll
    // position stay).
    void newCashKeepsTheHoldingsTab()
    {
        openOnMixedAccounts();
        rig().statisticsReplies.insert(4, FakeReply::envelope(DashboardPageRig::statistics(88, 44)));
        select(4);
        QTRY_COMPARE(rig().netAsset(), QStringLiteral("HK$88.000"));
        QPointer<PositionPage> positions = qobject_cast<PositionPage *>(tabView()->page(0));
        QVERIFY(positions);
        rig().statisticsReplies.insert(4, FakeReply::envelope(DashboardPageRig::statistics(99, 55)));

        rig().dashboardBloc().changeSaved(4);

        QTRY_COMPARE(rig().netAsset(), QStringLiteral("HK$99.000"));
        QTRY_COMPARE(positions->availableCash(), 55.0);
        QCOMPARE(tabView()->page(0), positions.data());
    }

    // The account row keeps its place while the list is on its way: the list's arrival fills the row and
    // moves nothing beneath it.
    void theAccountListFillsItsRowWithoutMovingTheScreen()
    {
        rig().accounts = QJsonArray{DashboardPageRig::account(1, "甲账户"), DashboardPageRig::account(2, "乙账户")};
        const QString listPath = DashboardPageRig::api(QStringLiteral("/account/list"));
        rig().server().setHandler("GET", listPath, [this, first = true](const RecordedRequest &) mutable {
            const FakeReply reply = FakeReply::envelope(rig().accounts);
            return std::exchange(first, false) ? FakeReply(reply).heldBack() : reply;
        });
        rig().open();
        auto *header = page()->findChild<QWidget *>(QStringLiteral("StatisticsHeader"));
        QVERIFY(header);
        QTRY_VERIFY(header->isVisible() && header->height() > 0);
        QTRY_COMPARE(rig().server().heldCount(), 1);
        QVERIFY(rig().accountButtons().isEmpty());
        const int headerTop = header->mapTo(page(), QPoint()).y();
        rig().server().releaseHeld();

        QTRY_VERIFY(!rig().accountButtons().isEmpty());
        QCOMPARE(header->mapTo(page(), QPoint()).y(), headerTop);
    }

    void theLayoutSwitchesAt720Pixels_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("compact");
        QTest::newRow("720 is wide") << 720 << false;
        QTest::newRow("719 is compact") << 719 << true;
        QTest::newRow("1280 is wide") << 1280 << false;
        QTest::newRow("400 is compact") << 400 << true;
    }

    void theLayoutSwitchesAt720Pixels()
    {
        QFETCH(int, width);
        QFETCH(bool, compact);
        openOnMixedAccounts(QSize(compact ? 1200 : 600, 800));
        select(2);

        rig().host->resize(width, 800);

        QTRY_COMPARE(page()->isCompactLayout(), compact);
        const auto visible = [this](const char *name) {
            return page()->findChild<QWidget *>(QLatin1String(name))->isVisible();
        };
        QCOMPARE(visible("DashboardTopBar"), !compact);
        QCOMPARE(visible("DashboardCompactTopBar"), compact);
        QCOMPARE(page()->selectedAccountId(), std::optional<qint64>(2));
        QVERIFY(rig().accountButton(2, accountButtonName())->isChecked());
        // The compact header shows the net value; the wide one the net asset card.
        QCOMPARE(!rig().figure(QStringLiteral("净值")).isNull(), compact);
        QCOMPARE(page()->findChild<QLabel *>(QStringLiteral("netAssetValue")) != nullptr, !compact);
    }

    void manyAccountsHaveButtonsForTheFirstOnly_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("more");
        QTest::newRow("wide tabs") << QSize(1200, 800) << "accountTab" << "moreAccountsTab";
        QTest::newRow("compact chips") << QSize(600, 800) << "accountChip" << "moreAccountsChip";
    }

    // A server may list tens of thousands of accounts: the row has a button for each of the first thirty,
    // one more says how many others there are and lists every account, and an account chosen there is
    // selected and gets a button of its own.
    void manyAccountsHaveButtonsForTheFirstOnly()
    {
        QFETCH(QSize, size);
        QFETCH(QString, button);
        QFETCH(QString, more);
        QJsonArray accounts;
        for (qint64 id = 1; id <= 5000; ++id)
            accounts.append(DashboardPageRig::account(id, QStringLiteral("账户%1").arg(id)));
        rig().accounts = accounts;
        rig().open(size);
        QTRY_COMPARE(page()->selectedAccountId(), std::optional<qint64>(1));
        QTRY_COMPARE(rig().accountButtons(button).size(), 30);
        QCOMPARE(rig().accountButtons(button).last()->property("accountId").toLongLong(), 30);
        auto *moreButton = page()->findChild<QPushButton *>(more);
        QVERIFY(moreButton);
        QCOMPARE(moreButton->text(), QStringLiteral("另有 4970 个账户"));

        if (!SettledClick::scrollToAndClickWhenSettled(moreButton, "the account bar's more"))
            return;
        AccountPicker *picker = nullptr;
        QTRY_VERIFY((picker = page()->findChild<AccountPicker *>()) && picker->isVisible());
        QCOMPARE(picker->list()->model()->rowCount(), 5000);
        QCOMPARE(picker->list()->currentIndex().data().toString(), QStringLiteral("账户1"));
        picker->search()->setText(QStringLiteral("账户4321"));
        QCOMPARE(picker->list()->model()->rowCount(), 1);
        QTest::keyClick(picker->search(), Qt::Key_Return);

        QTRY_COMPARE(page()->selectedAccountId(), std::optional<qint64>(4321));
        QTRY_VERIFY(rig().accountButton(4321, button) && rig().accountButton(4321, button)->isChecked());
        QCOMPARE(rig().accountButtons(button).size(), 31);
        QCOMPARE(page()->findChild<QPushButton *>(more)->text(), QStringLiteral("另有 4969 个账户"));
    }

    void chipsCutLongNamesWhileWideTabsShowThemWhole()
    {
        rig().accounts = QJsonArray{DashboardPageRig::account(1, "五个字账户"), DashboardPageRig::account(2, "四字账户"),
                                    DashboardPageRig::account(3, "复😀😀😀😀")};
        rig().open(QSize(600, 800));
        QTRY_COMPARE(rig().accountButtonTexts(QStringLiteral("accountChip")),
                     (QStringList{"五个字账", "四字账户", "复😀😀😀"}));

        rig().host->resize(1200, 800);

        QTRY_COMPARE(rig().accountButtonTexts(), (QStringList{"五个字账户", "四字账户", "复😀😀😀😀"}));
    }

    // An account's name on its button is plain text: an "&" is no shortcut's mark, markup is no markup, and a
    // long name is cut between whole characters, "…" on a wide tab. The pointer resting on the button shows
    // the whole name as it is.
    void accountButtonsShowNamesAsPlainText_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("painted");
        const QString longName = QStringLiteral("复😀").repeated(100);
        QTest::newRow("an ampersand on a tab") << QSize(1200, 800) << "accountTab" << "A&B" << "A&B";
        QTest::newRow("markup on a tab") << QSize(1200, 800) << "accountTab" << "<b>x</b>" << "<b>x</b>";
        QTest::newRow("a long name on a tab") << QSize(1200, 800) << "accountTab" << longName << QString();
        QTest::newRow("an ampersand on a chip") << QSize(600, 800) << "accountChip" << "A&B" << "A&B";
        QTest::newRow("markup on a chip") << QSize(600, 800) << "accountChip" << "<b>x</b>" << "<b>x";
        QTest::newRow("a long name on a chip") << QSize(600, 800) << "accountChip" << longName
                                               << QStringLiteral("复😀复😀");
    }

    void accountButtonsShowNamesAsPlainText()
    {
        QFETCH(QSize, size);
        QFETCH(QString, button);
        QFETCH(QString, name);
        QFETCH(QString, painted);
        rig().accounts = QJsonArray{DashboardPageRig::account(1, "甲账户"), DashboardPageRig::account(2, name)};
        rig().open(size);
        QPushButton *named = nullptr;
        QTRY_VERIFY((named = rig().accountButton(2, button)) && named->isVisible());
        const QString shown = PaintedTexts::of(named).join(QString());
        if (painted.isEmpty()) {
            QVERIFY2(shown.endsWith(QChar(0x2026)) && name.startsWith(shown.chopped(1)), qPrintable(shown));
            QCOMPARE(WholeCharacters::endOf(name, WholeCharacters::count(shown.chopped(1))), shown.size() - 1);
        } else {
            QCOMPARE(shown, painted);
        }
        QCOMPARE(ShownWidgets::toolTipRead(named), name);
    }

    // In the compact layout a pull on a tab reloads its list and the figures of the account.
    void pullingATabReloadsItAndTheFigures()
    {
        openOnMixedAccounts(QSize(600, 800));
        tabView()->setCurrentIndex(4);
        PullToRefresh *wrapper = wrapperOf(tabView()->page(4));
        QVERIFY(wrapper);
        // The page's own first load.
        QTRY_COMPARE(requestsTo("/dashboard/closedPositions"), 1);
        rig().server().clearRequests();

        pull(wrapper->findChild<QScrollArea *>()->viewport(), PullToRefresh::pullThreshold + 10);

        QVERIFY(wrapper->isRefreshing());
        QTRY_COMPARE(requestsTo("/dashboard/closedPositions"), 1);
        QTRY_COMPARE(rig().statisticsRequestsFor(1), 1);
        QTRY_VERIFY(!wrapper->isRefreshing());
    }

    void aShortPullDoesNothing()
    {
        openOnMixedAccounts(QSize(600, 800));
        tabView()->setCurrentIndex(1);
        PullToRefresh *wrapper = wrapperOf(tabView()->page(1));
        QVERIFY(wrapper);
        // The analysis tab reads today's figures itself when it opens.
        QTRY_VERIFY(rig().statisticsRequestsFor(1) >= 2);
        rig().server().clearRequests();
        const ClientReplies replies;

        pull(wrapper->findChild<QScrollArea *>()->viewport(), PullToRefresh::pullThreshold - 10);

        QVERIFY(!wrapper->isRefreshing());
        QVERIFY(PostedWork::run());
        QCOMPARE(replies.madeTo("POST", DashboardPageRig::api("/dashboard/accountAnalysis")), 0);
        QCOMPARE(replies.madeTo("POST", DashboardPageRig::statisticsPath()), 0);
    }
};

VORNIC_TEST_MAIN(DashboardPageTabsTest)
#include "tst_dashboard_page_tabs.moc"
