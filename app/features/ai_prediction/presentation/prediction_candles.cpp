/*
 * Turns a forecast payload and the cached daily rows into one candle list, and supplies the
 * summary, labels and grid step drawn with it. The list is built in a fixed order: recent history,
 * perhaps one flat baseline candle, then the forecast, which continues from the last close before
 * it. The history count has to be final before the forecast is appended, because the summary
 * splits the list there. Results depend on the arguments alone.
 */
#include "features/ai_prediction/presentation/prediction_candles.h"

#include "core/utils/json_values.h"
#include "core/formatting/fixed_decimals.h"

#include <QJsonArray>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace PredictionCandles {
namespace {

// A missing member, a null and a number sent as a string all give the fallback, since only a JSON
// number counts here.
double numberOr(const QJsonObject &row, const char *key, double fallback)
{
    const QJsonValue value = row.value(QLatin1String(key));
    return value.isDouble() ? value.toDouble() : fallback;
}

// Missing and null both become an empty string, so callers can test for a date with isEmpty alone.
QString textOf(const QJsonValue &value)
{
    if (value.isUndefined() || value.isNull())
        return {};
    return JsonValues::textForm(value);
}

// An element that is not an object becomes an empty one instead of being dropped, so row i still
// pairs with entry i of the price list. A value that is not an array gives no rows.
QList<QJsonObject> objectsOf(const QJsonValue &value)
{
    QList<QJsonObject> rows;
    for (const QJsonValue &row : value.toArray())
        rows.append(row.toObject());
    return rows;
}

PredictionCandle historyCandle(const QJsonObject &row)
{
    QJsonValue date = row.value(QStringLiteral("tradeDate"));
    if (date.isUndefined() || date.isNull())
        date = row.value(QStringLiteral("date"));
    return PredictionCandle{numberOr(row, "open", 0), numberOr(row, "high", 0), numberOr(row, "low", 0),
                            numberOr(row, "close", 0), formatDate(textOf(date)), false};
}

// The close of the last history candle wins. Without history the baseline falls back to the first
// row's open, then that row's close, then the first bare price, and 0 means that none was found.
double baseValue(const PredictionSeries &series, const QList<QJsonObject> &rows, const QList<double> &prices)
{
    if (!series.candles.isEmpty())
        return series.candles.last().close;
    if (!rows.isEmpty())
        return numberOr(rows.first(), "open", numberOr(rows.first(), "close", 0));
    return prices.isEmpty() ? 0 : prices.first();
}

void addBaseline(PredictionSeries &series, const QJsonObject &forecast, const QList<QJsonObject> &rows,
                 const QList<double> &prices)
{
    QString baseDate = textOf(forecast.value(QStringLiteral("last_known_date")));
    // The second key is consulted only when the first is absent. A first key that is present but
    // null leaves the date empty, and no baseline is added.
    if (!forecast.contains(QStringLiteral("last_known_date")))
        baseDate = textOf(forecast.value(QStringLiteral("baseline_date")));
    if (baseDate.isEmpty())
        return;
    const QString label = formatDate(baseDate);
    // Both sides are in the short form, so "20250312" matches a history candle of "2025-03-12" and
    // that day is not drawn twice.
    if (!series.candles.isEmpty() && series.candles.last().date == label)
        return;
    const double base = baseValue(series, rows, prices);
    if (base <= 0)
        return;
    series.candles.append(PredictionCandle{base, base, base, base, label, false});
    // The baseline counts as history, which keeps the first forecast candle at index historyCount.
    ++series.historyCount;
}

void addForecastRows(PredictionSeries &series, const QList<QJsonObject> &rows, const QList<double> &prices,
                     double lastClose)
{
    for (int i = 0; i < rows.size(); ++i) {
        const QJsonObject &row = rows.at(i);
        const QJsonValue date = row.value(QStringLiteral("date"));
        const QString label = date.isUndefined() || date.isNull() ? QStringLiteral("Day%1").arg(i + 1)
                                                                  : textOf(date);
        // Gaps in a row are filled from its own values first: a row holding just close 12 gets 12
        // for open, high and low too. Only the first row may borrow the last close, when it would
        // otherwise open at 0.
        double open = numberOr(row, "open", numberOr(row, "close", 0));
        if (i == 0 && open == 0 && lastClose > 0)
            open = lastClose;
        PredictionCandle candle{open, numberOr(row, "high", open), numberOr(row, "low", open),
                                numberOr(row, "close", open), formatDate(label), true};
        // A positive entry of the price list overrides the row's close, and the wick is stretched
        // to contain it: with open, high and low at 12 and a price of 13, the candle closes at 13
        // with high 13 and low 12.
        if (i < prices.size() && prices.at(i) > 0) {
            candle.close = prices.at(i);
            candle.high = std::max(candle.high, candle.close);
            candle.low = std::min(candle.low, candle.close);
        }
        series.candles.append(candle);
    }
}

// Chains bare prices into candles, each opening at the previous close: after a last close of 10,
// prices 10.5 and 10.2 give 10 to 10.5, then 10.5 to 10.2. The list must not be empty, as the
// first price is the start when there is no last close.
void addForecastPrices(PredictionSeries &series, const QList<double> &prices, double lastClose)
{
    double running = lastClose > 0 ? lastClose : prices.first();
    for (int i = 0; i < prices.size(); ++i) {
        const double price = prices.at(i);
        series.candles.append(PredictionCandle{running, std::max(running, price), std::min(running, price), price,
                                               QStringLiteral("D+%1").arg(i + 1), true});
        running = price;
    }
}

} // namespace

