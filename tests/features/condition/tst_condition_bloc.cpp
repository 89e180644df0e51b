/*
 * Checks the condition bloc together with its real repository and remote data source, over HTTP
 * against a local fake server. A case sets the replies, builds the bloc, attaches a recorder and
 * adds an event, which normally yields a loading state and then one outcome. The outcome is a
 * list, a success message or a failure, and the cases fix which text, kind and code go with which
 * reply. Others cover what depends on timing: overlapping lists, a list older than a change, time
 * limits, and a data source released during a request.
 */
#include "features/condition/bloc/condition_bloc.h"
#include "features/condition/data/datasources/condition_remote_data_source_impl.h"
#include "features/condition/data/repositories/condition_repository_impl.h"
#include "core/network/network_managers.h"
#include "core/network/session_rejection.h"
#include "support/deferred_reply_releases.h"
#include "support/journal_server_fixture.h"
#include "support/login_token.h"
#include "support/state_recorder.h"
#include "support/test_main.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QTest>

#include <chrono>
#include <memory>

using namespace std::chrono_literals;

namespace {

const QString listPath = JournalServerFixture::api("/trade/condition/list");
const QString addPath = JournalServerFixture::api("/trade/condition/add");
// The 7 here and in the delete path is the id that eventNamed() puts into its events. They must
// change together, or the requests miss the replies set for them.
const QString updatePath = JournalServerFixture::api("/trade/condition/update/7");
const QString deletePath = JournalServerFixture::api("/trade/condition/delete/7");

// Cases tell conditions apart by id and name alone. The other fields are valid filler, which a
// case replaces when it needs an unreadable condition.
QJsonObject conditionJson(qint64 id, const QString &name)
{
    return QJsonObject{{"id", id},
                       {"userId", 3},
                       {"conditionName", name},
                       {"marketIndicators", QJsonArray{"大盘站上20日线"}},
                       {"stockIndicators", QJsonArray{"放量突破"}}};
}

// The client's time limit: as long as a check waits, unless the case looks at it.
std::unique_ptr<ConditionBloc> makeBloc(
    std::chrono::milliseconds timeout = std::chrono::milliseconds(TestWait::limitMs))
{
    // The base address is read at this moment, so the fixture must be started, or pointed
    // elsewhere, before this is called.
    auto remote = std::make_shared<ConditionRemoteDataSourceImpl>(NetworkManagers::make(),
                                                                   AppConfig::current().baseUrl(), timeout);
    return std::make_unique<ConditionBloc>(std::make_shared<ConditionRepositoryImpl>(remote));
}

// Lets a data row name an operation in one word. pathOf() and methodOf() take the same words, so
// the reply is set for exactly the request this event makes. A word that none of the three knows
// is treated as delete.
ConditionEvent eventNamed(const QString &name)
{
    if (name == "fetch")
        return FetchConditionsEvent{};
    // Add leaves the stock indicators empty and update leaves the market ones empty, so both
    // events also run with an empty list.
    if (name == "add")
        return AddConditionEvent{QStringLiteral("趋势买入"), {QStringLiteral("大盘站上20日线")}, {}};
    if (name == "update")
        return UpdateConditionEvent{7, QStringLiteral("趋势买入"), {}, {QStringLiteral("放量突破")}};
    return DeleteConditionEvent{7};
}

QString pathOf(const QString &eventName)
{
    if (eventName == "fetch")
        return listPath;
    if (eventName == "add")
        return addPath;
    return eventName == "update" ? updatePath : deletePath;
}

QString methodOf(const QString &eventName)
{
    if (eventName == "fetch")
        return "GET";
    if (eventName == "add")
        return "POST";
    return eventName == "update" ? "PUT" : "DELETE";
}

// The kind of page a gateway sends in place of the service's JSON, used to see what happens when
// the body cannot be parsed.
const QByteArray htmlPage = "<html><body><h1>502 Bad Gateway</h1></body></html>";

} // namespace

