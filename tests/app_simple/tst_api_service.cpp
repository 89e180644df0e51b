/*
 * Exercises ApiService over HTTP against a fake server on this machine and checks two things: the
 * result handed back to the caller and the request the server recorded. The server starts once for
 * the whole run, while its routes, its recorded requests, the current configuration and the stored
 * login token are set afresh before each case. A case registers a reply for a method and path,
 * runs the operation's coroutine to its end with QCoro::waitFor, then compares. Table-driven cases
 * take their rows from the slot of the same name ending in _data.
 */
#include "app_simple/services/api_service.h"
#include "core/utils/storage_utils.h"
#include "support/refusing_port.h"
#include "support/deferred_reply_releases.h"
#include "support/login_token.h"
#include "support/non_regular_files.h"
#include "support/storage_test_env.h"
#include "support/trusted_server.h"
#include "support/test_main.h"

#include <QCoro/QCoroTask>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// These paths lack the API prefix; route() adds it before a reply is registered or a recorded path
// compared.
const QString kStatistics = QStringLiteral("/dashboard/accountStatistics");
const QString kAccounts = QStringLiteral("/account/list");
const QString kSuppressed = QStringLiteral("/reminder/suppress/list");

// Takes the body as bytes, so a row can send what a JSON builder would not write: 200.0 with its
// fraction, text that is not JSON, or bytes that are not UTF-8.
FakeReply jsonText(int status, const QByteArray &body, const QByteArray &contentType = "application/json")
{
    return FakeReply::raw(status, body, contentType);
}

// What went wrong, in the reader's words where a reply could not be read.
QString reasonOf(const ApiError &error)
{
    // The detail wins over the message, so a check made through here sees the precise cause of an
    // unreadable reply. The user's fixed text has to be checked with message() directly, as
    // unreadableRepliesAreToldInChinese does.
    return error.detail().isEmpty() ? error.message() : error.detail();
}

// The message or the fact of success of any operation result.
template <typename T> QString outcome(const ApiResult<T> &result)
{
    // The value of a success is dropped, so "ok" says nothing about what was returned. Parse
    // errors shrink to one fixed word, which keeps the tables free of the JSON parser's wording.
    if (result)
        return QStringLiteral("ok");
    return result.error().kind() == ApiError::Kind::Parse ? QStringLiteral("parse error")
                                                          : reasonOf(result.error());
}

// No value clears the token, whereas an empty string is saved as a token;
// operationsNeedingTokenDoNotSend tries both. The storage call is waited for, so a request made
// after this sees the new state.
void setToken(const std::optional<QString> &token)
{
    if (token)
        QCoro::waitFor(StorageUtils::saveToken(*token));
    else
        QCoro::waitFor(StorageUtils::clearToken());
}

} // namespace

// Qt Test runs each private slot as a case, with init() before and cleanup() after every row of
// its table. Slots ending in _data only fill tables.
class TestApiService : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void strictKinds_data();
    void strictKinds();
    void quietAndSilentKinds_data();
    void quietAndSilentKinds();
    void rawKindReturnsWholeReply();
    void textDecodings_data();
    void textDecodings();
    void headersWithAndWithoutToken();
    void aTokenThatIsNotOneLineOfTextIsNone_data();
    void aTokenThatIsNotOneLineOfTextIsNone();
    void operationsNeedingTokenDoNotSend();
    void queriesAreWrittenInOrder();
    void queryValuesStayOneValue();
    void bodiesKeepMemberOrder();
    void dipPlanActionPathAndLabel();
    void waitsEndWithoutCancelling();
    void operationsWithoutWaitOutlastTheOthers();
    void aTrickledReplyEndsAtTheDeadline();
    void deliveryNoteUpload();
    void unreadableImportSummaries_data();
    void unreadableImportSummaries();
    void unreadableFileFailsBeforeSending_data();
    void unreadableFileFailsBeforeSending();
    void diaryImageUpload_data();
    void diaryImageUpload();
    void fileNamesCannotBreakTheirHeader();
    void anUploadTheServerNeverReadsEnds();
    void requestsGoThroughTheConnector();
    void aClosedPortIsToldInChinese();
    void unreadableRepliesAreToldInChinese_data();
    void unreadableRepliesAreToldInChinese();

private:
    // Waits of the operations that have one: as long as a check waits, unless the case looks at them.
    ApiService service(std::chrono::milliseconds wait = std::chrono::milliseconds(TestWait::limitMs)) const;
    // Keeps the server's path prefix out of the cases: they write "/account/list" and get the full
    // path the server matches.
    QString route(const QString &path) const { return m_rig.apiPath(path); }

    // One server serves the whole run. What a case leaves in it would reach the next one, so
    // init() clears its routes and requests.
    TrustedServer m_rig;
    // Held by pointer so that each case can have a new environment, made in init() and destroyed
    // in cleanup().
    std::unique_ptr<StorageTestEnv> m_storage;
};

void TestApiService::initTestCase()
{
    // A failed check in initTestCase() makes Qt Test skip the cases, so none of them runs without
    // a server.
    QVERIFY(m_rig.start());
}

void TestApiService::init()
{
    // Set again for every case because aClosedPortIsToldInChinese puts a configuration with a
    // refusing port in its place.
    AppConfig::setCurrent(m_rig.config);
    // Without this a route from an earlier row could answer a later one, and the checks on the
    // number of requests would count old ones.
    m_rig.server.clearRoutes();
    m_rig.server.clearRequests();
    // cleanup() has already emptied the pointer. Were it still full, the new environment would be
    // built before the old one was destroyed, and the two would overlap.
    m_storage = std::make_unique<StorageTestEnv>();
    m_storage->start();
    // Comes after the storage has started, since the token is written into it. Cases start signed
    // in; those that need another state replace or clear the token.
    setToken(loginToken(QStringLiteral("tok")));
}

void TestApiService::cleanup()
{
    m_storage.reset();
}

ApiService TestApiService::service(std::chrono::milliseconds wait) const
{
    // Gives three waits the same length. The limits on the whole reply and on a stalled upload are
    // not changed by it: with 10 ms here, the account list in
    // operationsWithoutWaitOutlastTheOthers still gets its late answer.
    return ApiService(m_rig.config.baseUrl(), ApiService::Timeouts{wait, wait, wait});
}

