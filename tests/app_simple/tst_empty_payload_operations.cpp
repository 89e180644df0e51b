/*
 * Runs operations whose answer has nothing to read against a scripted server and checks that
 * success follows the `code` of the reply and not its `data`. One table pairs an operation's name
 * with its method, path and a call to run, and both tests build their data rows from it. The tag
 * of a row is the key by which the test body finds the call again, so tags and table names must
 * agree. For a row the reply is scripted first, then the call is run to its end and turned into a
 * string to compare. Routes and recorded requests are emptied before each row, which lets request
 * counts belong to that row alone.
 */
#include "app_simple/services/api_service.h"
#include "core/config/app_config.h"
#include "core/network/network_managers.h"
#include "data/repositories/account_repository_impl.h"
#include "data/repositories/trade_repository_impl.h"
#include "features/condition/data/datasources/condition_remote_data_source_impl.h"
#include "features/condition/data/repositories/condition_repository_impl.h"
#include "support/journal_server_fixture.h"
#include "support/test_main.h"
#include "support/test_wait.h"

#include <QCoro/QCoroTask>
#include <QTest>

#include <functional>

namespace {

// What an operation that returns nothing came to: "done", or the message it failed with.
using EmptyOperation = std::function<QString()>;

// T is deduced from the task, so operations with different payload types share this helper. The
// payload of a success is not looked at, since only the outcome matters here.
template <typename T> QString doneOrMessage(QCoro::Task<ApiResult<T>> task)
{
    // waitFor runs an event loop until the coroutine has finished, so the network reply can arrive
    // while this call blocks. The task is moved in because a QCoro task cannot be copied.
    const ApiResult<T> result = QCoro::waitFor(std::move(task));
    return result ? QStringLiteral("done") : result.error().message();
}

// The same reduction for tasks that give a Result instead of an ApiResult. It needs its own
// template because the error's text is read with msg() here and with message() there.
template <typename T> QString doneOrFailure(QCoro::Task<Result<T>> task)
{
    const Result<T> result = QCoro::waitFor(std::move(task));
    return result ? QStringLiteral("done") : result.error().msg();
}

// A bool of ApiService that says the change was made: false is what a refusal of a quiet operation gives.
QString doneIfTrue(QCoro::Task<ApiResult<bool>> task)
{
    const ApiResult<bool> result = QCoro::waitFor(std::move(task));
    // Two questions are asked in this order: whether the call gave a value at all, then whether
    // that value is true. An error must be handled first, since there is no bool to dereference
    // then. A value of false ends as "false", which a caller can tell from both "done" and an
    // error's message.
    if (!result)
        return result.error().message();
    return *result ? QStringLiteral("done") : QStringLiteral("false");
}

// Sets an account and a date and leaves the other fields at their defaults. The scripted reply
// decides the outcome, so the diary needs no more content than this.
ReviewDiary emptyPayloadReview()
{
    ReviewDiary diary;
    diary.accountId = 3;
    diary.reviewDate = 20240102;
    return diary;
}

// The content is the text of an empty JSON array, not an empty string.
EnlightenmentDiary emptyPayloadNote()
{
    EnlightenmentDiary diary;
    diary.title = QStringLiteral("笔记");
    diary.content = QStringLiteral("[]");
    return diary;
}

// Ties the route the server is scripted with to the call that should hit it. Method and path must
// match what `run` really requests, or the scripted reply is not the one that answers. The path is
// given without what JournalServerFixture::api() makes of it.
struct EmptyPayloadRoute
{
    QString method;
    QString path;
    EmptyOperation run;
};

// Every operation of the program whose answer carries nothing to read: ApiService's, the generated
// clients' and the conditions client's.
QList<std::pair<QString, EmptyPayloadRoute>> emptyPayloadRoutes()
{
    // The base URL is read when an operation runs, not when the table is built. The ApiService is
    // a temporary, yet it outlives the request: it lasts until the end of the full expression, and
    // the wait inside doneOrMessage() is part of that expression. Storing the task and waiting in
    // a later statement would break this.
    const auto api = [] { return ApiService(AppConfig::current().baseUrl()); };
    const auto conditions = [] {
        auto remote = std::make_shared<ConditionRemoteDataSourceImpl>(
            NetworkManagers::make(), AppConfig::current().baseUrl(), std::chrono::milliseconds(TestWait::limitMs));
        return std::make_shared<ConditionRepositoryImpl>(std::move(remote));
    };
    // Names must be unique and free of ", ", because operationOf() cuts a tag there. An action
    // that chooses the path gets an entry per action: "dipPlanAction pause" expects
    // "/fund/dip/pause".
    return {
        {"setPositionStopLoss",
         {"POST", "/dashboard/position/stopLoss",
          [api] { return doneOrMessage(api().setPositionStopLoss(9, 10.5, std::nullopt)); }}},
        {"updatePositionFirstBuyTime",
         {"POST", "/dashboard/position/firstBuyTime",
          [api] { return doneOrMessage(api().updatePositionFirstBuyTime(9, 1704124800000)); }}},
        {"updateFundPosition",
         {"POST", "/dashboard/position/fundEdit",
          [api] { return doneOrMessage(api().updateFundPosition(9, 1, 2, 3, 4)); }}},
        {"updateReviewLog",
         {"PUT", "/review/log/update/42",
          [api] { return doneOrMessage(api().updateReviewLog(42, emptyPayloadReview())); }}},
        {"deleteEnlightenmentDirectory",
         {"POST", "/enlightenment/diary/directory/delete/8",
          [api] { return doneOrMessage(api().deleteEnlightenmentDirectory(8)); }}},
        {"updateEnlightenmentDiary",
         {"PUT", "/enlightenment/diary/update/5",
          [api] { return doneOrMessage(api().updateEnlightenmentDiary(5, emptyPayloadNote())); }}},
        {"deleteEnlightenmentDiary",
         {"POST", "/enlightenment/diary/delete/5", [api] { return doneOrMessage(api().deleteEnlightenmentDiary(5)); }}},
        {"deleteDiaryImages",
         {"POST", "/enlightenment/diary/delete-images",
          [api] { return doneOrMessage(api().deleteDiaryImages({QStringLiteral("https://x/a.png")})); }}},
        {"dipPlanAction delete",
         {"POST", "/fund/dip/delete",
          [api] { return doneOrMessage(api().dipPlanAction(QStringLiteral("delete"), 5)); }}},
        {"dipPlanAction pause",
         {"POST", "/fund/dip/pause", [api] { return doneOrMessage(api().dipPlanAction(QStringLiteral("pause"), 5)); }}},
        {"submitTrade",
         {"POST", "/stock/trade/buyOrSell", [api] { return doneIfTrue(api().submitTrade(TradeTransaction{})); }}},
        {"editTradeRecordFee",
         {"PUT", "/stock/trade/edit", [api] { return doneIfTrue(api().editTradeRecordFee(7, 5000)); }}},
        {"transferInOut",
         {"POST", "/stock/fund/transferInOut", [api] { return doneIfTrue(api().transferInOut(FundTransfer{})); }}},
        {"fundImport",
         {"POST", "/stock/trade/fund/import",
          [api] { return doneIfTrue(api().fundImport(3, QStringLiteral("110011"), QStringLiteral("基金"), {})); }}},
        {"stockTradeImport",
         {"POST", "/stock/trade/stock/import",
          [api] { return doneIfTrue(api().stockTradeImport(3, QStringLiteral("600519"), QStringLiteral("茅台"), {})); }}},
        {"saveFundSnapshot",
         {"POST", "/stock/trade/fund/snapshot", [api] { return doneIfTrue(api().saveFundSnapshot(3, {})); }}},
        {"saveReminderSuppress",
         {"POST", "/reminder/suppress",
          [api] { return doneIfTrue(api().saveReminderSuppress(QStringLiteral("stopLoss"), QStringLiteral("2024-01-02"))); }}},
        {"deleteAccount",
         {"DELETE", "/account/edit", [] { return doneOrFailure(AccountRepositoryImpl().deleteAccount(4)); }}},
        {"deleteTradeRecord",
         {"DELETE", "/stock/trade/delete", [] { return doneOrFailure(TradeRepositoryImpl().deleteTradeRecord(2)); }}},
        {"updateCondition",
         {"PUT", "/trade/condition/update/6",
          [conditions] {
              return doneOrFailure(conditions()->updateCondition(6, QStringLiteral("突破"), {QStringLiteral("放量")}, {}));
          }}},
        {"deleteCondition",
         {"DELETE", "/trade/condition/delete/6", [conditions] { return doneOrFailure(conditions()->deleteCondition(6)); }}},
    };
}

// The answers of code 200 that carry something in `data` an operation of this kind has no use for.
const QList<std::pair<const char *, QByteArray>> kEmptyPayloadAnswers{
    {"data true", R"({"code":200,"msg":"success","data":true})"},
    {"data 1", R"({"code":200,"msg":"success","data":1})"},
    {"data \"ok\"", R"({"code":200,"msg":"success","data":"ok"})"},
    {"data {}", R"({"code":200,"msg":"success","data":{}})"},
    {"data null", R"({"code":200,"msg":"success","data":null})"},
    {"data missing", R"({"code":200,"msg":"success"})"},
};

} // namespace

