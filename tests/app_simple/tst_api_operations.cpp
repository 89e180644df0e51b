/*
 * Drives the API service against a local fake server and checks both directions: the request that
 * goes out and the value or error that comes back. Table rows name an operation, which
 * operations() turns into a call with fixed arguments; outcome() waits for it and flattens any
 * result type to text, so one comparison serves them all. Further tests cover paged trade
 * histories, k-line lookups, today's review and buy indicators. The server lives for the whole
 * run, but its routes and recorded requests are cleared, and storage and login token made anew,
 * before every test row.
 */
#include "app_simple/services/api_readers.h"
#include "app_simple/services/api_service.h"
#include "app_simple/services/trade_page_reading.h"
#include "core/network/reply_size_limit.h"
#include "core/utils/clock.h"
#include "core/utils/storage_utils.h"
#include "support/client_replies.h"
#include "support/login_token.h"
#include "support/posted_work.h"
#include "support/storage_test_env.h"
#include "support/trade_list_pages.h"
#include "support/trusted_server.h"
#include "support/test_main.h"

#include <QCoro/QCoroTask>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include <QSet>

#include <functional>

using namespace std::chrono_literals;

namespace {

using Operation = std::function<QString(const ApiService &)>;

// Gives compact text for objects and arrays. QJsonObject keeps its keys sorted, so expected
// strings list members alphabetically, whatever order the reply had. Scalars go through QVariant,
// and a null becomes the empty string.
QString jsonText(const QJsonValue &value)
{
    if (value.isObject())
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    if (value.isArray())
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    return value.toVariant().toString();
}

// The text() overloads must stand above outcome(): for a plain type such as qint64 or bool the
// template finds only the overloads declared before it.
QString text(const QJsonObject &value)
{
    return jsonText(value);
}
QString text(qint64 value)
{
    return QString::number(value);
}
QString text(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}
// For operations that succeed without a value, so that success still differs from an empty text.
QString text(Unit)
{
    return QStringLiteral("done");
}

QString text(const QList<QJsonObject> &values)
{
    QJsonArray array;
    for (const QJsonObject &value : values)
        array.append(value);
    return jsonText(array);
}

// "none" keeps an absent object apart from an empty one, which prints as {}.
QString text(const std::optional<QJsonObject> &value)
{
    return value ? text(*value) : QStringLiteral("none");
}

QString text(const QList<Stock> &stocks)
{
    QStringList parts;
    for (const Stock &stock : stocks)
        parts.append(stock.stockCode + u':' + stock.stockName);
    return parts.join(u',');
}

QString text(const QList<StockSearchResult> &hits)
{
    QStringList parts;
    for (const StockSearchResult &hit : hits)
        parts.append(hit.toString());
    return parts.join(u',');
}

QString text(const QList<EnlightenmentDiary> &notes)
{
    QStringList parts;
    // A note without an id prints as -1, so a lost id shows up in the comparison.
    for (const EnlightenmentDiary &note : notes)
        parts.append(QString::number(note.id.value_or(-1)) + u':' + note.title);
    return parts.join(u',');
}

// The diary behind kReviewBody. Its id 77, user 9 and creation time must not reach the body, and
// the update row expects 42 in its path, so the id comes from the argument and not from the diary.
ReviewDiary review()
{
    ReviewDiary diary;
    // The stored entity's own members stay at home.
    diary.id = 77;
    diary.userId = 9;
    diary.createTime = 1700000000000;
    diary.accountId = 3;
    diary.reviewDate = 20240102;
    // Only some members are filled in; the unset addDescription must still be sent, as an empty
    // text.
    StockSuggestion suggestion;
    suggestion.stockCode = QStringLiteral("600519");
    suggestion.stockName = QStringLiteral("贵州茅台");
    suggestion.suggestion = QStringLiteral("加仓");
    suggestion.inactiveIndicators = {QStringLiteral("放量")};
    diary.stockSuggestions = {suggestion};
    return diary;
}

QString text(const QList<TradeCondition> &conditions)
{
    QStringList parts;
    for (const TradeCondition &condition : conditions)
        parts.append(condition.conditionName + u':' + condition.stockIndicators.join(u'/'));
    return parts.join(u',');
}

// What went wrong, in the reader's words where a reply could not be read (the user sees the fixed
// text, which a test of its own checks).
QString reportedError(const ApiError &error)
{
    return QStringLiteral("error: ") + (error.detail().isEmpty() ? error.message() : error.detail());
}

// Waits for the task in a nested event loop, which also lets the fake server answer if it shares
// this thread, then turns value or error into text. T selects the text() overload, so an operation
// with a new result type needs an overload of its own.
template <typename T> QString outcome(QCoro::Task<ApiResult<T>> task)
{
    const ApiResult<T> result = QCoro::waitFor(std::move(task));
    if (result)
        return text(*result);
    return reportedError(result.error());
}

// The double keeps its fraction mark when written: an amount of 1.0 stands as 1.0 in the expected
// body, not as 1.
OrderedJsonObject item(const QString &code, double amount)
{
    return OrderedJsonObject().add(QStringLiteral("stockCode"), code).add(QStringLiteral("amount"), amount);
}

// The note behind the "update diary" row. Its members are the ones the save body carries; the id 5
// is given to the operation separately and goes into the path.
EnlightenmentDiary note()
{
    EnlightenmentDiary diary;
    diary.directoryId = 2;
    diary.title = QStringLiteral("笔记");
    diary.content = QStringLiteral("[]");
    diary.diaryDate = 1700000000000;
    diary.stocks = {QStringLiteral("600519")};
    return diary;
}

// The outer members stand in the order the service writes them, while those inside a suggestion
// are alphabetical. The comparison is byte for byte, so a change of either order fails the review
// rows.
const QByteArray kReviewBody
    = QStringLiteral(R"({"accountId":3,"reviewDate":20240102,"marketSentiment":"","stockSuggestions":[{"addDescription":"","inactiveIndicators":["放量"],"stockCode":"600519","stockName":"贵州茅台","suggestion":"加仓"}],"isPublic":false,"reviewRemark":""})").toUtf8();
const QJsonObject kDiary{{"id", 5}, {"title", "t"}};
// The empty Chinese name makes the hit display as its stockName, which is why the search rows
// expect "贵州茅台 (600519)".
const QJsonObject kHit{{"id", 1},           {"stockCode", "600519"}, {"stockName", "贵州茅台"},
                       {"stockNameCn", ""}, {"stockSymbol", "sh"},   {"marketType", 1}};

// Every operation of the tables, called with the arguments its row expects.
const QMap<QString, Operation> &operations()
{
    // Built on first use and shared by the tests. Looking up a name that is not here gives an
    // empty std::function, and calling that throws, so a mistyped name in a table row cannot pass
    // unnoticed.
    static const QMap<QString, Operation> all = {
        {"getConfirmations", [](const ApiService &a) { return outcome(a.getConfirmations()); }},
        {"toggleConfirmation",
         [](const ApiService &a) { return outcome(a.toggleConfirmation(3, 20240102)); }},
        {"getProfitCalendar",
         [](const ApiService &a) {
             // Month 0 goes along with the type "month" and must be sent as month=0, not dropped
             // as an empty value.
             return outcome(a.getProfitCalendar(3, 2024, 0, QStringLiteral("month")));
         }},
        {"recalculateSnapshots", [](const ApiService &a) { return outcome(a.recalculateSnapshots(3)); }},
        {"getPositionsRaw", [](const ApiService &a) { return outcome(a.getPositionsRaw(3)); }},
        {"getPositionsRawStrict",
         [](const ApiService &a) { return outcome(a.getPositionsRaw(3, ApiService::Refusal::AsError)); }},
        {"getAccountListRaw", [](const ApiService &a) { return outcome(a.getAccountListRaw()); }},
        {"getAccountListRawStrict",
         [](const ApiService &a) { return outcome(a.getAccountListRaw(ApiService::Refusal::AsError)); }},
        {"updatePositionFirstBuyTime",
         [](const ApiService &a) { return outcome(a.updatePositionFirstBuyTime(9, 1704124800000)); }},
        {"updateFundPosition",
         [](const ApiService &a) {
             // The values after the position id are amount, profit, quantity and cost. The two
             // without a value must be missing from the query, which then holds just qtyHao=1500
             // and costHao=1200.
             return outcome(a.updateFundPosition(9, std::nullopt, std::nullopt, 1500, 1200));
         }},
        {"updateFundPositionAll",
         [](const ApiService &a) { return outcome(a.updateFundPosition(9, 1, -2, 3, 4)); }},
        {"getAccountStocks", [](const ApiService &a) { return outcome(a.getAccountStocks(3)); }},
        {"clearAccountData", [](const ApiService &a) { return outcome(a.clearAccountData(3)); }},
        {"getPositionSnapshot", [](const ApiService &a) { return outcome(a.getPositionSnapshot(3)); }},
        {"getCurrentUser", [](const ApiService &a) { return outcome(a.getCurrentUser()); }},
        {"getTradeRecords", [](const ApiService &a) { return outcome(a.getTradeRecords(7)); }},
        {"getTradeRecordsFiltered",
         [](const ApiService &a) {
             // The start date is an empty string, not an absent one, and must be left out of the
             // query all the same. The end date is present and the page size is 500 instead of the
             // default 50.
             return outcome(a.getTradeRecords(7, QStringLiteral("600519"), QString(),
                                              QStringLiteral("2024-01-31"), 500));
         }},
        {"getTradeRecordsPage3",
         [](const ApiService &a) {
             // Page size comes before page in the arguments, but the query has them the other way
             // round: page=3&pageSize=50.
             return outcome(a.getTradeRecords(7, std::nullopt, std::nullopt, std::nullopt, 50, 3));
         }},
        {"fundImport",
         [](const ApiService &a) {
             return outcome(
                 a.fundImport(3, QStringLiteral("110011"), QStringLiteral("基金"), {item("x", 1.0)}));
         }},
        {"stockTradeImport",
         [](const ApiService &a) {
             // The empty item list must still be written, as "items":[].
             return outcome(a.stockTradeImport(3, QStringLiteral("600519"), QStringLiteral("茅台"), {}));
         }},
        {"saveFundSnapshot",
         [](const ApiService &a) { return outcome(a.saveFundSnapshot(3, {item("110011", 2.5)})); }},
        {"searchFund",
         [](const ApiService &a) { return outcome(a.searchFund(3, QStringLiteral("易方达 蓝筹"))); }},
        {"searchStock", [](const ApiService &a) { return outcome(a.searchStock(3, QStringLiteral("600"))); }},
        {"getFundNav",
         [](const ApiService &a) { return outcome(a.getFundNav(QStringLiteral("110011"), 20240102)); }},
        {"getFundPortfolio",
         [](const ApiService &a) { return outcome(a.getFundPortfolio(QStringLiteral("110011"))); }},
        {"hasTodayReview", [](const ApiService &a) { return outcome(a.hasTodayReview(4)); }},
        {"addReviewLog", [](const ApiService &a) { return outcome(a.addReviewLog(review())); }},
        {"updateReviewLog", [](const ApiService &a) { return outcome(a.updateReviewLog(42, review())); }},
        {"addEnlightenmentDirectory",
         [](const ApiService &a) { return outcome(a.addEnlightenmentDirectory(QStringLiteral("心得"))); }},
        {"deleteEnlightenmentDirectory",
         [](const ApiService &a) { return outcome(a.deleteEnlightenmentDirectory(8)); }},
        {"getEnlightenmentDiaries", [](const ApiService &a) { return outcome(a.getEnlightenmentDiaries()); }},
        {"updateEnlightenmentDiary",
         [](const ApiService &a) { return outcome(a.updateEnlightenmentDiary(5, note())); }},
        {"deleteEnlightenmentDiary",
         [](const ApiService &a) { return outcome(a.deleteEnlightenmentDiary(5)); }},
        {"pinEnlightenmentDiary",
         [](const ApiService &a) { return outcome(a.pinEnlightenmentDiary(5, true)); }},
        {"deleteDiaryImages",
         [](const ApiService &a) {
             return outcome(a.deleteDiaryImages({QStringLiteral("https://x/a.png")}));
         }},
        {"getTradeConditions", [](const ApiService &a) { return outcome(a.getTradeConditions()); }},
        {"addDividend",
         [](const ApiService &a) {
             return outcome(a.addDividend(OrderedJsonObject().add(QStringLiteral("positionId"), 9)));
         }},
        {"getDividendList", [](const ApiService &a) { return outcome(a.getDividendList(9)); }},
        {"clearDeliveryOrderRecords",
         [](const ApiService &a) { return outcome(a.clearDeliveryOrderRecords(3)); }},
        {"saveDipPlan",
         [](const ApiService &a) {
             return outcome(a.saveDipPlan(OrderedJsonObject().add(QStringLiteral("accountId"), 3)));
         }},
    };
    return all;
}

} // namespace

