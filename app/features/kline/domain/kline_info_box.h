#pragma once

#include "features/kline/domain/kline_period.h"
#include "features/kline/domain/kline_series.h"
#include "features/kline/domain/trade_marker.h"

#include <QList>
#include <QString>

#include <optional>

// The figures of the hovered candle as the information box lists them.
struct KLineInfoBox
{
    struct Row
    {
        QString label;
        QString value;
        bool highlighted = false;

        bool operator==(const Row &) const = default;
    };

    QString title;
    QString stockName;
    QList<Row> rows;
    // One per marker on the candle; empty when there is none.
    QList<Row> markerRows;

    // None when the index lies outside the series.
    static std::optional<KLineInfoBox> of(const KLineSeries &display, KLinePeriod period, int index,
                                          const QList<TradeMarker> &markers, const QString &stockName);

    // "2024-06-28,五", "2024年第26周" or "2024-06".
    static QString titleOf(const QDate &date, KLinePeriod period);
    // "+1.23%" ("+" also for 0), or "—" without a value.
    static QString percent(std::optional<double> value);
    // 9999, "1.00万", "1.23亿".
    static QString volumeText(qint64 volume);
    // Volume times close: "12.34", "1.23万", "1.23亿".
    static QString turnoverText(double turnover);
};
