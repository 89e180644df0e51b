#include "app_simple/services/api_service.h"

#include "app_simple/services/api_call.h"
#include "app_simple/services/api_exchange.h"
#include "app_simple/services/api_json.h"
#include "core/config/app_config.h"
#include "core/network/json_parser.h"
#include "core/utils/storage_utils.h"

#include <QFileInfo>
#include <QJsonArray>

namespace {

// `data` must be present; code 200 without it fails like another code.
ApiResult<QJsonObject> requiredObject(const QJsonValue &data)
{
    if (ApiData::isAbsent(data))
        return std::unexpected(ApiData::refusedWithoutData());
    return ApiData::object(data);
}

ApiResult<QMap<QString, std::optional<double>>> quotesOf(const QJsonValue &data)
{
    QMap<QString, std::optional<double>> quotes;
    if (ApiData::isAbsent(data))
        return quotes;
    const ApiResult<QJsonObject> members = ApiData::object(data);
    if (!members)
        return std::unexpected(members.error());
    for (auto it = members->begin(); it != members->end(); ++it) {
        if (it.value().isNull())
            quotes.insert(it.key(), std::nullopt);
        else if (it.value().isDouble())
            quotes.insert(it.key(), it.value().toDouble());
        else
            return std::unexpected(
                ApiError::conversion(QStringLiteral("数据格式错误：行情 %1 应为数字").arg(it.key())));
    }
    return quotes;
}

ApiResult<QStringList> textsOrEmpty(const QJsonValue &data)
{
    QStringList texts;
    if (!data.isArray())
        return texts;
    for (const QJsonValue &item : data.toArray()) {
        if (!item.isString())
            return QStringList();
        texts.append(item.toString());
    }
    return texts;
}

QCoro::Task<ApiResult<QString>> uploadImage(QString baseUrl, ApiRequest request)
{
    const std::optional<QString> token = co_await StorageUtils::getToken();
    const ApiResult<ApiReply> reply = co_await ApiExchange::send(baseUrl, std::move(request), token);
    if (!reply)
        co_return std::unexpected(reply.error());
    const ApiResult<QJsonObject> json = ApiCall::replyObject(*reply, ApiRequest::Text::Utf8);
    if (!json)
        co_return std::unexpected(json.error());
    if (reply->status != 200 || !ApiCall::isSuccessCode(*json)) {
        const QJsonValue msg = json->value(QStringLiteral("msg"));
        const QString message = ApiData::isAbsent(msg)
            ? QStringLiteral("图片上传失败: ") + QString::number(reply->status)
            : ApiJson::textForm(msg);
        co_return std::unexpected(ApiError(ApiError::Kind::Refused, message, reply->status));
    }
    const QJsonValue data = json->value(QStringLiteral("data"));
    const QString address = ApiData::isAbsent(data) ? QString() : ApiJson::textForm(data);
    if (address.isEmpty())
        co_return std::unexpected(
            ApiError(ApiError::Kind::Refused, QStringLiteral("图片上传失败：服务器未返回地址"), 200));
    if (!address.startsWith(QStringLiteral("http")))
        co_return baseUrl + address;
    co_return address;
}

} // namespace

ApiService::ApiService() : ApiService(AppConfig::current().baseUrl())
{
}

ApiService::ApiService(QString baseUrl) : ApiService(std::move(baseUrl), Timeouts())
{
}

ApiService::ApiService(QString baseUrl, Timeouts timeouts)
    : m_baseUrl(std::move(baseUrl)),
      m_timeouts(timeouts)
{
}

QCoro::Task<ApiResult<AccountStatistics>> ApiService::getAccountStatistics(qint64 accountId) const
{
    return ApiCall::call<AccountStatistics>(
        m_baseUrl,
        ApiRequest::post(QStringLiteral("/dashboard/accountStatistics")).query("accountId", accountId),
        ReplyRule::strict(QStringLiteral("获取账户统计失败: ")), ApiData::model<AccountStatistics>);
}