// The cases count states. One finished request gives two, loading and outcome, and a second one
// after it brings the count to four. A count that stays put is therefore evidence that a late
// answer was ignored.
class ConditionBlocTest : public QObject
{
    Q_OBJECT

private slots:
    // A failed check in init() makes Qt Test skip the case, so no case runs without its server.
    void init() { QVERIFY2(m_fixture.start(), qPrintable(m_fixture.errorString())); }
    void cleanup() { m_fixture.stop(); }

    void fetchListsTheConditionsInServerOrder()
    {
        // The ids run 2, 1 and the names B, A, so sorting by either would be noticed.
        m_fixture.server->setReply(
            "GET", listPath, FakeReply::envelope(QJsonArray{conditionJson(2, "B"), conditionJson(1, "A")}));
        auto bloc = makeBloc();
        // Attached before the event is added, so the loading state is caught. The state the bloc
        // starts in is not recorded, which is why loading sits at index 0.
        StateRecorder recorder(*bloc);

        bloc->add(FetchConditionsEvent{});

        QTRY_COMPARE(recorder.count(), 2);
        QVERIFY(recorder.holds<ConditionLoading>(0));
        const auto &loaded = recorder.at<ConditionLoaded>(1);
        QCOMPARE(loaded.conditions.size(), 2);
        QCOMPARE(loaded.conditions.at(0).conditionName, QStringLiteral("B"));
        QCOMPARE(loaded.conditions.at(1).id, 1);

        const RecordedRequest request = m_fixture.server->lastRequest();
        QCOMPARE(request.header("Authorization"), QByteArray("Bearer ") + JournalServerFixture::token);
        QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
    }

    // The client's await resumes inside the reply's finished signal: the reply must go through the
    // event loop, not at once.
    void theReplyIsReleasedThroughTheEventLoop()
    {
        m_fixture.server->setReply("GET", listPath, FakeReply::envelope(QJsonArray{}));
        // Must exist before the request starts in order to see its reply being released.
        const DeferredReplyReleases releases;
        auto bloc = makeBloc();
        StateRecorder recorder(*bloc);

        bloc->add(FetchConditionsEvent{});

        QTRY_COMPARE(recorder.count(), 2);
        // A second wait is needed because the state can arrive before the event loop has got round
        // to releasing the reply.
        QTRY_COMPARE(releases.paths(), QStringList{listPath});
    }

    void operationsSucceedWithTheirMessages_data()
    {
        QTest::addColumn<QString>("event");
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("message");
        // Only add gives back an id, the 15 in its reply. The other operations must leave it
        // unset.
        QTest::addColumn<std::optional<qint64>>("id");
        QTest::newRow("add") << "add" << FakeReply::envelope(15) << "添加成功" << std::optional<qint64>(15);
        QTest::newRow("update") << "update" << FakeReply::envelope(QJsonValue::Null) << "修改成功"
                                << std::optional<qint64>();
        // An HTTP 200 without any body still counts as a successful update.
        QTest::newRow("update with an empty body") << "update" << FakeReply::raw(200) << "修改成功"
                                                   << std::optional<qint64>();
        QTest::newRow("delete") << "delete" << FakeReply::envelope(true) << "删除成功"
                                << std::optional<qint64>();
    }

    void operationsSucceedWithTheirMessages()
    {
        QFETCH(QString, event);
        QFETCH(FakeReply, reply);
        QFETCH(QString, message);
        QFETCH(std::optional<qint64>, id);
        m_fixture.server->setReply(methodOf(event), pathOf(event), reply);
        auto bloc = makeBloc();
        StateRecorder recorder(*bloc);

        bloc->add(eventNamed(event));

        QTRY_COMPARE(recorder.count(), 2);
        QVERIFY(recorder.holds<ConditionLoading>(0));
        QCOMPARE(recorder.at<ConditionOperationSuccess>(1), (ConditionOperationSuccess{message, id}));
        // One event must make one request, so a silent retry would fail here.
        QCOMPARE(m_fixture.server->requestsTo(methodOf(event), pathOf(event)).size(), 1);
    }

