#pragma once

#include "app_simple/services/api_service.h"
#include "domain/entities/trade_record.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

// The user's trades of one stock as the k-line chart marks and lists them: prices and amounts in
// currency units and the trade day as yyyymmdd.
class KLineTradeRows
{
public:
    static constexpr int pageSize = 500;

    // Whose trades they are: what a row that lacks them is given.
    struct Owner
    {
        qint64 accountId = 0;
        QString stockCode;
        QString stockName;
    };

    // Page `page` (from 1) of the stock's trades from the journal server as it sends them, read for `reader`:
    // once that has gone the page is dropped (ApiService::getTradeRecords).
    static QCoro::Task<ApiResult<QList<QJsonObject>>> fetchPage(const QObject &reader, Owner owner, int page);
    // The code the trade list is asked for: without a leading "sz", "sh" or "bj" in any case.
    static QString requestCode(const QString &stockCode);

    static QList<TradeRecord> records(const QList<QJsonObject> &rows, const Owner &owner);
    // The same on a worker: a page of 500 rows takes the window's thread some milliseconds, and a server
    // may answer a page with every trade of the stock (ReplyReading).
    static QCoro::Task<QList<TradeRecord>> readRecords(QList<QJsonObject> rows, Owner owner);
    // A row of the trade list in the members of a trade record, taking the first present of the
    // names each member goes by (the server's own `price`, `quantity`, `amount` and `fee` first).
    static QJsonObject normalize(const QJsonObject &row, const Owner &owner);

    // Missing, unreadable or another kind gives 0; a fraction is dropped.
    static qint64 parseInt(const QJsonValue &value);
    static double parseDouble(const QJsonValue &value);
    // As parseDouble, with none instead of 0.
    static std::optional<double> parseDoubleOrNull(const QJsonValue &value);

    // The trades the positions tab holds (money in thousandths, the trade time in epoch milliseconds)
    // in the chart's units (currency units, the local day as yyyymmdd).
    static QList<TradeRecord> fromPositionTab(QList<TradeRecord> records);
};