// Three operations stand for three ways of wording a failure. Statistics puts its prefix before
// the server's msg, the fee edit shows the msg alone, and the plan action puts a prefix before the
// msg but has a substitute when there is none.
void TestApiService::strictKinds_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<QString>("expected");

    const QString statistics = QStringLiteral("getAccountStatistics");
    const QString fee = QStringLiteral("editTradeRecordFee");
    const QString pause = QStringLiteral("dipPlanAction");
    QTest::newRow("strict success") << statistics << FakeReply::envelope(QJsonObject{{"totalAsset", 1}})
                                    << "ok";
    // The code is compared as a number, so 200.0 counts as 200. The row with "200" as text shows
    // that a string does not.
    QTest::newRow("strict code 200.0")
        << statistics << jsonText(200, R"({"code":200.0,"msg":"","data":{}})") << "ok";
    QTest::newRow("strict other code")
        << statistics << FakeReply::envelope({}, 500, QStringLiteral("账户不存在"))
        << QStringLiteral("获取账户统计失败: 账户不存在");
    // A missing msg appears as the word "null" after the prefix. The plan action says 未知错误 in the
    // same place, so the two must not share one fallback.
    QTest::newRow("strict other code without msg")
        << statistics << jsonText(200, R"({"code":401})") << QStringLiteral("获取账户统计失败: null");
    QTest::newRow("strict code as text")
        << statistics << jsonText(200, R"({"code":"200","msg":"m","data":{}})")
        << QStringLiteral("获取账户统计失败: m");
    // The HTTP status is judged as well as the envelope: 201 fails although the body is that of a
    // success, and the number ends the message.
    QTest::newRow("strict status 201") << statistics << FakeReply::envelope(QJsonObject{}).withStatus(201)
                                       << QStringLiteral("获取账户统计失败: 201");
    // The JSON is readable but of the wrong shape, so this is not the Parse kind and outcome()
    // shows the detail that names the data member.
    QTest::newRow("strict data not an object")
        << statistics << FakeReply::envelope(QJsonArray{}) << QStringLiteral("数据格式错误：data 应为对象");
    QTest::newRow("strict not JSON") << statistics << jsonText(200, "<html>", "text/html")
                                     << QStringLiteral("parse error");
    QTest::newRow("own with msg") << fee << FakeReply::envelope({}, 500, QStringLiteral("记录已锁定"))
                                  << QStringLiteral("记录已锁定");
    // A null msg counts as none, and the operation's own text stands alone without a code. With a
    // failing HTTP status, as in the next row, the status is added: 修改手续费失败: 500.
    QTest::newRow("own without msg") << fee << jsonText(200, R"({"code":500,"msg":null})")
                                     << QStringLiteral("修改手续费失败");
    QTest::newRow("own status") << fee << FakeReply::raw(500) << QStringLiteral("修改手续费失败: 500");
    QTest::newRow("default with msg") << pause << FakeReply::envelope({}, 1, QStringLiteral("计划不存在"))
                                      << QStringLiteral("暂停定投失败: 计划不存在");
    QTest::newRow("default without msg")
        << pause << jsonText(200, R"({"code":1})") << QStringLiteral("暂停定投失败: 未知错误");
    QTest::newRow("default status") << pause << FakeReply::raw(500) << QStringLiteral("暂停定投失败: 500");
}

void TestApiService::strictKinds()
{
    QFETCH(QString, operation);
    QFETCH(FakeReply, reply);
    QFETCH(QString, expected);
    const ApiService api = service();
    QString result;
    // The reply is registered only for the operation of this row, each under its own HTTP method
    // and path; the last branch serves the "dipPlanAction" rows.
    if (operation == QStringLiteral("getAccountStatistics")) {
        m_rig.server.setReply("POST", route(kStatistics), reply);
        result = outcome(QCoro::waitFor(api.getAccountStatistics(1)));
    } else if (operation == QStringLiteral("editTradeRecordFee")) {
        m_rig.server.setReply("PUT", route("/stock/trade/edit"), reply);
        result = outcome(QCoro::waitFor(api.editTradeRecordFee(1, 500)));
    } else {
        m_rig.server.setReply("POST", route("/fund/dip/pause"), reply);
        result = outcome(QCoro::waitFor(api.dipPlanAction(QStringLiteral("pause"), 1)));
    }

    QCOMPARE(result, expected);
}

// Both operations get the same reply. The quiet one turns a refusal by code or status into an
// empty list but still reports an unreadable reply or a lost connection; the silent one gives an
// empty list in all of these rows.
void TestApiService::quietAndSilentKinds_data()
{
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<QString>("quiet");
    QTest::addColumn<QString>("silent");

    const QString empty = QStringLiteral("empty");
    // The silent column is "empty" even for this success: the list holds an object, and an object
    // yields no reminder type, which has to be text.
    QTest::newRow("success") << FakeReply::envelope(QJsonArray{QJsonObject{{"id", 1}}})
                             << QStringLiteral("1 item") << QStringLiteral("empty");
    QTest::newRow("other code") << FakeReply::envelope(QJsonArray{}, 500) << empty << empty;
    QTest::newRow("status 201") << FakeReply::envelope(QJsonArray{}).withStatus(201) << empty << empty;
    QTest::newRow("status 401") << FakeReply::json(QJsonObject{{"msg", "x"}}, 401) << empty << empty;
    QTest::newRow("not JSON") << jsonText(200, "oops", "text/plain") << QStringLiteral("parse error")
                              << empty;
    // The server closes without an answer. Only the quiet operation lets the caller tell this from
    // having no accounts.
    QTest::newRow("connection dropped") << FakeReply::dropped() << QStringLiteral("transport") << empty;
}

void TestApiService::quietAndSilentKinds()
{
    QFETCH(FakeReply, reply);
    QFETCH(QString, quiet);
    QFETCH(QString, silent);
    m_rig.server.setReply("GET", route(kAccounts), reply);
    m_rig.server.setReply("GET", route(kSuppressed), reply);

    const ApiResult<QList<QJsonObject>> accounts = QCoro::waitFor(service().getAccountListRaw());
    const ApiResult<QStringList> types = QCoro::waitFor(service().getSuppressedReminderTypes("20240102"));

    // Folds the result into one word for the table: a list of one gives "1 item", an empty list
    // "empty", and an error the text from outcome().
    QString quietSeen = accounts
        ? (accounts->isEmpty() ? QStringLiteral("empty") : QStringLiteral("%1 item").arg(accounts->size()))
        : outcome(accounts);
    // The wording of a transport error is not the point here, so its kind replaces the text that
    // outcome() gave.
    if (!accounts && accounts.error().kind() == ApiError::Kind::Transport)
        quietSeen = QStringLiteral("transport");
    QCOMPARE(quietSeen, quiet);
    // Has to pass before the next line reads through the result, which holds no list if the
    // operation failed.
    QVERIFY(types.has_value());
    QCOMPARE(types->isEmpty() ? QStringLiteral("empty") : types->join(u','), silent);
}