QCoro::Task<ApiResult<QList<QJsonObject>>> ApiService::getAccountOverview(bool force) const
{
    return ApiCall::call<QList<QJsonObject>>(m_baseUrl,
                                             ApiRequest::get(QStringLiteral("/dashboard/accountOverview"))
                                                 .query("days", 60)
                                                 .queryIf(force, "force", 1)
                                                 .waitAtMost(m_timeouts.accountOverview),
                                             ReplyRule::strict(QStringLiteral("获取账户总览失败: ")),
                                             ApiData::objectListOrEmpty);
}

QCoro::Task<ApiResult<Unit>> ApiService::setPositionStopLoss(qint64 positionId,
                                                             std::optional<double> stopLossPrice,
                                                             std::optional<double> stopLossRatio) const
{
    return ApiCall::call<Unit>(m_baseUrl,
                               ApiRequest::post(QStringLiteral("/dashboard/position/stopLoss"))
                                   .query("positionId", positionId)
                                   .queryIfSet("stopLossPrice", stopLossPrice)
                                   .queryIfSet("stopLossRatio", stopLossRatio),
                               ReplyRule::strict(QStringLiteral("设置止损失败: ")), ApiData::nothing);
}

QCoro::Task<ApiResult<QMap<QString, std::optional<double>>>>
ApiService::getStockQuotes(QStringList codes) const
{
    using Quotes = QMap<QString, std::optional<double>>;
    if (codes.isEmpty())
        return []() -> QCoro::Task<ApiResult<Quotes>> { co_return Quotes{}; }();
    return ApiCall::call<Quotes>(
        m_baseUrl,
        ApiRequest::get(QStringLiteral("/dashboard/quotes")).query("codes", codes.join(u',')).requireToken(),
        ReplyRule::quiet(), quotesOf);
}

QCoro::Task<ApiResult<QList<QJsonObject>>> ApiService::getAccountListRaw() const
{
    return ApiCall::call<QList<QJsonObject>>(m_baseUrl, ApiRequest::get(QStringLiteral("/account/list")),
                                             ReplyRule::quiet(), ApiData::objectListOrEmpty);
}

QCoro::Task<ApiResult<QJsonObject>> ApiService::verifyAccountPassword(QString password) const
{
    return ApiCall::call<QJsonObject>(m_baseUrl,
                                      ApiRequest::post(QStringLiteral("/account/verifyPassword"))
                                          .body(OrderedJsonObject().add(QStringLiteral("password"), password))
                                          .requireToken(),
                                      ReplyRule::raw(QStringLiteral("验证失败: ")), ApiData::object);
}

QCoro::Task<ApiResult<QJsonObject>>
ApiService::savePositionSnapshot(qint64 accountId, QList<OrderedJsonObject> positions, double totalAsset,
                                 std::optional<double> totalDebt,
                                 std::optional<double> totalMarketValue) const
{
    OrderedJsonObject body;
    body.add(QStringLiteral("totalAsset"), totalAsset)
        .addOrNull(QStringLiteral("totalDebt"), totalDebt)
        .addOrNull(QStringLiteral("totalMarketValue"), totalMarketValue)
        .add(QStringLiteral("positions"), positions);
    return ApiCall::call<QJsonObject>(
        m_baseUrl,
        ApiRequest::post(QStringLiteral("/account/snapshot"))
            .query("accountId", accountId)
            .body(body)
            .requireToken(),
        ReplyRule::strictOwn(QStringLiteral("保存快照失败: "), QStringLiteral("保存快照失败")),
        ApiData::object);
}

QCoro::Task<ApiResult<bool>> ApiService::submitTrade(TradeTransaction transaction) const
{
    return ApiCall::call<bool>(
        m_baseUrl, ApiRequest::post(QStringLiteral("/stock/trade/buyOrSell")).body(transaction.toJson()),
        ReplyRule::strict(QStringLiteral("提交交易失败: ")), ApiData::succeeded);
}

