#pragma once

#include "app_simple/models/account_statistics.h"
#include "app_simple/models/enlightenment_diary.h"
#include "app_simple/models/enlightenment_directory.h"
#include "app_simple/models/fund_transfer.h"
#include "app_simple/models/stock.h"
#include "app_simple/models/stock_search_result.h"
#include "app_simple/models/trade_history.h"
#include "app_simple/models/trade_transaction.h"
#include "app_simple/services/api_error.h"
#include "app_simple/services/api_server.h"
#include "core/errors/result.h"
#include "core/network/ordered_json_object.h"
#include "data/models/trade_condition.h"
#include "domain/entities/review_diary.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>
#include <optional>

// The hand-written client of the journal server. An instance holds only its base URL and its
// waits (the whole-reply deadline, and the waits of the operations that have one); every instance shares one
// HTTP client built on the IPv4-first connector, except the operations that use a client of their own. Each
// operation reads the login token afresh, so a sign-in or sign-out counts from the next call.
//
// An operation is one ApiCall: the request, its ReplyRule and a reader of `data`, e.g.
//
//   return ApiCall::call<AccountStatistics>(
//       m_server, ApiRequest::post("/dashboard/accountStatistics").query("accountId", accountId),
//       ReplyRule::strict("获取账户统计失败: "), ApiData::model<AccountStatistics>);
//
// Operations never throw: they yield the result or an ApiError whose message a screen shows.
class QObject;
class RequestCancel;
class TradePageReading;
struct DiaryImageServer;
class ApiService
{
public:
    // The waits that end an operation early (the request itself goes on and its answer is dropped).
    struct Timeouts
    {
        std::chrono::milliseconds accountOverview{6000};
        std::chrono::milliseconds recognition{180000};
        std::chrono::milliseconds reminderSuppress{5000};
        // An upload whose bytes stopped moving either way for this long ends.
        std::chrono::milliseconds uploadStall{300000};
        // Every other reply must be whole within this (or the operation's own longer wait): a
        // server that sends a byte now and then would otherwise never let the operation end.
        std::chrono::milliseconds reply{60000};
        // A delivery note, once sent, must be answered within this: the server reads it, with its AI
        // reader when asked, which takes minutes for a long one, but a server that answers a byte now
        // and then must not hold the import for ever.
        std::chrono::milliseconds importReply{600000};
    };

    // The largest delivery note the import sends: a broker's export of years of trades is a few
    // megabytes.
    static constexpr qint64 maxDeliveryNoteBytes = qint64(20) * 1024 * 1024;

    // The configured journal server.
    ApiService();
    explicit ApiService(QString baseUrl);
    ApiService(QString baseUrl, Timeouts timeouts);

    const QString &baseUrl() const { return m_server.baseUrl; }
    const Timeouts &timeouts() const { return m_timeouts; }

    // This service, with every request it sends ended once `stop` is cancelled (and by the stops this
    // one already had): one under way is aborted and fails, one asked after is never sent. What a screen
    // reads with, stopped when it closes (DialogStop); a write the user asked is sent with the service
    // the screen was given, so that closing the screen never cuts one off half-way.
    ApiService stoppedBy(std::shared_ptr<RequestCancel> stop) const;
    // Stopped once `reader` has gone: a row of a screen, whose reads end with it.
    ApiService readingFor(const QObject &reader) const;

