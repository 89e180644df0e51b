// The shared adaptive table: a reset with new rows and its paint, against the plain-Qt baseline of a
// QTableView over a model of the same cells at the same size, in turn in one loop; counter
// adaptive_to_plain. A run in which a table did not hold the 1,000 rows, or painted less than once a reset,
// is an error (WorkDone).
#include "shared/theme/app_theme.h"
#include "shared/widgets/table/adaptive_table.h"
#include "shared/widgets/table/fluent_table_view.h"
#include "shared/widgets/table/fluent_table_model.h"
#include "support/app_look.h"
#include "support/work_done.h"

#include <QApplication>
#include <QHeaderView>
#include <QLocale>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

constexpr int rowCount = 1000;
const QSize windowSize(1280, 800);

// A held stock as the positions tab shows it: money and prices in thousandths, as on the wire.
struct HeldStock
{
    QString code;
    QString name;
    qint64 quantity = 0;
    qint64 averageCost = 0;
    qint64 currentPrice = 0;
    qint64 marketValue = 0;
    qint64 floatingProfit = 0;
    double floatingRate = 0;
    double todayChange = 0;
    double positionRatio = 0;
    int holdingDays = 0;
};

QList<HeldStock> heldStocks()
{
    const QStringList names{"贵州茅台", "平安银行", "宁德时代", "招商银行",
                            "腾讯控股", "比亚迪",   "中国平安"};
    QList<HeldStock> stocks;
    for (int i = 0; i < rowCount; ++i) {
        HeldStock stock;
        stock.code = QStringLiteral("%1").arg(600000 + i, 6, 10, QLatin1Char('0'));
        stock.name = names.at(i % names.size());
        stock.quantity = 100 * (1 + i % 40);
        stock.averageCost = 10000 + (i * 37) % 90000;
        stock.currentPrice = stock.averageCost + ((i % 11) - 5) * 350;
        stock.marketValue = stock.currentPrice * stock.quantity;
        stock.floatingProfit = (stock.currentPrice - stock.averageCost) * stock.quantity;
        stock.floatingRate = 100.0 * (stock.currentPrice - stock.averageCost) / stock.averageCost;
        stock.todayChange = ((i % 21) - 10) * 0.37;
        stock.positionRatio = (i % 100) / 3.0;
        stock.holdingDays = i % 400;
        stocks.append(stock);
    }
    return stocks;
}

QString money(qint64 thousandths)
{
    static const QLocale grouping(QLocale::English, QLocale::UnitedStates);
    return grouping.toString(thousandths / 1000.0, 'f', 2);
}

QColor signColour(double value)
{
    if (value > 0)
        return AppTheme::rise();
    return value < 0 ? AppTheme::fall() : QColor();
}

QList<AdaptiveTableColumn<HeldStock>> columns()
{
    using Cell = FluentTableCell;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    return {
        {.header = QStringLiteral("代码"),
         .width = 90,
         .cellBuilder = [](const HeldStock &s, int) { return Cell{.text = s.code}; }},
        {.header = QStringLiteral("名称"),
         .width = 110,
         .cellBuilder = [](const HeldStock &s, int) { return Cell{.text = s.name, .bold = true}; }},
        {.header = QStringLiteral("持仓"),
         .width = 90,
         .alignment = right,
         .cellBuilder = [](const HeldStock &s, int) { return Cell{.text = QString::number(s.quantity)}; }},
        {.header = QStringLiteral("成本价"),
         .width = 100,
         .alignment = right,
         .cellBuilder = [](const HeldStock &s, int) { return Cell{.text = money(s.averageCost)}; }},
        {.header = QStringLiteral("现价"),
         .width = 100,
         .alignment = right,
         .cellBuilder = [](const HeldStock &s, int) { return Cell{.text = money(s.currentPrice)}; }},
        {.header = QStringLiteral("市值"),
         .width = 130,
         .alignment = right,
         .cellBuilder = [](const HeldStock &s, int) { return Cell{.text = money(s.marketValue)}; }},
        {.header = QStringLiteral("浮动盈亏"),
         .width = 130,
         .alignment = right,
         .cellBuilder =
             [](const HeldStock &s, int) {
                 return Cell{.text = money(s.floatingProfit), .color = signColour(double(s.floatingProfit))};
             }},
        {.header = QStringLiteral("盈亏比例"),
         .width = 100,
         .alignment = right,
         .cellBuilder =
             [](const HeldStock &s, int) {
                 return Cell{.text = QString::number(s.floatingRate, 'f', 2) + QLatin1Char('%'),
                             .color = signColour(s.floatingRate)};
             }},
        {.header = QStringLiteral("今日涨跌"),
         .width = 100,
         .alignment = right,
         .cellBuilder =
             [](const HeldStock &s, int) {
                 return Cell{.text = QString::number(s.todayChange, 'f', 2) + QLatin1Char('%'),
                             .color = signColour(s.todayChange)};
             }},
        {.header = QStringLiteral("仓位"),
         .width = 90,
         .alignment = right,
         .cellBuilder
         = [](const HeldStock &s,
              int) { return Cell{.text = QString::number(s.positionRatio, 'f', 2) + QLatin1Char('%')}; }},
        {.header = QStringLiteral("持有天数"),
         .width = 90,
         .alignment = right,
         .cellBuilder
         = [](const HeldStock &s, int) { return Cell{.text = QString::number(s.holdingDays)}; }},
    };
}