// Password checking hands the whole envelope to the caller. A refusal such as code 403 is
// therefore a success of the call, and the caller must read code and msg itself.
void TestApiService::rawKindReturnsWholeReply()
{
    m_rig.server.setReply("POST", route("/account/verifyPassword"),
                          FakeReply::envelope({}, 403, QStringLiteral("密码错误")));
    const ApiResult<QJsonObject> refused = QCoro::waitFor(service().verifyAccountPassword("pw"));
    QVERIFY(refused.has_value());
    QCOMPARE(refused->value("code").toInt(), 403);
    QCOMPARE(refused->value("msg").toString(), QStringLiteral("密码错误"));

    // Only the HTTP status makes this operation fail: 502 gives its prefix and the number.
    m_rig.server.setReply("POST", route("/account/verifyPassword"), FakeReply::raw(502));
    QCOMPARE(outcome(QCoro::waitFor(service().verifyAccountPassword("pw"))), QStringLiteral("验证失败: 502"));
}

// Compares two ways of reading the bytes of a reply. Statistics follows the declared content type,
// while the fee edit takes the bytes as UTF-8 whatever the header says, so one reply can give two
// texts.
void TestApiService::textDecodings_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QString>("byContentType");
    QTest::addColumn<QString>("utf8");

    const QString msg = QStringLiteral("修改失败");
    const QByteArray utf8Body = R"({"code":500,"msg":")" + msg.toUtf8() + "\"}";
    // In Latin-1 the é is a single byte above 127 followed by a quote, which is not a valid UTF-8
    // sequence.
    const QByteArray latin1Body = R"({"code":500,"msg":")" + QStringLiteral("café").toLatin1() + "\"}";
    // What appears when each UTF-8 byte is taken for one Latin-1 character: the four Chinese
    // characters of three bytes each become twelve wrong ones.
    const QString garbled = QString::fromLatin1(msg.toUtf8());
    const QString invalid = QStringLiteral("FormatException: 回复不是有效的文本");

    QTest::newRow("JSON without charset") << utf8Body << QByteArray("application/json") << msg << msg;
    QTest::newRow("text without charset, UTF-8 bytes") << utf8Body << QByteArray("text/plain") << msg << msg;
    QTest::newRow("no content type, UTF-8 bytes") << utf8Body << QByteArray() << msg << msg;
    // With no charset declared, the first reader falls back to Latin-1 because the bytes are not
    // valid UTF-8. The row with valid bytes under the same content type is read as UTF-8.
    QTest::newRow("text without charset, Latin-1 bytes")
        << latin1Body << QByteArray("text/plain") << QStringLiteral("café") << invalid;
    // A declared charset is obeyed even where the bytes would be valid UTF-8, so the first reader
    // gets the garbled text.
    QTest::newRow("declared ISO-8859-1")
        << utf8Body << QByteArray("text/plain; charset=ISO-8859-1") << garbled << msg;
    // A charset that is not supported is read as Latin-1, not refused.
    QTest::newRow("declared unknown charset")
        << utf8Body << QByteArray("text/plain; charset=gbk") << garbled << msg;
    // Declared UTF-8 gets no fallback: bad bytes are an error for both readers. The quotes around
    // the charset name must be accepted too.
    QTest::newRow("declared UTF-8, Latin-1 bytes")
        << latin1Body << QByteArray("application/json; charset=\"utf-8\"") << invalid << invalid;
}

void TestApiService::textDecodings()
{
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, contentType);
    QFETCH(QString, byContentType);
    QFETCH(QString, utf8);
    // HTTP status 200 with code 500 in the body makes both operations fail with the decoded msg,
    // which is how the text comes back to the test.
    const FakeReply reply = FakeReply::raw(200, body, contentType);
    m_rig.server.setReply("POST", route(kStatistics), reply);
    m_rig.server.setReply("PUT", route("/stock/trade/edit"), reply);

    // A C operation (statistics) and a U operation (fee edit), both Strict-own or Strict
    const ApiResult<AccountStatistics> c = QCoro::waitFor(service().getAccountStatistics(1));
    const ApiResult<bool> u = QCoro::waitFor(service().editTradeRecordFee(1, 2));

    // Statistics puts its prefix before the server's msg and the fee edit does not, so it is taken
    // off here. Where the text has no prefix, the removal changes nothing.
    QCOMPARE(reasonOf(c.error()).remove(QStringLiteral("获取账户统计失败: ")), byContentType);
    QCOMPARE(reasonOf(u.error()), utf8);
}

// The account list works with or without a token. Only the Authorization header depends on it; the
// JSON content type is sent both times, even though a GET has no body.
void TestApiService::headersWithAndWithoutToken()
{
    m_rig.server.setReply("GET", route(kAccounts), FakeReply::envelope(QJsonArray{}));

    QVERIFY(QCoro::waitFor(service().getAccountListRaw()).has_value());
    QCOMPARE(m_rig.server.lastRequest().header("Authorization"),
             "Bearer " + loginToken(QStringLiteral("tok")).toLatin1());
    QCOMPARE(m_rig.server.lastRequest().header("Content-Type"), QByteArray("application/json"));
    QVERIFY(m_rig.server.lastRequest().body.isEmpty());

    // Clears the token that init() stored; the same operation must now still be sent and succeed.
    setToken(std::nullopt);
    QVERIFY(QCoro::waitFor(service().getAccountListRaw()).has_value());
    QVERIFY(!m_rig.server.lastRequest().hasHeader("Authorization"));
    QCOMPARE(m_rig.server.lastRequest().header("Content-Type"), QByteArray("application/json"));
}

