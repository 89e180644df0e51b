/*
 * Drives AccountBloc through its real repository against a local journal server that gives
 * scripted replies, and checks the states that come out as well as the requests that went in. In a
 * typical test a reply is set for one method and path, an event is added, and the test waits until
 * the recorder holds two states: loading at index 0 and the outcome at index 1. Failures are
 * covered by tables of replies, and the last tests hold a reply back to check the order in which
 * overlapping requests take effect. The server, the bloc and the recorder are made anew for each
 * test, so the indexes start from 0.
 */
#include "data/repositories/account_repository_impl.h"
#include "features/account/bloc/account_bloc.h"
#include "support/deferred_reply_releases.h"
#include "support/journal_notes.h"
#include "support/journal_server_fixture.h"
#include "support/state_recorder.h"
#include "support/test_main.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <limits>
#include <memory>

using namespace std::chrono_literals;

namespace {

const QString listPath = JournalServerFixture::api("/account/list");
const QString editPath = JournalServerFixture::api("/account/edit");
const QString batchPath = JournalServerFixture::api("/api-account/batch/update-status");
const QByteArray htmlPage = "<html><body><h1>404 Not Found</h1></body></html>";

// Gives an account as the server sends it. Amounts are in thousandths: the 5000 in hkMinCommission
// is read by the list test as 5.0.
QJsonObject accountJson(qint64 id, const QString &name)
{
    return QJsonObject{{"id", id}, {"accountName", name}, {"accountType", 1}, {"status", 1},
                       {"initialFund", 100000000}, {"hkMinCommission", 5000}};
}

// Gives values as a user would enter them for a new account. No id and no status is set here; the
// edit event takes its id separately, and the create test checks which status goes out.
AccountFormValues form()
{
    AccountFormValues values;
    values.accountName = QStringLiteral("新账户");
    values.brokerage = QStringLiteral("华泰");
    // A plain amount, unlike the server's: the create test expects 100000 to leave as 100000000,
    // which is 100000 × 1000.
    values.initialFund = 100000;
    values.commissionRate = 0.00025;
    values.minCommission = 5000;
    values.accountType = 1;
    values.stampDutyRate = 0.0005;
    return values;
}

// Turns the short name in a data row into an event, so that one test body can run several
// operations. A name without a branch gives the batch status event, so a new operation needs its
// branch here and in routeOf().
AccountEvent eventNamed(const QString &name)
{
    if (name == "list")
        return AccountGetListEvent{};
    if (name == "create")
        return AccountCreateEvent{form()};
    if (name == "edit")
        return AccountEditEvent{5, form()};
    if (name == "delete")
        return AccountDeleteEvent{5};
    return AccountBatchUpdateStatusEvent{{1, 2}, 0};
}

// Gives the method and path that the event of the same name is sent to, and must stay in step with
// eventNamed(). If the two disagree, the scripted reply is set on a route that the event does not
// use.
std::pair<QString, QString> routeOf(const QString &eventName)
{
    if (eventName == "list")
        return {"GET", listPath};
    // Create, edit and delete share one path and differ in the method alone, which is why replies
    // are set for a method and path together.
    if (eventName == "create")
        return {"POST", editPath};
    if (eventName == "edit")
        return {"PUT", editPath};
    if (eventName == "delete")
        return {"DELETE", editPath};
    return {"POST", batchPath};
}

} // namespace

class AccountBlocTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function and each data row. The server is started before
    // the bloc exists, and the recorder is attached before any event is added, so the first
    // loading state is recorded too. If the start fails, the test itself is not run.
    void init()
    {
        QVERIFY2(m_fixture.start(), qPrintable(m_fixture.errorString()));
        m_bloc = std::make_unique<AccountBloc>(std::make_shared<AccountRepositoryImpl>());
        m_recorder = std::make_unique<StateRecorder<AccountBloc>>(*m_bloc);
    }

    void cleanup()
    {
        // Taken down in the reverse order of init(): the recorder was built on a reference to the
        // bloc, so it goes before the bloc does.
        m_recorder.reset();
        m_bloc.reset();
        m_fixture.stop();
    }

    void listsAllAccountsInServerOrder()
    {
        // Id 9 comes before 3 and "B" before "A", so sorting by id or by name would change the
        // order and fail the test.
        m_fixture.server->setReply("GET", listPath,
                                   FakeReply::envelope(QJsonArray{accountJson(9, "B"), accountJson(3, "A")}));

        m_bloc->add(AccountGetListEvent{});

        QTRY_COMPARE(m_recorder->count(), 2);
        QVERIFY(m_recorder->holds<AccountLoading>(0));
        const QList<Account> accounts = m_recorder->at<AccountListSuccess>(1).accounts;
        QCOMPARE(accounts.size(), 2);
        QCOMPARE(accounts.at(0).id, 9);
        QCOMPARE(accounts.at(1).accountName, QStringLiteral("A"));
        QCOMPARE(accounts.at(1).hkMinCommission, 5.0);

        const RecordedRequest request = m_fixture.server->lastRequest();
        // An event made without arguments filters nothing, so the request has no query at all, not
        // even an empty status.
        QCOMPARE(request.rawQuery, QString());
        QCOMPARE(request.header("Authorization"), QByteArray("Bearer ") + JournalServerFixture::token);
    }

    void listsTheEnabledAccounts()
    {
        m_fixture.server->setReply("GET", listPath, FakeReply::envelope(QJsonArray{}));

        // The 1 becomes the query status=1. The server has no accounts to give, and an empty list
        // still counts as a success.
        m_bloc->add(AccountGetListEvent{1, std::nullopt});

        QTRY_COMPARE(m_recorder->count(), 2);
        QVERIFY(m_recorder->at<AccountListSuccess>(1).accounts.isEmpty());
        QCOMPARE(m_fixture.server->lastRequest().rawQuery, QStringLiteral("status=1"));
    }

    void createSendsTheBodyAndGivesTheNewAccount()
    {
        m_fixture.server->setReply("POST", editPath, FakeReply::envelope(accountJson(21, "新账户")));

        m_bloc->add(AccountCreateEvent{form()});

        QTRY_COMPARE(m_recorder->count(), 2);
        const auto &success = m_recorder->at<AccountOperationSuccess>(1);
        QCOMPARE(success.message, QStringLiteral("账户创建成功"));
        // The form had no id, so 21 can come from nowhere but the server's answer.
        QCOMPARE(success.account->id, 21);
        const QJsonObject body = m_fixture.server->lastRequest().jsonBody().toObject();
        QCOMPARE(body.value("accountName").toString(), QStringLiteral("新账户"));
        QCOMPARE(body.value("initialFund").toInteger(), 100000000);
        // form() leaves the status alone, yet a new account is sent with status 1. An edit leaves
        // the member out.
        QCOMPARE(body.value("status").toInteger(), 1);
    }

    // A saved edit is noted as a change of the account's journal (its fees among its settings), which the
    // main screen reports when the user comes back from the account pages.
    void editSendsTheIdAndNoStatus()
    {
        m_fixture.server->setReply("PUT", editPath, FakeReply::envelope(accountJson(5, "新账户")));
        // Set up before the event is added, so that the note the edit leaves falls within its
        // life.
        const JournalNotes changed;

        m_bloc->add(AccountEditEvent{5, form()});

        QTRY_COMPARE(m_recorder->count(), 2);
        QCOMPARE(m_recorder->at<AccountOperationSuccess>(1).message, QStringLiteral("账户编辑成功"));
        QCOMPARE(changed.accounts(), QList<qint64>{5});
        const RecordedRequest request = m_fixture.server->lastRequest();
        QCOMPARE(request.queryValue("id"), QStringLiteral("5"));
        QVERIFY(!request.jsonBody().toObject().contains("status"));
    }

    // The rows differ in the type of the data member alone, and the expected state is the same for
    // all of them. Deleting must therefore not try to read an account from the answer, as creating
    // does: a create with code 200 and null data is a failure.
    void deleteSucceedsOnCodeAlone_data()
    {
        QTest::addColumn<QJsonValue>("data");
        QTest::newRow("data null") << QJsonValue(QJsonValue::Null);
        QTest::newRow("data an object") << QJsonValue(QJsonObject{{"any", 1}});
        QTest::newRow("data true") << QJsonValue(true);
        QTest::newRow("data a number") << QJsonValue(3);
        QTest::newRow("data a text") << QJsonValue(QStringLiteral("ok"));
    }

    void deleteSucceedsOnCodeAlone()
    {
        QFETCH(QJsonValue, data);
        m_fixture.server->setReply("DELETE", editPath, FakeReply::envelope(data));

        m_bloc->add(AccountDeleteEvent{5});

        QTRY_COMPARE(m_recorder->count(), 2);
        // Compares the whole state, so an account slipped in from the answer would fail it. The
        // outer parentheses keep the commas inside the braces from being taken as separators
        // between macro arguments.
        QCOMPARE(m_recorder->at<AccountOperationSuccess>(1),
                 (AccountOperationSuccess{QStringLiteral("账户删除成功"), std::nullopt}));
        QCOMPARE(m_fixture.server->lastRequest().queryValue("id"), QStringLiteral("5"));
    }

    // The message depends on the status asked for, 1 for enabling and 0 for disabling. The state
    // carries the first account of the answer, or no account when the answer is an empty list,
    // which is still a success.
    void batchStatusNamesWhatItDid_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonArray>("accounts");
        QTest::addColumn<QString>("message");
        QTest::addColumn<std::optional<qint64>>("firstId");
        QTest::newRow("enabled") << 1 << QJsonArray{accountJson(1, "A"), accountJson(2, "B")}
                                 << "账户批量启用成功" << std::optional<qint64>(1);
        QTest::newRow("disabled, empty answer")
            << 0 << QJsonArray{} << "账户批量禁用成功" << std::optional<qint64>();
    }

    void batchStatusNamesWhatItDid()
    {
        QFETCH(int, status);
        QFETCH(QJsonArray, accounts);
        QFETCH(QString, message);
        QFETCH(std::optional<qint64>, firstId);
        m_fixture.server->setReply("POST", batchPath, FakeReply::envelope(accounts));

        m_bloc->add(AccountBatchUpdateStatusEvent{{1, 2}, status});

        QTRY_COMPARE(m_recorder->count(), 2);
        const auto &success = m_recorder->at<AccountOperationSuccess>(1);
        QCOMPARE(success.message, message);
        // The account may be absent, so its id is taken only when there is one; otherwise two
        // empty optionals are compared.
        QCOMPARE(success.account ? std::optional<qint64>(success.account->id) : std::nullopt, firstId);
        // Compares the raw bytes, so the order of the members and the compact spacing count as
        // well. With status 1 the body is {"ids":[1,2],"status":1}.
        QCOMPARE(m_fixture.server->lastRequest().body, QByteArray(R"({"ids":[1,2],"status":)")
                                                            + QByteArray::number(status) + "}");
    }

    // The HTTP status and the code inside the envelope are judged separately. HTTP 400 and 404
    // give business failures and HTTP 500 a server failure, while an envelope code other than 200
    // gives a business failure, even when that code is 500. The server's msg is shown where there
    // is one, otherwise a fixed text.
    void failures_data()
    {
        QTest::addColumn<QString>("event");
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<Failure>("failure");

        QTest::newRow("edit, HTTP 400 with msg")
            << "edit" << FakeReply::json(QJsonObject{{"msg", "账户名称已存在"}}, 400)
            << Failure::business(QStringLiteral("账户名称已存在"), 400);
        QTest::newRow("list, HTTP 404 page") << "list" << FakeReply::raw(404, htmlPage, "text/html")
                                             << Failure::business(QStringLiteral("服务器返回异常"), 404);
        QTest::newRow("delete, HTTP 500 without msg")
            << "delete" << FakeReply::json(QJsonObject{}, 500)
            << Failure::server(QStringLiteral("服务器返回异常"), 500);
        QTest::newRow("list, code not 200") << "list" << FakeReply::envelope(QJsonArray{}, 401, "请先登录")
                                            << Failure::business(QStringLiteral("请先登录"), 401);
        // Creating needs the new account back, so code 200 with null data is a failure. It keeps
        // the msg "ok" and the code 200 as they came.
        QTest::newRow("create, code 200 without data")
            << "create" << FakeReply::envelope(QJsonValue::Null, 200, "ok")
            << Failure::business(QStringLiteral("ok"), 200);
        QTest::newRow("batch, code not 200") << "batch" << FakeReply::envelope(QJsonArray{}, 500, "更新失败")
                                             << Failure::business(QStringLiteral("更新失败"), 500);
        // Valid JSON, but an array has no code or msg to read, so the failure has the general text
        // and no code.
        QTest::newRow("list, body an array") << "list" << FakeReply::json(QJsonArray{})
                                             << Failure::server(QStringLiteral("未知错误，请联系技术支持"));
        // The body is a well-formed envelope with an empty list; the content type alone makes it a
        // failure.
        QTest::newRow("list, JSON sent as plain text")
            << "list" << FakeReply::raw(200, R"({"code":200,"msg":"","data":[]})", "text/plain")
            << Failure::server(QStringLiteral("未知错误，请联系技术支持"));
    }

    void failures()
    {
        QFETCH(QString, event);
        QFETCH(FakeReply, reply);
        QFETCH(Failure, failure);
        const auto [method, path] = routeOf(event);
        m_fixture.server->setReply(method, path, reply);

        m_bloc->add(eventNamed(event));

        QTRY_COMPARE(m_recorder->count(), 2);
        QVERIFY(m_recorder->holds<AccountLoading>(0));
        QCOMPARE(m_recorder->at<AccountFailure>(1).failure, failure);
        // Only the list's failure says the accounts known may be out of date.
        QCOMPARE(m_recorder->at<AccountFailure>(1).ofList, event == u"list");
    }

    // Replies that cannot be read: the list fails as a server fault, the other operations as refusals,
    // each with the reading error's text and no code.
    // Told with the fixed text: the reader's words name members, which the user never sees.
    void unreadableReplies_data()
    {
        QTest::addColumn<QString>("event");
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<Failure::Kind>("kind");
        QTest::addColumn<QString>("contained");
        // An account whose name is missing cannot be read. As the sole entry it fails the whole
        // list, while next to readable accounts it is merely left out, as
        // oneOddAccountDoesNotHideTheOthers() shows.
        QJsonObject nameless = accountJson(2, "x");
        nameless.remove("accountName");
        QTest::newRow("list, no account readable") << "list" << FakeReply::envelope(QJsonArray{nameless})
                                                   << Failure::Kind::Server << "服务器返回异常";
        // The code must be a number: the text "200" is not converted.
        QTest::newRow("list, code as text")
            << "list" << FakeReply::raw(200, R"({"code":"200","msg":"","data":[]})", "application/json")
            << Failure::Kind::Server << "服务器返回异常";
        QTest::newRow("list, no msg")
            << "list" << FakeReply::json(QJsonObject{{"code", 200}, {"data", QJsonArray{}}})
            << Failure::Kind::Server << "服务器返回异常";
        QTest::newRow("list, empty body") << "list" << FakeReply::raw(200, {}, "application/json")
                                          << Failure::Kind::Server << "服务器返回异常";
        QTest::newRow("create, account without id")
            << "create" << FakeReply::envelope(QJsonObject{{"accountName", "x"}}) << Failure::Kind::Business
            << "服务器返回异常";
    }

    void unreadableReplies()
    {
        QFETCH(QString, event);
        QFETCH(FakeReply, reply);
        QFETCH(Failure::Kind, kind);
        QFETCH(QString, contained);
        const auto [method, path] = routeOf(event);
        m_fixture.server->setReply(method, path, reply);

        m_bloc->add(eventNamed(event));

        QTRY_COMPARE(m_recorder->count(), 2);
        const Failure failure = m_recorder->at<AccountFailure>(1).failure;
        QCOMPARE(failure.kind(), kind);
        QVERIFY2(failure.msg().contains(contained, Qt::CaseInsensitive), qPrintable(failure.msg()));
        QVERIFY(!failure.msg().isEmpty());
        // The envelope's 200 is not passed on, since a failure in reading the answer is not
        // something the server reported.
        QCOMPARE(failure.code(), std::nullopt);
    }

    void oneOddAccountDoesNotHideTheOthers()
    {
        QJsonObject nameless = accountJson(2, "x");
        nameless.remove("accountName");
        m_fixture.server->setReply(
            "GET", listPath,
            FakeReply::envelope(QJsonArray{accountJson(1, "A"), nameless, accountJson(3, "C")}));

        m_bloc->add(AccountGetListEvent{});

        QTRY_COMPARE(m_recorder->count(), 2);
        const QList<Account> accounts = m_recorder->at<AccountListSuccess>(1).accounts;
        QCOMPARE(accounts.size(), 2);
        // Id 3 has moved up to index 1, so the unreadable account was dropped without leaving a
        // gap and the order was kept.
        QCOMPARE(accounts.at(1).id, 3);
    }

    void anAmountThatCannotBeSentFailsBeforeAnyRequest()
    {
        AccountFormValues values = form();
        // JSON has no way to write infinity, so this amount cannot go into a body. The failure
        // comes as the second state, as for a refused request, but the server's list of requests
        // stays empty.
        values.initialFund = std::numeric_limits<double>::infinity();

        m_bloc->add(AccountCreateEvent{values});

        QTRY_COMPARE(m_recorder->count(), 2);
        const Failure failure = m_recorder->at<AccountFailure>(1).failure;
        QCOMPARE(failure.kind(), Failure::Kind::Business);
        QCOMPARE(failure.code(), std::nullopt);
        QVERIFY(m_fixture.server->requests().isEmpty());
    }

    void aTimedOutListFails()
    {
        JournalServerFixture::useTimeouts(50ms);
        // The reply is never released in this test, so the limit of 50 ms is what ends the
        // request.
        m_fixture.server->setReply("GET", listPath, FakeReply::envelope(QJsonArray{}).heldBack());

        m_bloc->add(AccountGetListEvent{1, std::nullopt});

        QTRY_COMPARE(m_recorder->count(), 2);
        QCOMPARE(m_recorder->at<AccountFailure>(1).failure,
                 Failure::network(QStringLiteral("请求超时，请重试")));
    }

    void aRefusedConnectionFails()
    {
        // Moves the client from the running server to an origin that refuses connections. No reply
        // is set, since the delete does not reach the server.
        m_fixture.pointAt(JournalServerFixture::refusingOrigin());

        m_bloc->add(AccountDeleteEvent{5});

        QTRY_COMPARE(m_recorder->count(), 2);
        QCOMPARE(m_recorder->at<AccountFailure>(1).failure,
                 Failure::network(QStringLiteral("网络连接失败，请检查WiFi/网线")));
    }

    // While a list request runs, a second one shows no second loading state.
    void aSecondLoadingStateIsNotDelivered()
    {
        m_fixture.server->setReply("GET", listPath, FakeReply::envelope(QJsonArray{accountJson(1, "A")}));
        // Shows when the bloc has taken an answer. A check that nothing more was delivered means
        // little until both answers have been dealt with, so the test waits for two releases
        // before it counts the states.
        const DeferredReplyReleases releases;

        m_bloc->add(AccountGetListEvent{});
        m_bloc->add(AccountGetListEvent{});

        // Both answers taken by the bloc.
        QTRY_COMPARE(releases.paths().count(listPath), 2);
        QCOMPARE(m_recorder->count(), 2);
        QVERIFY(m_recorder->holds<AccountLoading>(0));
        QVERIFY(m_recorder->holds<AccountListSuccess>(1));
    }

    // Given a list still on its way, when a newer list of the same accounts is asked for (after the user
    // changed one) and answered, then the older answer, read before the change, is not delivered.
    void aListAnsweredAfterANewerOneIsNotDelivered()
    {
        int asked = 0;
        // The first request gets the old name and is held back; the second gets the new name at
        // once. The answers thus arrive in the opposite order to the requests.
        m_fixture.server->setHandler("GET", listPath, [&asked](const RecordedRequest &) {
            ++asked;
            const QString name = asked == 1 ? QStringLiteral("旧名") : QStringLiteral("新名");
            const FakeReply reply = FakeReply::envelope(QJsonArray{accountJson(1, name)});
            return asked == 1 ? FakeReply(reply).heldBack() : reply;
        });
        const DeferredReplyReleases releases;
        m_bloc->add(AccountGetListEvent{1, std::nullopt});
        // The first request must have reached the server before the second is added, or the two
        // could swap their replies.
        QTRY_COMPARE(m_fixture.server->heldCount(), 1);
        m_bloc->add(AccountGetListEvent{1, std::nullopt});
        QTRY_COMPARE(m_recorder->count(), 2);

        m_fixture.server->releaseHeld();

        QTRY_COMPARE(releases.paths().count(listPath), 2);
        QCOMPARE(m_recorder->count(), 2);
        QCOMPARE(m_recorder->at<AccountListSuccess>(1).accounts.first().accountName, QStringLiteral("新名"));
    }

    // The dashboard's enabled accounts, asked before a change that succeeded and answered after it, were read
    // before that change: they do not put the accounts back as they were.
    void aListAskedBeforeAChangeDoesNotUndoIt_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("create") << "create";
        QTest::newRow("edit") << "edit";
        QTest::newRow("delete") << "delete";
        QTest::newRow("batch status") << "batch";
        // Not a name that eventNamed() knows: it would give the batch status event, so the test
        // below builds this event itself.
        QTest::newRow("batch delete") << "batch delete";
    }

    void aListAskedBeforeAChangeDoesNotUndoIt()
    {
        QFETCH(QString, change);
        // The old list stays held until the change has succeeded. The other replies cover the
        // routes of the changes, so one body serves all the rows.
        m_fixture.server->setReply("GET", listPath,
                                   FakeReply::envelope(QJsonArray{accountJson(5, "旧名")}).heldBack());
        m_fixture.server->setReply("POST", editPath, FakeReply::envelope(accountJson(21, "新账户")));
        m_fixture.server->setReply("PUT", editPath, FakeReply::envelope(accountJson(5, "新账户")));
        m_fixture.server->setReply("DELETE", editPath, FakeReply::envelope(QJsonValue::Null));
        m_fixture.server->setReply("POST", batchPath, FakeReply::envelope(QJsonArray{accountJson(1, "A")}));
        const DeferredReplyReleases releases;
        m_bloc->add(AccountGetListEvent{1, std::nullopt});
        QTRY_COMPARE(m_fixture.server->heldCount(), 1);

        m_bloc->add(change == u"batch delete" ? AccountEvent(AccountBatchDeleteEvent{{1, 2}})
                                              : eventNamed(change));
        // A batch delete ends in a state of its own, so either kind of success ends the wait.
        QTRY_VERIFY(std::holds_alternative<AccountOperationSuccess>(m_bloc->state())
                    || std::holds_alternative<AccountBatchDeleted>(m_bloc->state()));
        // Counted after the change has succeeded, so the check does not depend on how many states
        // the list and the change gave. The late list must add none.
        const qsizetype before = m_recorder->count();

        m_fixture.server->releaseHeld();

        QTRY_COMPARE(releases.paths().count(listPath), 1);
        QCOMPARE(m_recorder->count(), before);
    }

private:
    // Members are destroyed in reverse order, so the server, declared first, outlives the bloc and
    // the recorder.
    JournalServerFixture m_fixture;
    std::unique_ptr<AccountBloc> m_bloc;
    std::unique_ptr<StateRecorder<AccountBloc>> m_recorder;
};

// The moc output is included below because the class with Q_OBJECT is defined in this .cpp and not
// in a header.
VORNIC_TEST_GUILESS_MAIN(AccountBlocTest)
#include "tst_account_bloc.moc"