    // A refused token is the shell's to handle, whichever way the server says it.
    void aRefusedTokenIsReported_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("message");
        // The server can refuse with the HTTP status or with a code inside a normal reply. Both
        // must be reported with the server's own text.
        QTest::newRow("HTTP 401") << FakeReply::json(QJsonObject{{"msg", "请先登录"}}, 401) << "请先登录";
        QTest::newRow("code 401") << FakeReply::envelope(QJsonValue::Null, 401, "登录已过期") << "登录已过期";
    }

    void aRefusedTokenIsReported()
    {
        QFETCH(FakeReply, reply);
        QFETCH(QString, message);
        m_fixture.server->setReply("GET", listPath, reply);
        QStringList rejected;
        // Ends the connection when the case returns. It is declared after the list the handler
        // writes to, so it is destroyed first and the long-lived sender never calls into a list
        // that is gone.
        QObject context;
        connect(&SessionRejection::instance(), &SessionRejection::rejected, &context,
                [&rejected](const Failure &failure) { rejected.append(failure.msg()); });
        auto bloc = makeBloc();
        StateRecorder recorder(*bloc);

        bloc->add(FetchConditionsEvent{});

        QTRY_COMPARE(recorder.count(), 2);
        // Compared without waiting, so the report must have been made by the time the failure
        // state is recorded, and made just once.
        QCOMPARE(rejected, QStringList{message});
    }

    void addAndUpdateSendTheConditionBody()
    {
        m_fixture.server->setReply("POST", addPath, FakeReply::envelope(15));
        m_fixture.server->setReply("PUT", updatePath, FakeReply::raw(200));
        auto bloc = makeBloc();
        StateRecorder recorder(*bloc);

        bloc->add(AddConditionEvent{QStringLiteral("趋势买入"), {"a", "b"}, {"c"}});
        // The first operation is finished before the second starts, so the states come in a known
        // order and the count moves from 2 to 4.
        QTRY_COMPARE(recorder.count(), 2);
        bloc->add(UpdateConditionEvent{7, QStringLiteral("回调买入"), {}, {"d"}});
        QTRY_COMPARE(recorder.count(), 4);

        const QJsonObject added = m_fixture.server->requestsTo("POST", addPath).first().jsonBody().toObject();
        QCOMPARE(added,
                 (QJsonObject{{"conditionName", "趋势买入"},
                              {"marketIndicators", QJsonArray{"a", "b"}},
                              {"stockIndicators", QJsonArray{"c"}}}));
        const QJsonObject updated
            = m_fixture.server->requestsTo("PUT", updatePath).first().jsonBody().toObject();
        // An empty list is sent as an empty array and not left out. The id travels in the path
        // alone, so the body has no field for it.
        QCOMPARE(updated, (QJsonObject{{"conditionName", "回调买入"}, {"marketIndicators", QJsonArray{}},
                                       {"stockIndicators", QJsonArray{"d"}}}));
    }

    void failuresCarryTheServersOrAFixedMessage_data()
    {
        QTest::addColumn<QString>("event");
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("message");
        QTest::addColumn<std::optional<int>>("code");

        // The code 400 inside differs from the HTTP statuses 500 and 401 used below, so those rows
        // show which of the two numbers ends up in the failure.
        const QJsonObject refusal{{"code", 400}, {"msg", "名称重复"}};
        // For the list the HTTP status decides: a 500 gives its own text and code, and both the
        // 400 and the message in the body are ignored.
        QTest::newRow("list, HTTP 500") << "fetch" << FakeReply::json(refusal, 500) << "error status = 500"
                                        << std::optional<int>(500);
        QTest::newRow("list, HTTP 401 with msg")
            << "fetch" << FakeReply::json(refusal, 401) << "error status = 401" << std::optional<int>(401);
        // With HTTP 200 the code in the reply decides, and then the server's message is passed on.
        QTest::newRow("list, code not 200") << "fetch" << FakeReply::envelope(QJsonArray{}, 500, "服务繁忙")
                                            << "服务繁忙" << std::optional<int>(500);
        // Add treats a bad HTTP status as the list does, so the page is never parsed and the
        // failure keeps the 404.
        QTest::newRow("add, HTTP 404 page") << "add" << FakeReply::raw(404, htmlPage, "text/html")
                                            << "error status = 404" << std::optional<int>(404);
        QTest::newRow("add, code not 200")
            << "add" << FakeReply::envelope(QJsonValue::Null, 403, "条件数量已达上限") << "条件数量已达上限"
            << std::optional<int>(403);
        // Update and delete do read the body of a refused request: the same refusal that is
        // ignored for the list gives its message here.
        QTest::newRow("update, HTTP 400 with msg")
            << "update" << FakeReply::json(refusal, 400) << "名称重复" << std::optional<int>(400);
        // A readable body without a message falls back to the operation's fixed text, and the code
        // is taken from the HTTP status.
        QTest::newRow("update, HTTP 400 without msg") << "update" << FakeReply::json(QJsonObject{}, 400)
                                                      << "修改失败" << std::optional<int>(400);
        QTest::newRow("update, status 200 with code not 200")
            << "update" << FakeReply::envelope(QJsonValue::Null, 500, "无权修改") << "无权修改"
            << std::optional<int>(500);
        QTest::newRow("delete, HTTP 404 with msg")
            << "delete" << FakeReply::json(QJsonObject{{"msg", "条件不存在"}}, 404) << "条件不存在"
            << std::optional<int>(404);
        QTest::newRow("delete, HTTP 400 without msg") << "delete" << FakeReply::json(QJsonObject{}, 400)
                                                      << "删除失败" << std::optional<int>(400);
        // The code 403 comes from the body, since the HTTP status is 200, while the text is the
        // fixed one for delete.
        QTest::newRow("delete, status 200 with code not 200 and no msg")
            << "delete" << FakeReply::json(QJsonObject{{"code", 403}}) << "删除失败"
            << std::optional<int>(403);
    }

    void failuresCarryTheServersOrAFixedMessage()
    {
        QFETCH(QString, event);
        QFETCH(FakeReply, reply);
        QFETCH(QString, message);
        QFETCH(std::optional<int>, code);
        m_fixture.server->setReply(methodOf(event), pathOf(event), reply);
        auto bloc = makeBloc();
        StateRecorder recorder(*bloc);

        bloc->add(eventNamed(event));

        QTRY_COMPARE(recorder.count(), 2);
        QVERIFY(recorder.holds<ConditionLoading>(0));
        const Failure failure = recorder.at<ConditionFailure>(1).failure;
        // An error answered by the server is a business failure, whatever its HTTP status. The
        // timeout case shows a failure of the network kind.
        QCOMPARE(failure.kind(), Failure::Kind::Business);
        QCOMPARE(failure.msg(), message);
        QCOMPARE(failure.code(), code);
    }

    // Replies that cannot be read fail with the fixed text (never the reader's member names) and no code.
    void unreadableRepliesFailWithTheErrorText_data()
    {
        QTest::addColumn<QString>("event");
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("contained");
        // Null is not read as an empty list, which would show the user that there are no
        // conditions when the reply was in fact broken.
        QTest::newRow("list, data null")
            << "fetch" << FakeReply::envelope(QJsonValue::Null) << "服务器返回异常";
        QTest::newRow("list, HTML with status 200") << "fetch" << FakeReply::raw(200, htmlPage, "text/html")
                                                    << "服务器返回异常";
        // A missing message makes the list's reply unreadable, so even the code 500 is lost.
        // Delete, by contrast, keeps its code when the message is missing.
        QTest::newRow("list, no msg") << "fetch" << FakeReply::json(QJsonObject{{"code", 500}}) << "服务器返回异常";
        // When not one condition can be read the whole list fails. A single bad one among good
        // ones is skipped, as a later case shows.
        QTest::newRow("list, every condition odd") << "fetch" << FakeReply::envelope(QJsonArray{1}) << "服务器返回异常";
        // The text "15" is not converted to the number 15, so the reply counts as broken even
        // though its code says success.
        QTest::newRow("add, id as text") << "add" << FakeReply::envelope("15") << "服务器返回异常";
        // Update needs the body to explain a bad status. With a page in its place, the 502 is not
        // reported either.
        QTest::newRow("update, HTTP 502 page") << "update" << FakeReply::raw(502, htmlPage, "text/html")
                                               << "服务器返回异常";
        QTest::newRow("delete, msg a number")
            << "delete" << FakeReply::json(QJsonObject{{"msg", 7}}, 400) << "服务器返回异常";
    }

    void unreadableRepliesFailWithTheErrorText()
    {
        QFETCH(QString, event);
        QFETCH(FakeReply, reply);
        QFETCH(QString, contained);
        m_fixture.server->setReply(methodOf(event), pathOf(event), reply);
        auto bloc = makeBloc();
        StateRecorder recorder(*bloc);

        bloc->add(eventNamed(event));

        QTRY_COMPARE(recorder.count(), 2);
        const Failure failure = recorder.at<ConditionFailure>(1).failure;
        QCOMPARE(failure.kind(), Failure::Kind::Business);
        // Looks for the fixed text inside the message, so a longer message that includes it would
        // pass too.
        QVERIFY2(failure.msg().contains(contained), qPrintable(failure.msg()));
        // No code at all, even for the rows with HTTP 502 and 400: once the body is unreadable,
        // the status is not passed on.
        QCOMPARE(failure.code(), std::nullopt);
    }

    void emptyListAndOneOddConditionAmongOthers()
    {
        // Queued replies are used up in order, the empty list for the first fetch and the three
        // conditions for the second.
        m_fixture.server->enqueueReply("GET", listPath, FakeReply::envelope(QJsonArray{}));
        QJsonObject odd = conditionJson(3, "C");
        // An indicator has to be text, so the number 1 makes this one condition unreadable. It
        // sits between two good ones to show that reading goes on after it.
        odd.insert("stockIndicators", QJsonArray{1});
        m_fixture.server->enqueueReply(
            "GET", listPath,
            FakeReply::envelope(QJsonArray{conditionJson(1, "A"), odd, conditionJson(2, "B")}));
        auto bloc = makeBloc();
        StateRecorder recorder(*bloc);

        bloc->add(FetchConditionsEvent{});
        QTRY_COMPARE(recorder.count(), 2);
        // An empty list is a proper result with nothing in it, not a failure.
        QVERIFY(recorder.at<ConditionLoaded>(1).conditions.isEmpty());

        bloc->add(FetchConditionsEvent{});
        QTRY_COMPARE(recorder.count(), 4);
        const QList<TradeCondition> conditions = recorder.at<ConditionLoaded>(3).conditions;
        // Of A, C and B, the unreadable C is dropped and the others keep their order, so B moves
        // up to index 1.
        QCOMPARE(conditions.size(), 2);
        QCOMPARE(conditions.at(1).conditionName, QStringLiteral("B"));
    }

    void aTimedOutRequestFails()
    {
        // The server keeps this reply back, so the client's own limit is what ends the request.
        // The limit is cut to 50 ms to keep the case short.
        m_fixture.server->setReply("GET", listPath, FakeReply::envelope(QJsonArray{}).heldBack());
        auto bloc = makeBloc(50ms);
        StateRecorder recorder(*bloc);

        bloc->add(FetchConditionsEvent{});

        QTRY_COMPARE(recorder.count(), 2);
        const Failure failure = recorder.at<ConditionFailure>(1).failure;
        // A timeout has the network kind, whereas the refused connection in the next case is
        // reported as a business failure.
        QCOMPARE(failure.kind(), Failure::Kind::Network);
        QCOMPARE(failure.msg(), QStringLiteral("请求超时，请重试"));
    }

    void aRefusedConnectionIsToldInChinese()
    {
        // Comes before makeBloc(), which reads the address once and would otherwise keep the
        // running server's.
        m_fixture.pointAt(JournalServerFixture::refusingOrigin());
        auto bloc = makeBloc();
        StateRecorder recorder(*bloc);

        bloc->add(DeleteConditionEvent{7});

        QTRY_COMPARE(recorder.count(), 2);
        const Failure failure = recorder.at<ConditionFailure>(1).failure;
        QCOMPARE(failure.kind(), Failure::Kind::Business);
        QCOMPARE(failure.msg(), QStringLiteral("网络连接失败，请检查WiFi/网线"));
    }

    // A second list asked while the first is on its way shows no second loading state; of the two answers,
    // the newer request's alone is taken.
    void anEqualStateIsNotDeliveredAgain()
    {
        m_fixture.server->setReply("GET", listPath, FakeReply::envelope(QJsonArray{conditionJson(1, "A")}));
        const DeferredReplyReleases releases;
        auto bloc = makeBloc();
        StateRecorder recorder(*bloc);

        // Both events are added before the event loop runs again, so the first list cannot be
        // answered before the second is asked for.
        bloc->add(FetchConditionsEvent{});
        bloc->add(FetchConditionsEvent{});

        // Both replies must be done with before the states are counted, or an ignored answer could
        // not be told from one that has not come yet.
        QTRY_COMPARE(releases.paths().count(listPath), 2);
        // Two requests, four states if each were shown in full, but just two here: one loading and
        // one loaded.
        QCOMPARE(recorder.count(), 2);
        QVERIFY(recorder.holds<ConditionLoading>(0));
        QVERIFY(recorder.holds<ConditionLoaded>(1));
        QCOMPARE(m_fixture.server->requestsTo("GET", listPath).size(), 2);
    }

    // Given the list asked first still on its way, when the user changes a condition (and the list is asked
    // again, as the list page does), then that older list, read before the change, never puts back the list
    // as it was.
    void aListAskedBeforeAChangeDoesNotUndoIt_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("listAgain");
        QTest::newRow("add, then the list again") << "add" << true;
        QTest::newRow("delete, then the list again") << "delete" << true;
        QTest::newRow("update, the list not asked since") << "update" << false;
        // A list asked again takes the place of the held one whatever the change did: without it, only the
        // change's own rule keeps the held list from undoing it.
        QTest::newRow("add, the list not asked since") << "add" << false;
        QTest::newRow("delete, the list not asked since") << "delete" << false;
    }

    void aListAskedBeforeAChangeDoesNotUndoIt()
    {
        QFETCH(QString, change);
        QFETCH(bool, listAgain);
        int asked = 0;
        // The first list carries the old name and is held. Later ones carry the new name and are
        // answered at once, so the name on show tells which answer was taken.
        m_fixture.server->setHandler("GET", listPath, [&asked](const RecordedRequest &) {
            ++asked;
            if (asked == 1)
                return FakeReply::envelope(QJsonArray{conditionJson(7, "旧名")}).heldBack();
            return FakeReply::envelope(QJsonArray{conditionJson(7, "新名")});
        });
        // The data each operation expects on success: an id for add, true for delete and null for
        // update.
        const QJsonValue answer = change == "add"      ? QJsonValue(15)
                                  : change == "delete" ? QJsonValue(true)
                                                       : QJsonValue();
        m_fixture.server->setReply(methodOf(change), pathOf(change), FakeReply::envelope(answer));
        const DeferredReplyReleases releases;
        auto bloc = makeBloc();
        StateRecorder recorder(*bloc);
        bloc->add(FetchConditionsEvent{});
        // The older list must have reached the server before the change is sent, or it would not
        // be a list read before the change.
        QTRY_COMPARE(m_fixture.server->heldCount(), 1);

        bloc->add(eventNamed(change));
        // Looks at the current state and not at a count, because the number of states seen so far
        // is not what this case is about.
        QTRY_VERIFY(std::holds_alternative<ConditionOperationSuccess>(bloc->state()));
        if (listAgain) {
            bloc->add(FetchConditionsEvent{});
            QTRY_VERIFY(std::holds_alternative<ConditionLoaded>(bloc->state()));
        }
        // Taken once all is quiet apart from the held list, so one more state after this could
        // come from that list alone.
        const qsizetype before = recorder.count();

        m_fixture.server->releaseHeld();

        // Waits until the held answer has been dealt with, as the second list reply or as the only
        // one. Without this wait, the count below would be compared too early and would always
        // match.
        QTRY_COMPARE(releases.paths().count(listPath), listAgain ? 2 : 1);
        // An unchanged count means that the old list was dropped without a trace. In the rows
        // without a second fetch, the success of the change stays the current state.
        QCOMPARE(recorder.count(), before);
        if (listAgain) {
            const QList<TradeCondition> shown = std::get<ConditionLoaded>(bloc->state()).conditions;
            QCOMPARE(shown.first().conditionName, QStringLiteral("新名"));
        }
    }

    void theTokenIsReadForEveryRequest()
    {
        m_fixture.server->setReply("GET", listPath, FakeReply::envelope(QJsonArray{}));
        auto bloc = makeBloc();
        StateRecorder recorder(*bloc);
        bloc->add(FetchConditionsEvent{});
        QTRY_COMPARE(recorder.count(), 2);

        // Saved after the bloc has already made a request, so a token remembered from that first
        // time would show up in the header below.
        await(StorageUtils::saveToken(loginToken(QStringLiteral("next"))));
        bloc->add(FetchConditionsEvent{});
        // Waits for the request to arrive and not for a state, since the header is all that is
        // examined.
        QTRY_COMPARE(m_fixture.server->requests().size(), 2);

        QCOMPARE(m_fixture.server->lastRequest().header("Authorization"),
                 "Bearer " + loginToken(QStringLiteral("next")).toLatin1());
    }

    // At a new run the token is read from the secure store first. A data source let go meanwhile must
    // not be read after that wait (the address sanitizer reports a use after free); the request goes out.
    void aRequestOutlivesItsDataSource()
    {
        m_fixture.server->setReply("GET", listPath, FakeReply::envelope(QJsonArray{conditionJson(1, "A")}));
        // Makes the next request wait for the secure store, which opens the gap in which the data
        // source is released.
        m_fixture.newRun();
        auto remote = std::make_shared<ConditionRemoteDataSourceImpl>(NetworkManagers::make(),
                                                                      AppConfig::current().baseUrl());
        // The call starts here and is suspended at its first wait. Its data source has no owner
        // other than the pointer released on the next line.
        QCoro::Task<QList<TradeCondition>> listing = remote->getConditions();
        remote.reset();
        // The rest of the request runs here, after its data source is gone, so it can use only
        // what it took along before the first wait.
        const QList<TradeCondition> conditions = await(std::move(listing));
        QCOMPARE(conditions.size(), 1);
        // The header shows that the token did come back from the store, so the request really went
        // through that wait.
        QCOMPARE(m_fixture.server->lastRequest().header("Authorization"),
                 QByteArray("Bearer ") + JournalServerFixture::token);
    }

private:
    // One object for all cases, started in init() and stopped in cleanup(), so each case sets its
    // replies on a newly started server.
    JournalServerFixture m_fixture;
};

VORNIC_TEST_GUILESS_MAIN(ConditionBlocTest)
#include "tst_condition_bloc.moc"
