/*
 * Reads replies that need more than the general ApiData readers: particular members, other rules
 * for absent data, or rows reworked for the app. Some readers report a wrong shape as an error and
 * others answer it with an empty value, so the choice of reader decides whether a caller learns of
 * it. tradeRecords passes its rows through adaptTradeRecord, buyIndicators relies on stringList,
 * and kLineRows calls itself to look inside wrapper objects.
 */
#include "app_simple/services/api_readers.h"

#include "app_simple/services/api_data.h"
#include "core/network/json_parser.h"
#include "core/utils/json_values.h"
#include "core/utils/money_units.h"
#include "data/models/data_format_error.h"
#include "domain/entities/trade_type.h"

#include <QJsonArray>
#include <QRegularExpression>

#include <cmath>

namespace {

ApiError conversion(const QString &what)
{
    return ApiError::conversion(QStringLiteral("数据格式错误：") + what);
}

// A member that is missing or null gives the fallback.
QJsonValue memberOr(const QJsonObject &object, const QString &key, const QJsonValue &fallback)
{
    const QJsonValue value = object.value(key);
    return ApiData::isAbsent(value) ? fallback : value;
}

// An object member read as a number cut toward zero; 0 when missing or null.
ApiResult<qint64> integerMemberOrZero(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (ApiData::isAbsent(value))
        return 0;
    return ApiData::integer(value);
}

// The server names a trade's type in text; a row that already carries a known code keeps it, so that a
// buy sent as 1 is not shown as an unknown trade.
int tradeTypeCode(const QJsonValue &value)
{
    static const QMap<QString, int> codes = {{QStringLiteral("买入"), TradeType::Buy},
                                             {QStringLiteral("卖出"), TradeType::Sell},
                                             {QStringLiteral("现金分红"), TradeType::CashDividend},
                                             {QStringLiteral("红利再投"), TradeType::DividendReinvestment}};
    // A text is only looked up by name; one that is not in the map gives 0, even if it holds
    // digits.
    if (value.isString())
        return codes.value(value.toString(), 0);
    // The loop runs over the map's values. The comparison is made on the double, so 1.5 is not cut
    // to 1 and matches no code.
    for (const int code : codes) {
        if (value.isDouble() && value.toDouble() == code)
            return code;
    }
    return 0;
}

// Turns a text date into a number of the form yyyymmdd: "2024-03-05 10:00:00" becomes 20240305.
// The pattern is tied to the start only, so a time after the day does no harm. A value that is not
// a text, or a text that does not begin this way, comes back unchanged, which keeps a date already
// sent as a number.
QJsonValue tradeDayKey(const QJsonValue &value)
{
    static const QRegularExpression datePrefix(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})"));
    if (!value.isString())
        return value;
    const QRegularExpressionMatch match = datePrefix.match(value.toString());
    if (!match.hasMatch())
        return value;
    return (match.captured(1) + match.captured(2) + match.captured(3)).toLongLong();
}

// Keeps the order and any duplicates, and drops items whose text is empty.
QStringList nonEmptyTexts(const QJsonArray &items)
{
    QStringList texts;
    for (const QJsonValue &item : items) {
        const QString text = JsonValues::textForm(item);
        if (!text.isEmpty())
            texts.append(text);
    }
    return texts;
}

} // namespace

ApiResult<QMap<QString, std::optional<double>>> ApiReaders::quotes(const QJsonValue &data)
{
    QMap<QString, std::optional<double>> quotes;
    if (ApiData::isAbsent(data))
        return quotes;
    const ApiResult<QJsonObject> members = ApiData::object(data);
    if (!members)
        return std::unexpected(members.error());
    for (auto it = members->begin(); it != members->end(); ++it) {
        // A null price keeps its key with no value, so a caller can tell a code without a price
        // from a code that was not in the reply. {"A": 10.5, "B": null} gives two entries, while a
        // price sent as the text "10.5" fails the whole reading.
        if (it.value().isNull())
            quotes.insert(it.key(), std::nullopt);
        else if (it.value().isDouble())
            quotes.insert(it.key(), it.value().toDouble());
        else
            return std::unexpected(conversion(QStringLiteral("行情 %1 应为数字").arg(it.key())));
    }
    return quotes;
}

ApiResult<QStringList> ApiReaders::textsOrEmpty(const QJsonValue &data)
{
    QStringList texts;
    if (!data.isArray())
        return texts;
    for (const QJsonValue &item : data.toArray()) {
        // One item that is not a text empties the whole result: ["a", 1] gives no texts, not just
        // "a". No error is reported.
        if (!item.isString())
            return QStringList();
        texts.append(item.toString());
    }
    return texts;
}

// Absent data becomes a Refused error and data of another type a Conversion error, so the two
// cases can be told apart by kind.
ApiResult<QJsonObject> ApiReaders::requiredObject(const QJsonValue &data)
{
    if (ApiData::isAbsent(data))
        return std::unexpected(ApiData::refusedWithoutData());
    return ApiData::object(data);
}