class TestApiOperations : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void requestsAndResults_data();
    void requestsAndResults();
    void refusalsAndEmptyValues_data();
    void refusalsAndEmptyValues();
    void operationsNeedingTokenDoNotSend();
    void textValuesStayOneValue_data();
    void textValuesStayOneValue();
    void tradeRowAdaptation_data();
    void tradeRowAdaptation();
    void allTradeRecordsReadEveryPage_data();
    void allTradeRecordsReadEveryPage();
    void allTradeRecordsHoldEachTradeOnce_data();
    void allTradeRecordsHoldEachTradeOnce();
    void allTradeRecordsKeepRowsWithoutIds_data();
    void allTradeRecordsKeepRowsWithoutIds();
    void allTradeRecordsStopWhenTheirReaderGoes();
    void aReadOfEveryPageGoesOnFromAFailedPage();
    void kLineCandidates_data();
    void kLineCandidates();
    void kLineRowsUnderMembers_data();
    void kLineRowsUnderMembers();
    void todaysReview_data();
    void todaysReview();
    void buyIndicators();
    void buyIndicatorsFetchPositions();

private:
    // Makes a new service for each call from the server's base URL, so the tests share no service
    // object.
    ApiService service() const { return ApiService(m_rig.config.baseUrl()); }
    QString route(const QString &path) const { return m_rig.apiPath(path); }

    // One server for the whole run: what a test sets on it stays until the next init() clears it.
    TrustedServer m_rig;
    // Replaced for every test row, so a token saved or cleared by one row does not reach the next.
    std::unique_ptr<StorageTestEnv> m_storage;
};

void TestApiOperations::initTestCase()
{
    // If the server cannot start, this check fails and QTest skips the remaining tests.
    QVERIFY(m_rig.start());
}

void TestApiOperations::init()
{
    // Runs before every data row, not just once per test function. The configuration points at the
    // fake server, and clearing the recorded requests is what lets tests count from zero.
    AppConfig::setCurrent(m_rig.config);
    m_rig.server.clearRoutes();
    m_rig.server.clearRequests();
    m_storage = std::make_unique<StorageTestEnv>();
    m_storage->start();
    // The token is saved after this row's storage has started, so that it lands there. It is the
    // one that requestsAndResults expects in the Authorization header.
    QCoro::waitFor(StorageUtils::saveToken(loginToken(QStringLiteral("tok"))));
}

void TestApiOperations::cleanup()
{
    // todaysReview pins the clock and leaves it pinned; releasing it here does so even when a
    // check ends the test early.
    Clock::reset();
    m_storage.reset();
}

