/*
 * Builds a whole HTML page for one stock: a header, a row of statistics and an SVG chart of one
 * trading day. The request's code is looked up in the market; its latest and previous prices then
 * feed a generated day, which the drawing and the statistics both read. The noise is keyed by the
 * code and the minute, not by the time of the request, so the curve for a stock changes only with
 * its prices. A code the market does not know gets a short page of its own.
 */
#include "demo_quote_chart.h"

#include "demo_market.h"
#include "demo_noise.h"

#include "support/fake_journal_server.h"

#include <QJsonObject>
#include <QList>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>
#include <optional>

namespace {

// One trading day in minutes, 09:30 to 11:30 and 13:00 to 15:00, the first minute included.
constexpr int kChartMinutes = 241;
// The drawing, in the SVG's own units; the page scales it to its width.
constexpr double kChartLeft = 64;
// Leaves 64 of the drawing's 880 units free on either side, for the price labels on the left and
// the percentages on the right.
constexpr double kChartRight = 816;
constexpr double kPriceTop = 16;
constexpr double kPriceBottom = 316;
constexpr double kVolumeTop = 336;
constexpr double kVolumeBottom = 436;

// One generated day. The three lists run in parallel: index 0 is the first minute and index 240
// the last, and the drawing code relies on their having equal lengths.
struct IntradayDay
{
    QList<double> prices;
    QList<double> averages;
    QList<double> volumes;
    double previousClose = 0;
};

// From a start near the previous close to the latest price: a straight line plus a random walk pinned at
// both ends, so the day ends where the quote is. Trading is busiest at the open and the close.
IntradayDay intradayDay(const QString &code, double previousClose, double price)
{
    IntradayDay day;
    day.previousClose = previousClose;
    const QByteArray key = code.toLatin1();
    // The opening gap is at most 0.4% of the previous close either way; at a close of 10 the day
    // starts between 9.96 and 10.04.
    const double start = previousClose * (1 + DemoNoise::between(key + ":gap", -0.004, 0.004));
    QList<double> walk{0};
    for (int minute = 1; minute < kChartMinutes; ++minute)
        walk.append(walk.last() + DemoNoise::between(key + ':' + QByteArray::number(minute), -1, 1));
    // Turns the walk's unitless steps into money, so that the wobble grows with the price: at a
    // price of 10, one unit of the walk is 0.009.
    const double scale = price * 0.0009;
    double turnover = 0;
    double shares = 0;
    for (int minute = 0; minute < kChartMinutes; ++minute) {
        const double share = double(minute) / (kChartMinutes - 1);
        // Takes away the walk's own drift in proportion to the time passed. With a last value of
        // 6, minute 120 loses 3 and minute 240 loses 6, so both ends come out at zero and the line
        // below runs from start to price.
        const double pinned = walk.at(minute) - walk.last() * share;
        const double value = start + (price - start) * share + pinned * scale;
        // A fourth power keeps the middle of the day flat and lifts only the ends: the factor is 4
        // at the open and the close, 1 at minute 120 and about 1.19 at minute 60.
        const double busy = 1 + 3 * std::pow(2 * share - 1, 4);
        const double volume = busy * DemoNoise::between(key + ":v" + QByteArray::number(minute), 0.3, 1.0);
        turnover += value * volume;
        shares += volume;
        day.prices.append(value);
        day.volumes.append(volume);
        // The average so far, weighted by volume: all turnover up to this minute over all shares.
        // The volume is added before the division, so the first minute does not divide by zero and
        // its average is its own price.
        day.averages.append(turnover / shares);
    }
    // The sum above can miss the price by a rounding error, so the last point is set to exactly
    // the quoted value.
    day.prices.last() = price;
    return day;
}

int priceDecimals(double price)
{
    // Cheap securities get a third decimal: 9.876 is shown as 9.876, while 12.3 becomes 12.30.
    return price < 10 ? 3 : 2;
}

QString chartNumber(double value)
{
    return QString::number(value, 'f', 1);
}

QString signedText(double value, int decimals)
{
    // Negative numbers bring their own minus sign and zero gets no sign, so only the plus has to
    // be added.
    return (value > 0 ? QStringLiteral("+") : QString()) + QString::number(value, 'f', decimals);
}

QString changeColour(double change)
{
    // Red for a rise and green for a fall, as is usual on Chinese markets; no change is grey.
    if (change > 0)
        return QStringLiteral("#e8352e");
    if (change < 0)
        return QStringLiteral("#1aa260");
    return QStringLiteral("#444");
}

double minuteX(int minute)
{
    // Divides by the number of steps, one less than the number of minutes, so that the last minute
    // lands on the right edge: 0 gives 64, 120 gives 440 and 240 gives 816. The lunch break takes
    // no width.
    return kChartLeft + (kChartRight - kChartLeft) * minute / (kChartMinutes - 1);
}

QString polyline(const QList<double> &values, const std::function<double(double)> &y, const QString &colour)
{
    QStringList points;
    for (int minute = 0; minute < values.size(); ++minute)
        points.append(chartNumber(minuteX(minute)) + QLatin1Char(',') + chartNumber(y(values.at(minute))));
    return QStringLiteral("<polyline fill=\"none\" stroke=\"%1\" stroke-width=\"1.4\" points=\"%2\"/>")
        .arg(colour, points.join(QLatin1Char(' ')));
}

// The price area is centred on the previous close, as intraday charts are, with room for the day's swing.
QString chartSvg(const IntradayDay &day)
{
    const auto [low, high] = std::minmax_element(day.prices.begin(), day.prices.end());
    // Half the height of the price area, in money: the day's largest distance from the previous
    // close, plus 15% so the curve stays off the edges. The 0.2% minimum keeps a flat day from
    // dividing by zero in priceY. With a close of 10, a high of 10.3 and a low of 9.9 it is 0.3 *
    // 1.15 = 0.345.
    const double swing = std::max({std::abs(*high - day.previousClose), std::abs(*low - day.previousClose),
                                   day.previousClose * 0.002})
                         * 1.15;
    const double middle = (kPriceTop + kPriceBottom) / 2;
    const auto priceY = [&](double price) {
        // SVG's y grows downwards, so higher prices are subtracted from the middle, 166. With a
        // swing of 0.345, a price 0.3 above the close lands at about 35.6, inside the area that
        // starts at 16.
        return middle - (price - day.previousClose) / swing * (kPriceBottom - kPriceTop) / 2;
    };
    const double loudest = *std::max_element(day.volumes.begin(), day.volumes.end());
    const int decimals = priceDecimals(day.previousClose);

    QString svg = QStringLiteral("<svg viewBox=\"0 0 880 470\" xmlns=\"http://www.w3.org/2000/svg\" "
                                 "font-size=\"12\" font-family=\"sans-serif\">");
    // Five levels, at the previous close and at half and full swing on either side of it, each
    // with its price on the left and its percentage on the right. The sign of the step also picks
    // the label's colour.
    for (int step = -2; step <= 2; ++step) {
        const double price = day.previousClose + swing * step / 2;
        const double y = priceY(price);
        const QString colour = changeColour(step);
        svg += QStringLiteral("<line x1=\"%1\" x2=\"%2\" y1=\"%3\" y2=\"%3\" stroke=\"#e6e6e6\"%4/>")
                   .arg(chartNumber(kChartLeft), chartNumber(kChartRight), chartNumber(y),
                        step == 0 ? QStringLiteral(" stroke-dasharray=\"4 3\" stroke=\"#bbb\"") : QString());
        svg += QStringLiteral("<text x=\"%1\" y=\"%2\" text-anchor=\"end\" fill=\"%3\">%4</text>")
                   .arg(chartNumber(kChartLeft - 6), chartNumber(y + 4), colour,
                        QString::number(price, 'f', decimals));
        svg += QStringLiteral("<text x=\"%1\" y=\"%2\" fill=\"%3\">%4%</text>")
                   .arg(chartNumber(kChartRight + 6), chartNumber(y + 4), colour,
                        signedText(swing * step / 2 / day.previousClose * 100, 2));
    }
    for (const int minute : {0, 60, 120, 180, 240}) {
        svg += QStringLiteral("<line x1=\"%1\" x2=\"%1\" y1=\"%2\" y2=\"%3\" stroke=\"#f0f0f0\"/>")
                   .arg(chartNumber(minuteX(minute)), chartNumber(kPriceTop), chartNumber(kVolumeBottom));
    }
    // Drawn before the prices, because later SVG elements cover earlier ones and the price line
    // should stay on top.
    svg += polyline(day.averages, priceY, QStringLiteral("#f0a020"));
    svg += polyline(day.prices, priceY, QStringLiteral("#2f6fd6"));
    for (int minute = 0; minute < day.volumes.size(); ++minute) {
        // The busiest minute fills the whole volume area, 100 units high, and the others are
        // scaled against it.
        const double height = day.volumes.at(minute) / loudest * (kVolumeBottom - kVolumeTop);
        // A bar's colour compares its minute with the one before; the first has none and is
        // compared with the previous close. An unchanged price counts as a rise.
        const double before = minute == 0 ? day.previousClose : day.prices.at(minute - 1);
        svg += QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"2\" height=\"%3\" fill=\"%4\"/>")
                   .arg(chartNumber(minuteX(minute) - 1), chartNumber(kVolumeBottom - height),
                        chartNumber(height), changeColour(day.prices.at(minute) >= before ? 1 : -1));
    }
    const QStringList times{"09:30", "10:30", "11:30/13:00", "14:00", "15:00"};
    for (int mark = 0; mark < times.size(); ++mark) {
        // The outer labels grow inwards from the chart's edges, while the others are centred on
        // their minute. The marks lie 60 minutes apart, so there must be five of them to end at
        // minute 240.
        const QString anchor = mark == 0 ? "start" : (mark == times.size() - 1 ? "end" : "middle");
        svg += QStringLiteral("<text x=\"%1\" y=\"458\" text-anchor=\"%2\" fill=\"#888\">%3</text>")
                   .arg(chartNumber(minuteX(mark * 60)), anchor, times.at(mark));
    }
    return svg + QStringLiteral("</svg>");
}