void TestApiService::aTokenThatIsNotOneLineOfTextIsNone_data()
{
    QTest::addColumn<QString>("token");
    // The token is not trimmed into a usable one: a single trailing line break is enough to make
    // it count as none.
    QTest::newRow("line break at the end") << loginToken(QStringLiteral("tok")) + QStringLiteral("\n");
    // Written into a header as it stands, this token would end the Authorization line and add a
    // header of its own.
    QTest::newRow("a header after it")
        << loginToken(QStringLiteral("tok")) + QStringLiteral("\r\nX-Injected: 1");
    QTest::newRow("tab") << QStringLiteral("t\tok");
    QTest::newRow("nul") << loginToken(QStringLiteral("tok")) + QChar(0);
    QTest::newRow("not ASCII") << QStringLiteral("令牌");
}

// Given a stored token that cannot stand in one header line, then requests go without it and keep
// their bodies, and an operation that needs a token asks for a sign-in without sending anything.
void TestApiService::aTokenThatIsNotOneLineOfTextIsNone()
{
    QFETCH(QString, token);
    setToken(token);
    m_rig.server.setReply("POST", route("/fund/dip/list"), FakeReply::envelope(QJsonArray{}));

    // This operation does not need a token, so it is sent, and its reply must still be read as a
    // success.
    QVERIFY(QCoro::waitFor(service().getDipPlans(7, std::nullopt)).has_value());
    // Runs second on purpose. The last recorded request must still be that of the plan list, and
    // the count must stay at one.
    const auto quotes = QCoro::waitFor(service().getStockQuotes({"600519"}));

    const RecordedRequest seen = m_rig.server.lastRequest();
    QVERIFY(!seen.hasHeader("Authorization"));
    QVERIFY(!seen.hasHeader("X-Injected"));
    QCOMPARE(seen.jsonBody().toObject(), (QJsonObject{{"accountId", 7}}));
    QCOMPARE(quotes.error().kind(), ApiError::Kind::MissingToken);
    QCOMPARE(m_rig.server.requests().size(), 1);
}

void TestApiService::operationsNeedingTokenDoNotSend()
{
    setToken(std::nullopt);
    // The reply would deliver "review" if the request were sent, so an empty list further down
    // cannot have come from the server.
    m_rig.server.setReply("GET", route(kSuppressed), FakeReply::envelope(QJsonArray{"review"}));

    const auto quotes = QCoro::waitFor(service().getStockQuotes({"600519"}));
    const auto suppressed = QCoro::waitFor(service().getSuppressedReminderTypes("20240102"));
    const auto saved = QCoro::waitFor(service().saveReminderSuppress("review", "20240102"));
    // An empty list of codes is answered with an empty result before the token is looked at, so it
    // succeeds where the same call with a code fails.
    const auto noCodes = QCoro::waitFor(service().getStockQuotes({}));

    QVERIFY(!quotes.has_value());
    QCOMPARE(quotes.error().kind(), ApiError::Kind::MissingToken);
    QCOMPARE(*suppressed, QStringList());
    QCOMPARE(*saved, false);
    QVERIFY(noCodes->isEmpty());
    QVERIFY(m_rig.server.requests().isEmpty());

    // A saved but empty token has to count as none, just like a cleared one.
    setToken(QString());
    QCOMPARE(*QCoro::waitFor(service().getSuppressedReminderTypes("20240102")), QStringList());
    QVERIFY(m_rig.server.requests().isEmpty());
}

// Compares the raw query text, so the order of the parameters, the omission of absent ones and the
// form of the numbers all count. Parsed queries would hide these differences.
void TestApiService::queriesAreWrittenInOrder()
{
    m_rig.server.setReply("GET", route("/dashboard/accountOverview"), FakeReply::envelope(QJsonValue()));
    m_rig.server.setReply("POST", route("/dashboard/position/stopLoss"), FakeReply::envelope(QJsonValue()));
    m_rig.server.setReply("GET", route("/stock/trade/calculateFee"), FakeReply::envelope(1234.9));
    m_rig.server.setReply("GET", route("/stock/base/search"), FakeReply::envelope(QJsonArray{}));
    const ApiService api = service();

    // Null data is accepted here and gives an empty overview, not an error.
    QVERIFY(QCoro::waitFor(api.getAccountOverview(true))->isEmpty());
    QCOMPARE(m_rig.server.lastRequest().rawQuery, QStringLiteral("days=60&force=1"));
    QVERIFY(QCoro::waitFor(api.getAccountOverview(false)).has_value());
    QCOMPARE(m_rig.server.lastRequest().rawQuery, QStringLiteral("days=60"));

    // An absent value leaves its parameter out altogether; it is not sent as an empty one.
    QVERIFY(QCoro::waitFor(api.setPositionStopLoss(9, std::nullopt, 5.5)).has_value());
    QCOMPARE(m_rig.server.lastRequest().rawQuery, QStringLiteral("positionId=9&stopLossRatio=5.5"));
    QVERIFY(QCoro::waitFor(api.setPositionStopLoss(9, 10.0, std::nullopt)).has_value());
    // A whole number held as a double keeps its fraction digit: 10.0 is written "10.0", not "10".
    QCOMPARE(m_rig.server.lastRequest().rawQuery, QStringLiteral("positionId=9&stopLossPrice=10.0"));

    const auto fee = QCoro::waitFor(api.calculateTradeFee(1, 100000, 1, QStringLiteral("us_SPY"),
                                                          QStringLiteral("SPDR S&P"), std::nullopt, 0));
    // The server's 1234.9 is cut to 1234; rounding would give 1235.
    QCOMPARE(*fee, 1234);
    QCOMPARE(
        m_rig.server.lastRequest().rawQuery,
        QStringLiteral("accountId=1&tradeAmount=100000&tradeType=1&stockCode=us_SPY&stockName=SPDR+S%26P"));
    // Empty texts are left out, and so was the quantity of 0 in the call before, while 300 is
    // written. The flag appears only when it has a value.
    QVERIFY(QCoro::waitFor(api.calculateTradeFee(1, 5, 2, QString(), QString(), 1, 300)).has_value());
    QCOMPARE(m_rig.server.lastRequest().rawQuery,
             QStringLiteral("accountId=1&tradeAmount=5&tradeType=2&etfFlag=1&quantity=300"));

    // A space becomes %20 here but "+" in the stock name of the fee query, so the two operations
    // do not encode in the same way.
    QVERIFY(QCoro::waitFor(api.searchStock(2, QStringLiteral("贵州 茅台"))).has_value());
    QCOMPARE(m_rig.server.lastRequest().rawQuery,
             QStringLiteral("accountId=2&stockStr=%E8%B4%B5%E5%B7%9E%20%E8%8C%85%E5%8F%B0"));
}