std::optional<QJsonObject> forecastObject(const QJsonObject &payload)
{
    const QJsonValue data = payload.value(QStringLiteral("data"));
    if (data.isObject())
        return data.toObject();
    for (const char *member : {"predictions", "future_prices", "stat_future"}) {
        if (payload.contains(QLatin1String(member)))
            return payload;
    }
    return std::nullopt;
}

std::optional<PredictionSeries> build(const QJsonObject &payload, const QList<QJsonObject> &cachedRows)
{
    const std::optional<QJsonObject> forecast = forecastObject(payload);
    if (!forecast)
        return std::nullopt;
    PredictionSeries series;
    const QJsonValue context = forecast->value(QStringLiteral("context_used"));
    // Only whole numbers from 1 up are taken, so 512 is kept while 0 and 12.5 leave the count at
    // 0. The cap keeps the conversion to int in range.
    const double contextNumber = context.toDouble();
    if (context.isDouble() && contextNumber >= 1 && contextNumber == std::floor(contextNumber))
        series.contextCount = int(std::min(contextNumber, 1e9));

    QList<QJsonObject> rows = objectsOf(forecast->value(QStringLiteral("predictions")));
    if (rows.isEmpty())
        rows = objectsOf(forecast->value(QStringLiteral("stat_future")));
    QList<double> prices;
    for (const QJsonValue &price : forecast->value(QStringLiteral("future_prices")).toArray())
        prices.append(price.toDouble());

    // Keeps the tail of the list: 500 rows start at index 380. The rows must run from oldest to
    // newest, because the last one provides the close the forecast continues from.
    const qsizetype first = std::max<qsizetype>(0, cachedRows.size() - historyLimit);
    for (qsizetype i = first; i < cachedRows.size(); ++i)
        series.candles.append(historyCandle(cachedRows.at(i)));
    series.historyCount = int(series.candles.size());

    addBaseline(series, *forecast, rows, prices);
    // Read after the baseline was added, so a forecast without cached history can still start from
    // the baseline price.
    const double lastClose = series.candles.isEmpty() ? 0 : series.candles.last().close;
    if (!rows.isEmpty())
        addForecastRows(series, rows, prices, lastClose);
    else if (!prices.isEmpty())
        addForecastPrices(series, prices, lastClose);
    return series;
}