QCoro::Task<ApiResult<bool>> ApiService::editTradeRecordFee(qint64 id, qint64 totalFee) const
{
    return ApiCall::call<bool>(
        m_baseUrl,
        ApiRequest::put(QStringLiteral("/stock/trade/edit"))
            .query("id", id)
            .body(OrderedJsonObject().add(QStringLiteral("totalFee"), totalFee))
            .utf8Text(),
        ReplyRule::strictOwn(QStringLiteral("修改手续费失败: "), QStringLiteral("修改手续费失败")),
        ApiData::succeeded);
}

QCoro::Task<ApiResult<qint64>> ApiService::calculateTradeFee(qint64 accountId, qint64 tradeAmount,
                                                             int tradeType, std::optional<QString> stockCode,
                                                             std::optional<QString> stockName,
                                                             std::optional<int> etfFlag,
                                                             qint64 quantity) const
{
    ApiRequest request = ApiRequest::get(QStringLiteral("/stock/trade/calculateFee"))
                             .query("accountId", accountId)
                             .query("tradeAmount", tradeAmount)
                             .query("tradeType", tradeType);
    if (stockCode && !stockCode->isEmpty())
        request.queryComponent("stockCode", *stockCode);
    if (stockName && !stockName->isEmpty())
        request.queryComponent("stockName", *stockName);
    request.queryIfSet("etfFlag", etfFlag).queryIf(quantity > 0, "quantity", quantity);
    return ApiCall::call<qint64>(m_baseUrl, std::move(request),
                                 ReplyRule::strict(QStringLiteral("计算手续费失败: ")), ApiData::integer);
}

QCoro::Task<ApiResult<QJsonObject>> ApiService::recognizePositionFromImage(int accountType,
                                                                           QString currencySymbol,
                                                                           QString image,
                                                                           QString imageType) const
{
    OrderedJsonObject body;
    body.add(QStringLiteral("image"), image)
        .add(QStringLiteral("imageType"), imageType)
        .add(QStringLiteral("accountType"), accountType)
        .add(QStringLiteral("currencySymbol"), currencySymbol);
    return ApiCall::call<QJsonObject>(
        m_baseUrl,
        ApiRequest::post(QStringLiteral("/stock/trade/ai/recognize-position"))
            .body(body)
            .oneShot()
            .waitAtMost(m_timeouts.recognition),
        ReplyRule::strictOwn(QStringLiteral("AI 识别失败: "), QStringLiteral("AI 识别失败")), requiredObject);
}

QCoro::Task<ApiResult<QJsonObject>> ApiService::recognizeTradeFromImage(int accountType, QString image,
                                                                        QString imageType) const
{
    OrderedJsonObject body;
    body.add(QStringLiteral("image"), image)
        .add(QStringLiteral("imageType"), imageType)
        .add(QStringLiteral("accountType"), accountType);
    return ApiCall::call<QJsonObject>(
        m_baseUrl,
        ApiRequest::post(QStringLiteral("/stock/trade/ai/recognize-trade"))
            .body(body)
            .utf8Text()
            .oneShot()
            .waitAtMost(m_timeouts.recognition),
        ReplyRule::strictOwn(QStringLiteral("AI 识别失败: "), QStringLiteral("AI 识别失败")), requiredObject);
}

QCoro::Task<ApiResult<QList<StockSearchResult>>> ApiService::searchStock(qint64 accountId,
                                                                         QString stockStr) const
{
    return ApiCall::call<QList<StockSearchResult>>(
        m_baseUrl,
        ApiRequest::get(QStringLiteral("/stock/base/search"))
            .query("accountId", accountId)
            .queryUriComponent("stockStr", stockStr),
        ReplyRule::strict(QStringLiteral("搜索股票失败: ")),
        [](const QJsonValue &data) { return ApiData::modelList<StockSearchResult>(data, false); });
}