    // Dashboard, account and user.
    QCoro::Task<ApiResult<AccountStatistics>> getAccountStatistics(qint64 accountId) const;
    QCoro::Task<ApiResult<QList<QJsonObject>>> getAccountOverview(bool force) const;
    QCoro::Task<ApiResult<QList<QJsonObject>>> getConfirmations() const;
    // What an operation that gives an empty value for a refused reply (another status, or another `code`)
    // does with one instead: a reader in the background takes it as nothing to do (AsEmpty), a page that
    // shows the value tells it from an empty one (AsError: the failure with the operation's message).
    enum class Refusal { AsEmpty, AsError };
    // `dateKey` is yyyymmdd; the result is the flag after the server flipped it (1 confirmed). A
    // refused reply gives 0, or with Refusal::AsError fails, so that a caller can undo what it showed.
    QCoro::Task<ApiResult<qint64>> toggleConfirmation(qint64 accountId, qint64 dateKey,
                                                      Refusal refusal = Refusal::AsEmpty) const;
    // `type` "day" (one month) or "month" (one year, `month` 0).
    QCoro::Task<ApiResult<QList<QJsonObject>>> getProfitCalendar(qint64 accountId, int year, int month,
                                                                 QString type) const;
    QCoro::Task<ApiResult<qint64>> recalculateSnapshots(qint64 accountId) const;
    QCoro::Task<ApiResult<QList<QJsonObject>>> getPositionsRaw(qint64 accountId,
                                                               Refusal refusal = Refusal::AsEmpty) const;
    // Stock code to the indicators recorded with its buys; the account's positions are fetched
    // when none are given. Never fails: any error gives an empty map.
    QCoro::Task<QMap<QString, QStringList>>
    getStockBuyIndicators(qint64 accountId, std::optional<QList<QJsonObject>> positions = std::nullopt) const;
    // Price in yuan and ratio in percent, as the user typed them.
    QCoro::Task<ApiResult<Unit>> setPositionStopLoss(qint64 positionId, std::optional<double> stopLossPrice,
                                                     std::optional<double> stopLossRatio) const;
    // `firstBuyTime` is the local midnight of the chosen day in milliseconds.
    QCoro::Task<ApiResult<Unit>> updatePositionFirstBuyTime(qint64 positionId, qint64 firstBuyTime) const;
    // All four in thousandths; only those given are sent.
    QCoro::Task<ApiResult<Unit>> updateFundPosition(qint64 positionId, std::optional<qint64> amountHao,
                                                    std::optional<qint64> pnlHao,
                                                    std::optional<qint64> qtyHao,
                                                    std::optional<qint64> costHao) const;
    QCoro::Task<ApiResult<QMap<QString, std::optional<double>>>> getStockQuotes(QStringList codes) const;
    QCoro::Task<ApiResult<QList<QJsonObject>>> getAccountListRaw(Refusal refusal = Refusal::AsEmpty) const;
    QCoro::Task<ApiResult<QList<Stock>>> getAccountStocks(qint64 accountId) const;
    QCoro::Task<ApiResult<QJsonObject>> verifyAccountPassword(QString password) const;
    QCoro::Task<ApiResult<QJsonObject>> clearAccountData(qint64 accountId) const;
    // None when the server has no snapshot; a refusal is an error, since nothing is known then.
    QCoro::Task<ApiResult<std::optional<QJsonObject>>> getPositionSnapshot(qint64 accountId) const;
    // Totals in yuan; each position {stockCode, stockName, holdQuantity, averageCost}.
    QCoro::Task<ApiResult<QJsonObject>>
    savePositionSnapshot(qint64 accountId, QList<OrderedJsonObject> positions, double totalAsset,
                         std::optional<double> totalDebt, std::optional<double> totalMarketValue) const;

    QCoro::Task<ApiResult<QJsonObject>> getCurrentUser() const;

