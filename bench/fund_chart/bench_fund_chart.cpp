// The fund detail page's performance chart (PolyPainter: grid, labels, three years of daily NAVs as a
// percentage curve, trade and dividend marks, the cost line and a crosshair with its tooltip) painted
// into a QImage, against the plain-Qt baseline of the fastest drawing of the same curve: QPainter::drawLines
// of the same 1,095 points' segments with the chart's own pen, antialiased, on the same image. A run whose
// image was left white by either is an error (WorkDone).
#include "shared/theme/app_theme.h"
#include "presentation/mobile/fund_detail/poly_painter.h"
#include "support/app_look.h"
#include "support/work_done.h"

#include <QApplication>
#include <QDate>
#include <QImage>
#include <QPainter>
#include <QPolygonF>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace {

constexpr QSize imageSize(900, 210);
constexpr int navDays = 1095;

qint64 ymdOf(const QDate &date)
{
    return qint64(date.year()) * 10000 + date.month() * 100 + date.day();
}

// Three years of daily NAVs with a subscription a month, a redemption a quarter and a yearly dividend,
// the crosshair on a point near the right edge with two trade lines in its tooltip.
PolyPainter::Inputs inputs()
{
    PolyPainter::Inputs inputs;
    QList<qint64> dates;
    QMap<qint64, QStringList> details;
    const QDate first(2022, 1, 3);
    double nav = 1.2;
    for (int i = 0; i < navDays; ++i) {
        nav *= 1 + std::sin(i * 0.37) * 0.012 + 0.0002;
        inputs.values.append(nav);
        dates.append(ymdOf(first.addDays(i)));
        if (i % 30 == 5)
            inputs.buys.append(i);
        if (i % 90 == 40)
            inputs.sells.append(i);
        if (i % 365 == 200)
            inputs.dividends.append(i);
    }
    details.insert(dates.at(navDays - 20), {QStringLiteral("申购 1.2345 ×1000.00份"), QStringLiteral("赎回 1.2345 ×200.00份")});
    inputs.dates = dates;
    inputs.cost = inputs.values.at(navDays / 2);
    inputs.crossIndex = navDays - 20;
    inputs.detailByDate = details;
    return inputs;
}

// The segments between the same points where the chart puts them, for the bare lines.
QList<QLineF> points(const PolyPainter::Inputs &inputs)
{
    QPolygonF polygon;
    const double width = imageSize.width() - PolyPainter::perfLeft - PolyPainter::perfRight;
    const double height = imageSize.height() - PolyPainter::perfTop - PolyPainter::perfBottom;
    const auto [lo, hi] = std::minmax_element(inputs.values.cbegin(), inputs.values.cend());
    for (qsizetype i = 0; i < inputs.values.size(); ++i)
        polygon.append({PolyPainter::perfLeft + double(i) * width / double(inputs.values.size() - 1),
                        PolyPainter::perfTop + (*hi - inputs.values.at(i)) * height / (*hi - *lo)});
    QList<QLineF> segments;
    segments.reserve(polygon.size());
    for (qsizetype i = 1; i < polygon.size(); ++i)
        segments.append(QLineF(polygon.at(i - 1), polygon.at(i)));
    return segments;
}

void paintChart(QImage &image, const PolyPainter &painter)
{
    image.fill(Qt::white);
    QPainter canvas(&image);
    painter.paint(canvas, imageSize);
}

// The chart's pen for its curve.
void paintLines(QImage &image, const QList<QLineF> &segments)
{
    image.fill(Qt::white);
    QPainter canvas(&image);
    canvas.setRenderHint(QPainter::Antialiasing);
    canvas.setPen(QPen(AppTheme::fundChart(AppTheme::FundChart::Series), 1.6, Qt::SolidLine, Qt::RoundCap));
    canvas.drawLines(segments);
}

double seconds(std::chrono::steady_clock::duration elapsed)
{
    return std::chrono::duration<double>(elapsed).count();
}

// After a loop: the last painting drew on the white ground.
bool drawn(benchmark::State &bench, const QImage &image, const char *what)
{
    return WorkDone::require(bench, WorkDone::drawnOn(image, Qt::white), std::string(what) + " drew nothing");
}

void BM_ChartPaint(benchmark::State &bench)
{
    const PolyPainter painter(inputs());
    QImage image(imageSize, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : bench)
        paintChart(image, painter);
    drawn(bench, image, "the chart");
}

void BM_BareLines(benchmark::State &bench)
{
    const QList<QLineF> segments = points(inputs());
    QImage image(imageSize, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : bench)
        paintLines(image, segments);
    drawn(bench, image, "the bare lines");
}

// Both in turn in one loop; the counter is the chart's time divided by the bare lines'.
void BM_ChartToLinesRatio(benchmark::State &bench)
{
    const PolyPainter painter(inputs());
    const QList<QLineF> segments = points(painter.inputs());
    QImage image(imageSize, QImage::Format_ARGB32_Premultiplied);
    QImage lines(imageSize, QImage::Format_ARGB32_Premultiplied);
    std::chrono::steady_clock::duration chartTime{};
    std::chrono::steady_clock::duration lineTime{};
    for (auto _ : bench) {
        const auto start = std::chrono::steady_clock::now();
        paintChart(image, painter);
        const auto middle = std::chrono::steady_clock::now();
        paintLines(lines, segments);
        const auto end = std::chrono::steady_clock::now();
        chartTime += middle - start;
        lineTime += end - middle;
    }
    if (!drawn(bench, image, "the chart") || !drawn(bench, lines, "the bare lines"))
        return;
    bench.counters["chart_to_lines"] = seconds(chartTime) / std::max(seconds(lineTime), 1e-12);
}

} // namespace

BENCHMARK(BM_ChartPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChartToLinesRatio)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AppLook::install();
    return WorkDone::runBenchmarks(argc, argv);
}