QCoro::Task<ApiResult<std::optional<qint64>>> ApiService::getLatestStockPrice(QString stockCode) const
{
    return ApiCall::call<std::optional<qint64>>(
        m_baseUrl,
        ApiRequest::get(QStringLiteral("/stock/base/latestPrice")).queryUriComponent("stockCode", stockCode),
        ReplyRule::quiet(), ApiData::optionalInteger);
}

QCoro::Task<ApiResult<QList<EnlightenmentDirectory>>> ApiService::getEnlightenmentDirectories() const
{
    return ApiCall::call<QList<EnlightenmentDirectory>>(
        m_baseUrl, ApiRequest::get(QStringLiteral("/enlightenment/diary/directory/list")).utf8Text(),
        ReplyRule::strict(QStringLiteral("加载目录失败: ")),
        [](const QJsonValue &data) { return ApiData::modelList<EnlightenmentDirectory>(data, true); });
}

QCoro::Task<ApiResult<qint64>> ApiService::addEnlightenmentDiary(EnlightenmentDiary diary) const
{
    return ApiCall::call<qint64>(
        m_baseUrl,
        ApiRequest::post(QStringLiteral("/enlightenment/diary/add")).body(diary.toSaveJson()).utf8Text(),
        ReplyRule::strict(QStringLiteral("新增悟道日记失败: ")), ApiData::integer);
}

QCoro::Task<ApiResult<QString>> ApiService::uploadDiaryImage(QByteArray bytes, QString fileName) const
{
    return uploadImage(m_baseUrl,
                       ApiRequest::post(QStringLiteral("/enlightenment/diary/upload-image"))
                           .multipart({}, {fileName, QString(), std::move(bytes)})
                           .oneShot());
}

QCoro::Task<ApiResult<QStringList>> ApiService::getSuppressedReminderTypes(QString date) const
{
    return ApiCall::call<QStringList>(m_baseUrl,
                                      ApiRequest::get(QStringLiteral("/reminder/suppress/list"))
                                          .query("date", date)
                                          .query("platform", QStringLiteral("pc"))
                                          .requireToken()
                                          .oneShot()
                                          .waitAtMost(m_timeouts.reminderSuppress),
                                      ReplyRule::silent(), textsOrEmpty);
}

QCoro::Task<ApiResult<bool>> ApiService::saveReminderSuppress(QString type, QString date) const
{
    OrderedJsonObject body;
    body.add(QStringLiteral("type"), type)
        .add(QStringLiteral("date"), date)
        .add(QStringLiteral("platform"), "pc");
    return ApiCall::call<bool>(m_baseUrl,
                               ApiRequest::post(QStringLiteral("/reminder/suppress"))
                                   .body(body)
                                   .requireToken()
                                   .oneShot()
                                   .waitAtMost(m_timeouts.reminderSuppress),
                               ReplyRule::silent(), ApiData::succeeded, false);
}

QCoro::Task<ApiResult<bool>> ApiService::transferInOut(FundTransfer transfer) const
{
    return ApiCall::call<bool>(
        m_baseUrl, ApiRequest::post(QStringLiteral("/stock/fund/transferInOut")).body(transfer.toJson()),
        ReplyRule::strict(QStringLiteral("资金转入/转出失败: ")), ApiData::succeeded);
}

QCoro::Task<ApiResult<QJsonObject>> ApiService::importDeliveryOrder(QString filePath, qint64 accountId,
                                                                    bool useAI) const
{
    const QList<std::pair<QString, QString>> fields
        = {{QStringLiteral("accountId"), QString::number(accountId)},
           {QStringLiteral("useAI"), useAI ? QStringLiteral("true") : QStringLiteral("false")}};
    return ApiCall::call<QJsonObject>(
        m_baseUrl,
        ApiRequest::post(QStringLiteral("/delivery-order/import/new"))
            .multipart(fields, {QFileInfo(filePath).fileName(), filePath, {}})
            .oneShot(),
        ReplyRule::strictOwn(QStringLiteral("导入失败: "), QStringLiteral("导入失败")), parseImportResult);
}