class TestEmptyPayloadOperations : public QObject
{
    Q_OBJECT

private slots:
    // Started once for all rows. When this fails, QTest runs none of the tests, and the rig's own
    // error text says why.
    void initTestCase() { QVERIFY2(m_rig.start(), qPrintable(m_rig.errorString())); }
    void init()
    {
        // A reply left by the row before could answer this one, and its recorded requests would
        // spoil the check for exactly one request.
        m_rig.server->clearRoutes();
        m_rig.server->clearRequests();
    }

    // An operation that returns nothing has succeeded when the server says code 200, whatever `data` holds.
    void succeedsOnCode200WhateverDataHolds_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("answer");
        // Crosses the operations with the answers: 21 entries by 6 answers give 126 rows, tagged
        // like "deleteAccount, data null".
        for (const auto &[name, route] : emptyPayloadRoutes()) {
            for (const auto &[data, answer] : kEmptyPayloadAnswers)
                QTest::addRow("%s, %s", qPrintable(name), data) << route.method << route.path << answer;
        }
    }

    void succeedsOnCode200WhateverDataHolds()
    {
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(QByteArray, answer);
        // The body goes out as raw text, so the case without a `data` key really has none. The
        // HTTP status is 200 throughout, which leaves the envelope as the part that varies.
        m_rig.server->setReply(method, JournalServerFixture::api(path),
                               FakeReply::raw(200, answer, "application/json"));

        QCOMPARE(operationOf(QTest::currentDataTag()).run(), QStringLiteral("done"));
        // One recorded request at this method and path shows that the outcome came from the
        // scripted reply, and that the operation did not ask twice.
        QCOMPARE(m_rig.server->requestsTo(method, JournalServerFixture::api(path)).size(), 1);
    }

    // The code, not `data`, says whether it was done: data true with another code is the server's refusal.
    void aRefusalCarryingDataTrueStaysARefusal_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        // The tag is the bare name here; with no ", " in it, operationOf() takes it whole.
        for (const auto &[name, route] : emptyPayloadRoutes())
            QTest::addRow("%s", qPrintable(name)) << route.method << route.path;
    }

    void aRefusalCarryingDataTrueStaysARefusal()
    {
        QFETCH(QString, method);
        QFETCH(QString, path);
        // HTTP status 200 and data true both look like success, so an operation that trusted
        // either would come to "done". Only code 500 in the body tells that it was refused.
        m_rig.server->setReply(method, JournalServerFixture::api(path),
                               FakeReply::raw(200, R"({"code":500,"msg":"记录已被锁定","data":true})",
                                              "application/json"));

        const QString outcome = operationOf(QTest::currentDataTag()).run();

        // The reminder's suppression is quiet about a refusal: false, and the alert shows again.
        if (QByteArray(QTest::currentDataTag()) == "saveReminderSuppress")
            QCOMPARE(outcome, QStringLiteral("false"));
        else
            QVERIFY2(outcome.contains(QStringLiteral("记录已被锁定")), qPrintable(outcome));
    }

private:
    // The operation of a data row, named before its first ", ".
    static EmptyPayloadRoute operationOf(const char *tag)
    {
        // "submitTrade, data 1" gives "submitTrade". The table is then built anew and searched,
        // and the route is returned by value, so it does not depend on that temporary list.
        const QString name = QString::fromUtf8(tag).section(QStringLiteral(", "), 0, 0);
        for (const auto &[known, route] : emptyPayloadRoutes()) {
            if (known == name)
                return route;
        }
        // qFatal ends the program, so a tag that matches no entry cannot run an empty function
        // further on.
        qFatal("no operation for the row %s", tag);
        return {};
    }

    JournalServerFixture m_rig;
};

// The class with Q_OBJECT is declared in a .cpp file, so its meta-object code has to be included
// below for the program to link.
VORNIC_TEST_GUILESS_MAIN(TestEmptyPayloadOperations)
#include "tst_empty_payload_operations.moc"
