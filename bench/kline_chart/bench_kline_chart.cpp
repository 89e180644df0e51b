// The desktop k-line chart's own painting (KLineChartPainter, 2,500 daily candles, averages, volume and
// trade letters) into a QImage, against Qt Charts (QCandlestickSeries in a QChart) drawing the same
// candles into the same image, and a zoom step of each; counter qtcharts_to_own (Qt Charts' time over
// ours). The yardstick is a whole chart, not a bare line, so no cheaper line drawing flatters it. A run in
// which the chart did not hold every candle in view, a zoom step moved nothing, or an image was left blank, is
// an error (WorkDone).
#include "shared/theme/app_theme.h"
#include "core/utils/day_key.h"
#include "features/kline/domain/kline_chart_state.h"
#include "features/kline/domain/kline_dates.h"
#include "features/kline/presentation/kline_chart_painter.h"
#include "support/app_look.h"
#include "support/work_done.h"

#include <QApplication>
#include <QChart>
#include <QCandlestickSeries>
#include <QCandlestickSet>
#include <QGraphicsScene>
#include <QImage>
#include <QJsonObject>
#include <QPainter>
#include <QValueAxis>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>

namespace {

constexpr QSize imageSize(1200, 700);
constexpr int candleCount = 2500;
constexpr double volumeHeight = 140;

// 2,500 weekdays of a wandering price, oldest first.
KLineSeries dailySeries()
{
    QList<QJsonObject> rows;
    QDate day(2015, 1, 5);
    double close = 20;
    for (int i = 0; rows.size() < candleCount; ++i, day = day.addDays(1)) {
        if (day.dayOfWeek() > 5)
            continue;
        const double open = close * (1 + std::sin(i * 0.71) * 0.01);
        close = open * (1 + std::sin(i * 0.37) * 0.02 + 0.0004);
        rows.append(QJsonObject{{"tradeDate", DayKey::of(day)},
                                {"open", open},
                                {"high", std::max(open, close) * 1.01},
                                {"low", std::min(open, close) * 0.99},
                                {"close", close},
                                {"volume", 50000 + (i * 7919) % 40000}});
    }
    return KLineSeries::fromRows(rows).value();
}

QList<TradeRecord> trades(const KLineSeries &daily)
{
    QList<TradeRecord> records;
    for (int i = 20; i < daily.size(); i += 60) {
        TradeRecord record;
        record.tradeType = (i / 60) % 2 ? 2 : 1;
        record.tradeDate = DayKey::of(daily.dates.at(i));
        record.tradePrice = daily.candles.at(i).close;
        records.append(record);
    }
    return records;
}

// The chart with every candle in view.
std::unique_ptr<KLineChartState> allVisible()
{
    auto state = std::make_unique<KLineChartState>();
    const KLineSeries daily = dailySeries();
    state->setData(daily, trades(daily));
    while (state->onZoom(600, 200, imageSize.width())) {
    }
    return state;
}

void paintOwn(QImage &image, const KLineChartState &state)
{
    QPainter painter(&image);
    const QRectF price(0, 0, imageSize.width(), imageSize.height() - volumeHeight);
    KLineChartPainter::paintPriceArea(painter, price, state, false);
    KLineChartPainter::paintVolumeArea(painter,
                                       QRectF(0, price.bottom(), imageSize.width(), volumeHeight), state);
}

// Qt Charts drawing the same visible candles into the same image, with animation off.
class QtChartsCandles
{
public:
    explicit QtChartsCandles(const KLineChartState &state)
    {
        m_chart = new QChart;
        m_chart->setAnimationOptions(QChart::NoAnimation);
        m_chart->legend()->hide();
        auto *series = new QCandlestickSeries;
        series->setIncreasingColor(AppTheme::rise());
        series->setDecreasingColor(AppTheme::fall());
        for (const KLineCandle &candle : state.visibleCandles())
            series->append(new QCandlestickSet(candle.open, candle.high, candle.low, candle.close, candle.x));
        m_chart->addSeries(series);
        m_x = new QValueAxis;
        m_y = new QValueAxis;
        m_chart->addAxis(m_x, Qt::AlignBottom);
        m_chart->addAxis(m_y, Qt::AlignLeft);
        series->attachAxis(m_x);
        series->attachAxis(m_y);
        setRanges(state);
        m_scene.addItem(m_chart);
        m_chart->setGeometry(QRectF(QPointF(0, 0), QSizeF(imageSize)));
    }