void TestApiService::queryValuesStayOneValue()
{
    // The date holds the characters that separate parameters and end a query. Unescaped, it would
    // add a second platform and cut off the rest at the "#".
    m_rig.server.setReply("GET", route(kSuppressed), FakeReply::envelope(QJsonArray{}));

    QVERIFY(QCoro::waitFor(service().getSuppressedReminderTypes(QStringLiteral("2024&platform=x#y")))
                .has_value());

    const RecordedRequest seen = m_rig.server.lastRequest();
    // Two items, date and platform, show that the value was neither split nor cut short.
    QCOMPARE(seen.query.queryItems(QUrl::FullyDecoded).size(), 2);
    QCOMPARE(seen.queryValue("date"), QStringLiteral("2024&platform=x#y"));
    QCOMPARE(seen.queryValue("platform"), QStringLiteral("pc"));
}

// Compares the bytes of the body, not the parsed JSON, because parsing would lose the order of
// members and the difference between 1000.0 and 1000.
void TestApiService::bodiesKeepMemberOrder()
{
    m_rig.server.setReply("POST", route("/account/snapshot"), FakeReply::envelope(QJsonObject{{"id", 1}}));
    m_rig.server.setReply("POST", route("/fund/dip/list"), FakeReply::envelope(QJsonArray{}));
    const ApiService api = service();

    // QJsonObject sorts its keys, which would put holdQuantity first. The ordered type keeps the
    // order of the add() calls.
    OrderedJsonObject position;
    position.add(QStringLiteral("stockCode"), "600519").add(QStringLiteral("holdQuantity"), 100);
    // An absent debt is written as null and keeps its place, unlike the absent fund code below,
    // which is left out of the body.
    QVERIFY(QCoro::waitFor(api.savePositionSnapshot(4, {position}, 1000.0, std::nullopt, 12.5)).has_value());
    QCOMPARE(m_rig.server.lastRequest().body,
             QByteArray(R"({"totalAsset":1000.0,"totalDebt":null,"totalMarketValue":12.5,)"
                        R"("positions":[{"stockCode":"600519","holdQuantity":100}]})"));

    QVERIFY(QCoro::waitFor(api.getDipPlans(3, std::nullopt)).has_value());
    QCOMPARE(m_rig.server.lastRequest().body, QByteArray(R"({"accountId":3})"));
    QVERIFY(QCoro::waitFor(api.getDipPlans(3, QStringLiteral("110011"))).has_value());
    QCOMPARE(m_rig.server.lastRequest().body, QByteArray(R"({"accountId":3,"fundCode":"110011"})"));

    // Null in place of the list is a failure for this operation, while the empty list above was
    // accepted.
    m_rig.server.setReply("POST", route("/fund/dip/list"), FakeReply::envelope(QJsonValue()));
    QCOMPARE(outcome(QCoro::waitFor(api.getDipPlans(3, std::nullopt))),
             QStringLiteral("获取定投计划失败: success"));
}

void TestApiService::dipPlanActionPathAndLabel()
{
    // Answers any path with a refusal, so whichever path an action takes is recorded and the call
    // comes back.
    m_rig.server.setFallbackHandler(
        [](const RecordedRequest &) { return FakeReply::envelope({}, 1, QStringLiteral("不支持")); });

    // The four actions go to their own path.
    for (const char *action : {"delete", "pause", "resume", "paid"}) {
        // The failure comes from the refusing handler. What matters is the path and the body
        // recorded in the next two lines.
        QVERIFY(!QCoro::waitFor(service().dipPlanAction(QString::fromLatin1(action), 5)).has_value());
        QCOMPARE(m_rig.server.lastRequest().path, route(QStringLiteral("/fund/dip/") + QLatin1String(action)));
        QCOMPARE(m_rig.server.lastRequest().body, QByteArray(R"({"id":5})"));
    }
    QCOMPARE(outcome(QCoro::waitFor(service().dipPlanAction(QStringLiteral("pause"), 5))),
             QStringLiteral("暂停定投失败: 不支持"));

    // Any other action fails without a request.
    m_rig.server.clearRequests();
    // The action becomes the last part of the path, so it must match one of the four names
    // exactly. The first value would otherwise lead out of /fund/dip/, and "Pause" differs only in
    // case.
    for (const QString &action : {QStringLiteral("../../user/delete"), QStringLiteral("Pause"), QString()}) {
        const auto result = QCoro::waitFor(service().dipPlanAction(action, 5));
        QVERIFY(outcome(result).startsWith(QStringLiteral("定投计划操作失败: ")));
    }
    QVERIFY(m_rig.server.requests().isEmpty());
}

void TestApiService::waitsEndWithoutCancelling()
{
    // Given every answer held back until the shortened waits have ended
    const FakeReply late = FakeReply::envelope(QJsonObject{{"positions", QJsonArray{}}}).heldBack();
    m_rig.server.setReply("GET", route("/dashboard/accountOverview"), late);
    m_rig.server.setReply("POST", route("/stock/trade/ai/recognize-position"), late);
    m_rig.server.setReply("POST", route("/stock/trade/ai/recognize-trade"), late);
    m_rig.server.setReply("GET", route(kSuppressed), late);
    m_rig.server.setReply("POST", route("/reminder/suppress"), late);
    // Made before the first call so that it is in place for all five requests; the check near the
    // end waits until it lists five paths.
    const DeferredReplyReleases releases;
    // Each call uses a temporary ApiService that is gone at the end of its statement. The late
    // answers therefore arrive when neither the waiting caller nor the instance exists any more.
    const auto overview = QCoro::waitFor(service(50ms).getAccountOverview(false));
    const auto position
        = QCoro::waitFor(service(50ms).recognizePositionFromImage(1, QStringLiteral("¥"), "aGk=", "png"));
    const auto trade = QCoro::waitFor(service(50ms).recognizeTradeFromImage(6, "aGk=", "jpeg"));
    const auto suppressed = QCoro::waitFor(service(50ms).getSuppressedReminderTypes("20240102"));
    const auto saved = QCoro::waitFor(service(50ms).saveReminderSuppress("review", "20240102"));

    // Then the waiting operations fail with a time-out and the Silent ones give their empty value
    QCOMPARE(overview.error().kind(), ApiError::Kind::Timeout);
    QCOMPARE(position.error().kind(), ApiError::Kind::Timeout);
    QCOMPARE(trade.error().kind(), ApiError::Kind::Timeout);
    // No time-out shows here: the result holds a value, an empty list, and in the next line false.
    QCOMPARE(*suppressed, QStringList());
    QCOMPARE(*saved, false);
    // and the requests go on all the same (also those not yet sent when the wait ended); their late
    // answers are taken and dropped without harm
    QTRY_COMPARE(m_rig.server.heldCount(), 5);
    m_rig.server.releaseHeld();
    QTRY_COMPARE(releases.paths().size(), 5);
    // Still five: no operation sent its request a second time after its wait ended.
    QCOMPARE(m_rig.server.requests().size(), 5);
}

