#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// One candle of the forecast chart: recent history, at most one flat baseline candle, then the forecast.
struct PredictionCandle
{
    double open = 0;
    double high = 0;
    double low = 0;
    double close = 0;
    QString date;
    bool isPrediction = false;

    bool rises() const { return close >= open; }
};

// The candles of one forecast: `historyCount` candles before the first forecast candle (history and
// baseline), and the model's context size when the forecast gives one of at least 1, else 0.
struct PredictionSeries
{
    QList<PredictionCandle> candles;
    int historyCount = 0;
    int contextCount = 0;

    int forecastCount() const { return int(candles.size()) - historyCount; }
};

// The figures of the summary card, computed from the candles alone.
struct PredictionSummary
{
    QString trend; // "偏多" or "偏空"
    int confidence = 0;
    double currentPrice = 0;
    double targetPrice = 0;
    double changePercent = 0;
    double supportLevel = 0;
    double rangeLow = 0;
    double rangeHigh = 0;
    bool isUp = false;
};

// What the information bar shows of a payload.
struct PredictionInfo
{
    QString source = QStringLiteral("unknown");
    QString model = QStringLiteral("Ai");
    QString baseDate;
};

// Pure functions behind the forecast chart: the candle list of a payload and the cached daily rows,
// the summary, the labels and the scale.
namespace PredictionCandles {

inline constexpr int historyLimit = 120;

// The payload's `data` object, else the payload itself when it holds a forecast, else none.
std::optional<QJsonObject> forecastObject(const QJsonObject &payload);
// None when the payload holds no forecast object.
std::optional<PredictionSeries> build(const QJsonObject &payload, const QList<QJsonObject> &cachedRows);
// None unless there is history and forecast both.
std::optional<PredictionSummary> summarize(const PredictionSeries &series);
PredictionInfo infoOf(const std::optional<QJsonObject> &payload);

// "2025-03-12" and "2025-03-12 15:00" give "03-12", "20250312" gives "03-12", anything else stays.
QString formatDate(const QString &text);
// "kronos/Kronos-Base_MERGED_LR1E-5" gives "KRONOS-BASE".
QString shortModelName(const QString &model);
QString sourceLabel(const QString &source);
// A round grid step for a price span: 1, 2 or 5 times a power of ten, about a fifth of the span.
double gridInterval(double span);
// Every how many candles a date label is drawn.
int labelStep(int candleCount);
// "~12.34 (+5.6%)"
QString formatTarget(double target, double changePercent);

} // namespace PredictionCandles