    void setRanges(const KLineChartState &state)
    {
        m_x->setRange(state.bounds().minX, state.bounds().maxX);
        m_y->setRange(state.bounds().minY, state.bounds().maxY);
    }

    void paint(QImage &image)
    {
        QPainter painter(&image);
        m_scene.render(&painter, QRectF(QPointF(0, 0), QSizeF(imageSize)), m_scene.sceneRect());
    }

private:
    QGraphicsScene m_scene;
    QChart *m_chart;
    QValueAxis *m_x;
    QValueAxis *m_y;
};

QImage blankImage()
{
    QImage image(imageSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
}

double seconds(std::chrono::steady_clock::duration elapsed)
{
    return std::chrono::duration<double>(elapsed).count();
}

// Both paint in turn in one loop; the counter is Qt Charts' total time divided by ours.
template <typename Own, typename Theirs>
void runRatio(benchmark::State &bench, Own own, Theirs theirs)
{
    std::chrono::steady_clock::duration ownTime{};
    std::chrono::steady_clock::duration theirTime{};
    for (auto _ : bench) {
        const auto start = std::chrono::steady_clock::now();
        own();
        const auto middle = std::chrono::steady_clock::now();
        theirs();
        const auto end = std::chrono::steady_clock::now();
        ownTime += middle - start;
        theirTime += end - middle;
    }
    bench.counters["qtcharts_to_own"] = seconds(theirTime) / std::max(seconds(ownTime), 1e-12);
}

// Before a loop: every candle is in view.
bool allInView(benchmark::State &bench, const KLineChartState &state)
{
    return WorkDone::require(bench, state.visibleCandles().size() == candleCount, "not every candle is in view");
}

// After a loop: the image is no longer blank.
bool drawn(benchmark::State &bench, const QImage &image, const char *what)
{
    return WorkDone::require(bench, WorkDone::drawnOn(image, Qt::white), std::string(what) + " drew nothing");
}

void BM_OwnPaint(benchmark::State &bench)
{
    const auto state = allVisible();
    if (!allInView(bench, *state))
        return;
    QImage image = blankImage();
    for (auto _ : bench)
        paintOwn(image, *state);
    if (drawn(bench, image, "the chart"))
        bench.counters["candles"] = double(state->visibleCandles().size());
}

void BM_QtChartsPaint(benchmark::State &bench)
{
    const auto state = allVisible();
    if (!allInView(bench, *state))
        return;
    QtChartsCandles charts(*state);
    QImage image = blankImage();
    for (auto _ : bench)
        charts.paint(image);
    drawn(bench, image, "Qt Charts");
}

void BM_PaintRatio(benchmark::State &bench)
{
    const auto state = allVisible();
    if (!allInView(bench, *state))
        return;
    QtChartsCandles charts(*state);
    QImage own = blankImage();
    QImage theirs = blankImage();
    runRatio(bench, [&] { paintOwn(own, *state); }, [&] { charts.paint(theirs); });
    drawn(bench, own, "the chart") && drawn(bench, theirs, "Qt Charts");
}

// One wheel notch in, then one out (so the window stays comparable), each with its repaint; Qt Charts
// moves its axis ranges to the same window and repaints.
void BM_PanZoomStepRatio(benchmark::State &bench)
{
    const auto state = allVisible();
    if (!allInView(bench, *state))
        return;
    QtChartsCandles charts(*state);
    QImage own = blankImage();
    QImage theirs = blankImage();
    bool zoomIn = true;
    int stills = 0;
    const auto ownStep = [&] {
        stills += state->onZoom(600, zoomIn ? -100 : 100, imageSize.width()) ? 0 : 1;
        paintOwn(own, *state);
    };
    const auto chartsStep = [&] {
        charts.setRanges(*state);
        charts.paint(theirs);
        zoomIn = !zoomIn;
    };
    runRatio(bench, ownStep, chartsStep);
    WorkDone::require(bench, stills == 0, std::to_string(stills) + " zoom steps moved nothing")
        && drawn(bench, own, "the chart") && drawn(bench, theirs, "Qt Charts");
}

} // namespace

BENCHMARK(BM_OwnPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QtChartsPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintRatio)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PanZoomStepRatio)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AppLook::install();
    return WorkDone::runBenchmarks(argc, argv);
}