QString statistic(const QString &label, const QString &value)
{
    return QStringLiteral("<span>%1 <b>%2</b></span>").arg(label, value);
}

QString chartPage(const QJsonObject &security, const QString &code)
{
    const double price = security.value("price").toDouble();
    // Without a previous close the latest price stands in, which gives a change of zero and a grey
    // header.
    const double previousClose = security.value("prevClose").toDouble(price);
    const IntradayDay day = intradayDay(code, previousClose, price);
    const int decimals = priceDecimals(price);
    const auto [low, high] = std::minmax_element(day.prices.begin(), day.prices.end());
    const double change = price - previousClose;
    // Dearer shares trade fewer lots.
    const double lots
        = std::accumulate(day.volumes.begin(), day.volumes.end(), 0.0) * 1.2e5 / std::max(price, 1.0);
    // Escaped because the name goes into the markup as it is, both in the title and in the header.
    const QString name = security.value("stockName").toString().toHtmlEscaped();
    // A single arg call with all twelve texts replaces the markers in one pass. In a chain of
    // calls, a percent sign and digit inside a name or the chart would be taken for a marker by
    // the next call.
    return QStringLiteral(
               "<!doctype html><html lang=\"zh-CN\"><head><meta charset=\"utf-8\"><title>%1 分时</title>"
               // The chart takes the height the view leaves it, so the page fits without scrolling.
               "<style>html,body{height:100%}body{margin:0;display:flex;flex-direction:column;background:#"
               "fff;"
               "color:#222;font-family:'Noto Sans CJK SC',sans-serif}"
               ".head{display:flex;align-items:baseline;gap:14px;padding:14px 22px 4px}"
               ".name{font-size:18px;font-weight:600}.code{color:#888}.price{font-size:26px;font-weight:600}"
               ".stats{display:flex;flex-wrap:wrap;gap:20px;padding:2px 22px 8px;font-size:13px;color:#777}"
               ".stats b{color:#222;font-weight:500}"
               ".tabs{display:flex;gap:4px;padding:0 22px;border-bottom:1px solid #eee;font-size:13px}"
               ".tabs span{padding:6px 12px;color:#666}.tabs .on{color:#2f6fd6;border-bottom:2px solid "
               "#2f6fd6}"
               ".chart{flex:1;min-height:0;padding:6px 0}svg{display:block;width:100%;height:100%}"
               ".foot{font-size:12px;color:#aaa;padding:0 22px 10px}</style></head><body>"
               "<div class=\"head\"><span class=\"name\">%1</span><span class=\"code\">%2</span>"
               "<span class=\"price\" style=\"color:%3\">%4</span>"
               "<span style=\"color:%3\">%5　%6%</span></div>"
               "<div class=\"stats\">%7%8%9%10%11</div>"
               "<div class=\"tabs\"><span class=\"on\">分时</span><span>五日</span><span>日K</span>"
               "<span>周K</span><span>月K</span></div><div class=\"chart\">%12</div>"
               "<div class=\"foot\">演示数据，非实时行情</div></body></html>")
        .arg(
            name, code.toHtmlEscaped(), changeColour(change), QString::number(price, 'f', decimals),
            signedText(change, decimals), signedText(change / previousClose * 100, 2),
            statistic(QStringLiteral("今开"), QString::number(day.prices.first(), 'f', decimals)),
            statistic(QStringLiteral("最高"), QString::number(*high, 'f', decimals)),
            statistic(QStringLiteral("最低"), QString::number(*low, 'f', decimals)),
            statistic(QStringLiteral("昨收"), QString::number(previousClose, 'f', decimals)),
            statistic(QStringLiteral("成交量"), QString::number(lots / 1e4, 'f', 2) + QStringLiteral("万手")),
            chartSvg(day));
}

