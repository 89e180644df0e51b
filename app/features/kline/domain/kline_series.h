#pragma once

#include "features/kline/domain/kline_candle.h"

#include <QDate>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <expected>

// Candles with their dates and volumes, three lists of one length that are always replaced together.
// Daily rows arrive oldest first as {tradeDate: yyyymmdd, open, high, low, close, volume}.
struct KLineSeries
{
    QList<KLineCandle> candles;
    QList<QDate> dates;
    QList<qint64> volumes;

    qsizetype size() const { return candles.size(); }
    bool isEmpty() const { return candles.isEmpty(); }
    bool operator==(const KLineSeries &) const = default;

    // A candle per row, x its index. `tradeDate` must be an integer and the four prices numbers; a
    // missing or null volume reads as 0 and a fractional one is truncated. Fails with the reason at the
    // first row that breaks these rules.
    static std::expected<KLineSeries, QString> fromRows(const QList<QJsonObject> &rows);
};
