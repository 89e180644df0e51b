#include "features/fund/presentation/snapshot/fund_position_snapshot_dialog.h"
#include "tst_dashboard_page_rig.h"

#include "shared/theme/app_theme.h"
#include "app_simple/widgets/delivery_note_import_dialog.h"
#include "app_simple/widgets/position_snapshot_dialog.h"
#include "app_simple/widgets/snapshot_password_dialog.h"
#include "features/account/presentation/account_edit_page.h"
#include "presentation/mobile/pages/mobile_fund_trade_upload_page.h"
#include "features/dashboard/presentation/imports/import_data_flow.h"
#include "features/dashboard/presentation/imports/import_menu_entry.h"
#include "features/dashboard/presentation/imports/post_import_progress_content.h"
#include "features/dashboard/presentation/imports/post_import_progress_holder.h"
#include "features/dashboard/presentation/imports/post_import_progress_overlay.h"
#include "shared/widgets/blocking_progress_dialog.h"
#include "shared/widgets/file_drop_area.h"
#include "shared/widgets/placeholder_page.h"
#include "support/client_replies.h"
#include "support/file_drop.h"
#include "support/open_dialogs.h"
#include "support/posted_work.h"
#include "support/settled_click.h"
#include "support/test_main.h"

#include <QCoro/QCoroTimer>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolTip>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <memory>

using namespace std::chrono_literals;
using Status = PostImportProgressController::StepStatus;

namespace {

QString api(const char *path)
{
    return DashboardPageRig::api(QString::fromLatin1(path));
}

const QStringList kReloadPaths{api("/dashboard/positions"),       api("/dashboard/adjustments"),
                               api("/dashboard/fundRecords"),     api("/dashboard/closedPositions"),
                               api("/dashboard/accountAnalysis"), api("/dashboard/reviewDiaries")};

// Waits on the event loop until `done` holds, at most as long as a check waits.
QCoro::Task<> until(std::function<bool()> done)
{
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < TestWait::limitMs)
        co_await QCoro::sleepFor(5ms);
}

QPushButton *visibleButton(const QWidget *root, const QString &text)
{
    if (!root)
        return nullptr;
    for (QPushButton *button : root->findChildren<QPushButton *>()) {
        if (button->text() == text && button->isVisible())
            return button;
    }
    return nullptr;
}

template<typename W>
W *visible(const QWidget *root, const QString &name = {})
{
    if (!root)
        return nullptr;
    for (W *widget : root->findChildren<W *>(name)) {
        if (widget->isVisible())
            return widget;
    }
    return nullptr;
}

} // namespace

class ImportDataTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<DashboardPageRig> m_rig;
    QList<qint64> m_pauses;

    DashboardPageRig &rig() { return *m_rig; }
    DashboardPage *page() { return m_rig->page; }
    QWidget *window() { return m_rig->page->window(); }
    FakeJournalServer &server() { return m_rig->server(); }

    void openOn(const QJsonObject &account)
    {
        rig().accounts = QJsonArray{account};
        rig().open();
        QTRY_COMPARE(page()->selectedAccountId(), std::optional<qint64>(account.value("id").toInteger()));
        QTRY_COMPARE(rig().statisticsRequestsFor(account.value("id").toInteger()), 1);
        auto *flow = page()->findChild<ImportDataFlow *>("importDataFlow");
        QVERIFY(flow);
        flow->setProgressTiming(quickTiming());
    }

    PostImportProgressController::Timing quickTiming()
    {
        PostImportProgressController::Timing timing;
        timing.pause = [](std::chrono::milliseconds) -> QCoro::Task<> { co_return; };
        return timing;
    }

    void clickImport() { QTest::mouseClick(page()->findChild<QPushButton *>("importButton"), Qt::LeftButton); }

    QList<ImportMenuEntry *> menuEntries()
    {
        QList<ImportMenuEntry *> entries;
        for (ImportMenuEntry *entry : window()->findChildren<ImportMenuEntry *>()) {
            if (entry->isVisible())
                entries.append(entry);
        }
        std::sort(entries.begin(), entries.end(), [](auto *a, auto *b) { return a->y() < b->y(); });
        return entries;
    }

    static QString entryText(ImportMenuEntry *entry)
    {
        QStringList texts;
        for (const char *name : {"entryTitle", "entryBadge", "entryLine"}) {
            if (const auto *label = entry->findChild<QLabel *>(name))
                texts.append(label->text());
        }
        if (entry->findChild<QLabel *>("entryLock"))
            texts.append(QStringLiteral("🔒"));
        return texts.join(u'|');
    }

    QStringList menuTexts()
    {
        QStringList texts;
        for (ImportMenuEntry *entry : menuEntries())
            texts.append(entryText(entry));
        return texts;
    }

    void choose(int entry)
    {
        QTRY_COMPARE(menuEntries().size(), 2);
        QTest::mouseClick(menuEntries().at(entry), Qt::LeftButton);
    }

    // Types into a field of the dialog, after clearing it.
    static void type(QLineEdit *field, const QString &text)
    {
        QVERIFY(field);
        field->setFocus();
        field->clear();
        QTest::keyClicks(field, text);
    }

    // An overlay of the holder over a window of blocs, without the main screen.
    QWidget *bareWindow()
    {
        rig().host = std::make_unique<QWidget>();
        rig().blocs = new BlocRegistry(rig().host.get());
        DashboardPageRig::provideBlocs(*rig().blocs);
        rig().host->resize(1000, 700);
        rig().host->show();
        return rig().host.get();
    }

    // Records every pause, and before answering it waits until the server has seen the requests asked
    // for so far, so that the request log keeps the order of the steps.
    PostImportProgressController::Timing recordingTiming(QList<int> requestsBeforePause)
    {
        PostImportProgressController::Timing timing;
        timing.pause = [this, requestsBeforePause](std::chrono::milliseconds duration) -> QCoro::Task<> {
            const int index = int(m_pauses.size());
            m_pauses.append(duration.count());
            const int wanted = requestsBeforePause.value(index, 0);
            co_await until([this, wanted] { return server().requests().size() >= wanted; });
        };
        return timing;
    }