QString unknownPage(const QString &code)
{
    return QStringLiteral(
               "<!doctype html><html lang=\"zh-CN\"><head><meta charset=\"utf-8\"></head>"
               "<body style=\"font-family:sans-serif;color:#888;text-align:center;padding-top:120px\">"
               "暂无代码 %1 的行情</body></html>")
        .arg(code.toHtmlEscaped());
}

} // namespace

DemoQuoteChart::DemoQuoteChart(const DemoMarket &market) : m_market(market) {}

void DemoQuoteChart::install(FakeJournalServer &server) const
{
    // The handler keeps a pointer to this object, which therefore has to live as long as the
    // server can call it.
    server.setHandler("GET", QStringLiteral("/basic/h5chart-iframe.html"),
                      [this](const RecordedRequest &request) { return page(request); });
}

FakeReply DemoQuoteChart::page(const RecordedRequest &request) const
{
    const QString code = request.queryValue(QStringLiteral("code"));
    // An empty code skips the lookup. Both it and an unknown code still answer with status 200,
    // and the page itself carries the message.
    const std::optional<QJsonObject> security = code.isEmpty() ? std::nullopt : m_market.security(code);
    const QString html = security ? chartPage(*security, code) : unknownPage(code);
    return FakeReply::raw(200, html.toUtf8(), "text/html; charset=utf-8");
}