std::optional<PredictionSummary> summarize(const PredictionSeries &series)
{
    const int n = int(series.candles.size());
    const int h = series.historyCount;
    // Guarantees a candle on both sides of the split, which the index accesses and the division by
    // n - h below depend on.
    if (h < 1 || h > n - 1)
        return std::nullopt;
    PredictionSummary summary;
    summary.currentPrice = series.candles.at(h - 1).close;
    summary.targetPrice = series.candles.last().close;
    summary.isUp = summary.targetPrice >= summary.currentPrice;
    summary.trend = summary.isUp ? QStringLiteral("偏多") : QStringLiteral("偏空");
    int steps = 0;
    double previous = summary.currentPrice;
    summary.rangeLow = series.candles.at(h).low;
    summary.rangeHigh = series.candles.at(h).high;
    for (int i = h; i < n; ++i) {
        const PredictionCandle &candle = series.candles.at(i);
        // Counts the closes that move with the overall direction; an unchanged close counts too.
        // From 10, closes of 10.2, 10.1 and 10.5 agree twice out of three, which gives a
        // confidence of 67. The clamp keeps the figure between 50 and 95 even if no step or every
        // step agrees.
        if (summary.isUp ? candle.close >= previous : candle.close <= previous)
            ++steps;
        previous = candle.close;
        summary.rangeLow = std::min(summary.rangeLow, candle.low);
        summary.rangeHigh = std::max(summary.rangeHigh, candle.high);
    }
    summary.confidence = std::clamp(int(std::round(steps * 100.0 / (n - h))), 50, 95);
    summary.changePercent = summary.currentPrice != 0
                                ? (summary.targetPrice - summary.currentPrice) / summary.currentPrice * 100
                                : 0;
    summary.supportLevel = summary.rangeLow;
    return summary;
}

PredictionInfo infoOf(const std::optional<QJsonObject> &payload)
{
    PredictionInfo info;
    if (!payload)
        return info;
    // The source is read from the outer payload, while model and base date come from the forecast
    // object inside it. Null or missing values keep the defaults of PredictionInfo.
    const QJsonValue source = payload->value(QStringLiteral("source"));
    if (!source.isUndefined() && !source.isNull())
        info.source = textOf(source);
    std::optional<QJsonObject> forecast;
    if (payload->value(QStringLiteral("data")).isObject())
        forecast = payload->value(QStringLiteral("data")).toObject();
    else if (payload->contains(QStringLiteral("predictions")) || payload->contains(QStringLiteral("future_prices")))
        forecast = *payload;
    if (!forecast)
        return info;
    const QJsonValue model = forecast->value(QStringLiteral("model"));
    if (!model.isUndefined() && !model.isNull())
        info.model = textOf(model);
    info.baseDate = textOf(forecast->value(QStringLiteral("last_known_date")));
    return info;
}

QString formatDate(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.size() >= 10)
        return trimmed.mid(5, 5);
    if (trimmed.size() == 8)
        return trimmed.mid(4, 2) + u'-' + trimmed.mid(6, 2);
    return trimmed;
}

QString shortModelName(const QString &model)
{
    // Upper case comes first because the suffixes are matched in capitals. "_MERGED" goes before
    // the learning rate, whose pattern is anchored to the end of the name. A name without a slash
    // is kept whole, as lastIndexOf then gives -1.
    QString name = model.toUpper();
    name = name.mid(name.lastIndexOf(u'/') + 1);
    name.remove(QStringLiteral("_MERGED"));
    static const QRegularExpression learningRate(QStringLiteral("_LR\\d+E-\\d+$"));
    name.remove(learningRate);
    return name;
}

QString sourceLabel(const QString &source)
{
    if (source == QStringLiteral("cache"))
        return QStringLiteral("缓存");
    if (source == QStringLiteral("batch_preload"))
        return QStringLiteral("预热");
    // Any other source, including the "unknown" default, is labelled this way.
    return QStringLiteral("实时");
}

double gridInterval(double span)
{
    if (span <= 0)
        return 1;
    const double x = span / 5;
    double m = 1;
    if (x >= 1) {
        while (m * 10 <= x)
            m *= 10;
    } else {
        while (x <= m / 10)
            m /= 10;
    }
    // For a span of 120, x is 24 and m is 10, so f is 2.4 and the step is 20; a span of 17 gives
    // 3.4 and a step of 5.
    const double f = x / m;
    if (f <= 1.5)
        return m;
    if (f <= 3)
        return m * 2;
    if (f <= 7)
        return m * 5;
    return m * 10;
}

int labelStep(int candleCount)
{
    if (candleCount <= 8)
        return 1;
    if (candleCount <= 15)
        return 2;
    if (candleCount <= 30)
        return 3;
    return 5;
}

QString formatTarget(double target, double changePercent)
{
    // The sign is chosen from the same value that is printed, so the two agree for changes close
    // to zero.
    const double change = FixedDecimals::shown(changePercent, 1);
    return QStringLiteral("~%1 (%2%3%)")
        .arg(FixedDecimals::text(target, 2), change >= 0 ? QStringLiteral("+") : QString(),
             FixedDecimals::text(change, 1));
}

} // namespace PredictionCandles
