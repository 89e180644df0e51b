/*
 * Turns the trade rows of the server into the trade records the chart uses. A page is fetched as
 * raw JSON; each row is then normalized to one set of member names and value kinds, and the record
 * model reads the result. The readers of single values give a default instead of failing, so one
 * odd member does not cost the whole row. Trades handed over by the positions tab skip all this
 * and only have their units changed.
 */
#include "features/kline/data/kline_trade_rows.h"

#include "core/network/reply_reading.h"
#include "core/utils/day_key.h"
#include "core/utils/journal_time.h"
#include "core/utils/json_values.h"
#include "core/utils/money_units.h"
#include "data/models/data_format_error.h"
#include "data/models/trade_record_model.h"
#include "domain/entities/trade_type.h"
#include "features/kline/domain/kline_dates.h"

#include <QDateTime>
#include <QRegularExpression>

#include <cmath>
#include <initializer_list>
#include <limits>

namespace {

// The first member of `names` that is present and not null.
QJsonValue firstPresent(const QJsonObject &row, std::initializer_list<const char *> names)
{
    // The order of the names is their priority, and null counts as missing: a row with a null
    // `price` and a `tradePrice` of 12.5 gives 12.5.
    for (const char *name : names) {
        const QJsonValue value = row.value(QLatin1String(name));
        if (!value.isUndefined() && !value.isNull())
            return value;
    }
    return QJsonValue(QJsonValue::Undefined);
}

bool isPresent(const QJsonValue &value)
{
    return !value.isUndefined() && !value.isNull();
}

qint64 truncated(double value)
{
    // Converting a double outside the range of qint64 is undefined behaviour, so NaN and
    // infinities become 0 and the rest is clamped first. Half the maximum leaves room for the
    // rounding of the limit as a double. The fraction is cut towards zero: -3.9 gives -3.
    if (!std::isfinite(value))
        return 0;
    constexpr double limit = double(std::numeric_limits<qint64>::max() / 2);
    return qint64(std::trunc(std::clamp(value, -limit, limit)));
}

QJsonValue textOr(const QJsonValue &value, const QString &fallback)
{
    // Only a missing or null value takes the fallback; an empty text that is present does not.
    return isPresent(value) ? JsonValues::textForm(value) : fallback;
}

QJsonValue optionalDouble(std::optional<double> value)
{
    // Null keeps a price that was not given apart from a price of 0.
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

// Takes the two Chinese labels, a code written as text, or a number. Other text counts as a sale,
// while a missing value gives 0.
qint64 tradeTypeOf(const QJsonValue &value)
{
    if (value.isString()) {
        const QString text = value.toString();
        if (text == QStringLiteral("买入"))
            return TradeType::Buy;
        if (text == QStringLiteral("卖出"))
            return TradeType::Sell;
        bool ok = false;
        const qint64 code = text.toLongLong(&ok);
        if (!ok)
            return TradeType::Sell;
        return code;
    }
    if (value.isDouble())
        return truncated(value.toDouble());
    return 0;
}

// A number is taken as the day itself, with no conversion, so it has to be yyyymmdd already; text
// goes through the date parser. Missing gives 0.
qint64 tradeDateOf(const QJsonValue &value)
{
    if (value.isString())
        return KLineDates::dateStringToInt(value.toString());
    if (value.isDouble())
        return truncated(value.toDouble());
    return 0;
}

// The members the positions tab holds in thousandths.
constexpr double TradeRecord::*kPositionTabMoney[] = {
    &TradeRecord::tradePrice,  &TradeRecord::tradeAmount, &TradeRecord::tradeProfit,
    &TradeRecord::totalFee,    &TradeRecord::commission,  &TradeRecord::managementFee,
    &TradeRecord::handlingFee, &TradeRecord::clearingFee, &TradeRecord::stampDuty,
};

} // namespace

QCoro::Task<ApiResult<QList<QJsonObject>>> KLineTradeRows::fetchPage(const QObject &reader, Owner owner,
                                                                     int page)
{
    return ApiService().getTradeRecords(reader, owner.accountId, requestCode(owner.stockCode), pageSize,
                                        page);
}

QString KLineTradeRows::requestCode(const QString &stockCode)
{
    // Static, so the pattern is compiled once. It is anchored at the start and one match is
    // removed: "SZ000001" becomes "000001", and a code without such a prefix stays as it is.
    static const QRegularExpression exchange(QStringLiteral("^(sz|sh|bj)"),
                                             QRegularExpression::CaseInsensitiveOption);
    QString code = stockCode;
    const QRegularExpressionMatch match = exchange.match(code);
    if (match.hasMatch())
        code.remove(0, match.capturedLength());
    return code;
}

// The rows are the worker's own copies; the objects in them are shared with the page join's, which only
// reads them too, as implicitly shared values may be.
QCoro::Task<QList<TradeRecord>> KLineTradeRows::readRecords(QList<QJsonObject> rows, Owner owner)
{
    // The lambda owns the rows and the owner, so the worker does not depend on anything the caller
    // keeps.
    QCoro::Task<QList<TradeRecord>> reading = ReplyReading::read(
        ReplyReading::workerFromBytes,
        [rows = std::move(rows), owner = std::move(owner)] { return records(rows, owner); });
    co_return co_await reading;
}

QList<TradeRecord> KLineTradeRows::records(const QList<QJsonObject> &rows, const Owner &owner)
{
    QList<TradeRecord> records;
    for (const QJsonObject &row : rows) {
        try {
            // A row the model refuses is skipped alone and deleted trades are left out, so the
            // result may be shorter than the page. That does not end the reading early, because
            // KLineTradePages::take counts the raw rows.
            TradeRecord record = TradeRecordModel::fromJson(normalize(row, owner));
            if (record.isDeleted == 0)
                records.append(std::move(record));
        } catch (const DataFormatError &) {
            continue;
        }
    }
    return records;
}

QJsonObject KLineTradeRows::normalize(const QJsonObject &row, const Owner &owner)
{
    // Both helpers hold `row` by reference, which is enough because they are used only within this
    // call.
    const auto integer = [&row](std::initializer_list<const char *> names) {
        return QJsonValue(parseInt(firstPresent(row, names)));
    };
    const auto real = [&row](std::initializer_list<const char *> names) {
        return QJsonValue(parseDouble(firstPresent(row, names)));
    };
    // The owner's account fills in only when the row names none; an account of 0 in the row is
    // kept.
    const QJsonValue accountId = firstPresent(row, {"accountId", "account_id"});
    return QJsonObject{
        {"id", integer({"id"})},
        {"accountId", isPresent(accountId) ? parseInt(accountId) : owner.accountId},
        {"stockCode", textOr(firstPresent(row, {"stockCode", "stock_code"}), owner.stockCode)},
        {"stockName", textOr(firstPresent(row, {"stockName", "stock_name"}), owner.stockName)},
        {"tradeStatus", integer({"tradeStatus", "trade_status"})},
        {"partitionKey", integer({"partitionKey", "partition_key"})},
        {"userId", integer({"userId", "user_id"})},
        {"externalOrderNo", textOr(firstPresent(row, {"externalOrderNo", "external_order_no"}), QString())},
        {"createTime", integer({"createTime", "create_time"})},
        {"updateTime", integer({"updateTime", "update_time"})},
        {"isDeleted", integer({"isDeleted", "is_deleted"})},
        {"tradeProfit", real({"tradeProfit", "trade_profit"})},
        {"tradeType", tradeTypeOf(firstPresent(row, {"tradeType"}))},
        {"tradePrice", real({"price", "tradePrice", "trade_price"})},
        {"tradeQuantity", integer({"quantity", "tradeQuantity", "trade_quantity"})},
        {"tradeAmount", real({"amount", "tradeAmount", "trade_amount"})},
        {"totalFee", real({"fee", "totalFee", "total_fee"})},
        {"commission", real({"commission"})},
        {"managementFee", real({"managementFee", "management_fee"})},
        {"handlingFee", real({"handlingFee", "handling_fee"})},
        {"clearingFee", real({"clearingFee", "clearing_fee"})},
        {"stampDuty", real({"stampDuty", "stamp_duty"})},
        {"stopLossPrice", optionalDouble(parseDoubleOrNull(firstPresent(row, {"stopLossPrice", "stop_loss_price"})))},
        {"stopProfitPrice",
         optionalDouble(parseDoubleOrNull(firstPresent(row, {"stopProfitPrice", "stop_profit_price"})))},
        {"tradeRemark", textOr(firstPresent(row, {"remark", "tradeRemark", "trade_remark"}), QString())},
        {"tradeDate", tradeDateOf(firstPresent(row, {"tradeDate"}))},
    };
}

qint64 KLineTradeRows::parseInt(const QJsonValue &value)
{
    if (value.isDouble())
        return truncated(value.toDouble());
    if (value.isString()) {
        bool ok = false;
        // Text has to be a whole number once the spaces around it are trimmed: " 300 " gives 300
        // and "abc" gives 0.
        const qint64 parsed = value.toString().trimmed().toLongLong(&ok);
        return ok ? parsed : 0;
    }
    return 0;
}

double KLineTradeRows::parseDouble(const QJsonValue &value)
{
    return parseDoubleOrNull(value).value_or(0);
}

// The text "12.50" gives 12.5. Callers that must tell a missing value from 0, such as the stop
// prices, use this instead of parseDouble.
std::optional<double> KLineTradeRows::parseDoubleOrNull(const QJsonValue &value)
{
    if (value.isDouble())
        return value.toDouble();
    if (value.isString()) {
        bool ok = false;
        const double parsed = value.toString().trimmed().toDouble(&ok);
        if (ok)
            return parsed;
    }
    return std::nullopt;
}

// Run it once per list: a second pass would take the yyyymmdd day for epoch milliseconds and scale
// the money down again. A price held as 12500 becomes 12.5.
QList<TradeRecord> KLineTradeRows::fromPositionTab(QList<TradeRecord> records)
{
    for (TradeRecord &record : records) {
        // The day is worked out before the member is overwritten, since the same member holds the
        // time going in and the day coming out. A time without a valid day gives 0.
        const QDate day = JournalTime::dayOf(record.tradeDate);
        record.tradeDate = day.isValid() ? DayKey::of(day) : 0;
        for (double TradeRecord::*money : kPositionTabMoney)
            record.*money = MoneyUnits::toUnits(record.*money);
    }
    return records;
}