// Given the answers held back until an operation's wait of 10 ms has run out, then the operations without a wait
// of their own (the picture upload, the account list) still take theirs.
void TestApiService::operationsWithoutWaitOutlastTheOthers()
{
    m_rig.server.setReply("POST", route("/enlightenment/diary/upload-image"),
                          FakeReply::envelope(QStringLiteral("/img/a.png")).heldBack());
    m_rig.server.setReply("GET", route(kAccounts), FakeReply::envelope(QJsonArray{QJsonObject{}}).heldBack());
    m_rig.server.setReply("GET", route("/dashboard/accountOverview"),
                          FakeReply::envelope(QJsonObject{{"positions", QJsonArray{}}}).heldBack());
    const ApiService api = service(10ms);
    // Both tasks are started first and kept, not waited for, so their requests are under way while
    // the overview's 10 ms run out.
    auto upload = api.uploadDiaryImage("png-bytes", "a.png");
    auto accounts = api.getAccountListRaw();

    // The time-out of this call proves that the short wait has passed before any answer is
    // released.
    QCOMPARE(QCoro::waitFor(api.getAccountOverview(false)).error().kind(), ApiError::Kind::Timeout);
    // Three, because the overview's request goes on after its time-out and its answer is held as
    // well.
    QTRY_COMPARE(m_rig.server.heldCount(), 3);
    m_rig.server.releaseHeld();

    // The task is moved because it cannot be copied. The server sent only a path, so the result
    // has the base URL in front.
    QCOMPARE(*QCoro::waitFor(std::move(upload)), m_rig.config.baseUrl() + "/img/a.png");
    QCOMPARE(QCoro::waitFor(std::move(accounts))->size(), 1);
}

// Given a server that sends a byte every 50 ms, so that no limit on silence ever runs out, then an
// operation ends at the whole-reply deadline; one with a longer wait of its own keeps that wait.
void TestApiService::aTrickledReplyEndsAtTheDeadline()
{
    // Pins the default limit on the whole reply; the case itself works with a shortened one.
    QCOMPARE(ApiService::Timeouts().reply, 60s);
    // The indented JSON is about 40 bytes long. At one byte every 50 ms it takes some 2 seconds,
    // well beyond the deadline of 500 ms set below.
    const QByteArray body = QJsonDocument(QJsonObject{{"code", 200}, {"data", QJsonArray{}}}).toJson();
    m_rig.server.setReply("GET", route(kAccounts), jsonText(200, body).trickled(50));
    m_rig.server.setReply("POST", route("/stock/trade/ai/recognize-trade"),
                          FakeReply::envelope(QJsonObject{{"records", QJsonArray{}}}).heldBack());
    ApiService::Timeouts timeouts;
    timeouts.reply = 500ms;
    // Far longer than the reply deadline, so the recognition would end too early if the 500 ms
    // applied to it as well.
    timeouts.recognition = std::chrono::milliseconds(TestWait::limitMs);
    const ApiService api(m_rig.config.baseUrl(), timeouts);
    // Started before the account list and left running, so it is older than 500 ms by the time the
    // list has timed out.
    auto recognising = api.recognizeTradeFromImage(6, "aGk=", "jpeg");

    const auto accounts = QCoro::waitFor(api.getAccountListRaw());
    // The recognition's answer, asked for before the account list, comes after the list's deadline has passed.
    QTRY_COMPARE(m_rig.server.heldCount(), 1);
    m_rig.server.releaseHeld();
    const auto recognised = QCoro::waitFor(std::move(recognising));

    QVERIFY(!accounts.has_value());
    QCOMPARE(accounts.error().kind(), ApiError::Kind::Timeout);
    QCOMPARE(accounts.error().message(), QStringLiteral("请求超时，请重试"));
    QVERIFY2(recognised.has_value(), qPrintable(outcome(recognised)));
}

void TestApiService::deliveryNoteUpload()
{
    // The Chinese name checks that file names travel as UTF-8. Qt replaces the X's with random
    // characters, so the name is read back from the file for the comparison below.
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/交割单-XXXXXX.csv"));
    QVERIFY(file.open());
    file.write("date,code\n2024-01-02,600519\n");
    // Closing flushes the text to disk before the service opens the file by its path.
    file.close();
    // The broker is null and two members are missing, to show what fills the gaps: 未知 for the
    // broker and an empty list for the warnings.
    m_rig.server.setReply(
        "POST", route("/delivery-order/import/new"),
        FakeReply::envelope(QJsonObject{{"detectedBroker", QJsonValue()}, {"successCount", 5}}));

    const auto summary = QCoro::waitFor(service().importDeliveryOrder(file.fileName(), 7, true));

    QVERIFY2(summary.has_value(), qPrintable(outcome(summary)));
    QCOMPARE(summary->value("detectedBroker").toString(), QStringLiteral("未知"));
    QCOMPARE(summary->value("successCount").toInt(), 5);
    QCOMPARE(summary->value("failCount").toInt(), 0);
    QCOMPARE(summary->value("warnings").toArray(), QJsonArray());
    const RecordedRequest seen = m_rig.server.lastRequest();
    QCOMPARE(seen.header("Authorization"), "Bearer " + loginToken(QStringLiteral("tok")).toLatin1());
    // The boundary differs between requests, so only the start of the header is compared.
    QVERIFY(seen.header("Content-Type").startsWith("multipart/form-data; boundary="));
    // A form field ends its headers with an empty line, followed by the value and a line break;
    // the account id 7 must stand exactly there.
    QVERIFY(seen.body.contains("name=\"accountId\"\r\n\r\n7\r\n"));
    QVERIFY(seen.body.contains("name=\"useAI\"\r\n\r\ntrue\r\n"));
    const QByteArray fileName = QFileInfo(file.fileName()).fileName().toUtf8();
    QVERIFY(seen.body.contains("name=\"file\"; filename=\"" + fileName + "\""));
    QVERIFY(seen.body.contains("Content-Type: application/octet-stream"));
    QVERIFY(seen.body.contains("2024-01-02,600519"));

    // The summary may also arrive as a string that contains JSON; it is then parsed and read like
    // an object.
    const QByteArray asText = QJsonDocument(QJsonObject{{"successCount", 5}}).toJson();
    QCOMPARE(ApiService::parseImportResult(QString::fromUtf8(asText))->value("successCount").toInt(), 5);
    // The warnings must be texts: a list that contains a number makes the whole summary
    // unreadable.
    QVERIFY(!ApiService::parseImportResult(QJsonObject{{"warnings", QJsonArray{1}}}).has_value());
}

