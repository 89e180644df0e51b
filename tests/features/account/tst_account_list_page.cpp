/*
 * Drives the account list page against a fake server and checks both sides: the requests that were
 * made, and what the table, dialogs and notes then show. init() answers the list, status and
 * delete paths with success, and a test that needs other data or a refusal changes `accounts` or
 * replaces a handler. That has to happen before open(), which creates the page and waits for its
 * first list to succeed or fail. After that the tests find widgets by object name and click them
 * as a user would.
 */
#include "features/account/presentation/account_list_page.h"
#include "shared/widgets/load_state_view.h"
#include "shared/widgets/table/fluent_table.h"
#include "shared/widgets/table/fluent_table_view.h"
#include "shared/widgets/text_badge.h"
#include "trade/records_page_rig.h"
#include "support/client_replies.h"
#include "support/open_dialogs.h"
#include "support/posted_work.h"
#include "support/test_main.h"

#include <QCheckBox>
#include <QJsonArray>
#include <QSignalSpy>

namespace {

// These paths are bare. rig.requests() takes them so, while server handlers and ClientReplies
// counts need them wrapped in RecordsPageRig::api(), so mixing the two forms would match nothing.
const QString kAccountListPath = QStringLiteral("/account/list");
const QString statusPath = QStringLiteral("/api-account/batch/update-status");
// Despite its path, this one is called with DELETE, and the account to remove travels as the query
// item `id`.
const QString deletePath = QStringLiteral("/account/edit");
// Longer than any wait of the client's own between a failure and a request it would make of itself.
constexpr int kLateRetryAnswerMs = 1000;

// The amounts use two scales. initialFund and minCommission are thousandths, so 10000000 shows as
// ¥10,000.000 and 5000 as ¥5.000, while currentMarketValue and totalAsset are whole units, so
// 2500.5 shows as ¥2,500.500. Status 1 is shown as 启用 and 0 as 禁用. There is no createTime, which
// the table shows as "-".
QJsonObject account(qint64 id, const QString &name, int status = 1)
{
    return QJsonObject{{"id", id},          {"accountName", name},     {"initialFund", 10000000},
                       {"currentMarketValue", 2500.5}, {"totalAsset", 12345.6}, {"commissionRate", 3},
                       {"minCommission", 5000}, {"status", status}};
}

} // namespace

class AccountListPageTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Where the fixture cannot start, the test is skipped with its error text rather than
        // reported as failed.
        if (!rig.start())
            QSKIP(qPrintable(rig.fixture.errorString()));
        // Account 2 is the one disabled account. Tests rely on ids 1 to 3 in this order, both for
        // row numbers and for the order of selected ids.
        accounts = QJsonArray{account(1, QStringLiteral("主账户")), account(2, QStringLiteral("备用"), 0),
                              account(3, QStringLiteral("港股"))};
        // The handler reads the member when a request arrives, so a test may still change
        // `accounts` after init() and before open().
        rig.server().setHandler("GET", RecordsPageRig::api(kAccountListPath),
                                [this](const RecordedRequest &) { return FakeReply::envelope(accounts); });
        rig.server().setHandler("POST", RecordsPageRig::api(statusPath),
                                [](const RecordedRequest &) { return FakeReply::envelope(QJsonArray{}); });
        rig.server().setHandler("DELETE", RecordsPageRig::api(deletePath),
                                [](const RecordedRequest &) { return FakeReply::envelope(QJsonValue()); });
    }

    void cleanup() { rig.stop(); }

    void showsEveryAccountWithItsCells()
    {
        // The time is built in local time, so the day expected in the cell does not depend on the
        // time zone of the machine.
        QJsonObject dated = account(4, QStringLiteral("新账户"));
        dated.insert("createTime", QDateTime(QDate(2024, 3, 5), QTime(9, 30)).toMSecsSinceEpoch());
        accounts.append(dated);
        open();
        // The page asks for accounts of both states; a `status` item in the query would narrow the
        // list.
        QCOMPARE(rig.requests("GET", kAccountListPath).first().query.hasQueryItem(QStringLiteral("status")), false);
        QCOMPARE(table()->items().size(), 4);
        QCOMPARE(cell(0, 1), QStringLiteral("主账户"));
        QCOMPARE(cell(0, 2), QStringLiteral("¥10,000.000"));
        QCOMPARE(cell(0, 3), QStringLiteral("¥2,500.500"));
        QCOMPARE(cell(0, 4), QStringLiteral("¥12,345.600"));
        QCOMPARE(cell(0, 5), QStringLiteral("万3.00"));
        QCOMPARE(cell(0, 6), QStringLiteral("¥5.000"));
        QCOMPARE(cell(0, 8), QStringLiteral("-"));
        QCOMPARE(cell(3, 8), QStringLiteral("2024-03-05"));
        // The status is drawn by badge widgets, so it is read from them and not through cell().
        // Four accounts with one disabled leave three 启用 badges.
        const QList<TextBadge *> badges = table()->findChildren<TextBadge *>();
        QStringList texts;
        for (const TextBadge *badge : badges)
            texts.append(badge->text());
        QVERIFY(texts.contains(QStringLiteral("禁用")));
        QCOMPARE(texts.count(QStringLiteral("启用")), 3);
    }

    // The sign belongs before the currency mark: -1.5 becomes "-¥1.500" and not "¥-1.500".
    void negativeAmountsLeadWithTheMinus()
    {
        QJsonObject losing = account(9, QStringLiteral("亏损"));
        losing.insert("totalAsset", -1.5);
        accounts = QJsonArray{losing};
        open();
        QCOMPARE(cell(0, 4), QStringLiteral("-¥1.500"));
    }

    // With no accounts there is nothing to tick, yet a batch button must still react and explain
    // itself instead of being hidden or dead.
    void emptyListShowsItsTextAndKeepsTheBatchButtons()
    {
        accounts = QJsonArray{};
        open();
        auto *empty = page->findChild<QLabel *>(QStringLiteral("emptyAccounts"));
        QVERIFY(empty);
        QTRY_VERIFY(empty->isVisible());
        QCOMPARE(empty->text(), QStringLiteral("暂无账户数据，点击“新增账户”创建"));
        RecordsPageRig::click(button(QStringLiteral("batchEnable")));
        QCOMPARE(RecordsPageRig::errorDialogText(), QStringLiteral("提示：请先选择要操作的账户"));
    }

    void nothingTickedSendsNothing_data()
    {
        QTest::addColumn<QString>("buttonName");
        QTest::newRow("enable") << QStringLiteral("batchEnable");
        QTest::newRow("disable") << QStringLiteral("batchDisable");
        QTest::newRow("delete") << QStringLiteral("batchDelete");
    }

    // The prompt alone would not prove that nothing was sent, so both request kinds are counted as
    // well, and only after PostedWork::run() has given work queued by the click its turn.
    void nothingTickedSendsNothing()
    {
        QFETCH(QString, buttonName);
        open();
        const ClientReplies replies;
        RecordsPageRig::click(button(buttonName));
        QCOMPARE(RecordsPageRig::errorDialogText(), QStringLiteral("提示：请先选择要操作的账户"));
        QVERIFY(PostedWork::run());
        QCOMPARE(replies.madeTo("POST", RecordsPageRig::api(statusPath)), 0);
        QCOMPARE(replies.madeTo("DELETE", RecordsPageRig::api(deletePath)), 0);
    }

    // The header box is checked when all rows are. Clicking it with some rows ticked completes the
    // selection, and clicking it again clears it.
    void headerBoxFollowsTheRows()
    {
        open();
        QCheckBox *all = page->findChild<QCheckBox *>(QStringLiteral("selectAllBox"));
        QVERIFY(all);
        for (const qint64 id : {1, 2, 3})
            rowBox(id)->click();
        QVERIFY(all->isChecked());
        rowBox(2)->click();
        QVERIFY(!all->isChecked());
        QCOMPARE(page->selectedIds(), (QList<qint64>{1, 3}));
        all->click();
        // Row 2 was ticked last, yet the ids come back as 1, 2, 3 and not 1, 3, 2: selecting
        // through the header gives list order.
        QCOMPARE(page->selectedIds(), (QList<qint64>{1, 2, 3}));
        QVERIFY(rowBox(2)->isChecked());
        all->click();
        QVERIFY(page->selectedIds().isEmpty());
    }

    void batchDisableSendsTheTickedIdsAndReloads()
    {
        open();
        rowBox(3)->click();
        rowBox(1)->click();
        RecordsPageRig::click(button(QStringLiteral("batchDisable")));
        QTRY_COMPARE(rig.requests("POST", statusPath).size(), 1);
        const QJsonObject body = rig.requests("POST", statusPath).first().jsonBody().toObject();
        // Ids go out in the order they were ticked, here 3 and then 1, not in row order.
        QCOMPARE(body.value("ids").toArray(), (QJsonArray{3, 1}));
        QCOMPARE(body.value("status").toInt(), 0);
        // The first list request came from open(), so the second is the reload after the change.
        // It must be unfiltered like the first, or the accounts just disabled could drop out of
        // the table.
        QTRY_COMPARE(rig.requests("GET", kAccountListPath).size(), 2);
        QVERIFY(!rig.requests("GET", kAccountListPath).last().query.hasQueryItem(QStringLiteral("status")));
        QVERIFY(rig.notes().contains(QStringLiteral("账户批量禁用成功")));
        QVERIFY(page->selectedIds().isEmpty());
        QTRY_VERIFY(table()->isVisible());
    }

    // The status change is answered late on purpose: no delete may reach the server before it is, and
    // the user sees one summary of the whole batch.
    void batchDeleteDisablesThenDeletesEachInTurn_data()
    {
        QTest::addColumn<FakeReply>("statusReply");
        QTest::addColumn<qint64>("refusedId"); // 0: every delete succeeds
        QTest::addColumn<QStringList>("deletedInOrder");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QList<qint64>>("stillTicked");
        // Rows 2 and 1 are ticked in that order in each case. If 2 is refused, 1 is still deleted,
        // the summary counts one of each, and 2 stays ticked. If the status change is refused, no
        // delete follows and both stay ticked.
        const FakeReply disabled = FakeReply::envelope(QJsonArray{});
        const FakeReply refused = FakeReply::envelope(QJsonValue(), 403, QStringLiteral("无权访问该账户"));
        QTest::newRow("all deleted") << disabled << qint64(0) << QStringList{"2", "1"}
                                     << QStringLiteral("已删除 2 个账户") << QString() << QList<qint64>{};
        QTest::newRow("one refused") << disabled << qint64(2) << QStringList{"2", "1"} << QString()
                                     << QStringLiteral("提示：已删除 1 个账户，1 个删除失败：无权访问该账户")
                                     << QList<qint64>{2};
        QTest::newRow("status change refused") << refused << qint64(0) << QStringList{} << QString()
                                               << QStringLiteral("提示：无权访问该账户") << QList<qint64>{2, 1};
    }

    void batchDeleteDisablesThenDeletesEachInTurn()
    {
        QFETCH(FakeReply, statusReply);
        QFETCH(qint64, refusedId);
        QFETCH(QStringList, deletedInOrder);
        QFETCH(QString, note);
        QFETCH(QString, error);
        QFETCH(QList<qint64>, stillTicked);
        rig.server().setHandler("POST", RecordsPageRig::api(statusPath),
                                [statusReply](const RecordedRequest &) { return FakeReply(statusReply).heldBack(); });
        // A refusedId of 0 matches no request, because the accounts start at id 1.
        rig.server().setHandler("DELETE", RecordsPageRig::api(deletePath), [refusedId](const RecordedRequest &request) {
            if (request.queryValue(QStringLiteral("id")) == QString::number(refusedId))
                return FakeReply::envelope(QJsonValue(), 403, QStringLiteral("无权访问该账户"));
            return FakeReply::envelope(QJsonValue());
        });
        open();
        for (const qint64 id : {2, 1})
            rowBox(id)->click();
        // Counts the states that end an operation, adding 0 or 1 for each change. The connection
        // is made after open(), so the first list load is not counted.
        int outcomes = 0;
        AccountBloc &bloc = rig.bloc<AccountBloc>();
        connect(&bloc, &BlocBase::stateChanged, this, [&outcomes, &bloc] {
            outcomes += std::holds_alternative<AccountOperationSuccess>(bloc.state())
                || std::holds_alternative<AccountBatchDeleted>(bloc.state())
                || std::holds_alternative<AccountFailure>(bloc.state());
        });

        const ClientReplies replies;
        RecordsPageRig::click(button(QStringLiteral("batchDelete")));
        const QString warning = QStringLiteral("删除后账户所有交易记录、持仓数据将永久删除，且无法恢复，是否继续？");
        QVERIFY(RecordsPageRig::answerWhenShown(warning, QStringLiteral("确认删除")));

        // Nothing is deleted while the accounts' disabling is unanswered
        QTRY_COMPARE(rig.server().heldCount(), 1);
        // The status request is now held at the server, so a delete made at this point would have
        // been started without waiting for its answer.
        QVERIFY(PostedWork::run());
        QCOMPARE(replies.madeTo("DELETE", RecordsPageRig::api(deletePath)), 0);
        rig.server().releaseHeld();
        // For the refused status change the expected size is 0 and this passes at once; the wait
        // for an outcome on the next line is what lets that case finish.
        QTRY_COMPARE(rig.requests("DELETE", deletePath).size(), deletedInOrder.size());
        QTRY_COMPARE(outcomes, 1);
        QCOMPARE(rig.requests("POST", statusPath).size(), 1);
        const QJsonObject status = rig.requests("POST", statusPath).first().jsonBody().toObject();
        QCOMPARE(status.value("ids").toArray(), (QJsonArray{2, 1}));
        QCOMPARE(status.value("status").toInt(), 0);
        QStringList deleted;
        for (const RecordedRequest &request : rig.requests("DELETE", deletePath))
            deleted.append(request.queryValue(QStringLiteral("id")));
        QCOMPARE(deleted, deletedInOrder);
        QTRY_COMPARE(RecordsPageRig::errorDialogText(), error);
        QTRY_COMPARE(page->selectedIds(), stillTicked);
        if (!deletedInOrder.isEmpty()) {
            // Some accounts went: the list is read again, with the ones still there ticked.
            QTRY_COMPARE(rig.requests("GET", kAccountListPath).size(), 2);
            QTRY_VERIFY(table()->isVisible());
            for (const qint64 id : stillTicked)
                QVERIFY(rowBox(id)->isChecked());
        }
        // An empty note in the data means that no note at all may appear, not that one with empty
        // text does.
        QCOMPARE(rig.notes(), note.isEmpty() ? QStringList() : QStringList{note});
        // Checked a second time because the reload has run since: it must not add another summary.
        QCOMPARE(outcomes, 1);
    }

    // A row is ticked so that the click gets as far as the confirmation. Cancelling must stop the
    // status change too, since that is the first step of a batch delete.
    void cancellingTheDeleteSendsNothing()
    {
        open();
        const ClientReplies replies;
        rowBox(1)->click();
        RecordsPageRig::click(button(QStringLiteral("batchDelete")));
        const QString warning = QStringLiteral("删除后账户所有交易记录、持仓数据将永久删除，且无法恢复，是否继续？");
        QTRY_VERIFY(RecordsPageRig::dialogWith(warning));
        QVERIFY(RecordsPageRig::answer(warning, QStringLiteral("取消")));
        QVERIFY(PostedWork::run());
        QCOMPARE(replies.madeTo("POST", RecordsPageRig::api(statusPath)), 0);
        QCOMPARE(replies.madeTo("DELETE", RecordsPageRig::api(deletePath)), 0);
    }

    // A row's own "删除" acts on that row, whatever else is ticked.
    void rowDeleteRemovesItsOwnAccount()
    {
        open();
        // Account 1 is ticked as a decoy: a delete that followed the selection would send id 1
        // instead of 3.
        rowBox(1)->click();
        auto *remove = RecordsPageRig::shown<QPushButton>(table(), QStringLiteral("account-3-Delete"));
        RecordsPageRig::click(remove);
        const QString warning = QStringLiteral("删除后账户所有交易记录、持仓数据将永久删除，且无法恢复，是否继续？");
        QVERIFY(RecordsPageRig::answerWhenShown(warning, QStringLiteral("确认删除")));
        QTRY_COMPARE(rig.requests("DELETE", deletePath).size(), 1);
        QCOMPARE(rig.requests("DELETE", deletePath).first().queryValue(QStringLiteral("id")), QStringLiteral("3"));
        // Unlike the batch delete, a row's delete does not disable the account first.
        QVERIFY(rig.requests("POST", statusPath).isEmpty());
    }

    // A list that did not load, and a "重试" that failed again, each say so once: in the table's place,
    // with "重试", and in no dialog.
    void aFailedLoadAndAFailedRetryAreOneMessageOnThePage()
    {
        // Queued answers are used in order: the opening load gets the first, the first 重试 the
        // second, and the next 重试 the delayed list.
        rig.server().enqueueReply("GET", RecordsPageRig::api(kAccountListPath),
                                  FakeReply::envelope(QJsonValue(), 500, QStringLiteral("服务器繁忙")));
        rig.server().enqueueReply("GET", RecordsPageRig::api(kAccountListPath),
                                  FakeReply::envelope(QJsonValue(), 500, QStringLiteral("稍后再试")));
        // The user's next 重试 is answered a second late. The server answers on this thread, so its answer
        // comes after whatever the client set going for less than that: a request asked for after the
        // second failure is made before the list is shown.
        rig.server().enqueueReply("GET", RecordsPageRig::api(kAccountListPath),
                                  FakeReply::envelope(accounts).withDelay(kLateRetryAnswerMs));
        const ClientReplies replies;
        const QString list = RecordsPageRig::api(kAccountListPath);
        open();
        const LoadStateView *body = page->findChild<LoadStateView *>();
        QTRY_COMPARE(body->state(), LoadStateView::State::Error);
        QCOMPARE(body->errorMessage(), QStringLiteral("服务器繁忙"));
        QVERIFY(PostedWork::run());
        QVERIFY(!OpenDialogs::find<QWidget>());

        RecordsPageRig::click(retryOf(body));

        QTRY_COMPARE(body->errorMessage(), QStringLiteral("稍后再试"));
        QCOMPARE(body->state(), LoadStateView::State::Error);
        QVERIFY(PostedWork::run());
        QVERIFY(!OpenDialogs::find<QWidget>());
        // What the client asked, once it has no list on its way: a request that a loop of retries made
        // after the second failure may not have reached the server yet.
        QTRY_VERIFY2(replies.underWayTo("GET", list) == 0, "the client's list requests ended");
        QVERIFY(PostedWork::run());
        // Two requests are the opening load and one click; a third would mean the page had retried
        // by itself.
        QCOMPARE(replies.madeTo("GET", list), 2);

        RecordsPageRig::click(retryOf(body));

        QTRY_COMPARE(body->state(), LoadStateView::State::Content);
        QCOMPARE(table()->items().size(), 3);
        // The user's 重试 was the next list request, and none came beside it while its answer was awaited.
        QVERIFY(PostedWork::run());
        // The count of requests the client made and the count the server received must agree, so a
        // request still on its way cannot hide.
        QCOMPARE(replies.madeTo("GET", list), 3);
        QCOMPARE(rig.requests("GET", kAccountListPath).size(), 3);
    }

    // A change the server refused says so in one dialog; the table stays as the list filled it.
    void aRefusedChangeIsOneDialogOverTheTable()
    {
        rig.server().setHandler("POST", RecordsPageRig::api(statusPath), [](const RecordedRequest &) {
            return FakeReply::envelope(QJsonValue(), 403, QStringLiteral("无权访问该账户"));
        });
        open();
        rowBox(2)->click();

        RecordsPageRig::click(button(QStringLiteral("batchEnable")));

        QTRY_COMPARE(RecordsPageRig::errorDialogText(), QStringLiteral("提示：无权访问该账户"));
        const LoadStateView *body = page->findChild<LoadStateView *>();
        QCOMPARE(body->state(), LoadStateView::State::Content);
        QCOMPARE(table()->items().size(), 3);
        // The selection survives the refusal, so the user can try again without ticking the rows
        // anew.
        QCOMPARE(page->selectedIds(), QList<qint64>{2});
    }