// The same cells as the table's model columns, for the plain view.
QList<FluentTableModel::Column> modelColumns(const QList<HeldStock> &stocks)
{
    QList<FluentTableModel::Column> result;
    for (const AdaptiveTableColumn<HeldStock> &column : columns()) {
        FluentTableModel::Column plain;
        plain.header = column.header;
        plain.width = static_cast<int>(column.width);
        plain.alignment = column.alignment;
        plain.cell
            = [&stocks, build = column.cellBuilder](int item) { return build(stocks.at(item), item); };
        result.append(plain);
    }
    return result;
}

// Counts the paints of a view's viewport, so that a measure ends with the first paint after the reset.
class PaintWatch : public QObject
{
public:
    explicit PaintWatch(QWidget *viewport) { viewport->installEventFilter(this); }

    // Runs the event loop as the application would, until the viewport has been painted once more.
    void awaitPaint()
    {
        const int before = m_paints;
        while (m_paints == before)
            QCoreApplication::processEvents();
    }
    int paints() const { return m_paints; }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++m_paints;
        return false;
    }

private:
    int m_paints = 0;
};

struct AdaptiveSide
{
    AdaptiveTable<HeldStock> table{columns(), 48};
    PaintWatch watch{table.view()->viewport()};

    AdaptiveSide()
    {
        table.resize(windowSize);
        table.show();
        QCoreApplication::processEvents();
    }

    void reset(const QList<HeldStock> &stocks)
    {
        table.setItems(stocks);
        QCoreApplication::processEvents();
    }

    void resetAndPaint(const QList<HeldStock> &stocks)
    {
        table.setItems(stocks);
        watch.awaitPaint();
    }

    int rows() const { return table.view()->model()->rowCount(); }
};

// What a screen would get from Qt alone: QTableView with its default delegate and headers.
struct PlainSide
{
    QList<HeldStock> stocks;
    FluentTableModel model;
    QTableView view;
    PaintWatch watch{view.viewport()};

    PlainSide()
    {
        model.setColumns(modelColumns(stocks));
        view.setModel(&model);
        view.verticalHeader()->hide();
        view.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        view.verticalHeader()->setDefaultSectionSize(48);
        view.horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        const auto &modelColumns = model.columns();
        for (int column = 0; column < modelColumns.size(); ++column)
            view.horizontalHeader()->resizeSection(column, modelColumns.at(column).width);
        view.resize(windowSize);
        view.show();
        QCoreApplication::processEvents();
    }

    void reset(const QList<HeldStock> &items)
    {
        stocks = items;
        model.setItemCount(static_cast<int>(stocks.size()));
        QCoreApplication::processEvents();
    }

    void resetAndPaint(const QList<HeldStock> &items)
    {
        stocks = items;
        model.setItemCount(static_cast<int>(stocks.size()));
        watch.awaitPaint();
    }

    int rows() const { return view.model()->rowCount(); }
};

// After a side's loop: it holds the rows it was given last, and painted for every reset.
template<typename Side>
bool showedTheRows(benchmark::State &state, const Side &side, int paintsBefore)
{
    const int resets = int(state.iterations());
    return WorkDone::require(state, side.rows() == rowCount, "a table does not hold the rows it was given")
           && WorkDone::require(state, side.watch.paints() - paintsBefore >= resets,
                                "a table painted less than once a reset");
}

// Each side's items are emptied outside the timing, so that every iteration is a reset from an empty
// table to 1,000 rows, as when a tab's positions arrive.
template<typename Side>
void emptyUntimed(benchmark::State &state, Side &side)
{
    state.PauseTiming();
    side.reset({});
    state.ResumeTiming();
}

void BM_AdaptiveTableResetAndPaint(benchmark::State &state)
{
    const QList<HeldStock> stocks = heldStocks();
    AdaptiveSide side;
    const int paintsBefore = side.watch.paints();
    for (auto _ : state) {
        emptyUntimed(state, side);
        side.resetAndPaint(stocks);
    }
    showedTheRows(state, side, paintsBefore);
}

void BM_PlainTableViewResetAndPaint(benchmark::State &state)
{
    const QList<HeldStock> stocks = heldStocks();
    PlainSide side;
    const int paintsBefore = side.watch.paints();
    for (auto _ : state) {
        emptyUntimed(state, side);
        side.resetAndPaint(stocks);
    }
    showedTheRows(state, side, paintsBefore);
}

// Both sides in turn within each iteration, so that the ratio holds on a busy machine whose speed drifts
// between separate benchmarks. Reported as the counter adaptive_to_plain.
void BM_AdaptiveToPlainRatio(benchmark::State &state)
{
    using Clock = std::chrono::steady_clock;
    const QList<HeldStock> stocks = heldStocks();
    AdaptiveSide adaptive;
    PlainSide plain;
    Clock::duration adaptiveTime{};
    Clock::duration plainTime{};
    const int adaptivePaints = adaptive.watch.paints();
    const int plainPaints = plain.watch.paints();
    for (auto _ : state) {
        state.PauseTiming();
        adaptive.reset({});
        plain.reset({});
        state.ResumeTiming();
        const auto start = Clock::now();
        adaptive.resetAndPaint(stocks);
        const auto middle = Clock::now();
        plain.resetAndPaint(stocks);
        const auto end = Clock::now();
        adaptiveTime += middle - start;
        plainTime += end - middle;
    }
    if (!showedTheRows(state, adaptive, adaptivePaints) || !showedTheRows(state, plain, plainPaints))
        return;
    state.counters["adaptive_to_plain"] = std::chrono::duration<double>(adaptiveTime).count()
                                          / std::chrono::duration<double>(plainTime).count();
}

} // namespace

BENCHMARK(BM_AdaptiveTableResetAndPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainTableViewResetAndPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AdaptiveToPlainRatio)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    AppLook::install();
    return WorkDone::runBenchmarks(argc, argv);
}