ApiResult<qint64> ApiReaders::wholeNumber(const QJsonValue &data)
{
    // Stricter than ApiData::integer, which would cut 5.5 to 5: here 5.5 fails and 5.0 passes.
    if (!data.isDouble() || std::trunc(data.toDouble()) != data.toDouble())
        return std::unexpected(conversion(QStringLiteral("data 应为整数")));
    return ApiData::integer(data);
}

// The outer object is required, but its `confirmations` member may be missing or null and then
// gives an empty list.
ApiResult<QList<QJsonObject>> ApiReaders::confirmations(const QJsonValue &data)
{
    const ApiResult<QJsonObject> object = ApiData::object(data);
    if (!object)
        return std::unexpected(object.error());
    return ApiData::objectListOrEmpty(object->value(QStringLiteral("confirmations")));
}

ApiResult<qint64> ApiReaders::confirmedFlag(const QJsonValue &data)
{
    const ApiResult<QJsonObject> object = ApiData::object(data);
    if (!object)
        return std::unexpected(object.error());
    return integerMemberOrZero(*object, QStringLiteral("confirmed"));
}

// Absent data counts as 0 here, whereas confirmedFlag fails on it. In both, an object without the
// member reads as 0.
ApiResult<qint64> ApiReaders::snapshotCount(const QJsonValue &data)
{
    if (ApiData::isAbsent(data))
        return 0;
    const ApiResult<QJsonObject> object = ApiData::object(data);
    if (!object)
        return std::unexpected(object.error());
    return integerMemberOrZero(*object, QStringLiteral("snapshotCount"));
}

ApiResult<std::optional<QJsonObject>> ApiReaders::optionalObject(const QJsonValue &data)
{
    if (ApiData::isAbsent(data))
        return std::optional<QJsonObject>();
    const ApiResult<QJsonObject> object = ApiData::object(data);
    if (!object)
        return std::unexpected(object.error());
    return std::optional<QJsonObject>(*object);
}

ApiResult<std::optional<QJsonObject>> ApiReaders::fundNav(const QJsonValue &data)
{
    // toObject gives an empty object for data of another type, so the lookups below find nothing
    // and the result is "no value", not an error. `hasData` must be the boolean true; 1 or "true"
    // do not count. On success the whole object is returned, not only `nav`.
    const QJsonObject object = data.toObject();
    const QJsonValue hasData = object.value(QStringLiteral("hasData"));
    if (!hasData.isBool() || !hasData.toBool() || ApiData::isAbsent(object.value(QStringLiteral("nav"))))
        return std::optional<QJsonObject>();
    return std::optional<QJsonObject>(object);
}

// Data that is not an object is replaced by one with an empty `list`, so a caller can read that
// member as usual. An object that lacks `list` is returned as it is.
ApiResult<QJsonObject> ApiReaders::fundPortfolio(const QJsonValue &data)
{
    if (!data.isObject())
        return QJsonObject{{QStringLiteral("list"), QJsonArray()}};
    return data.toObject();
}

// Data that is not a list gives an empty list, but a list holding an item that is not an object
// still fails in objectList.
ApiResult<QList<QJsonObject>> ApiReaders::objectListIfList(const QJsonValue &data)
{
    if (!data.isArray())
        return QList<QJsonObject>{};
    return ApiData::objectList(data);
}

ApiResult<QList<TradeCondition>> ApiReaders::tradeConditions(const QJsonValue &data)
{
    const ApiResult<QList<QJsonObject>> objects = ApiData::objectList(data);
    if (!objects)
        return std::unexpected(objects.error());
    QList<TradeCondition> conditions;
    // This model's fromJson reports a bad item by throwing DataFormatError, which is turned into
    // an error value here because readers report failures through their result. One bad item
    // discards the conditions read before it.
    try {
        for (const QJsonObject &object : *objects)
            conditions.append(TradeCondition::fromJson(object));
    } catch (const DataFormatError &error) {
        return std::unexpected(ApiError::conversion(error.message()));
    }
    return conditions;
}

ApiResult<QList<QJsonObject>> ApiReaders::tradeRecords(const QJsonValue &data)
{
    ApiResult<QList<QJsonObject>> rows = ApiData::objectListOrEmpty(data);
    if (!rows)
        return rows;
    // Each row is replaced in its own place, so the server's order is kept.
    for (QJsonObject &row : *rows)
        row = adaptTradeRecord(std::move(row));
    return rows;
}