// A summary that cannot be read is no import of nothing: the records may well have been written.
void TestApiService::unreadableImportSummaries_data()
{
    QTest::addColumn<QJsonValue>("data");
    // A QJsonValue made without an argument is null.
    QTest::newRow("missing") << QJsonValue();
    QTest::newRow("a number") << QJsonValue(3);
    QTest::newRow("a list") << QJsonValue(QJsonArray{QJsonObject{}});
    QTest::newRow("text that is not JSON") << QJsonValue(QStringLiteral("导入成功"));
    // The text is valid JSON, but it must hold an object, so a list is refused after parsing as
    // well.
    QTest::newRow("JSON text of a list") << QJsonValue(QStringLiteral("[1]"));
    // Numbers written as text are not converted, and in the next row a fraction is not cut to a
    // whole count.
    QTest::newRow("count as text") << QJsonValue(QJsonObject{{"successCount", "5"}});
    QTest::newRow("count with a fraction") << QJsonValue(QJsonObject{{"failCount", 1.5}});
    QTest::newRow("broker not text") << QJsonValue(QJsonObject{{"detectedBroker", 1}});
    QTest::newRow("warnings not a list") << QJsonValue(QJsonObject{{"warnings", "日期异常"}});
}

void TestApiService::unreadableImportSummaries()
{
    QFETCH(QJsonValue, data);
    // Called directly, without server or request, since reading a summary depends only on the data
    // value.
    const ApiResult<QJsonObject> summary = ApiService::parseImportResult(data);
    QVERIFY(!summary.has_value());
    QCOMPARE(summary.error().kind(), ApiError::Kind::Conversion);
}

// The kind is only a label: unreadableFileFailsBeforeSending builds the matching path from it.
void TestApiService::unreadableFileFailsBeforeSending_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("missing") << "missing";
    QTest::newRow("pipe") << "pipe";
    QTest::newRow("link to a device") << "device";
    QTest::newRow("over the limit") << "large";
}

// Only a regular file within the limit is read, and never by waiting on it: a pipe nobody writes to
// would block the window in open(), a device would be uploaded for ever.
void TestApiService::unreadableFileFailsBeforeSending()
{
    QFETCH(QString, kind);
    QTemporaryDir folder;
    // Only names a path in the empty folder. For "missing" nothing more is done, so no file is
    // there.
    QString path = folder.filePath(QStringLiteral("x.xls"));
    if (kind == QStringLiteral("large")) {
        QFile file(path);
        // One byte over the limit is the smallest size that must be refused. Resizing sets the
        // length without the test writing the content.
        QVERIFY(file.open(QIODevice::WriteOnly) && file.resize(ApiService::maxDeliveryNoteBytes + 1));
    } else if (kind != QStringLiteral("missing")) {
        path = NonRegularFiles::make(kind, folder.path(), QStringLiteral("x.xls"));
    }

    const auto result = QCoro::waitFor(service().importDeliveryOrder(path, 7, false));

    QVERIFY(!result.has_value());
    // All four kinds give the same text, so the user is not told which of them it was.
    QCOMPARE(result.error().message(), QStringLiteral("无法读取要上传的文件"));
    QVERIFY(m_rig.server.requests().isEmpty());
}

void TestApiService::diaryImageUpload_data()
{
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<QString>("expected");

    // A placeholder for the server's address, which diaryImageUpload puts in before it compares.
    const QString base = QStringLiteral("BASE");
    QTest::newRow("path on the server")
        << FakeReply::envelope(QStringLiteral("/upload/a.png")) << base + "/upload/a.png";
    // An address that is already complete is returned unchanged, without the base URL in front.
    QTest::newRow("absolute address") << FakeReply::envelope(QStringLiteral("https://cdn.example/a.png"))
                                      << QStringLiteral("https://cdn.example/a.png");
    QTest::newRow("no address") << FakeReply::envelope(QJsonValue())
                                << QStringLiteral("图片上传失败：服务器未返回地址");
    // The msg in the body is used even though the HTTP status is a failure, and it stands without
    // a prefix.
    QTest::newRow("413 with msg") << FakeReply::json(QJsonObject{{"msg", QStringLiteral("图片过大")}}, 413)
                                  << QStringLiteral("图片过大");
    QTest::newRow("413 without msg") << FakeReply::json(QJsonObject{}, 413)
                                     << QStringLiteral("图片上传失败: 413");
    // An unreadable body does not become a parse error here. The status is reported instead, even
    // when it is 200 as in the next row.
    QTest::newRow("not JSON") << FakeReply::raw(413, "<html>Too large</html>", "text/html")
                              << QStringLiteral("图片上传失败: 413");
    QTest::newRow("not JSON with status 200") << FakeReply::raw(200, "OK", "text/plain")
                                              << QStringLiteral("图片上传失败: 200");
    QTest::newRow("JSON but not an object") << FakeReply::json(QJsonArray{1}, 502)
                                            << QStringLiteral("图片上传失败: 502");
}

void TestApiService::diaryImageUpload()
{
    QFETCH(FakeReply, reply);
    QFETCH(QString, expected);
    m_rig.server.setReply("POST", route("/enlightenment/diary/upload-image"), reply);

    const ApiResult<QString> result = QCoro::waitFor(service().uploadDiaryImage("bytes", "图.png"));

    const QString seen = result ? *result : outcome(result);
    QCOMPARE(seen, QString(expected).replace(QStringLiteral("BASE"), m_rig.config.baseUrl()));
    // Unlike the delivery note, a picture belongs to no account, so the form must not carry the
    // field.
    QVERIFY(!m_rig.server.lastRequest().body.contains("name=\"accountId\""));
}

