#pragma once

#include "app_simple/services/api_error.h"
#include "core/errors/result.h"
#include "data/models/trade_condition.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// Readers of `data` that belong to one operation each, and the row conversions the operations
// apply; kept apart from ApiService so that the operations stay a request and a reader.
class ApiReaders
{
public:
    // Each member's number as a decimal, null as none; absent gives an empty map.
    static ApiResult<QMap<QString, std::optional<double>>> quotes(const QJsonValue &data);
    // The elements that are texts; any other element, or data that is not a list, gives none.
    static ApiResult<QStringList> textsOrEmpty(const QJsonValue &data);
    // `data` must be present; code 200 without it fails like another code.
    static ApiResult<QJsonObject> requiredObject(const QJsonValue &data);
    // A whole number: a fraction or another type fails.
    static ApiResult<qint64> wholeNumber(const QJsonValue &data);

    // The `confirmations` list of the data object; the object itself must be there.
    static ApiResult<QList<QJsonObject>> confirmations(const QJsonValue &data);
    // `confirmed` of the data object, 0 when missing; the object itself must be there.
    static ApiResult<qint64> confirmedFlag(const QJsonValue &data);
    // `snapshotCount` of the data object; 0 when either is missing.
    static ApiResult<qint64> snapshotCount(const QJsonValue &data);
    // The data object when absent data means "no snapshot".
    static ApiResult<std::optional<QJsonObject>> optionalObject(const QJsonValue &data);
    // The data object only when it says it has a net value.
    static ApiResult<std::optional<QJsonObject>> fundNav(const QJsonValue &data);
    // The data object, or {list: []} when there is none.
    static ApiResult<QJsonObject> fundPortfolio(const QJsonValue &data);
    // The data list of objects, or an empty list when data is not a list.
    static ApiResult<QList<QJsonObject>> objectListIfList(const QJsonValue &data);

    // The data list read by the condition's own reader; anything but a list fails.
    static ApiResult<QList<TradeCondition>> tradeConditions(const QJsonValue &data);

    // The trade list rows with the member names of a trade record.
    static ApiResult<QList<QJsonObject>> tradeRecords(const QJsonValue &data);
    static QJsonObject adaptTradeRecord(QJsonObject row);

    // The first review entry of the given day (yyyymmdd) in the data list; none without one.
    static ApiResult<std::optional<QJsonObject>> reviewOfDay(const QJsonValue &data, qint64 dayKey);

    // The texts of a list member (or of a list given as JSON text), empty texts dropped; none
    // when the member is neither.
    static std::optional<QStringList> stringList(const QJsonObject &position, const QString &key);
    // Stock code to the indicators recorded with its first position that has any.
    static QMap<QString, QStringList> buyIndicators(const QList<QJsonObject> &positions);

    // The rows of a k-line reply: a list of objects, or such a list under a usual member name.
    static QList<QJsonObject> kLineRows(const QJsonValue &value);
    // The code without one leading exchange prefix (sh, sz, bj in any case).
    static QString withoutExchangePrefix(const QString &code);
};