void TestApiOperations::requestsAndResults_data()
{
    // A row gives the operation's name, the request it must make and the result for one reply.
    // Method and path also decide where the reply is set, so a request sent elsewhere does not get
    // it.
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<QString>("result");

    const QJsonArray rows{QJsonObject{{"id", 1}}};
    // Turns the plain literals into the column types. QFETCH needs the exact type of the column,
    // and a bare literal would not fit a QString column without this conversion when passed on as
    // a variable.
    const auto row
        = [](const char *name, const char *op, const char *method, const char *path, const char *query,
             const QByteArray &body, const FakeReply &reply, const QString &result) {
              QTest::newRow(name) << QString(op) << QString(method) << QString(path) << QString(query) << body
                                  << reply << result;
          };

    // Dashboard, account and user
    row("confirmations", "getConfirmations", "GET", "/dashboard/confirmations", "", {},
        FakeReply::envelope(QJsonObject{{"confirmations", rows}}), R"([{"id":1}])");
    // A data object without the list is read as an empty list; a null in place of the object is an
    // error, as refusalsAndEmptyValues checks.
    row("confirmations member missing", "getConfirmations", "GET", "/dashboard/confirmations", "", {},
        FakeReply::envelope(QJsonObject{}), "[]");
    // Although this is a POST, the arguments travel in the query and the body stays empty. The
    // same holds for the other POST rows with a query.
    row("toggle", "toggleConfirmation", "POST", "/dashboard/toggleConfirmation",
        "accountId=3&dateKey=20240102", {}, FakeReply::envelope(QJsonObject{{"confirmed", 1}}), "1");
    row("toggle without flag", "toggleConfirmation", "POST", "/dashboard/toggleConfirmation",
        "accountId=3&dateKey=20240102", {}, FakeReply::envelope(QJsonObject{}), "0");
    row("calendar", "getProfitCalendar", "GET", "/dashboard/profitCalendar",
        "accountId=3&year=2024&month=0&type=month", {}, FakeReply::envelope(rows), R"([{"id":1}])");
    // Null is not taken as an empty calendar: the reader insists on a list.
    row("calendar null", "getProfitCalendar", "GET", "/dashboard/profitCalendar",
        "accountId=3&year=2024&month=0&type=month", {}, FakeReply::envelope(QJsonValue()),
        QStringLiteral("error: 数据格式错误：data 应为列表"));
    // The count arrives as 12.0, a number with no fractional part, and is read as the integer 12.
    row("recalculate", "recalculateSnapshots", "POST", "/dashboard/recalculateSnapshots", "accountId=3", {},
        FakeReply::envelope(QJsonObject{{"snapshotCount", 12.0}}), "12");
    row("recalculate without data", "recalculateSnapshots", "POST", "/dashboard/recalculateSnapshots",
        "accountId=3", {}, FakeReply::envelope(QJsonValue()), "0");
    row("positions", "getPositionsRaw", "POST", "/dashboard/positions", "accountId=3", {},
        FakeReply::envelope(rows), R"([{"id":1}])");
    row("positions, strict", "getPositionsRawStrict", "POST", "/dashboard/positions", "accountId=3", {},
        FakeReply::envelope(rows), R"([{"id":1}])");
    // Strict reading turns refusals into errors, but a success without data is still an empty
    // list.
    row("positions, strict, without data", "getPositionsRawStrict", "POST", "/dashboard/positions",
        "accountId=3", {}, FakeReply::envelope(QJsonValue()), "[]");
    row("account list", "getAccountListRaw", "GET", "/account/list", "", {}, FakeReply::envelope(rows),
        R"([{"id":1}])");
    row("account list, strict", "getAccountListRawStrict", "GET", "/account/list", "", {},
        FakeReply::envelope(rows), R"([{"id":1}])");
    row("first buy time", "updatePositionFirstBuyTime", "POST", "/dashboard/position/firstBuyTime",
        "positionId=9&firstBuyTime=1704124800000", {}, FakeReply::envelope(QJsonValue()), "done");
    row("fund edit, two values", "updateFundPosition", "POST", "/dashboard/position/fundEdit",
        "positionId=9&qtyHao=1500&costHao=1200", {}, FakeReply::envelope(QJsonValue()), "done");
    row("fund edit, all values", "updateFundPositionAll", "POST", "/dashboard/position/fundEdit",
        "positionId=9&amountHao=1&pnlHao=-2&qtyHao=3&costHao=4", {}, FakeReply::envelope(QJsonValue()),
        "done");
    row("account stocks", "getAccountStocks", "GET", "/account/stock/list", "accountId=3", {},
        FakeReply::envelope(
            QJsonArray{QJsonObject{{"id", 1}, {"stockCode", "600519"}, {"stockName", "茅台"}}}),
        QStringLiteral("600519:茅台"));
    row("account stocks not a list", "getAccountStocks", "GET", "/account/stock/list", "accountId=3", {},
        FakeReply::envelope(QJsonObject{}), QStringLiteral("error: 数据格式错误：data 应为列表"));
    // A refusal inside the envelope is no error for this operation: the whole envelope is handed
    // back, code and message included, for the caller to judge. Only a bad HTTP status, as in the
    // next row, is an error.
    row("clear account", "clearAccountData", "DELETE", "/account/clearData", "id=3", {},
        FakeReply::envelope(QJsonValue(), 403, QStringLiteral("密码错误")),
        QStringLiteral(R"({"code":403,"data":null,"msg":"密码错误"})"));
    row("clear account status", "clearAccountData", "DELETE", "/account/clearData", "id=3", {},
        FakeReply::raw(500), QStringLiteral("error: 清空数据失败: 500"));
    row("snapshot", "getPositionSnapshot", "GET", "/account/snapshot", "accountId=3", {},
        FakeReply::envelope(QJsonObject{{"totalAsset", 1}}), R"({"totalAsset":1})");
    // A success with null data means there is no snapshot, which is a value of its own and not an
    // error.
    row("no snapshot", "getPositionSnapshot", "GET", "/account/snapshot", "accountId=3", {},
        FakeReply::envelope(QJsonValue()), "none");
    row("current user", "getCurrentUser", "GET", "/user/current", "", {},
        FakeReply::envelope(QJsonObject{{"id", 2}}), R"({"id":2})");

    // Trades and look-ups
    row("trade records", "getTradeRecords", "GET", "/stock/trade/list", "accountId=7&page=1&pageSize=50", {},
        FakeReply::envelope(QJsonValue()), "[]");
    // Covers two things: the filters follow the paging keys in the query, and the row comes back
    // adapted, with the trade type word turned into 1 and the missing quantity, amount and remark
    // filled in.
    row("trade records filtered", "getTradeRecordsFiltered", "GET", "/stock/trade/list",
        "accountId=7&page=1&pageSize=500&stockCode=600519&endDate=2024-01-31", {},
        FakeReply::envelope(QJsonArray{QJsonObject{{"tradeType", "买入"}}}),
        R"([{"tradeAmount":0,"tradeQuantity":0,"tradeRemark":"","tradeType":1}])");
    row("trade records, third page", "getTradeRecordsPage3", "GET", "/stock/trade/list",
        "accountId=7&page=3&pageSize=50", {}, FakeReply::envelope(QJsonValue()), "[]");
    // One element that is not an object fails the whole list here, whereas the stock search below
    // just leaves such elements out.
    row("trade records with a non-object", "getTradeRecords", "GET", "/stock/trade/list",
        "accountId=7&page=1&pageSize=50", {}, FakeReply::envelope(QJsonArray{1}),
        QStringLiteral("error: 数据格式错误：列表元素应为对象"));
    // The body is compared as bytes, so the order of the members and the amount written as 1.0 are
    // part of what is checked.
    row("fund import", "fundImport", "POST", "/stock/trade/fund/import", "",
        QStringLiteral(
            R"({"accountId":3,"stockCode":"110011","stockName":"基金","items":[{"stockCode":"x","amount":1.0}]})")
            .toUtf8(),
        FakeReply::envelope(QJsonValue()), "true");
    // The error text is the operation's own prefix followed by the server's message.
    row("stock import refused", "stockTradeImport", "POST", "/stock/trade/stock/import", "",
        QStringLiteral(R"({"accountId":3,"stockCode":"600519","stockName":"茅台","items":[]})").toUtf8(),
        FakeReply::envelope(QJsonValue(), 500, QStringLiteral("格式错误")),
        QStringLiteral("error: 股票交易记录导入失败: 格式错误"));
    row("fund snapshot", "saveFundSnapshot", "POST", "/stock/trade/fund/snapshot", "",
        R"({"accountId":3,"items":[{"stockCode":"110011","amount":2.5}]})", FakeReply::envelope(QJsonValue()),
        "true");
    // The space must go out as %20, and the Chinese characters as the escapes of their UTF-8
    // bytes.
    row("fund search", "searchFund", "GET", "/stock/base/fund/search",
        "accountId=3&stockStr=%E6%98%93%E6%96%B9%E8%BE%BE%20%E8%93%9D%E7%AD%B9", {},
        FakeReply::envelope(QJsonArray{kHit}), QStringLiteral("贵州茅台 (600519)"));
    // A copy of the good hit without its marketType, and with another code, so that it could be
    // told apart if it were let through.
    QJsonObject withoutMarket = kHit;
    withoutMarket.remove("marketType");
    withoutMarket.insert("stockCode", "000002");
    // Of the four elements only kHit can be read: the first lacks its market type, the third is a
    // number and the last has just a code. The rest are dropped and the search still succeeds.
    row("stock search leaves out a hit it cannot read", "searchStock", "GET", "/stock/base/search",
        "accountId=3&stockStr=600", {},
        FakeReply::envelope(QJsonArray{withoutMarket, kHit, QJsonValue(7), QJsonObject{{"stockCode", "1"}}}),
        QStringLiteral("贵州茅台 (600519)"));
    row("stock search without a list", "searchStock", "GET", "/stock/base/search", "accountId=3&stockStr=600", {},
        FakeReply::envelope(QJsonValue()), QStringLiteral("error: 数据格式错误：data 应为列表"));
    // The reply gives no message of its own, so the default text "success" of the fake envelope
    // appears as the reason.
    row("fund search refused", "searchFund", "GET", "/stock/base/fund/search",
        "accountId=3&stockStr=%E6%98%93%E6%96%B9%E8%BE%BE%20%E8%93%9D%E7%AD%B9", {},
        FakeReply::envelope(QJsonValue(), 500), QStringLiteral("error: 搜索基金失败: success"));
    row("fund nav", "getFundNav", "GET", "/stock/base/fund/nav", "code=110011&date=20240102", {},
        FakeReply::envelope(QJsonObject{{"hasData", true}, {"nav", 1.5}}), R"({"hasData":true,"nav":1.5})");
    // hasData decides: the value 1.5 is present but must be ignored when the flag is false.
    row("fund nav without data", "getFundNav", "GET", "/stock/base/fund/nav", "code=110011&date=20240102", {},
        FakeReply::envelope(QJsonObject{{"hasData", false}, {"nav", 1.5}}), "none");
    // The flag alone is not enough either: with a null value the result is still none.
    row("fund nav null nav", "getFundNav", "GET", "/stock/base/fund/nav", "code=110011&date=20240102", {},
        FakeReply::envelope(QJsonObject{{"hasData", true}, {"nav", QJsonValue()}}), "none");
    row("fund portfolio", "getFundPortfolio", "GET", "/stock/base/fund/portfolio", "code=110011", {},
        FakeReply::envelope(QJsonObject{{"list", rows}}), R"({"list":[{"id":1}]})");
    // Null data becomes an object with an empty list, so callers find the "list" member in both
    // cases.
    row("fund portfolio null", "getFundPortfolio", "GET", "/stock/base/fund/portfolio", "code=110011", {},
        FakeReply::envelope(QJsonValue()), R"({"list":[]})");

    // Review diary and notebook
    row("add review", "addReviewLog", "POST", "/review/log/add", "", kReviewBody, FakeReply::envelope(31),
        "31");
    // An id with a fraction is refused, not rounded.
    row("add review fraction", "addReviewLog", "POST", "/review/log/add", "", kReviewBody,
        FakeReply::envelope(31.5), QStringLiteral("error: 数据格式错误：data 应为整数"));
    // The path ends in 42, the argument, while the diary itself carries the id 77.
    row("update review", "updateReviewLog", "PUT", "/review/log/update/42", "", kReviewBody,
        FakeReply::envelope(QJsonValue()), "done");
    // Unlike the review id above, a fraction is cut off here: 12.9 gives 12.
    row("add directory", "addEnlightenmentDirectory", "POST", "/enlightenment/diary/directory/add", "",
        QStringLiteral(R"({"name":"心得"})").toUtf8(), FakeReply::envelope(12.9), "12");
    row("delete directory", "deleteEnlightenmentDirectory", "POST", "/enlightenment/diary/directory/delete/8",
        "", {}, FakeReply::envelope(QJsonValue()), "done");
    row("delete directory refused", "deleteEnlightenmentDirectory", "POST",
        "/enlightenment/diary/directory/delete/8", "", {}, FakeReply::envelope(QJsonValue(), 500, "非空"),
        QStringLiteral("error: 删除目录失败: 非空"));
    row("diaries", "getEnlightenmentDiaries", "GET", "/enlightenment/diary/list", "", {},
        FakeReply::envelope(QJsonArray{kDiary}), "5:t");
    // Null counts as an empty notebook, unlike the calendar and the condition list, where it is an
    // error. The empty result string is a list with no notes.
    row("diaries null", "getEnlightenmentDiaries", "GET", "/enlightenment/diary/list", "", {},
        FakeReply::envelope(QJsonValue()), "");
    row("update diary", "updateEnlightenmentDiary", "PUT", "/enlightenment/diary/update/5", "",
        QStringLiteral(R"({"directoryId":2,"title":"笔记","content":"[]","diaryDate":1700000000000,)"
                       R"("stocks":["600519"]})")
            .toUtf8(),
        FakeReply::envelope(QJsonValue()), "done");
    row("delete diary", "deleteEnlightenmentDiary", "POST", "/enlightenment/diary/delete/5", "", {},
        FakeReply::envelope(QJsonValue()), "done");
    // Pinning returns the whole list of notes; the same diary sent twice comes back twice, so no
    // merging takes place.
    row("pin diary", "pinEnlightenmentDiary", "POST", "/enlightenment/diary/pin", "",
        R"({"id":5,"pinned":true})", FakeReply::envelope(QJsonArray{kDiary, kDiary}), "5:t,5:t");
    row("delete images", "deleteDiaryImages", "POST", "/enlightenment/diary/delete-images", "",
        R"({"urls":["https://x/a.png"]})", FakeReply::envelope(QJsonValue()), "done");
    // This operation puts no prefix before the server's message, so the error is the default text
    // alone.
    row("delete images refused", "deleteDiaryImages", "POST", "/enlightenment/diary/delete-images", "",
        R"({"urls":["https://x/a.png"]})", FakeReply::envelope(QJsonValue(), 500),
        QStringLiteral("error: success"));
    // The raw reply has no msg member at all, and the fixed text steps in.
    row("delete images refused without msg", "deleteDiaryImages", "POST",
        "/enlightenment/diary/delete-images", "", R"({"urls":["https://x/a.png"]})",
        FakeReply::raw(200, R"({"code":500})", "application/json"), QStringLiteral("error: 删除图片失败"));

    const QJsonObject condition{{"id", 4},
                                {"conditionName", "趋势"},
                                {"marketIndicators", QJsonArray{}},
                                {"stockIndicators", QJsonArray{"放量", "突破"}}};
    // The two indicators come joined by a slash in the order the server sent them.
    row("conditions", "getTradeConditions", "GET", "/trade/condition/list", "", {},
        FakeReply::envelope(QJsonArray{condition}), QStringLiteral("趋势:放量/突破"));
    row("conditions null", "getTradeConditions", "GET", "/trade/condition/list", "", {},
        FakeReply::envelope(QJsonValue()), QStringLiteral("error: 数据格式错误：data 应为列表"));
    // A 401 gives an empty list, whereas null data in the row above is an error.
    row("conditions 401", "getTradeConditions", "GET", "/trade/condition/list", "", {},
        FakeReply::json(QJsonObject{{"msg", "x"}}, 401), "");

    // Dividends, delivery notes and plans
    row("dividend", "addDividend", "POST", "/stock/dividend/add", "", R"({"positionId":9})",
        FakeReply::envelope(QJsonValue(), 500, QStringLiteral("重复")),
        QStringLiteral(R"({"code":500,"data":null,"msg":"重复"})"));
    // As with clearing an account, a refusal in the envelope is passed back whole, and just the
    // HTTP status makes an error.
    row("dividend status", "addDividend", "POST", "/stock/dividend/add", "", R"({"positionId":9})",
        FakeReply::raw(502), QStringLiteral("error: 录入除权失败: 502"));
    row("dividend list", "getDividendList", "GET", "/stock/dividend/list/9", "", {},
        FakeReply::envelope(rows), R"([{"id":1}])");
    // An object in place of the list is read as an empty list here, not as a format error.
    row("dividend list object", "getDividendList", "GET", "/stock/dividend/list/9", "", {},
        FakeReply::envelope(QJsonObject{{"id", 1}}), "[]");
    row("clear delivery notes", "clearDeliveryOrderRecords", "DELETE", "/delivery-order/clear", "accountId=3",
        {}, FakeReply::envelope(QJsonObject{{"removed", 4}}), R"({"removed":4})");
    // Without a message the prefix stands alone, with no colon after it; with a bad status, as in
    // the next row, the number follows.
    row("clear delivery notes refused", "clearDeliveryOrderRecords", "DELETE", "/delivery-order/clear",
        "accountId=3", {}, FakeReply::raw(200, R"({"code":1})", "application/json"),
        QStringLiteral("error: 清理失败"));
    row("clear delivery notes status", "clearDeliveryOrderRecords", "DELETE", "/delivery-order/clear",
        "accountId=3", {}, FakeReply::raw(413), QStringLiteral("error: 清理失败: 413"));
    row("save plan", "saveDipPlan", "POST", "/fund/dip/save", "", R"({"accountId":3})",
        FakeReply::envelope(77), "77");
    // A plan must come back with its id, so a success code without data is still reported as a
    // failure.
    row("save plan without data", "saveDipPlan", "POST", "/fund/dip/save", "", R"({"accountId":3})",
        FakeReply::envelope(QJsonValue()), QStringLiteral("error: 保存定投计划失败: success"));
    // 1e300 is a whole number in a double but fits no qint64, so it must be refused before any
    // conversion.
    row("save plan, id beyond the integers", "saveDipPlan", "POST", "/fund/dip/save", "", R"({"accountId":3})",
        FakeReply::raw(200, R"({"code":200,"msg":"m","data":1e300})", "application/json"),
        QStringLiteral("error: 数据格式错误：data 应为整数"));
}

void TestApiOperations::requestsAndResults()
{
    QFETCH(QString, operation);
    QFETCH(QString, method);
    QFETCH(QString, path);
    QFETCH(QString, query);
    QFETCH(QByteArray, body);
    QFETCH(FakeReply, reply);
    QFETCH(QString, result);
    // The reply is set for this method and path before the call, since the operation runs to its
    // end inside the next comparison.
    m_rig.server.setReply(method, route(path), reply);

    QCOMPARE(operations().value(operation)(service()), result);

    // Exactly one request shows that nothing was asked twice or fetched on the side.
    QCOMPARE(m_rig.server.requests().size(), 1);
    const RecordedRequest seen = m_rig.server.lastRequest();
    QCOMPARE(seen.method, method);
    QCOMPARE(seen.path, route(path));
    // The raw query is compared, not the decoded one, so key order and percent escapes count.
    QCOMPARE(seen.rawQuery, query);
    QCOMPARE(seen.body, body);
    // The token saved by init() must go out as a Bearer header, for every operation in the table.
    QCOMPARE(seen.header("Authorization"), "Bearer " + loginToken(QStringLiteral("tok")).toLatin1());
}

void TestApiOperations::refusalsAndEmptyValues_data()
{
    // Covers the replies that bring no usable data. There are no query and body columns, since
    // requestsAndResults checks those.
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<QString>("result");

    // An HTTP success whose envelope says 500, as opposed to FakeReply::raw(500), where the HTTP
    // status itself is bad. Operations may treat the two differently, so both are tried.
    const FakeReply refused = FakeReply::envelope(QJsonValue(), 500, QStringLiteral("不行"));
    const FakeReply unauthorised = FakeReply::json(QJsonObject{{"msg", "x"}}, 401);
    QTest::newRow("confirmations refused") << "getConfirmations"
                                           << "GET"
                                           << "/dashboard/confirmations" << refused << "[]";
    // A refusal is quietly an empty list, but a success that lacks its data object is an error:
    // the first is an answer, the second a malformed reply.
    QTest::newRow("confirmations without data")
        << "getConfirmations"
        << "GET"
        << "/dashboard/confirmations" << FakeReply::envelope(QJsonValue())
        << QStringLiteral("error: 数据格式错误：data 应为对象");
    // The refused toggle reads as 0, the same as a reply without the flag, while missing data is
    // again an error.
    QTest::newRow("toggle refused") << "toggleConfirmation"
                                    << "POST"
                                    << "/dashboard/toggleConfirmation" << refused << "0";
    QTest::newRow("toggle without data")
        << "toggleConfirmation"
        << "POST"
        << "/dashboard/toggleConfirmation" << FakeReply::envelope(QJsonValue())
        << QStringLiteral("error: 数据格式错误：data 应为对象");
    // A 401 also ends in an empty list when the positions are read the quiet way.
    QTest::newRow("positions 401") << "getPositionsRaw"
                                   << "POST"
                                   << "/dashboard/positions" << unauthorised << "[]";
    // The quiet lists, whose background readers (reminders, buy marks, the account form's initial fund)
    // take a refusal as nothing to do; the pages that show them read them strictly.
    QTest::newRow("positions refused") << "getPositionsRaw"
                                       << "POST"
                                       << "/dashboard/positions" << refused << "[]";
    QTest::newRow("positions status") << "getPositionsRaw"
                                      << "POST"
                                      << "/dashboard/positions" << FakeReply::raw(500) << "[]";
    // With the strict argument the same refusal becomes an error made of the operation's prefix
    // and the server's message.
    QTest::newRow("positions refused, strict")
        << "getPositionsRawStrict"
        << "POST"
        << "/dashboard/positions" << refused << QStringLiteral("error: 获取持仓失败: 不行");
    QTest::newRow("positions status, strict")
        << "getPositionsRawStrict"
        << "POST"
        << "/dashboard/positions" << FakeReply::raw(500) << QStringLiteral("error: 获取持仓失败: 500");
    QTest::newRow("account list refused") << "getAccountListRaw"
                                          << "GET"
                                          << "/account/list" << refused << "[]";
    QTest::newRow("account list status") << "getAccountListRaw"
                                         << "GET"
                                         << "/account/list" << FakeReply::raw(500) << "[]";
    QTest::newRow("account list refused, strict")
        << "getAccountListRawStrict"
        << "GET"
        << "/account/list" << refused << QStringLiteral("error: 获取账户列表失败: 不行");
    QTest::newRow("account list status, strict")
        << "getAccountListRawStrict"
        << "GET"
        << "/account/list" << FakeReply::raw(502) << QStringLiteral("error: 获取账户列表失败: 502");
    // Nothing is known of a snapshot the server would not give: that is an error, not "none"
    QTest::newRow("snapshot refused") << "getPositionSnapshot"
                                      << "GET"
                                      << "/account/snapshot" << refused
                                      << QStringLiteral("error: 读取持仓快照失败: 不行");
    QTest::newRow("snapshot status") << "getPositionSnapshot"
                                     << "GET"
                                     << "/account/snapshot" << FakeReply::raw(500)
                                     << QStringLiteral("error: 读取持仓快照失败: 500");
    // A refusal gives an empty user object, not an error, so a caller has to look at its members.
    QTest::newRow("user refused") << "getCurrentUser"
                                  << "GET"
                                  << "/user/current" << refused << "{}";
    // Only the start of the parser's message is given; the comparison below cuts what was seen to
    // that length.
    QTest::newRow("user not JSON") << "getCurrentUser"
                                   << "GET"
                                   << "/user/current" << FakeReply::raw(200, "<html>", "text/html")
                                   << QStringLiteral("error: FormatException");
    // A 401 reads as "no net value", the same result as a reply whose hasData is false.
    QTest::newRow("nav 401") << "getFundNav"
                             << "GET"
                             << "/stock/base/fund/nav" << unauthorised << "none";
    QTest::newRow("dividend list refused") << "getDividendList"
                                           << "GET"
                                           << "/stock/dividend/list/9" << refused << "[]";
    // A refusal may be quiet elsewhere, but here a bad HTTP status is an error that carries the
    // status.
    QTest::newRow("recalculate status") << "recalculateSnapshots"
                                        << "POST"
                                        << "/dashboard/recalculateSnapshots" << FakeReply::raw(500)
                                        << QStringLiteral("error: 重算资产快照失败: 500");
    QTest::newRow("calendar refused")
        << "getProfitCalendar"
        << "GET"
        << "/dashboard/profitCalendar" << refused << QStringLiteral("error: 获取盈亏日历失败: 不行");
    QTest::newRow("portfolio status") << "getFundPortfolio"
                                      << "GET"
                                      << "/stock/base/fund/portfolio" << FakeReply::raw(404)
                                      << QStringLiteral("error: 获取基金持仓失败: 404");
    // If the question could not be answered, the result must not be "false": that would tell the
    // user that today's review is missing.
    QTest::newRow("today's review refused")
        << "hasTodayReview"
        << "POST"
        << "/dashboard/reviewDiaries" << refused << QStringLiteral("error: 查询今日复盘失败: 不行");
    QTest::newRow("today's review status")
        << "hasTodayReview"
        << "POST"
        << "/dashboard/reviewDiaries" << FakeReply::raw(502) << QStringLiteral("error: 查询今日复盘失败: 502");
    // With neither message nor status to show, the prefix is followed by a fixed "unknown error"
    // text.
    QTest::newRow("plan refused without msg")
        << "saveDipPlan"
        << "POST"
        << "/fund/dip/save" << FakeReply::raw(200, R"({"code":1})", "application/json")
        << QStringLiteral("error: 保存定投计划失败: 未知错误");
}

void TestApiOperations::refusalsAndEmptyValues()
{
    QFETCH(QString, operation);
    QFETCH(QString, method);
    QFETCH(QString, path);
    QFETCH(FakeReply, reply);
    QFETCH(QString, result);
    m_rig.server.setReply(method, route(path), reply);

    const QString seen = operations().value(operation)(service());

    // A parser's own message is not ours to fix; its beginning is enough
    QCOMPARE(seen.left(result.size()), result);
}

void TestApiOperations::operationsNeedingTokenDoNotSend()
{
    // Undoes what init() saved, so this test starts without a login.
    QCoro::waitFor(StorageUtils::clearToken());
    for (const char *name :
         {"clearAccountData", "getPositionSnapshot", "getDividendList", "addDividend", "getFundNav"})
        QCOMPARE(operations().value(name)(service()), QStringLiteral("error: 未登录，请先登录"));
    // Checked after all five calls: none of them may have sent anything before it noticed the
    // missing token.
    QVERIFY(m_rig.server.requests().isEmpty());

    // The others go out with what the server makes of a missing token
    m_rig.server.setReply("GET", route("/user/current"), FakeReply::envelope(QJsonObject{}));
    // An operation that does not insist on a token is sent and its reply read as usual, and the
    // count of 1 confirms that this is the first request of the test.
    QCOMPARE(operations().value("getCurrentUser")(service()), QStringLiteral("{}"));
    QCOMPARE(m_rig.server.requests().size(), 1);
}

void TestApiOperations::textValuesStayOneValue_data()
{
    // The path also picks the operation in the test body, through its ending, so a new row needs a
    // matching branch there.
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("key");

    QTest::newRow("trade list stock code") << "/stock/trade/list"
                                           << "stockCode";
    QTest::newRow("fund net value code") << "/stock/base/fund/nav"
                                         << "code";
    QTest::newRow("fund portfolio code") << "/stock/base/fund/portfolio"
                                         << "code";
    QTest::newRow("fund search text") << "/stock/base/fund/search"
                                      << "stockStr";
    QTest::newRow("k-line code") << "/stock/base/kline"
                                 << "stockCode";
}

void TestApiOperations::textValuesStayOneValue()
{
    QFETCH(QString, path);
    QFETCH(QString, key);
    // Answers whatever is asked with an empty list. Some operations cannot read that, which does
    // not matter: only the request is looked at, and the results are dropped.
    m_rig.server.setFallbackHandler(
        [](const RecordedRequest &) { return FakeReply::envelope(QJsonArray{}); });
    // Holds the characters with a meaning in a URL. Left unescaped, & would start a second
    // pageSize, # would cut off the rest, + could be read as a space and % would begin an escape.
    const QString text = QStringLiteral("A&pageSize=1#x+y z%");
    const ApiService api = service();

    // The search is told apart by its key and the others by the end of their path; the trade list
    // is what remains.
    if (key == QStringLiteral("stockStr"))
        QCoro::waitFor(api.searchFund(3, text));
    else if (path.endsWith(QStringLiteral("nav")))
        QCoro::waitFor(api.getFundNav(text, 20240102));
    else if (path.endsWith(QStringLiteral("portfolio")))
        QCoro::waitFor(api.getFundPortfolio(text));
    else if (path.endsWith(QStringLiteral("kline")))
        QCoro::waitFor(api.getKLineData(text, 10));
    else
        QCoro::waitFor(api.getTradeRecords(7, text, QStringLiteral("2024-01-01")));

    const RecordedRequest seen = m_rig.server.lastRequest();
    QCOMPARE(seen.path, route(path));
    // The decoded value must be the whole text again, which fails if any of its characters split
    // the query.
    QCOMPARE(seen.queryValue(key), text);
    QVERIFY(!seen.rawTarget.contains('#'));
    // A literal plus has to travel as %2B and a space as %20, since servers differ on whether +
    // means a space.
    QVERIFY(!seen.rawQuery.contains(u'+'));
    // The start date follows the awkward code in the query, so finding it intact at the end shows
    // that the code did not swallow or break it.
    if (key == QStringLiteral("stockCode") && path.endsWith(QStringLiteral("list")))
        QVERIFY(seen.rawQuery.endsWith(QStringLiteral("&startDate=2024-01-01")));
}

void TestApiOperations::tradeRowAdaptation_data()
{
    // The adapted row keeps the members it came with and gains tradeQuantity, tradeAmount and
    // tradeRemark, derived from quantity, amount and remark. tradeType and, where it can be read,
    // tradeDate are rewritten in place.
    QTest::addColumn<QJsonObject>("row");
    QTest::addColumn<QJsonObject>("expected");

    // The amount becomes thousandths: 12.3456 * 1000 = 12345.6, rounded to 12346. The date loses
    // its time and dashes and becomes the number 20240102.
    QTest::newRow("sell with a date and time")
        << QJsonObject{{"tradeType", "卖出"}, {"tradeDate", "2024-01-02 09:30:00"}, {"amount", 12.3456}}
        << QJsonObject{{"tradeType", 2},     {"tradeDate", 20240102}, {"amount", 12.3456},
                       {"tradeQuantity", 0}, {"tradeAmount", 12346},  {"tradeRemark", ""}};
    // A code that is already known and an integer date pass unchanged; the missing amount counts
    // as 0.
    QTest::newRow("type already a code, date an integer")
        << QJsonObject{{"tradeType", 1}, {"tradeDate", 20240102}, {"quantity", 100}, {"remark", "r"}}
        << QJsonObject{{"tradeType", 1},       {"tradeDate", 20240102}, {"quantity", 100},   {"remark", "r"},
                       {"tradeQuantity", 100}, {"tradeAmount", 0},      {"tradeRemark", "r"}};
    QTest::newRow("reinvested dividend as a code") << QJsonObject{{"tradeType", 6.0}}
                                                   << QJsonObject{{"tradeType", 6},
                                                                  {"tradeQuantity", 0},
                                                                  {"tradeAmount", 0},
                                                                  {"tradeRemark", ""}};
    // 3 is not a known trade type and becomes 0, though the row itself is kept.
    QTest::newRow("unknown code") << QJsonObject{{"tradeType", 3}}
                                  << QJsonObject{{"tradeType", 0},
                                                 {"tradeQuantity", 0},
                                                 {"tradeAmount", 0},
                                                 {"tradeRemark", ""}};
    // Must not be cut to 1, which would turn an unreadable type into a purchase.
    QTest::newRow("code with a fraction") << QJsonObject{{"tradeType", 1.5}}
                                          << QJsonObject{{"tradeType", 0},
                                                         {"tradeQuantity", 0},
                                                         {"tradeAmount", 0},
                                                         {"tradeRemark", ""}};
    // Text is matched against the type words only, so "2" is unknown although the number 2 is a
    // sale.
    QTest::newRow("code as text") << QJsonObject{{"tradeType", "2"}}
                                  << QJsonObject{{"tradeType", 0},
                                                 {"tradeQuantity", 0},
                                                 {"tradeAmount", 0},
                                                 {"tradeRemark", ""}};
    // -0.0625 is exact in binary, so -62.5 thousandths is a true half and shows the direction of
    // rounding: -63. A date with slashes is not converted and stays as it was.
    QTest::newRow("dividends, a half away from zero")
        << QJsonObject{{"tradeType", "红利再投"}, {"tradeDate", "2024/01/02"}, {"amount", -0.0625}}
        << QJsonObject{{"tradeType", 6},     {"tradeDate", "2024/01/02"}, {"amount", -0.0625},
                       {"tradeQuantity", 0}, {"tradeAmount", -63},        {"tradeRemark", ""}};
    // An amount sent as text is kept in its own member but counts as 0 in tradeAmount, and a null
    // remark gives an empty tradeRemark.
    QTest::newRow("cash dividend, amount as text")
        << QJsonObject{{"tradeType", "现金分红"}, {"amount", "5"}, {"remark", QJsonValue()}}
        << QJsonObject{{"tradeType", 5},     {"amount", "5"},    {"remark", QJsonValue()},
                       {"tradeQuantity", 0}, {"tradeAmount", 0}, {"tradeRemark", ""}};
}

void TestApiOperations::tradeRowAdaptation()
{
    QFETCH(QJsonObject, row);
    QFETCH(QJsonObject, expected);
    m_rig.server.setReply("GET", route("/stock/trade/list"), FakeReply::envelope(QJsonArray{row}));

    const ApiResult<QList<QJsonObject>> rows = QCoro::waitFor(service().getTradeRecords(7));

    QVERIFY(rows.has_value());
    QCOMPARE(rows->size(), 1);
    // Whole objects are compared, so a member too many fails as surely as a wrong value.
    QCOMPARE(rows->first(), expected);
}

void TestApiOperations::allTradeRecordsReadEveryPage_data()
{
    // Pages count from 1, so a failing page of 0 means that none fails; -1 rows given means that
    // the read as a whole is an error.
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("failingPage");
    QTest::addColumn<int>("pagesAsked");
    QTest::addColumn<int>("rowsGiven");
    QTest::newRow("one short page") << 7 << 0 << 1 << 7;
    // A full page cannot tell whether it is the last, so 500 trades cost a second request, which
    // comes back empty.
    QTest::newRow("exactly one full page, then an empty one") << 500 << 0 << 2 << 500;
    // 1200 trades are pages of 500, 500 and 200; the short third page ends the read without a
    // fourth request.
    QTest::newRow("three pages") << 1200 << 0 << 3 << 1200;
    // The read stops at the failure: two requests, with the third page not asked.
    QTest::newRow("the second page fails") << 1200 << 2 << 2 << -1;
    // Twenty full pages and the empty one after them: a round trip per 500 trades.
    QTest::newRow("10,000 trades") << 10000 << 0 << 21 << 10000;
}

// A history longer than one page is read to its end, 500 trades a page; the pages are asked with the same
// keys in the same order as a single page, and one failing page fails the whole read.
void TestApiOperations::allTradeRecordsReadEveryPage()
{
    QFETCH(int, total);
    QFETCH(int, failingPage);
    QFETCH(int, pagesAsked);
    QFETCH(int, rowsGiven);
    m_rig.server.setHandler("GET", route("/stock/trade/list"), [=](const RecordedRequest &request) {
        const int page = request.query.queryItemValue(QStringLiteral("page")).toInt();
        if (page == failingPage)
            return FakeReply::raw(500);
        QJsonArray rows;
        const int size = request.queryValue("pageSize").toInt();
        // Takes the page's share of the list: for page 3 of 1200 trades at 500 a page, i runs from
        // 1000 to 1199. Past the end the loop does not run and the page is empty.
        for (int i = (page - 1) * size; i < std::min(total, page * size); ++i)
            rows.append(QJsonObject{{"id", i}, {"tradeType", "买入"}});
        return FakeReply::envelope(rows);
    });

    // Stands for the screen that asked. It has to live until the read is over, since a read whose
    // reader is gone stops.
    const QObject reader;
    const ApiResult<TradeHistory> history =
        QCoro::waitFor(service().getAllTradeRecords(reader, 7, QStringLiteral("000001.OF")));

    const QList<RecordedRequest> asked = m_rig.server.requests();
    QCOMPARE(asked.size(), pagesAsked);
    // Compares each raw query in turn, so the pages must be asked one after the other from 1, with
    // the keys in the order used for a single page.
    for (int page = 1; page <= pagesAsked; ++page)
        QCOMPARE(asked.at(page - 1).rawQuery,
                 QStringLiteral("accountId=7&page=%1&pageSize=500&stockCode=000001.OF").arg(page));
    QCOMPARE(history.has_value(), rowsGiven >= 0);
    if (rowsGiven < 0)
        return;
    QVERIFY(history->complete);
    QCOMPARE(history->records.size(), rowsGiven);
    // The ids were handed out in list order, so id i at position i shows that joining the pages
    // lost, doubled and moved nothing.
    for (int i = 0; i < rowsGiven; ++i)
        QCOMPARE(history->records.at(i).value("id").toInt(), i);
}

void TestApiOperations::allTradeRecordsHoldEachTradeOnce_data()
{
    // A rule gives the trade ids for a page number, so a row can describe a list that changes or
    // misbehaves while it is read.
    QTest::addColumn<TradeListPages::Rule>("rule");
    QTest::addColumn<int>("pagesAsked");
    QTest::addColumn<int>("trades");
    QTest::addColumn<bool>("complete");
    // Each later page begins with the last trade of the one before: 2,575 rows of 2,570 trades.
    QTest::newRow("a trade added before each later page")
        << TradeListPages::addedWhileRead(2570) << 6 << 2570 << true;
    // Pages 1 to 3 bring 1500 trades. The fourth holds only known ones, so the read ends there and
    // the history is marked incomplete.
    QTest::newRow("the fourth page sent as the second again")
        << TradeListPages::repeatsAPage(3000, 4, 2) << 4 << 1500 << false;
    // The first two pages bring 1000 trades and the third is the first again. Without a stop at a
    // page that brings nothing new, this read would never end.
    QTest::newRow("two pages in turn for ever") << TradeListPages::alternates() << 3 << 1000 << false;
    // At a bound the next page is asked once more: only one that brings more says that some were not read.
    QTest::newRow("5,000 new trades on every page, to the bound of trades")
        << TradeListPages::endless(5000) << 10 << int(ReplySizeLimit::maxObjects) << false;
    // 82 pages reach the bound, and the 83rd is the one asked to see whether more follows. It
    // brings more, so the history is cut at the bound and not complete.
    QTest::newRow("500 new trades on every page, to the bound of trades")
        << TradeListPages::endless(500) << 83 << int(ReplySizeLimit::maxObjects) << false;
    // Here the count of trades stays far below its bound, so the bound on pages has to end the
    // read: 100 pages and the one asked beyond them.
    QTest::newRow("one new trade a page, to the bound of pages")
        << TradeListPages::oneNewAPage() << 101 << 600 << false;
    // As many requests as with the endless list, but the extra page brings nothing more, so the
    // history is complete.
    QTest::newRow("exactly as many trades as the bound")
        << TradeListPages::honest(ReplySizeLimit::maxObjects) << 83 << int(ReplySizeLimit::maxObjects) << true;
    // Ten new trades on each full page, the 100th the last.
    const TradeListPages::Rule endsOnTheBoundOfPages = [](int page, int) {
        // Pages overlap by 490 ids: page 1 holds 0 to 499, page 2 holds 10 to 509, page 100 holds
        // 990 to 1489. That makes 1490 different trades. Page 101 is empty, so the list ends
        // exactly on the bound and counts as complete.
        QList<qint64> ids;
        for (int index = 0; page <= 100 && index < TradeListPages::pageSize; ++index)
            ids.append(qint64(page - 1) * 10 + index);
        return ids;
    };
    QTest::newRow("a list that ends on the bound of pages") << endsOnTheBoundOfPages << 101 << 1490 << true;
}

// Pages are joined by the trade's id: a trade on two pages is held once; a page of trades already read, the
// bound of trades or the bound of pages ends the read as a history that is not complete.
void TestApiOperations::allTradeRecordsHoldEachTradeOnce()
{
    QFETCH(TradeListPages::Rule, rule);
    QFETCH(int, pagesAsked);
    QFETCH(int, trades);
    QFETCH(bool, complete);
    m_rig.server.setHandler("GET", route("/stock/trade/list"), TradeListPages::handler(rule));

    const QObject reader;
    const ApiResult<TradeHistory> history = QCoro::waitFor(service().getAllTradeRecords(reader, 7));

    QVERIFY(history.has_value());
    QCOMPARE(m_rig.server.requests().size(), pagesAsked);
    QCOMPARE(history->records.size(), trades);
    // Collects the ids to count the different ones. The number of records alone would also be
    // right if one trade were held twice and another lost.
    QSet<qint64> ids;
    for (const QJsonObject &record : history->records)
        ids.insert(record.value("id").toInteger());
    QCOMPARE(ids.size(), trades);
    QCOMPARE(history->complete, complete);
}

void TestApiOperations::allTradeRecordsKeepRowsWithoutIds_data()
{
    // Whether the second page repeats the first or is a short page with another date.
    QTest::addColumn<bool>("sentAgain");
    QTest::addColumn<int>("pagesAsked");
    QTest::addColumn<int>("trades");
    QTest::addColumn<bool>("complete");
    // The 500 alike rows all count, and the three rows of the short second page bring 503 and end
    // the read.
    QTest::newRow("a full page of alike rows, then three more") << false << 2 << 503 << true;
    // The second page equals the first, so it adds nothing and the read ends as incomplete at 500.
    QTest::newRow("a full page of alike rows, sent again") << true << 2 << 500 << false;
}

// A row without an id cannot be matched to another: a full page of alike rows is as many trades (a daily
// plan), and only the same page of them sent again ends the read.
void TestApiOperations::allTradeRecordsKeepRowsWithoutIds()
{
    QFETCH(bool, sentAgain);
    QFETCH(int, pagesAsked);
    QFETCH(int, trades);
    QFETCH(bool, complete);
    m_rig.server.setHandler("GET", route("/stock/trade/list"), [sentAgain](const RecordedRequest &request) {
        const bool first = request.queryValue("page") == QStringLiteral("1");
        // The date is the one thing that tells the second page's rows from the first's, so keeping
        // it the same makes a true repeat.
        const char *day = first || sentAgain ? "2024-01-02" : "2024-01-03";
        QJsonArray rows;
        for (int i = 0; i < (first || sentAgain ? TradeListPages::pageSize : 3); ++i)
            rows.append(QJsonObject{{"tradeType", "买入"}, {"tradeDate", day}});
        return FakeReply::envelope(rows);
    });

    const QObject reader;
    const ApiResult<TradeHistory> history = QCoro::waitFor(service().getAllTradeRecords(reader, 7));

    QVERIFY(history.has_value());
    QCOMPARE(m_rig.server.requests().size(), pagesAsked);
    QCOMPARE(history->records.size(), trades);
    QCOMPARE(history->complete, complete);
}

// Once its reader has gone (the screen that asked has closed), the read asks no further page, whenever the
// page under way answers.
void TestApiOperations::allTradeRecordsStopWhenTheirReaderGoes()
{
    const QString path = route("/stock/trade/list");
    // The argument 2 has the second page held back by the server, which leaves the read waiting in
    // the middle of a list of 4000 trades.
    m_rig.server.setHandler("GET", path, TradeListPages::handler(TradeListPages::honest(4000), 2));
    // Made before the read starts, so that it is there to count the client's requests from the
    // first one on.
    ClientReplies replies;
    auto reader = std::make_unique<QObject>();
    QCoro::Task<ApiResult<TradeHistory>> reading = service().getAllTradeRecords(*reader, 7);
    // Waits until the server is holding a request, so that the reader goes while a page is really
    // under way and not before it was asked.
    QTRY_COMPARE(m_rig.server.heldCount(), 1);

    // The order matters: the reader must be gone before the held page is released, or the read
    // could go on to page 3 first.
    reader.reset();
    m_rig.server.releaseHeld();
    const ApiResult<TradeHistory> history = QCoro::waitFor(std::move(reading));

    // The task still ends when its reader is gone, with an error and not with the pages read so
    // far.
    QVERIFY(!history.has_value());
    // Lets work that was only queued take place, so that a third request, had one been posted,
    // would be seen by the counts below.
    QVERIFY(PostedWork::run());
    // Counted at the client and at the server, since a request could be made and dropped before it
    // arrived. A full read of 4000 trades would need more than two pages.
    QCOMPARE(replies.madeTo("GET", path), 2);
    QCOMPARE(m_rig.server.requestsTo("GET", path).size(), 2);
}

// A page that fails keeps what the pages before it brought; the read goes on from the failed page, asking it
// again, to the list's end.
void TestApiOperations::aReadOfEveryPageGoesOnFromAFailedPage()
{
    // Captured by reference in the handler below, so that page 3 fails the first time only and is
    // served normally when asked again.
    bool failed = false;
    const FakeJournalServer::Handler pages = TradeListPages::handler(TradeListPages::honest(1700));
    m_rig.server.setHandler("GET", route("/stock/trade/list"), [&](const RecordedRequest &request) {
        if (request.queryValue("page") == QLatin1String("3") && !failed) {
            failed = true;
            return FakeReply::envelope(QJsonValue::Null, 500, QStringLiteral("服务繁忙"));
        }
        return pages(request);
    });
    const QObject reader;

    // An empty reading starts at the first page. The call returns what was read together with the
    // failure, where getAllTradeRecords gives just an error.
    const TradePageReading stopped
        = QCoro::waitFor(service().readTradePages(reader, 7, QStringLiteral("110011"), TradePageReading()));

    QVERIFY(stopped.failure().has_value());
    QCOMPARE(stopped.failure()->printed(), QStringLiteral("Exception: 获取交易记录失败: 服务繁忙"));
    // Pages 1 and 2 at 500 trades each are kept, and the next page is 3, the one that failed, not
    // 4.
    QCOMPARE(stopped.history().records.size(), 1000);
    QVERIFY(!stopped.history().complete);
    QCOMPARE(stopped.nextPage(), 3);

    // Handing the stopped reading back in is what makes the read go on instead of starting over.
    const TradePageReading ended = QCoro::waitFor(service().readTradePages(reader, 7, QStringLiteral("110011"), stopped));

    QVERIFY(!ended.failure());
    QVERIFY(ended.history().complete);
    // 1000 trades kept, 500 from page 3 and 200 from page 4, which is short and ends the list.
    QCOMPARE(ended.history().records.size(), 1700);
    QStringList asked;
    for (const RecordedRequest &request : m_rig.server.requests())
        asked.append(request.queryValue("page"));
    // Page 3 appears twice, once for the failure and once for the second try; pages 1 and 2 are
    // not asked again.
    QCOMPARE(asked, (QStringList{"1", "2", "3", "3", "4"}));
}

void TestApiOperations::kLineCandidates_data()
{
    // The columns "first" and "second" are the replies to the first and second request, and
    // "asked" lists the codes that must be requested, in order.
    QTest::addColumn<QString>("code");
    QTest::addColumn<FakeReply>("first");
    QTest::addColumn<FakeReply>("second");
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<QString>("result");

    // The closing prices count up from "from", so the first price in the result tells which of the
    // two replies was chosen.
    const auto rows = [](int count, int from) {
        QJsonArray list;
        for (int i = 0; i < count; ++i)
            list.append(QJsonObject{{"close", from + i}});
        return FakeReply::envelope(list);
    };
    // A code with a market prefix is asked as it stands and then by its digits alone.
    const QStringList both{"SH600519", "600519"};
    const QString none = QStringLiteral("error: 获取K线数据失败: 未返回任何K线数据");
    // Having rows does not end the search: with 3 rows for the first code and 10 for the second,
    // the longer list wins.
    QTest::newRow("second longer") << "SH600519" << rows(3, 0) << rows(10, 100) << both << "10 from 100";
    QTest::newRow("equal counts keep the first")
        << "SH600519" << rows(10, 0) << rows(10, 100) << both << "10 from 0";
    // An empty list is no result but no failure either, so the failure of the second request is
    // the one reported.
    QTest::newRow("first empty, second 500") << "SH600519" << rows(0, 0) << FakeReply::raw(500) << both
                                             << QStringLiteral("error: 获取K线数据失败: 500");
    // The spaces around the code are trimmed before asking, and a refusal of the first form does
    // not keep the second from being tried.
    QTest::newRow("first refused, second rows")
        << " sz000001 " << FakeReply::envelope(QJsonValue(), 500, QStringLiteral("无此代码")) << rows(2, 7)
        << QStringList{"sz000001", "000001"} << "2 from 7";
    // The second reply is a bare list without the envelope, which is reported as a malformed reply
    // in place of the earlier refusal.
    QTest::newRow("both fail, the later one counts")
        << "bj430047" << FakeReply::envelope(QJsonValue(), 500, QStringLiteral("无此代码"))
        << FakeReply::json(QJsonArray{}) << QStringList{"bj430047", "430047"}
        << QStringLiteral("error: 获取K线数据失败: 响应格式异常");
    // There is no prefix to remove, so there is one candidate. The second reply, with five rows,
    // stays unused, which the list of codes asked confirms.
    QTest::newRow("digits alone asked once")
        << "600519" << rows(0, 0) << rows(5, 0) << QStringList{"600519"} << none;
    // Taking the prefix away would leave an empty code, which must not be asked.
    QTest::newRow("prefix alone asked once") << "sh" << rows(0, 0) << rows(5, 0) << QStringList{"sh"} << none;
    // The code is not one of the prefixed digit forms, so it is asked once, and its reserved
    // characters have to arrive as part of the value.
    QTest::newRow("reserved characters stay in the code")
        << "us_A&B=C#D+E" << rows(1, 0) << rows(5, 0) << QStringList{"us_A&B=C#D+E"} << "1 from 0";
}

void TestApiOperations::kLineCandidates()
{
    QFETCH(QString, code);
    QFETCH(FakeReply, first);
    QFETCH(FakeReply, second);
    QFETCH(QStringList, asked);
    QFETCH(QString, result);
    const QString path = route("/stock/base/kline");
    // The two replies are queued for one path and served in the order of the requests.
    m_rig.server.enqueueReply("GET", path, first);
    m_rig.server.enqueueReply("GET", path, second);

    const ApiResult<QList<QJsonObject>> rows = QCoro::waitFor(service().getKLineData(code, 10));

    // Taking the first row is sound because a read without any rows comes back as an error, not as
    // an empty list.
    const QString seen = rows
        ? QStringLiteral("%1 from %2").arg(rows->size()).arg(rows->first()["close"].toInt())
        : reportedError(rows.error());
    QCOMPARE(seen, result);
    QStringList codes;
    for (const RecordedRequest &request : m_rig.server.requests()) {
        codes.append(request.queryValue("stockCode"));
        QCOMPARE(request.queryValue("limit"), QStringLiteral("10"));
        // The code and the limit are the whole query; a third item would mean that an & inside the
        // code had split it.
        QCOMPARE(request.query.queryItems().size(), 2);
    }
    QCOMPARE(codes, asked);
}

void TestApiOperations::kLineRowsUnderMembers_data()
{
    // The rows may lie at different places in the data. This goes straight to the reader function
    // and needs no server.
    QTest::addColumn<QJsonValue>("data");
    QTest::addColumn<int>("count");

    // The 7 in the middle is not an object and must be passed over, so the count is 2 and not 3.
    const QJsonArray two{QJsonObject{{"close", 1}}, 7, QJsonObject{{"close", 2}}};
    QTest::newRow("list, other elements skipped") << QJsonValue(two) << 2;
    QTest::newRow("records beside a page") << QJsonValue(QJsonObject{{"page", 1}, {"records", two}}) << 2;
    // The search goes one level down: result is an object, and its list holds the rows.
    QTest::newRow("list inside result")
        << QJsonValue(QJsonObject{{"result", QJsonObject{{"list", two}}}}) << 2;
    // An empty list under a known member does not end the search; the rows under data are still
    // found.
    QTest::newRow("empty list before rows")
        << QJsonValue(QJsonObject{{"list", QJsonArray{}}, {"data", two}}) << 2;
    // A list under a name the reader does not know is not guessed at: the result is empty.
    QTest::newRow("no known member") << QJsonValue(QJsonObject{{"klines", two}}) << 0;
    QTest::newRow("a number") << QJsonValue(3) << 0;
}

void TestApiOperations::kLineRowsUnderMembers()
{
    QFETCH(QJsonValue, data);
    QFETCH(int, count);

    QCOMPARE(ApiReaders::kLineRows(data).size(), count);
}

void TestApiOperations::todaysReview_data()
{
    // The same reply is read by two operations: the first gives today's entry itself, the second
    // just whether there is one.
    QTest::addColumn<QJsonValue>("data");
    QTest::addColumn<QString>("market");
    QTest::addColumn<QString>("hasToday");

    // Dates are numbers made of year, month and day, so 15 March 2024 is 20240315. The test pins
    // the clock to that day.
    const QJsonObject today{{"reviewDate", 20240315}, {"market", "今天"}};
    const QJsonObject yesterday{{"reviewDate", 20240314.0}, {"market", "昨天"}};
    // The first entry has no date and is passed over without an error, and the search goes on to
    // the second.
    QTest::newRow("second entry is today") << QJsonValue(QJsonArray{QJsonObject{{"market", "无日期"}}, today})
                                           << R"({"market":"今天","reviewDate":20240315})"
                                           << "true";
    QTest::newRow("only yesterday") << QJsonValue(QJsonArray{yesterday}) << "none"
                                    << "false";
    QTest::newRow("no data") << QJsonValue() << "none"
                             << "false";
    // A date of the wrong type is an error, unlike a missing one, even though its digits name
    // today. Both operations must report it instead of answering "none" or "false".
    QTest::newRow("date as text") << QJsonValue(QJsonArray{QJsonObject{{"reviewDate", "20240315"}}})
                                  << "error: 数据格式错误：reviewDate 应为数字"
                                  << "error: 数据格式错误：reviewDate 应为数字";
    QTest::newRow("element not an object")
        << QJsonValue(QJsonArray{1}) << "error: 数据格式错误：列表元素应为对象"
        << "error: 数据格式错误：列表元素应为对象";
}

void TestApiOperations::todaysReview()
{
    QFETCH(QJsonValue, data);
    QFETCH(QString, market);
    QFETCH(QString, hasToday);
    // One minute before midnight: the day must still be the 15th, which a shift of the clock to a
    // zone further east would turn into the 16th.
    Clock::setFixed(QDateTime(QDate(2024, 3, 15), QTime(23, 59)));
    m_rig.server.setReply("POST", route("/dashboard/reviewDiaries"), FakeReply::envelope(data));

    QCOMPARE(outcome(service().getTodayReviewMarket()), market);
    // Without an account the query must be empty, and with one it holds accountId alone, as the
    // check after the second call shows.
    QCOMPARE(m_rig.server.lastRequest().rawQuery, QString());
    QCOMPARE(outcome(service().hasTodayReview(4)), hasToday);
    QCOMPARE(m_rig.server.lastRequest().rawQuery, QStringLiteral("accountId=4"));
}

void TestApiOperations::buyIndicators()
{
    // One case each: an empty code is skipped; a list given as JSON text is parsed and its empty
    // entry dropped; a second position of the same stock does not replace the first; an empty list
    // does not fall back to the market indicators; a numeric code becomes text and unreadable
    // indicators do fall back, with 5 turned into "5"; an object in place of the list gives
    // nothing.
    const QList<QJsonObject> positions{
        QJsonObject{{"stockCode", ""}, {"stockIndicators", QJsonArray{"空代码"}}},
        QJsonObject{{"stockCode", "600519"}, {"stockIndicators", R"(["放量","", "突破"])"}},
        QJsonObject{{"stockCode", "600519"}, {"stockIndicators", QJsonArray{"后来的"}}},
        QJsonObject{{"stockCode", "000001"},
                    {"stockIndicators", QJsonArray{}},
                    {"marketIndicators", QJsonArray{"大盘"}}},
        QJsonObject{{"stockCode", 300750},
                    {"stockIndicators", "not json"},
                    {"marketIndicators", QJsonArray{"牛市", 5}}},
        QJsonObject{{"stockCode", "510300"}, {"stockIndicators", QJsonObject{}}},
    };

    const QMap<QString, QStringList> found = QCoro::waitFor(service().getStockBuyIndicators(1, positions));

    // Only two of the six positions leave an entry. Stocks without indicators are absent from the
    // map, not present with an empty list.
    const QMap<QString, QStringList> expected{{"600519", {"放量", "突破"}}, {"300750", {"牛市", "5"}}};
    QCOMPARE(found, expected);
    // The positions were passed in, so nothing may be fetched.
    QVERIFY(m_rig.server.requests().isEmpty());
}

void TestApiOperations::buyIndicatorsFetchPositions()
{
    const QJsonArray positions{QJsonObject{{"stockCode", "600519"}, {"stockIndicators", QJsonArray{"放量"}}}};
    m_rig.server.setReply("POST", route("/dashboard/positions"), FakeReply::envelope(positions));

    // Without positions as an argument the service fetches them itself, for the account given.
    const auto fetched = QCoro::waitFor(service().getStockBuyIndicators(3));

    QCOMPARE(fetched, (QMap<QString, QStringList>{{"600519", {"放量"}}}));
    QCOMPARE(m_rig.server.lastRequest().rawQuery, QStringLiteral("accountId=3"));

    // A lost connection, and below a reply that is not JSON, must end in an empty map: this call
    // returns no error that a caller could look at.
    m_rig.server.setReply("POST", route("/dashboard/positions"), FakeReply::dropped());
    QVERIFY(QCoro::waitFor(service().getStockBuyIndicators(3)).isEmpty());
    m_rig.server.setReply("POST", route("/dashboard/positions"), FakeReply::raw(200, "oops", "text/plain"));
    QVERIFY(QCoro::waitFor(service().getStockBuyIndicators(3)).isEmpty());
}

VORNIC_TEST_GUILESS_MAIN(TestApiOperations)
#include "tst_api_operations.moc"