private slots:
    void init()
    {
        m_rig = std::make_unique<DashboardPageRig>();
        QVERIFY2(rig().start(), qPrintable(rig().fixture.errorString()));
        server().setReply("GET", api("/account/snapshot"), FakeReply::envelope(QJsonValue()));
        server().setReply("POST", api("/dashboard/recalculateSnapshots"),
                          FakeReply::envelope(QJsonObject{{"snapshotCount", 30}}));
        m_pauses.clear();
    }

    void cleanup()
    {
        QToolTip::hideText();
        rig().stop();
        m_rig.reset();
    }

    void theMenuFollowsTheSnapshot_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QStringList>("entries");
        const QString missing = QStringLiteral("录入持仓快照|必填|填写当前持仓数量和成本");
        const QString locked = QStringLiteral("导入交割单|未解锁|请先录入持仓快照后解锁|🔒");
        QTest::newRow("no snapshot") << FakeReply::envelope(QJsonValue()) << QStringList{missing, locked};
        QTest::newRow("snapshot") << FakeReply::envelope(QJsonObject{{"totalAsset", 0}})
                                  << QStringList{QStringLiteral("录入持仓快照|已录入|填写当前持仓数量和成本"),
                                                 QStringLiteral("导入交割单|上传交割单文件，反推历史持仓")};
        QTest::newRow("total asset null") << FakeReply::envelope(QJsonObject{{"totalAsset", QJsonValue()}})
                                          << QStringList{missing, locked};
        QTest::newRow("refused") << FakeReply::envelope(QJsonValue(), 500, QStringLiteral("无权访问"))
                                 << QStringList{missing, locked};
        QTest::newRow("failed") << FakeReply::raw(502) << QStringList{missing, locked};
    }

    void theMenuFollowsTheSnapshot()
    {
        QFETCH(FakeReply, reply);
        QFETCH(QStringList, entries);
        server().setReply("GET", api("/account/snapshot"), reply);
        openOn(DashboardPageRig::account(5, "华泰普通"));

        clickImport();

        QTRY_COMPARE(menuTexts(), entries);
        const QList<RecordedRequest> asked = server().requestsTo("GET", api("/account/snapshot"));
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.first().queryValue("accountId"), QStringLiteral("5"));

        // Each opening asks again
        QTest::keyClick(visible<OverlayDialog>(window(), "ImportDataMenu"), Qt::Key_Escape);
        QTRY_VERIFY(!window()->findChild<OverlayDialog *>("ImportDataMenu"));
        clickImport();
        QTRY_COMPARE(server().requestsTo("GET", api("/account/snapshot")).size(), 2);
        QTRY_COMPARE(menuEntries().size(), 2);
    }

    // While the server is asked about the snapshot, "导入数据" turns its ring in place of its label and
    // takes no click: two clicks open one menu.
    void theSnapshotQuestionShowsOnTheButtonAndOpensOneMenu()
    {
        server().setReply("GET", api("/account/snapshot"), FakeReply::envelope(QJsonValue()).heldBack());
        openOn(DashboardPageRig::account(5, "华泰普通"));
        auto *button = page()->findChild<QPushButton *>("importButton");

        clickImport();
        clickImport();

        QPointer<QWidget> ring = button->findChild<QWidget *>("openerWaitRing");
        QVERIFY2(ring && ring->isVisible(), "the button shows that it waits");
        QVERIFY(button->text().isEmpty());
        QVERIFY(!button->isEnabled());
        QTRY_COMPARE(server().heldCount(), 1);
        server().releaseHeld();
        QTRY_COMPARE(menuEntries().size(), 2);
        QVERIFY(!ring);
        QCOMPARE(button->text(), QStringLiteral("导入数据"));
        QVERIFY(button->isEnabled());
        QCOMPARE(window()->findChildren<OverlayDialog *>("ImportDataMenu").size(), 1);
        QCOMPARE(server().requestsTo("GET", api("/account/snapshot")).size(), 1);
    }

    // Given the snapshot question of one account on its way, when the user shows another account, then the
    // button's wait ends and the first account's menu never opens: "导入数据" then opens the menu of the
    // account on screen.
    void theMenuOfAnAccountLeftWhileItsSnapshotIsAskedDoesNotOpen()
    {
        server().setHandler("GET", api("/account/snapshot"), [](const RecordedRequest &request) {
            const FakeReply reply = FakeReply::envelope(QJsonObject{{"totalAsset", 5}});
            return request.queryValue("accountId") == QStringLiteral("5") ? FakeReply(reply).heldBack() : reply;
        });
        rig().accounts = QJsonArray{DashboardPageRig::account(5, "华泰普通"), DashboardPageRig::account(8, "国泰两融")};
        rig().open();
        QTRY_COMPARE(page()->selectedAccountId(), std::optional<qint64>(5));
        auto *button = page()->findChild<QPushButton *>("importButton");
        clickImport();
        QTRY_COMPARE(server().heldCount(), 1);

        QTest::mouseClick(rig().accountButton(8), Qt::LeftButton);
        QTRY_COMPARE(page()->selectedAccountId(), std::optional<qint64>(8));
        QVERIFY2(!button->findChild<QWidget *>("openerWaitRing"), "the button's wait ends with its account");
        server().releaseHeld();

        // "导入数据" starts nothing while a flow runs, and the menu a flow opens holds the window's clicks: a
        // question about the account on screen is asked only once the first account's flow has ended without
        // a menu.
        const auto snapshotQuestions = [this] { return server().requestsTo("GET", api("/account/snapshot")).size(); };
        QTRY_VERIFY2((snapshotQuestions() == 2 || (clickImport(), false)), "the account on screen is asked about");
        QTRY_COMPARE(menuEntries().size(), 2);
        QCOMPARE(window()->findChildren<OverlayDialog *>("ImportDataMenu").size(), 1);
        const QList<RecordedRequest> asked = server().requestsTo("GET", api("/account/snapshot"));
        QCOMPARE(asked.size(), 2);
        QCOMPARE(asked.last().queryValue("accountId"), QStringLiteral("8"));
    }

    // Given the snapshot question on its way, when the user opens a page over the main screen (账户设置),
    // then the button's wait ends at once and the menu opens neither over that page nor after it closes.
    void theMenuOfAScreenCoveredWhileItsSnapshotIsAskedDoesNotOpen()
    {
        server().setReply("GET", api("/account/snapshot"), FakeReply::envelope(QJsonValue()).heldBack());
        openOn(DashboardPageRig::account(5, "华泰普通"));
        auto *button = page()->findChild<QPushButton *>("importButton");
        clickImport();
        QTRY_COMPARE(server().heldCount(), 1);
        QVERIFY2(button->findChild<QWidget *>("openerWaitRing"), "the button shows that it waits");

        QTest::mouseClick(page()->findChild<QPushButton *>("accountSettingsButton"), Qt::LeftButton);
        QPointer<AccountEditPage> settings;
        QTRY_VERIFY2((settings = OpenDialogs::find<AccountEditPage>()) && settings->isVisible(),
                     "the account's settings open over the main screen");
        QVERIFY2(!button->findChild<QWidget *>("openerWaitRing"), "the button's wait ends as a page covers it");
        QCOMPARE(button->text(), QStringLiteral("导入数据"));
        QVERIFY(button->isEnabled());
        server().releaseHeld();
        QTRY_COMPARE(server().answeredTo("GET", api("/account/snapshot")).size(), 1);
        QVERIFY(PostedWork::run());
        QVERIFY2(menuEntries().isEmpty(), "no menu opens over the account's settings");

        QTest::mouseClick(settings->findChild<QToolButton *>("closeButton"), Qt::LeftButton);
        QTRY_VERIFY2(!settings || !settings->isVisible(), "the settings close");
        QVERIFY(PostedWork::run());
        QVERIFY2(menuEntries().isEmpty(), "no menu opens once the page over the main screen is closed");
    }

    void theLockedEntryExplainsItselfAndTakesNoClick()
    {
        openOn(DashboardPageRig::account(5, "华泰普通"));
        clickImport();
        QTRY_COMPARE(menuEntries().size(), 2);
        ImportMenuEntry *locked = menuEntries().at(1);
        QVERIFY(locked->isLocked());

        // The offscreen platform moves no pointer into a widget: the entry is told so directly
        const QPointF centre = locked->rect().center();
        QEnterEvent enter(centre, locked->mapTo(locked->window(), centre), locked->mapToGlobal(centre));
        QCoreApplication::sendEvent(locked, &enter);
        QTRY_COMPARE(QToolTip::text(), QStringLiteral("需要先录入持仓快照"));
        QTest::mouseClick(locked, Qt::LeftButton);
        QVERIFY(PostedWork::run());
        QCOMPARE(menuEntries().size(), 2);
        QVERIFY(!visible<DeliveryNoteImportDialog>(window()));
    }

    // A fund account's holdings snapshot is its own screen: no menu and no snapshot test.
    void aFundAccountOpensItsHoldingsSnapshot()
    {
        openOn(DashboardPageRig::account(6, "场外基金", 6));
        server().clearRequests();

        clickImport();

        FundPositionSnapshotDialog *fundSnapshot = nullptr;
        QTRY_VERIFY((fundSnapshot = visible<FundPositionSnapshotDialog>(window(), "FundPositionSnapshotDialog"))
                    != nullptr);
        QVERIFY(menuEntries().isEmpty());
        // The stock accounts' snapshot test is not asked; the fund snapshot reads its own saved holdings.
        QVERIFY(server().requestsTo("GET", api("/account/snapshot")).size() <= 1);
        fundSnapshot->pop(true);
        QTRY_COMPARE(server().requestsTo("GET", api("/account/list")).size(), 1);
        QTRY_COMPARE(rig().statisticsRequestsFor(6), 1);
        QTRY_VERIFY(!server().requestsTo("POST", api("/dashboard/positions")).isEmpty());
    }

    // Given a fund account's holdings snapshot, when trades read from a screenshot are imported in its other
    // tab, then the account's change is reported as the server takes it (its figures and holdings are read
    // again), whether a snapshot is saved afterwards or not.
    void tradesImportedBesideAFundSnapshotAreReportedForItsAccount()
    {
        server().setReply("POST", api("/dashboard/positions"),
                          FakeReply::envelope(QJsonArray{QJsonObject{{"id", 1}, {"accountId", 6}, {"stockCode", "110011"},
                                                                     {"stockName", "易方达中小盘"}, {"holdQuantity", 8000000}}}));
        server().setReply("POST", api("/stock/trade/fund/import"), FakeReply::envelope(true));
        openOn(DashboardPageRig::account(6, "场外基金", 6));
        clickImport();
        QPointer<FundPositionSnapshotDialog> snapshot;
        QTRY_VERIFY((snapshot = visible<FundPositionSnapshotDialog>(window(), "FundPositionSnapshotDialog")) != nullptr);
        auto *tabs = snapshot->findChild<QTabWidget *>("snapshotTabs");
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(1).center());
        auto *upload = snapshot->findChild<MobileFundTradeUploadPage *>();
        QTRY_VERIFY(upload->isVisible());
        // The screenshot's reading, as the recognition service gives it.
        upload->applyRecognizeResult(QJsonDocument::fromJson(R"({"fundCode": "110011", "fundName": "易方达中小盘",
            "records": [{"tradeType": "申购", "tradeDate": "2024-05-06", "tradeAmount": 5000, "navPrice": 1.8312}]})")
                                         .object());
        const QSignalSpy reported(&rig().dashboardBloc(), &DashboardBloc::tradesChanged);
        QTest::mouseClick(upload->findChild<QPushButton *>("importButton"), Qt::LeftButton);

        QTRY_VERIFY2(upload->model().groups().isEmpty(), "the trades are imported");
        QCOMPARE(server().requestsTo("POST", api("/stock/trade/fund/import")).size(), 1);
        QTRY_VERIFY2(!reported.isEmpty(), "the import is reported");
        QCOMPARE(reported.first().constFirst().toLongLong(), 6);
        QTRY_VERIFY2(rig().statisticsRequestsFor(6) == 2, "the account's figures are read again");
    }

    // After a saved snapshot the account is recalculated behind a dialog that cannot be closed, then the
    // list, figures, positions and analysis are read again; a failed recalculation is said in passing.
    void aSavedSnapshotIsRecalculatedThenReloaded_data()
    {
        QTest::addColumn<FakeReply>("recalculation");
        QTest::addColumn<QString>("note");
        // The answer waits until the dialog has been tried while the account is recalculated.
        QTest::newRow("recalculated") << FakeReply::envelope(QJsonObject{{"snapshotCount", 30}}).heldBack()
                                      << QString();
        QTest::newRow("failed") << FakeReply::raw(500).heldBack()
                                << QStringLiteral("重算资产快照失败: 500，页面数据可能不是最新的");
    }

    void aSavedSnapshotIsRecalculatedThenReloaded()
    {
        QFETCH(FakeReply, recalculation);
        QFETCH(QString, note);
        server().setReply("POST", api("/dashboard/recalculateSnapshots"), recalculation);
        server().setReply("GET", api("/account/snapshot"),
                          FakeReply::envelope(QJsonObject{
                              {"positions", QJsonArray{QJsonObject{{"stockCode", "600519"},
                                                                   {"stockName", "贵州茅台"},
                                                                   {"holdQuantity", 100},
                                                                   {"averageCost", 1500}}}}}));
        server().setReply("POST", api("/account/verifyPassword"), FakeReply::envelope(true));
        server().setReply("POST", api("/account/snapshot"), FakeReply::envelope(QJsonObject{{"totalCost", 150000}}));
        openOn(DashboardPageRig::account(4, "两融账户", 3));
        clickImport();
        choose(0);

        PositionSnapshotDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = visible<PositionSnapshotDialog>(window())) != nullptr);
        QCOMPARE(visible<QLabel>(dialog, "accountBadge")->text(), QStringLiteral("信用账户"));
        QTRY_COMPARE(dialog->findChildren<QWidget *>("snapshotRow").size(), 1);
        type(dialog->findChild<QLineEdit *>("totalAssetField"), QStringLiteral("200000"));
        type(dialog->findChild<QLineEdit *>("totalDebtField"), QStringLiteral("50000"));
        QTest::mouseClick(visibleButton(dialog, QStringLiteral("保存快照")), Qt::LeftButton);
        SnapshotPasswordDialog *password = nullptr;
        QTRY_VERIFY((password = visible<SnapshotPasswordDialog>(dialog)) != nullptr);
        type(password->findChild<QLineEdit *>("passwordField"), QStringLiteral("demo1234"));
        QTest::mouseClick(visibleButton(password, QStringLiteral("确认")), Qt::LeftButton);
        QTRY_VERIFY(visibleButton(dialog, QStringLiteral("完成")));
        server().clearRequests();
        QTest::mouseClick(visibleButton(dialog, QStringLiteral("完成")), Qt::LeftButton);

        BlockingProgressDialog *progress = nullptr;
        QTRY_VERIFY((progress = visible<BlockingProgressDialog>(window())) != nullptr);
        QCOMPARE(progress->findChild<QLabel *>()->text(), QStringLiteral("正在重算数据..."));
        QTest::keyClick(progress, Qt::Key_Escape);
        QVERIFY(progress->isVisible());
        QTRY_COMPARE(server().heldCount(), 1);
        QCOMPARE(server().requestsTo("POST", api("/dashboard/recalculateSnapshots")).first().queryValue("accountId"),
                 QStringLiteral("4"));
        QVERIFY(progress->isVisible());
        server().releaseHeld();

        QTRY_VERIFY(!visible<BlockingProgressDialog>(window()));
        QTRY_COMPARE(server().requestsTo("GET", api("/account/list")).size(), 1);
        QTRY_COMPARE(rig().statisticsRequestsFor(4), 1);
        QTRY_VERIFY(!server().requestsTo("POST", api("/dashboard/positions")).isEmpty());
        QTRY_COMPARE(server().requestsTo("POST", api("/dashboard/accountAnalysis")).size(), 1);
        QCOMPARE(server().requestsTo("POST", api("/dashboard/accountAnalysis")).first().queryValue("dateRange"),
                 QStringLiteral("7day"));
        if (note.isEmpty()) {
            QVERIFY(!visible<QLabel>(window(), "floatingNote"));
        } else {
            QTRY_VERIFY(visible<QLabel>(window(), "floatingNote"));
            QCOMPARE(visible<QLabel>(window(), "floatingNote")->text(), note);
        }
    }

    void aSnapshotClosedWithoutSavingChangesNothing()
    {
        openOn(DashboardPageRig::account(5, "华泰普通"));
        clickImport();
        choose(0);
        QPointer<PositionSnapshotDialog> dialog;
        QTRY_VERIFY((dialog = visible<PositionSnapshotDialog>(window())) != nullptr);
        server().clearRequests();
        QTest::mouseClick(visibleButton(dialog, QStringLiteral("取消")), Qt::LeftButton);
        // The dialog goes once the import has its answer.
        QTRY_VERIFY(!dialog);
        QVERIFY(server().requestsTo("POST", api("/dashboard/recalculateSnapshots")).isEmpty());
        QVERIFY(server().requestsTo("GET", api("/account/list")).isEmpty());
    }

    // An import runs the post-import progress over the main window; when it ends the selected account's
    // figures are read again.
    void anImportRunsTheProgressThenReloadsTheFigures()
    {
        QTemporaryDir folder;
        const QString note = folder.filePath(QStringLiteral("note.csv"));
        QFile file(note);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("a,b\n");
        file.close();
        server().setReply("GET", api("/account/snapshot"), FakeReply::envelope(QJsonObject{{"totalAsset", 5}}));
        server().setReply("POST", api("/delivery-order/import/new"),
                          FakeReply::envelope(QJsonObject{{"successCount", 3}}));
        openOn(DashboardPageRig::account(5, "华泰普通"));
        clickImport();
        choose(1);

        DeliveryNoteImportDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = visible<DeliveryNoteImportDialog>(window())) != nullptr);
        QCOMPARE(visible<QLabel>(dialog, "accountBadge")->text(), QStringLiteral("普通账户"));
        FileDrop::drop(dialog->findChild<FileDropArea *>("noteDropArea"), {note});
        QTest::mouseClick(visibleButton(dialog, QStringLiteral("开始导入")), Qt::LeftButton);
        QTRY_VERIFY(visibleButton(dialog, QStringLiteral("完成")));
        server().clearRequests();
        QTest::mouseClick(visibleButton(dialog, QStringLiteral("完成")), Qt::LeftButton);

        QTRY_VERIFY(PostImportProgressHolder::current());
        QCOMPARE(PostImportProgressHolder::current()->parentWidget(), window());
        QCOMPARE(PostImportProgressHolder::current()->objectName(), QStringLiteral("post_import_progress"));
        QTRY_VERIFY(!PostImportProgressHolder::current());
        QCOMPARE(server().requestsTo("POST", api("/dashboard/recalculateSnapshots")).size(), 1);
        QTRY_COMPARE(rig().statisticsRequestsFor(5), 1);
    }

    // The recalculation is awaited first; then the cache goes and the six reloads follow one step after
    // the other, each step followed by its pause.
    void theStepsRunInOrderWithTheirPauses()
    {
        server().setReply("POST", api("/dashboard/recalculateSnapshots"),
                          FakeReply::envelope(QJsonObject{{"snapshotCount", 30}}).heldBack());
        server().setFallbackHandler([](const RecordedRequest &) { return FakeReply::envelope(QJsonArray{}); });
        QWidget *host = bareWindow();
        DashboardBloc &bloc = rig().dashboardBloc();
        int completions = 0;
        const ClientReplies replies;

        PostImportProgressHolder::show(host, 9, &bloc, [&] { ++completions; },
                                       recordingTiming({1, 1, 2, 3, 4, 5, 6, 7, 7, 7, 7, 7}));

        // Nothing else is asked while the recalculation is unanswered.
        QTRY_COMPARE(server().heldCount(), 1);
        QVERIFY(PostedWork::run());
        QCOMPARE(replies.requests(), QStringList{QStringLiteral("POST ") + api("/dashboard/recalculateSnapshots")});
        server().releaseHeld();
        QTRY_COMPARE(completions, 1);
        QStringList paths;
        for (const RecordedRequest &request : server().requests()) {
            paths.append(request.path);
            QCOMPARE(request.queryValue("accountId"), QStringLiteral("9"));
        }
        QCOMPARE(paths, QStringList{api("/dashboard/recalculateSnapshots")} + kReloadPaths);
        QCOMPARE(m_pauses, (QList<qint64>{200, 200, 200, 200, 200, 200, 200, 200, 100, 200, 200, 500}));
        QTRY_VERIFY(!PostImportProgressHolder::current());
    }

    // A failed recalculation is marked and the run goes on; it ends as partly failed, the bar full but
    // not green, and the completion still runs.
    void aFailedStepIsMarkedAndTheRunGoesOn()
    {
        server().setReply("POST", api("/dashboard/recalculateSnapshots"), FakeReply::raw(500));
        server().setFallbackHandler([](const RecordedRequest &) { return FakeReply::envelope(QJsonArray{}); });
        QWidget *host = bareWindow();
        int completions = 0;
        QList<int> barValues;
        PostImportProgressController::Timing timing;
        // The run's last pause lasts until the test ends it: a wait still running when the program exits is
        // a leak to the sanitizer build.
        QTimer lastPause;
        lastPause.setSingleShot(true);
        const auto lastPauseEnded = std::make_shared<bool>(false);
        timing.pause = [&barValues, &lastPause,
                        lastPauseEnded](std::chrono::milliseconds duration) -> QCoro::Task<> {
            if (auto *overlay = PostImportProgressHolder::current())
                barValues.append(overlay->findChild<QProgressBar *>("progressBar")->value());
            // The run stops before it closes, so that its finished look can be read
            if (duration == 500ms) {
                // Kept in the frame: the captures go with the controller, which is gone when the pause ends.
                const std::shared_ptr<bool> ended = lastPauseEnded;
                lastPause.start(100s);
                co_await qCoro(lastPause).waitForTimeout();
                *ended = true;
            }
        };

        PostImportProgressOverlay *overlay
            = PostImportProgressHolder::show(host, 9, &rig().dashboardBloc(), [&] { ++completions; }, timing);

        QTRY_VERIFY(overlay->controller()->isFinished());
        QCOMPARE(visible<QLabel>(overlay, "progressTitle")->text(), QStringLiteral("数据计算完成（部分失败）"));
        const QList<QLabel *> icons = overlay->findChildren<QLabel *>("stepIcon");
        QCOMPARE(icons.first()->property("status").toInt(), int(Status::error));
        QVERIFY(overlay->findChildren<QLabel *>("stepLabel").first()->styleSheet().contains(
            AppTheme::css(AppTheme::errorRed())));
        for (int step = 1; step < PostImportProgressController::stepCount; ++step)
            QCOMPARE(icons.at(step)->property("status").toInt(), int(Status::done));
        // The failed step never counts while the run lasts: eight steps done at the last step's pause
        QCOMPARE(barValues.at(barValues.size() - 2), 8);
        QCOMPARE(barValues.last(), 10);
        auto *bar = overlay->findChild<QProgressBar *>("progressBar");
        QCOMPARE(bar->value(), 10);
        QVERIFY(bar->property("barColor").toString() != AppTheme::success().name());
        QVERIFY(!visible<QPushButton>(overlay, "minimizeChip"));

        // "完成" ends it once
        QTest::mouseClick(visible<QPushButton>(overlay, "progressDoneButton"), Qt::LeftButton);
        QTRY_COMPARE(completions, 1);
        QTRY_VERIFY(!PostImportProgressHolder::current());
        lastPause.start(0);
        QTRY_VERIFY(*lastPauseEnded);
    }

    // "完成" tapped while the finished run waits its last moment ends it; the run's own end that follows
    // does nothing more.
    void theEndRunsOnce()
    {
        server().setFallbackHandler([](const RecordedRequest &) { return FakeReply::envelope(QJsonArray{}); });
        QWidget *host = bareWindow();
        int completions = 0;
        PostImportProgressController::Timing timing;
        // The run's last moment lasts until the test ends it, after "完成".
        QTimer lastPause;
        lastPause.setSingleShot(true);
        const auto lastPauseEnded = std::make_shared<bool>(false);
        timing.pause = [&lastPause, lastPauseEnded](std::chrono::milliseconds duration) -> QCoro::Task<> {
            if (duration != 500ms)
                co_return;
            // Kept in the frame: the captures go with the controller, which is gone when the pause ends.
            const std::shared_ptr<bool> ended = lastPauseEnded;
            lastPause.start(100s);
            co_await qCoro(lastPause).waitForTimeout();
            *ended = true;
        };
        QPointer<PostImportProgressOverlay> overlay
            = PostImportProgressHolder::show(host, 9, &rig().dashboardBloc(), [&] { ++completions; }, timing);
        QTRY_VERIFY(visible<QPushButton>(overlay, "progressDoneButton"));
        QCOMPARE(visible<QLabel>(overlay, "progressTitle")->text(), QStringLiteral("数据计算完成"));
        QCOMPARE(overlay->findChild<QProgressBar *>("progressBar")->property("barColor").toString(),
                 AppTheme::success().name());

        QTest::mouseClick(visible<QPushButton>(overlay, "progressDoneButton"), Qt::LeftButton);

        QTRY_COMPARE(completions, 1);
        QTRY_VERIFY(!overlay);
        // The run's own end follows its last moment.
        lastPause.start(0);
        QTRY_VERIFY(*lastPauseEnded);
        QCOMPARE(completions, 1);
    }

    // The card in the middle, the small card in the corner, and clicks beside either reach the screen.
    void theCardMovesToTheCornerAndBack()
    {
        server().setFallbackHandler([](const RecordedRequest &) { return FakeReply::envelope(QJsonArray{}); });
        QWidget *host = bareWindow();
        auto *beneath = new QPushButton(host);
        beneath->setGeometry(host->rect());
        beneath->show();
        bool release = false;
        PostImportProgressController::Timing timing;
        int pauses = 0;
        timing.pause = [&](std::chrono::milliseconds) -> QCoro::Task<> {
            // Step 4 ("加载资金记录") waits here until the test lets it go
            if (++pauses == 5)
                co_await until([&] { return release; });
        };
        PostImportProgressOverlay *overlay
            = PostImportProgressHolder::show(host, 9, &rig().dashboardBloc(), [] {}, timing);
        QTRY_COMPARE(overlay->controller()->currentStep(), 4);

        QCOMPARE(overlay->width(), 400);
        QCOMPARE(overlay->geometry().center().x(), host->rect().center().x());
        QCOMPARE(host->childAt(overlay->geometry().center())->window(), host);
        QVERIFY(overlay->isAncestorOf(host->childAt(overlay->geometry().center())));
        QCOMPARE(host->childAt(overlay->geometry().topLeft() - QPoint(4, 4)), beneath);

        QTest::mouseClick(visible<QPushButton>(overlay, "minimizeChip"), Qt::LeftButton);
        QCOMPARE(overlay->width(), 260);
        QCOMPARE(overlay->geometry().right(), host->width() - 20 - 1);
        QCOMPARE(overlay->geometry().bottom(), host->height() - 20 - 1);
        QCOMPARE(visible<QLabel>(overlay, "floatingStep")->text(), QStringLiteral("加载资金记录..."));
        QCOMPARE(host->childAt(host->rect().center()), beneath);
        QCOMPARE(host->childAt(overlay->geometry().topLeft() - QPoint(4, 4)), beneath);

        if (!SettledClick::clickWhenSettled(visible<QPushButton>(overlay, "expandButton"), "the minimized chip's expand"))
            return;
        QCOMPARE(overlay->width(), 400);
        QVERIFY(visible<QLabel>(overlay, "progressTitle"));
        QCOMPARE(overlay->controller()->status(3), Status::done);
        QCOMPARE(overlay->controller()->status(4), Status::inProgress);
        release = true;
        QTRY_VERIFY(!PostImportProgressHolder::current());
    }

    // A second import replaces the first overlay; the first run still ends with its completion, and takes
    // away neither the second overlay nor the holder's hold on it.
    void aSecondImportReplacesTheFirst()
    {
        server().setFallbackHandler([](const RecordedRequest &) { return FakeReply::envelope(QJsonArray{}); });
        QWidget *host = bareWindow();
        bool releaseFirst = false;
        bool releaseSecond = false;
        QStringList completions;
        const auto held = [](bool *release) {
            PostImportProgressController::Timing timing;
            timing.pause = [release](std::chrono::milliseconds duration) -> QCoro::Task<> {
                if (duration == 500ms)
                    co_await until([release] { return *release; });
            };
            return timing;
        };
        QPointer<PostImportProgressOverlay> first = PostImportProgressHolder::show(
            host, 9, &rig().dashboardBloc(), [&] { completions.append("first"); }, held(&releaseFirst));
        QPointer<PostImportProgressOverlay> second = PostImportProgressHolder::show(
            host, 9, &rig().dashboardBloc(), [&] { completions.append("second"); }, held(&releaseSecond));

        QTRY_VERIFY(!first);
        QCOMPARE(PostImportProgressHolder::current(), second.data());
        QTRY_VERIFY(second->controller()->isFinished());

        releaseFirst = true;
        QTRY_COMPARE(completions, QStringList{"first"});
        QVERIFY(second);
        QVERIFY(second->isVisible());
        QCOMPARE(PostImportProgressHolder::current(), second.data());

        releaseSecond = true;
        QTRY_COMPARE(completions, (QStringList{"first", "second"}));
        QTRY_VERIFY(!second);
        QVERIFY(!PostImportProgressHolder::current());
    }
};

VORNIC_TEST_MAIN(ImportDataTest)
#include "tst_import_data.moc"