// `tradeType` and `tradeDate` are rewritten under their own names, while the other three values
// are stored under new names beside the server's `quantity`, `amount` and `remark`. Because those
// sources stay and known codes and numeric dates pass through unchanged, adapting a row twice
// gives the same row.
QJsonObject ApiReaders::adaptTradeRecord(QJsonObject row)
{
    row.insert(QStringLiteral("tradeType"), tradeTypeCode(row.value(QStringLiteral("tradeType"))));
    // A missing date stays missing, since inserting an undefined value into a QJsonObject leaves
    // the key out.
    row.insert(QStringLiteral("tradeDate"), tradeDayKey(row.value(QStringLiteral("tradeDate"))));
    row.insert(QStringLiteral("tradeQuantity"), memberOr(row, QStringLiteral("quantity"), 0));
    const QJsonValue amount = row.value(QStringLiteral("amount"));
    // Only a JSON number is converted. A missing amount, an amount sent as text, or one the
    // conversion gives no value for is stored as 0.
    const std::optional<qint64> thousandths
        = amount.isDouble() ? MoneyUnits::toThousandths(amount.toDouble()) : std::nullopt;
    row.insert(QStringLiteral("tradeAmount"), thousandths.value_or(0));
    row.insert(QStringLiteral("tradeRemark"), memberOr(row, QStringLiteral("remark"), QString()));
    return row;
}

ApiResult<std::optional<QJsonObject>> ApiReaders::reviewOfDay(const QJsonValue &data, qint64 dayKey)
{
    const ApiResult<QList<QJsonObject>> entries = ApiData::objectListOrEmpty(data);
    if (!entries)
        return std::unexpected(entries.error());
    // The search stops at the first entry of the day. An entry without `reviewDate` is skipped,
    // but one whose date is not a number fails the whole reading if it comes before the match;
    // entries after the match are not looked at.
    for (const QJsonObject &entry : *entries) {
        const QJsonValue reviewDate = entry.value(QStringLiteral("reviewDate"));
        if (ApiData::isAbsent(reviewDate))
            continue;
        const ApiResult<qint64> day = ApiData::integer(reviewDate);
        if (!day)
            return std::unexpected(conversion(QStringLiteral("reviewDate 应为数字")));
        if (*day == dayKey)
            return std::optional<QJsonObject>(entry);
    }
    return std::optional<QJsonObject>();
}

// Accepts a real array as well as a text that itself holds a JSON array, such as "[\"a\",\"b\"]".
// No value means the member is not a list in either form, while an empty list means there is a
// list without usable texts; buyIndicators depends on this difference.
std::optional<QStringList> ApiReaders::stringList(const QJsonObject &position, const QString &key)
{
    const QJsonValue value = position.value(key);
    if (value.isArray())
        return nonEmptyTexts(value.toArray());
    if (!value.isString())
        return std::nullopt;
    const std::expected<QJsonValue, QString> parsed = JsonParser::parse(value.toString());
    if (!parsed || !parsed->isArray())
        return std::nullopt;
    return nonEmptyTexts(parsed->toArray());
}

QMap<QString, QStringList> ApiReaders::buyIndicators(const QList<QJsonObject> &positions)
{
    QMap<QString, QStringList> indicators;
    for (const QJsonObject &position : positions) {
        const QJsonValue codeValue = position.value(QStringLiteral("stockCode"));
        const QString code = ApiData::isAbsent(codeValue) ? QString() : JsonValues::textForm(codeValue);
        if (code.isEmpty())
            continue;
        std::optional<QStringList> found = stringList(position, QStringLiteral("stockIndicators"));
        // The market's indicators are used only when `stockIndicators` is not a list. An empty
        // `stockIndicators` list counts as found, so that position adds nothing.
        if (!found)
            found = stringList(position, QStringLiteral("marketIndicators"));
        // The first position with indicators wins for its code; later positions of the same code
        // do not replace or extend them.
        if (found && !found->isEmpty() && !indicators.contains(code))
            indicators.insert(code, *found);
    }
    return indicators;
}

// Finds the rows wherever the reply has wrapped them. For {"data": {"list": [{...}]}} the outer
// object has no `list`, so the search goes on to `data`, calls itself on the inner object and
// finds the array there. Each call goes one level deeper, so the recursion ends with the nesting.
// Array items that are not objects are dropped.
QList<QJsonObject> ApiReaders::kLineRows(const QJsonValue &value)
{
    QList<QJsonObject> rows;
    if (value.isArray()) {
        for (const QJsonValue &item : value.toArray()) {
            if (item.isObject())
                rows.append(item.toObject());
        }
        return rows;
    }
    if (!value.isObject())
        return rows;
    const QJsonObject object = value.toObject();
    // The order of the keys matters: the first one that yields a row is taken. An empty list under
    // an earlier key does not end the search.
    for (const char *key : {"list", "rows", "records", "items", "content", "result", "data"}) {
        rows = kLineRows(object.value(QLatin1String(key)));
        if (!rows.isEmpty())
            return rows;
    }
    return rows;
}

// The prefix is compared in lower case but the rest is returned as written: "SH600000" gives
// "600000". Only the front is tested, so "600000.SH" comes back unchanged.
QString ApiReaders::withoutExchangePrefix(const QString &code)
{
    const QString prefix = code.left(2).toLower();
    if (prefix == QStringLiteral("sh") || prefix == QStringLiteral("sz") || prefix == QStringLiteral("bj"))
        return code.mid(2);
    return code;
}