private:
    // Failure ends the wait as well as success, since some tests open the page on a refused list.
    // If the wait times out, the macro returns from this helper and the calling test goes on. The
    // last line handles pending events before widgets are looked up.
    void open()
    {
        page = rig.open(new AccountListPage, QStringLiteral("/account/list"));
        QTRY_VERIFY(std::holds_alternative<AccountListSuccess>(rig.bloc<AccountBloc>().state())
                    || std::holds_alternative<AccountFailure>(rig.bloc<AccountBloc>().state()));
        QCoreApplication::processEvents();
    }

    FluentTable<Account> *table() const { return page->findChild<FluentTable<Account> *>(QStringLiteral("accountTable")); }

    // Reads the model's display text by zero-based row and column. Columns 1 to 6 are name,
    // initial fund, market value, total asset, commission rate and minimum commission; column 8 is
    // the creation date.
    QString cell(int row, int column) const
    {
        const QAbstractItemModel *model = table()->view()->model();
        return model->index(row, column).data(Qt::DisplayRole).toString();
    }

    // Boxes are named by account id and looked up on each call, so a test can ask again after a
    // reload has rebuilt the rows.
    QCheckBox *rowBox(qint64 id) const
    {
        return RecordsPageRig::shown<QCheckBox>(table(), QStringLiteral("rowBox-%1").arg(id));
    }

    QPushButton *button(const QString &name) const { return page->findChild<QPushButton *>(name); }

    // A hidden button yields null, so a test cannot press a 重试 that the user would not see.
    static QPushButton *retryOf(const LoadStateView *body)
    {
        auto *retry = body->findChild<QPushButton *>(QStringLiteral("retryButton"));
        return retry && retry->isVisible() ? retry : nullptr;
    }

    RecordsPageRig rig;
    QJsonArray accounts;
    // QPointer turns null when the page is destroyed, so it does not dangle between tests.
    QPointer<AccountListPage> page;
};

// The class with Q_OBJECT lives in this .cpp, so the moc output has to be included below it.
VORNIC_TEST_MAIN(AccountListPageTest)
#include "tst_account_list_page.moc"