    // Trades, stock look-ups.
    // Rows with the member names of a trade record; the filters are sent only when not empty. Pages
    // count from 1.
    QCoro::Task<ApiResult<QList<QJsonObject>>> getTradeRecords(qint64 accountId,
                                                               std::optional<QString> stockCode = {},
                                                               std::optional<QString> startDate = {},
                                                               std::optional<QString> endDate = {},
                                                               int pageSize = 50, int page = 1) const;
    // One such page read for `reader` (the screen that shows it): once that has gone, the page under way is
    // aborted and its answer dropped, and a page asked after is never sent.
    QCoro::Task<ApiResult<QList<QJsonObject>>> getTradeRecords(const QObject &reader, qint64 accountId,
                                                               std::optional<QString> stockCode, int pageSize,
                                                               int page) const;
    // Every trade of the account (of one code when given), each once: page after page of 500, joined by
    // the trade's id, until a short page (TradePageReading). A page of trades already read ends it as well,
    // as a history that is not complete, and so does a bound (ReplySizeLimit::maxObjects trades, 100
    // pages) with a full page after it. A failing page fails the whole read. The read is `reader`'s (the
    // screen that shows it): once that has gone, no page is asked any more and the page under way is
    // dropped.
    QCoro::Task<ApiResult<TradeHistory>> getAllTradeRecords(const QObject &reader, qint64 accountId,
                                                            std::optional<QString> stockCode = {}) const;
    // The same read, from where `from` stands (a new TradePageReading starts at the first page) to its
    // end or to a failing page: what was read before the failure is kept in the reading it gives, which a
    // later call goes on from, asking the failed page again.
    QCoro::Task<TradePageReading> readTradePages(const QObject &reader, qint64 accountId,
                                                 std::optional<QString> stockCode, TradePageReading from) const;
    QCoro::Task<ApiResult<bool>> submitTrade(TradeTransaction transaction) const;
    QCoro::Task<ApiResult<bool>> editTradeRecordFee(qint64 id, qint64 totalFee) const;
    // The trade's total fee in thousandths.
    QCoro::Task<ApiResult<qint64>> calculateTradeFee(qint64 accountId, qint64 tradeAmount, int tradeType,
                                                     std::optional<QString> stockCode,
                                                     std::optional<QString> stockName,
                                                     std::optional<int> etfFlag, qint64 quantity) const;
    // The recognitions end at Timeouts::recognition, or at once when `cancel` is cancelled.
    QCoro::Task<ApiResult<QJsonObject>> recognizePositionFromImage(int accountType, QString currencySymbol,
                                                                   QString image, QString imageType,
                                                                   std::shared_ptr<RequestCancel> cancel = {}) const;
    QCoro::Task<ApiResult<QJsonObject>> recognizeTradeFromImage(int accountType, QString image, QString imageType,
                                                                std::shared_ptr<RequestCancel> cancel = {}) const;
    // Items in yuan: {tradeType, tradeDate, navPrice, tradeQuantity, tradeAmount}.
    QCoro::Task<ApiResult<bool>> fundImport(qint64 accountId, QString stockCode, QString stockName,
                                            QList<OrderedJsonObject> items) const;
    // Items in yuan: {tradeType, tradeDate, tradePrice, tradeQuantity, tradeAmount}.
    QCoro::Task<ApiResult<bool>> stockTradeImport(qint64 accountId, QString stockCode, QString stockName,
                                                  QList<OrderedJsonObject> items) const;
    // Items in yuan: {stockCode, stockName, amount, profit}.
    QCoro::Task<ApiResult<bool>> saveFundSnapshot(qint64 accountId, QList<OrderedJsonObject> items) const;
    QCoro::Task<ApiResult<QList<StockSearchResult>>> searchStock(qint64 accountId, QString stockStr) const;
    QCoro::Task<ApiResult<QList<StockSearchResult>>> searchFund(qint64 accountId, QString stockStr) const;
    // The latest price in thousandths.
    QCoro::Task<ApiResult<std::optional<qint64>>> getLatestStockPrice(QString stockCode) const;
    // Daily rows, oldest first. A code with an exchange prefix is also asked without it and the
    // longer answer wins; fails only when neither gave a row.
    QCoro::Task<ApiResult<QList<QJsonObject>>> getKLineData(QString stockCode, int limit) const;
    // `date` is yyyymmdd; none when the server has no net value for that day.
    QCoro::Task<ApiResult<std::optional<QJsonObject>>> getFundNav(QString code, qint64 date) const;
    QCoro::Task<ApiResult<QJsonObject>> getFundPortfolio(QString code) const;

    // Review diary.
    QCoro::Task<ApiResult<std::optional<QJsonObject>>> getTodayReviewMarket() const;
    // A refusal is an error, not "no review": the reminder must not nag on a server's bad day.
    QCoro::Task<ApiResult<bool>> hasTodayReview(qint64 accountId) const;
    QCoro::Task<ApiResult<qint64>> addReviewLog(ReviewDiary diary) const;
    QCoro::Task<ApiResult<Unit>> updateReviewLog(qint64 id, ReviewDiary diary) const;