void TestApiService::fileNamesCannotBreakTheirHeader()
{
    m_rig.server.setReply("POST", route("/enlightenment/diary/upload-image"),
                          FakeReply::envelope(QStringLiteral("/img/a.png")));

    // Given a file name with a quote and a line break that would end the header and start another
    const QString fileName = QStringLiteral("图\".png\r\nContent-Type: text/html\r\n\r\n");
    QVERIFY(QCoro::waitFor(service().uploadDiaryImage("bytes", fileName)).has_value());

    // Then the name stays inside its quotes and the part keeps its own headers
    const QByteArray body = m_rig.server.lastRequest().body;
    // The quote becomes %22, the carriage return %0D and the line feed %0A, while the Chinese
    // character stays as UTF-8 bytes.
    QVERIFY2(body.contains("filename=\"" + QStringLiteral("图").toUtf8()
                           + "%22.png%0D%0AContent-Type: text/html%0D%0A%0D%0A\"\r\n"),
             body.constData());
    // The words may appear inside the file name, but never followed by a real line break, which
    // would make them a header line.
    QVERIFY(!body.contains("Content-Type: text/html\r\n"));
    QCOMPARE(body.count("Content-Type: application/octet-stream\r\n"), 1);
}

// A picture sent to a server that takes the connection but never reads what comes: the upload ends
// once nothing has moved for the stall limit, rather than never (its answer's deadline counts only
// from when it has been sent).
void TestApiService::anUploadTheServerNeverReadsEnds()
{
    // Nothing takes connections from this listener or reads from them. The system completes the
    // connection by itself, so the client starts to send.
    QTcpServer silent;
    // Port 0 lets the system choose a free port, which goes into the address below.
    QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
    ApiService::Timeouts timeouts;
    timeouts.uploadStall = 500ms;
    const ApiService api(QStringLiteral("http://127.0.0.1:%1/api-trade").arg(silent.serverPort()), timeouts);
    // Far more than the sockets' buffers take
    const QByteArray picture(16 * 1024 * 1024, 'p');

    // Tells "not finished yet" (empty) from "finished with a failure" (an error inside), which the
    // two checks after the wait look at separately.
    std::optional<ApiResult<QString>> uploaded;
    // The callback writes to the local variable by reference while QTRY_VERIFY runs the event
    // loop.
    api.uploadDiaryImage(picture, QStringLiteral("big.png")).then([&uploaded](const ApiResult<QString> &result) {
        uploaded = result;
    });

    QTRY_VERIFY(uploaded.has_value());
    QVERIFY(!uploaded->has_value());
    QCOMPARE(uploaded->error().kind(), ApiError::Kind::Timeout);
}

void TestApiService::requestsGoThroughTheConnector()
{
    // Given a second server that the configuration does not name
    FakeJournalServer other;
    QVERIFY(other.listen());
    // The route exists and would answer with an empty list, so the failure below cannot come from
    // a missing reply.
    other.setReply("GET", "/api-trade/account/list", FakeReply::envelope(QJsonArray{}));

    // When an instance is made with its address
    const auto refused = QCoro::waitFor(ApiService(other.baseOrigin() + "/api-trade").getAccountListRaw());

    // Then the connector does not open the way to it
    QVERIFY(!refused.has_value());
    QCOMPARE(refused.error().kind(), ApiError::Kind::Transport);
    // The refusal has to happen before anything is sent, not after an answer has come back.
    QVERIFY(other.requests().isEmpty());
}

void TestApiService::aClosedPortIsToldInChinese()
{
    // Given the configured server's port closed
    const quint16 port = RefusingPort::held();
    // Port 0 means that no refusing port could be had, and the case would then test nothing.
    QVERIFY(port != 0);
    // Works on a copy, so m_rig.config keeps the working address that init() restores for the next
    // case.
    AppConfig closed = m_rig.config;
    closed.serverOrigin = QStringLiteral("https://127.0.0.1:%1").arg(port);
    // Set before the service is made, because ApiService() below is given no address of its own.
    AppConfig::setCurrent(closed);

    const auto result = QCoro::waitFor(ApiService().getAccountListRaw());

    // Then the user reads the fixed text, not the platform's "Connection refused"
    QVERIFY(!result.has_value());
    QCOMPARE(result.error().kind(), ApiError::Kind::Transport);
    QCOMPARE(result.error().message(), QStringLiteral("网络连接失败，请检查WiFi/网线"));
}

// Replies that cannot be read are told with one fixed text, without the parser's English or the
// names of members; a refusal keeps the operation's prefix and the server's message.
void TestApiService::unreadableRepliesAreToldInChinese_data()
{
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<QString>("message");
    const QString anomaly = QStringLiteral("服务器返回异常");
    QTest::newRow("not JSON") << jsonText(200, "<html>busy</html>", "text/html") << anomaly;
    // Begins like a negative number and then breaks off, so the parser fails inside a number and
    // not at the first character.
    QTest::newRow("a number that is not one") << jsonText(200, "-x") << anomaly;
    // The same reply as in strictKinds, where the detail names the data member. Here the user's
    // message must not.
    QTest::newRow("data of another shape") << FakeReply::envelope(QJsonArray{}) << anomaly;
    QTest::newRow("a refusal") << FakeReply::envelope(QJsonValue::Null, 500, QStringLiteral("账户不存在"))
                               << QStringLiteral("获取账户统计失败: 账户不存在");
}

void TestApiService::unreadableRepliesAreToldInChinese()
{
    QFETCH(FakeReply, reply);
    QFETCH(QString, message);
    m_rig.server.setReply("POST", route(kStatistics), reply);

    const ApiResult<AccountStatistics> result = QCoro::waitFor(service().getAccountStatistics(1));

    QVERIFY(!result);
    // Reads message() and not outcome(), which would prefer the technical detail and hide the
    // fixed text.
    QCOMPARE(result.error().message(), message);
}

// Supplies main() for the test class. The .moc include after it is needed because a class with
// Q_OBJECT is defined in a source file, not in a header.
VORNIC_TEST_GUILESS_MAIN(TestApiService)
#include "tst_api_service.moc"