QCoro::Task<ApiResult<QList<QJsonObject>>> ApiService::getDipPlans(qint64 accountId,
                                                                   std::optional<QString> fundCode) const
{
    OrderedJsonObject body;
    body.add(QStringLiteral("accountId"), accountId);
    if (fundCode && !fundCode->isEmpty())
        body.add(QStringLiteral("fundCode"), *fundCode);
    return ApiCall::call<QList<QJsonObject>>(
        m_baseUrl, ApiRequest::post(QStringLiteral("/fund/dip/list")).body(body).utf8Text(),
        ReplyRule::strictDefault(QStringLiteral("获取定投计划失败: ")), [](const QJsonValue &data) {
            if (!data.isArray())
                return ApiResult<QList<QJsonObject>>(std::unexpected(ApiData::refusedWithoutData()));
            return ApiData::objectList(data);
        });
}

QCoro::Task<ApiResult<Unit>> ApiService::dipPlanAction(QString action, qint64 id) const
{
    return ApiCall::call<Unit>(m_baseUrl,
                               ApiRequest::post(QStringLiteral("/fund/dip/") + ApiRequest::segment(action))
                                   .body(OrderedJsonObject().add(QStringLiteral("id"), id))
                                   .utf8Text(),
                               ReplyRule::strictDefault(dipActionLabel(action) + QStringLiteral("失败: ")),
                               ApiData::nothing);
}

ApiResult<QJsonObject> ApiService::parseImportResult(const QJsonValue &data)
{
    QJsonObject source;
    if (data.isObject()) {
        source = data.toObject();
    } else if (data.isString()) {
        const std::expected<QJsonValue, QString> parsed = JsonParser::parse(data.toString());
        if (!parsed)
            return std::unexpected(ApiError(ApiError::Kind::Parse, parsed.error()));
        source = parsed->toObject();
    }
    const auto orDefault = [&source](const QString &key, const QJsonValue &fallback) {
        const QJsonValue value = source.value(key);
        return ApiData::isAbsent(value) ? fallback : value;
    };
    QJsonArray warnings;
    const QJsonValue givenWarnings = source.value(QStringLiteral("warnings"));
    if (givenWarnings.isArray()) {
        for (const QJsonValue &warning : givenWarnings.toArray()) {
            if (!warning.isString())
                return std::unexpected(
                    ApiError::conversion(QStringLiteral("数据格式错误：warnings 应为文本列表")));
            warnings.append(warning);
        }
    }
    return QJsonObject{
        {QStringLiteral("detectedBroker"),
         orDefault(QStringLiteral("detectedBroker"), QStringLiteral("未知"))},
        {QStringLiteral("totalCount"), orDefault(QStringLiteral("totalCount"), 0)},
        {QStringLiteral("successCount"), orDefault(QStringLiteral("successCount"), 0)},
        {QStringLiteral("skippedCount"), orDefault(QStringLiteral("skippedCount"), 0)},
        {QStringLiteral("failCount"), orDefault(QStringLiteral("failCount"), 0)},
        {QStringLiteral("warnings"), warnings},
    };
}

QString ApiService::dipActionLabel(const QString &action)
{
    if (action == QStringLiteral("delete"))
        return QStringLiteral("删除定投计划");
    if (action == QStringLiteral("pause"))
        return QStringLiteral("暂停定投");
    if (action == QStringLiteral("resume"))
        return QStringLiteral("恢复定投");
    if (action == QStringLiteral("paid"))
        return QStringLiteral("记期已投");
    return QStringLiteral("定投计划操作");
}