    // Notebook and reminder suppression.
    QCoro::Task<ApiResult<QList<EnlightenmentDirectory>>> getEnlightenmentDirectories() const;
    QCoro::Task<ApiResult<qint64>> addEnlightenmentDirectory(QString name) const;
    QCoro::Task<ApiResult<Unit>> deleteEnlightenmentDirectory(qint64 id) const;
    QCoro::Task<ApiResult<QList<EnlightenmentDiary>>> getEnlightenmentDiaries() const;
    QCoro::Task<ApiResult<qint64>> addEnlightenmentDiary(EnlightenmentDiary diary) const;
    QCoro::Task<ApiResult<Unit>> updateEnlightenmentDiary(qint64 id, EnlightenmentDiary diary) const;
    QCoro::Task<ApiResult<Unit>> deleteEnlightenmentDiary(qint64 id) const;
    // The server's refreshed list of notes.
    QCoro::Task<ApiResult<QList<EnlightenmentDiary>>> pinEnlightenmentDiary(qint64 id, bool pinned) const;
    QCoro::Task<ApiResult<Unit>> deleteDiaryImages(QStringList urls) const;
    // The uploaded picture's absolute address.
    QCoro::Task<ApiResult<QString>> uploadDiaryImage(QByteArray bytes, QString fileName) const;
    // The two above for the rich-text editor, which does not know this client.
    DiaryImageServer diaryImageServer() const;
    // `date` is the local day as yyyyMMdd.
    QCoro::Task<ApiResult<QStringList>> getSuppressedReminderTypes(QString date) const;
    QCoro::Task<ApiResult<bool>> saveReminderSuppress(QString type, QString date) const;
    QCoro::Task<ApiResult<QList<TradeCondition>>> getTradeConditions() const;

    // Cash transfers, delivery notes and investment plans.
    QCoro::Task<ApiResult<bool>> transferInOut(FundTransfer transfer) const;
    // The whole reply: callers read `code` and `msg` themselves.
    QCoro::Task<ApiResult<QJsonObject>> addDividend(OrderedJsonObject dividend) const;
    QCoro::Task<ApiResult<QList<QJsonObject>>> getDividendList(qint64 positionId) const;
    // The file must be a regular file of at most maxDeliveryNoteBytes; anything else fails before
    // sending. It ends when its bytes stop moving (Timeouts::uploadStall), when the answer has not come
    // within Timeouts::importReply of the sending, or when `cancel` is cancelled.
    QCoro::Task<ApiResult<QJsonObject>> importDeliveryOrder(QString filePath, qint64 accountId, bool useAI,
                                                            std::shared_ptr<RequestCancel> cancel = {}) const;
    // The server's summary of what was removed.
    QCoro::Task<ApiResult<QJsonObject>> clearDeliveryOrderRecords(qint64 accountId) const;
    // The plan's id.
    QCoro::Task<ApiResult<qint64>> saveDipPlan(OrderedJsonObject plan) const;
    QCoro::Task<ApiResult<QList<QJsonObject>>> getDipPlans(qint64 accountId,
                                                           std::optional<QString> fundCode) const;
    // One of "delete", "pause", "resume" and "paid"; any other action fails without a request.
    QCoro::Task<ApiResult<Unit>> dipPlanAction(QString action, qint64 id) const;

    // The import summary of a delivery note: detectedBroker, the four counts (whole numbers) and the
    // warnings. `data` must be an object, or a JSON text of one, whose members have their types; an
    // unreadable summary is an error rather than an import of nothing.
    static ApiResult<QJsonObject> parseImportResult(const QJsonValue &data);
    // How an investment-plan action is named in failure messages.
    static QString dipActionLabel(const QString &action);

private:
    ApiServer m_server;
    Timeouts m_timeouts;
};
