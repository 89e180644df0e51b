/*
 * Checks the figures, texts and drawing of a fund's detail page against small hand-made NAV lists
 * and trades. The helpers build those inputs; the series tests compare computed lists and numbers,
 * the header tests compare finished cells, and the painter tests render into an image and count
 * pixels near a role's colour. Days are passed as yyyymmdd integers, and the current time is
 * handed in rather than read from the clock, so results don't depend on the day of the run.
 */
#include "shared/theme/app_theme.h"
#include "core/utils/day_key.h"
#include "presentation/mobile/fund_detail/fund_detail_data.h"
#include "presentation/mobile/fund_detail/fund_detail_series.h"
#include "presentation/mobile/fund_detail/fund_header_figures.h"
#include "presentation/mobile/fund_detail/poly_painter.h"
#include "support/test_main.h"

#include <QImage>
#include <QPainter>
#include <QTest>

namespace {

QList<FundNavPoint> nav(std::initializer_list<std::pair<qint64, double>> points)
{
    QList<FundNavPoint> list;
    for (const auto &[day, value] : points)
        list.append({day, value});
    return list;
}

// Builds a trade in the stored units: shares and amounts are multiplied by 1000, the price is not.
// 1234.5 shares become a tradeQuantity of 1234500, which the tooltip test expects back as 1234.50.
QJsonObject trade(int type, qint64 day, double shares, const QString &remark = QString(), double amount = 0,
                  double navPrice = 1.2345)
{
    return QJsonObject{{"tradeType", type},
                       {"tradeDate", day},
                       {"tradeQuantity", shares * 1000},
                       {"tradeAmount", amount * 1000},
                       {"navPrice", navPrice},
                       {"tradeRemark", remark}};
}

// Daily points from `first` on, one a calendar day.
QList<FundNavPoint> daily(const QDate &first, const QList<double> &values)
{
    QList<FundNavPoint> list;
    for (qsizetype i = 0; i < values.size(); ++i)
        list.append({DayKey::of(first.addDays(i)), values.at(i)});
    return list;
}

// Fills the image with the ground colour before painting, so a pixel the painter leaves alone
// keeps that colour and can be counted.
QImage render(const PolyPainter::Inputs &inputs, QSize size = {300, 200}, QColor ground = Qt::white)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(ground);
    QPainter painter(&image);
    PolyPainter(inputs).paint(painter, size);
    return image;
}

// Counts pixels whose red, green and blue each differ from the colour by less than 30, which lets
// slightly blended edges count. A null area means the whole image. QRect's right() and bottom()
// are the last pixel inside, hence the <= in both loops.
int countNear(const QImage &image, const QColor &colour, QRect area = {})
{
    if (area.isNull())
        area = image.rect();
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (std::abs(pixel.red() - colour.red()) < 30 && std::abs(pixel.green() - colour.green()) < 30
                && std::abs(pixel.blue() - colour.blue()) < 30)
                ++count;
        }
    }
    return count;
}

QColor chart(AppTheme::FundChart role)
{
    return AppTheme::fundChart(role);
}

// Gives values and dates of equal length: 1.00 on 20250101, 1.01 on 20250102 and so on. Ten points
// therefore have the valid indexes 0 to 9.
PolyPainter::Inputs perfInputs(int count)
{
    PolyPainter::Inputs inputs;
    QList<qint64> dates;
    for (int i = 0; i < count; ++i) {
        inputs.values.append(1.0 + 0.01 * i);
        dates.append(DayKey::of(QDate(2025, 1, 1).addDays(i)));
    }
    inputs.dates = dates;
    return inputs;
}

} // namespace

class TestFundDetailFigures : public QObject
{
    Q_OBJECT

private slots:
    void navRowsKeepPositiveDaysAndValuesInDayOrder()
    {
        // Day and close may each arrive as a number or as text. The first two rows are out of
        // order to show the sorting, the third falls out for its close of 0 and the last for a day
        // that is no number.
        const QList<QJsonObject> rows{QJsonObject{{"tradeDate", "20250103"}, {"close", 1.3}},
                                      QJsonObject{{"tradeDate", 20250102}, {"close", "1.2"}},
                                      QJsonObject{{"tradeDate", 20250104}, {"close", 0}},
                                      QJsonObject{{"tradeDate", "x"}, {"close", 1.1}}};
        QCOMPARE(FundDetailSeries::toNav(rows), nav({{20250102, 1.2}, {20250103, 1.3}}));
    }

    void theRangeStartsItsDaysBeforeTheLastNavDay()
    {
        const QList<FundNavPoint> points = daily(QDate(2025, 1, 1), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
        const FundPerfWindow window = FundDetailSeries::perfSeries(points, 3);
        // Three days before the last NAV day, 20250110, is 20250107. That start day is included,
        // so a range of 3 gives four points.
        QCOMPARE(window.dates, (QList<qint64>{20250107, 20250108, 20250109, 20250110}));
        QCOMPARE(window.navs, (QList<double>{7, 8, 9, 10}));
        QVERIFY(FundDetailSeries::perfSeries({}, 30).dates.isEmpty());
    }

    void tradesAreMarkedOnTheirDayByKind()
    {
        const QList<qint64> dates{20250102, 20250103, 20250106};
        const QList<QJsonObject> trades{trade(1, 20250102, 10), trade(1, 20250102, 5), trade(6, 20250103, 1),
                                        trade(2, 20250106, 3), trade(5, 20250103, 0, {}, 12),
                                        trade(9, 20250103, 1), trade(1, 20250104, 1)};
        // Each mark is an index into dates, and two buys on one day give two entries. Type 6
        // counts as a buy, type 2 as a sell and type 5 as a dividend. The type 9 trade leaves no
        // mark, nor does the buy on 20250104, a day that dates does not contain.
        const FundTradeMarks marks = FundDetailSeries::bsIndexes(dates, trades);
        QCOMPARE(marks.buys, (QList<int>{0, 0, 1}));
        QCOMPARE(marks.sells, QList<int>{2});
        QCOMPARE(marks.dividends, QList<int>{1});
    }

    void tooltipLinesNameEachKindOfTrade_data()
    {
        QTest::addColumn<QJsonObject>("trade");
        QTest::addColumn<QString>("line");
        QTest::newRow("subscription") << trade(1, 20250102, 1234.5) << "申购 1.2345 ×1234.50份";
        QTest::newRow("redemption") << trade(2, 20250102, 10) << "赎回 1.2345 ×10.00份";
        // A cash dividend is told by its amount in 元, not by shares: 12.345 is stored as 12345 and
        // shown as 12.35. Only the subscription and redemption rows carry the NAV price.
        QTest::newRow("cash dividend") << trade(5, 20250102, 0, {}, 12.345) << "现金分红 ×12.35元";
        QTest::newRow("reinvested dividend") << trade(6, 20250102, 3.5) << "红利再投 ×3.50份";
        QTest::newRow("anything else") << trade(7, 20250102, 2) << "交易 ×2.00份";
    }

    void tooltipLinesNameEachKindOfTrade()
    {
        QFETCH(QJsonObject, trade);
        QFETCH(QString, line);
        QCOMPARE(FundDetailSeries::tradeLine(trade), line);
    }

    void tradeDetailsAreGroupedByDayInTradeOrder()
    {
        // The second trade has day 0 and gets no group. Lines within a day keep the order of the
        // trades passed in.
        const auto details = FundDetailSeries::tradeDetailByDate(
            {trade(1, 20250102, 1), trade(2, 0, 1), trade(2, 20250102, 2), trade(6, 20250103, 3)});
        QCOMPARE(details.keys(), (QList<qint64>{20250102, 20250103}));
        QCOMPARE(details.value(20250102), (QStringList{"申购 1.2345 ×1.00份", "赎回 1.2345 ×2.00份"}));
    }

    void aDaysChangeNeedsAPointBeforeIt()
    {
        const QList<FundNavPoint> points = nav({{20250102, 1.0}, {20250103, 1.1}, {20250106, 0.99}});
        QCOMPARE(FundDetailSeries::dailyChgAt(points, 20250102), std::nullopt);
        QVERIFY(qFuzzyCompare(*FundDetailSeries::dailyChgAt(points, 20250103), 10.0));
        // The base is the previous point in the list, not the previous calendar day: 0.99 against
        // the 1.1 of 20250103 gives -10%. A day without a point of its own, such as 20250104
        // below, has no change.
        QVERIFY(qFuzzyCompare(*FundDetailSeries::dailyChgAt(points, 20250106), -10.0));
        QCOMPARE(FundDetailSeries::dailyChgAt(points, 20250104), std::nullopt);
        QVERIFY(qFuzzyCompare(*FundDetailSeries::dailyChgPct(points), -10.0));
        QCOMPARE(FundDetailSeries::dailyChgPct(nav({{20250102, 1.0}})), std::nullopt);
    }

    // The shares of a trade count from the NAV day of its trade date on (a holiday trade from the
    // next NAV day), and that day's change is credited to them.
    void profitIsTheNavChangeTimesTheSharesHeld()
    {
        const QList<FundNavPoint> points
            = nav({{20250102, 1.0}, {20250103, 1.1}, {20250106, 1.2}, {20250107, 1.0}, {20250108, 1.5}});
        // The holding runs 100, then 150 once the 20250104 buy takes effect on 20250106, then -50
        // after 200 are redeemed. The 999 shares whose remark starts with [导入] are left out, so
        // the first change is credited to 100 shares, not 1099.
        const QList<QJsonObject> trades{trade(1, 20250103, 100), trade(1, 20250104, 50),
                                        trade(2, 20250107, 200), trade(1, 20250102, 999, "[导入] 截图")};
        const QList<FundProfitPoint> series = FundDetailSeries::profitSeries(points, trades);
        QCOMPARE(series.size(), 4);
        QCOMPARE(series.at(0).day, 20250103);
        QVERIFY(qFuzzyCompare(series.at(0).dailyProfit, 0.1 * 100));
        QVERIFY(qFuzzyCompare(series.at(1).dailyProfit, 0.1 * 150));
        // A redemption above the shares held leaves them negative: a rise then counts as a loss.
        QVERIFY(qFuzzyCompare(series.at(2).dailyProfit, -0.2 * -50));
        QVERIFY(qFuzzyCompare(series.at(3).dailyProfit, 0.5 * -50));
        // The running sum adds the four daily profits: 10 + 15 + 10 - 25 = 10.
        QVERIFY(qFuzzyCompare(series.at(3).cumProfit, 10 + 15 + 10 - 25.0));
    }

    void profitNeedsTwoNavPointsAndACountedTrade()
    {
        QVERIFY(FundDetailSeries::profitSeries(nav({{20250102, 1.0}}), {trade(1, 20250102, 1)}).isEmpty());
        const QList<FundNavPoint> two = nav({{20250102, 1.0}, {20250103, 1.1}});
        QVERIFY(FundDetailSeries::profitSeries(two, {trade(1, 20250102, 1, "[导入]")}).isEmpty());
        // Neither a buy of zero shares nor a cash dividend changes the holding, so together they
        // still give no series.
        QVERIFY(FundDetailSeries::profitSeries(two, {trade(1, 20250102, 0), trade(5, 20250102, 1)}).isEmpty());
        // A trade on the very first NAV day does start the series, but there is no earlier NAV to
        // compare with, so that day's profit is 0.
        const QList<FundProfitPoint> first = FundDetailSeries::profitSeries(two, {trade(1, 20250102, 1)});
        QCOMPARE(first.first().dailyProfit, 0.0);
    }

    void theProfitWindowKeepsTheRunningSumSinceTheFirstTrade()
    {
        const QList<FundNavPoint> points = daily(QDate(2025, 1, 1), QList<double>(60, 1.0));
        QList<FundProfitPoint> series;
        for (const FundNavPoint &point : points)
            series.append({point.day, 1, 0});
        // A range of 0 means no limit, so the 60 points stay.
        QCOMPARE(FundDetailSeries::profitWindow(series, points, 0).size(), 60);
        const QList<FundProfitPoint> month = FundDetailSeries::profitWindow(series, points, 30);
        // The 60 days end on 20250301, and 30 days earlier is 20250130. With both ends included
        // that makes 31 points.
        QCOMPARE(month.size(), 31);
        QCOMPARE(month.first().day, 20250130);
    }

    void weekAndYearChangesCompareWithTheLastPointOnOrBeforeTheirStart()
    {
        const QList<FundNavPoint> points
            = nav({{20240101, 0.5}, {20241231, 1.0}, {20250101, 2.0}, {20250102, 1.5}, {20250108, 3.0}});
        // Seven days before 20250108 is 20250101, and a point on the start day itself is the base:
        // 3.0 / 2.0 is a rise of 50%.
        QVERIFY(qFuzzyCompare(*FundDetailSeries::changeOver(points, 7), 50.0));
        // 365 days back is 20240109, because 2024 has a leap day. The last point up to then is 0.5
        // on 20240101, so 3.0 / 0.5 is a rise of 500%.
        QVERIFY(qFuzzyCompare(*FundDetailSeries::changeOver(points, 365), 500.0));
        // A single point is its own base.
        QCOMPARE(*FundDetailSeries::changeOver(nav({{20250102, 1.5}}), 7), 0.0);
        QCOMPARE(FundDetailSeries::changeOver({}, 7), std::nullopt);
    }

    void holdDaysFallBackToTheTradesThenNothing_data()
    {
        QTest::addColumn<qint64>("firstBuyTime");
        QTest::addColumn<QList<QJsonObject>>("trades");
        QTest::addColumn<qint64>("lastNavDay");
        QTest::addColumn<qint64>("days");
        const qint64 now = QDateTime(QDate(2025, 3, 10), QTime(12, 0)).toMSecsSinceEpoch();
        const QList<QJsonObject> trades{trade(2, 20250301, 1), trade(1, 20250220, 1), trade(1, 0, 1)};
        // Whole days are counted, so 10 days and 5 ms give 10. The next two rows, a buy in the
        // future and one less than a day old, fall back to the trades: from 20250220 to the last
        // NAV day 20250307 is 15 days. The trade with day 0 is passed over.
        QTest::newRow("first buy ten days ago") << now - 10 * 86400000LL - 5 << trades << qint64(20250307) << qint64(10);
        QTest::newRow("first buy in the future") << now + 86400000LL << trades << qint64(20250307) << qint64(15);
        QTest::newRow("first buy hours ago") << now - 3600000LL << trades << qint64(20250307) << qint64(15);
        // Without a NAV the count from 20250220 runs to the given today, 20250310, which is 18
        // days.
        QTest::newRow("no NAV counts to today") << qint64(0) << trades << qint64(0) << qint64(18);
        QTest::newRow("no trades") << qint64(0) << QList<QJsonObject>() << qint64(20250307) << qint64(0);
        QTest::newRow("a trade after the last NAV") << qint64(0) << QList<QJsonObject>{trade(1, 20250309, 1)}
                                                    << qint64(20250307) << qint64(0);
    }

    void holdDaysFallBackToTheTradesThenNothing()
    {
        QFETCH(qint64, firstBuyTime);
        QFETCH(QList<QJsonObject>, trades);
        QFETCH(qint64, lastNavDay);
        QFETCH(qint64, days);
        // Must be the same instant as in the data slot, since the firstBuyTime values there are
        // offsets from it.
        const qint64 now = QDateTime(QDate(2025, 3, 10), QTime(12, 0)).toMSecsSinceEpoch();
        // A lastNavDay of 0 in the table stands for an empty NAV list.
        const QList<FundNavPoint> points = lastNavDay ? nav({{lastNavDay, 1.0}}) : QList<FundNavPoint>();
        QCOMPARE(FundDetailSeries::holdDays(firstBuyTime, trades, points, now, QDate(2025, 3, 10)), days);
    }

    void theCrosshairTakesThePointNearestThePointer_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("index");
        // A plot 100 wide from x = 42: five points 25 apart.
        QTest::newRow("left of the plot") << 0.0 << 148.0 << 5 << 0;
        // (54.4 - 42) / 25 is 0.496 and rounds to index 0, while 54.5 gives exactly 0.5 and goes
        // to index 1.
        QTest::newRow("just under half way to the second") << 54.4 << 148.0 << 5 << 0;
        QTest::newRow("half way rounds up") << 54.5 << 148.0 << 5 << 1;
        QTest::newRow("the last") << 142.0 << 148.0 << 5 << 4;
        QTest::newRow("right of the plot") << 400.0 << 148.0 << 5 << 4;
        QTest::newRow("one point") << 90.0 << 148.0 << 1 << 0;
        QTest::newRow("no points") << 90.0 << 148.0 << 0 << -1;
        // With 42 taken on the left and 6 on the right, a width of 48 leaves no plot, so there is
        // no index even though there are five points.
        QTest::newRow("no plot") << 10.0 << 48.0 << 5 << -1;
    }

    void theCrosshairTakesThePointNearestThePointer()
    {
        QFETCH(double, x);
        QFETCH(double, width);
        QFETCH(int, count);
        QFETCH(int, index);
        // The -1 is the table's sign for an empty result; the function itself returns an optional.
        QCOMPARE(FundDetailSeries::crossIndex(x, width, count).value_or(-1), index);
    }

    void texts()
    {
        QCOMPARE(FundDetailSeries::dayText(20250105), QStringLiteral("2025-01-05"));
        QCOMPARE(FundDetailSeries::shortDayText(20250105), QStringLiteral("01-05"));
        // A number that is not a yyyymmdd day comes back as its plain digits.
        QCOMPARE(FundDetailSeries::dayText(123), QStringLiteral("123"));
        QCOMPARE(FundDetailSeries::percentText(1.234), QStringLiteral("+1.23%"));
        QCOMPARE(FundDetailSeries::percentText(0), QStringLiteral("0.00%"));
        QCOMPARE(FundDetailSeries::percentText(-2), QStringLiteral("-2.00%"));
        // Unlike percentText, pctStr puts a plus before zero, so the two can't be swapped.
        QCOMPARE(PolyPainter::pctStr(0), QStringLiteral("+0.00%"));
    }

    void headerShowsThePositionsFigures()
    {
        FundDetailData data;
        // Money, shares and cost are in thousandths, the two ratios already in percent: 12345678
        // is shown as 12345.68 and an averageCost of 1543.2 as 1.5432, but 12.5 as 12.50%.
        data.position = QJsonObject{{"id", 7},
                                    {"currentMarketValue", 12345678},
                                    {"holdQuantity", 8000000},
                                    {"averageCost", 1543.2},
                                    {"floatingProfitLoss", -2500},
                                    {"todayProfitLoss", 1234567},
                                    {"positionRatio", 12.5},
                                    {"floatingProfitLossRate", 3.456},
                                    {"firstBuyTime", 0}};
        data.nav = nav({{20250101, 1.0}, {20250102, 1.0}, {20250103, 0.9}});
        const QList<FundHeaderFigures::Cell> cells
            = FundHeaderFigures::cells(data, QDateTime(QDate(2025, 1, 5), QTime(9, 0)).toMSecsSinceEpoch(),
                                       QDate(2025, 1, 5));
        using Tone = FundHeaderFigures::Tone;
        // The order of the cells matters, as whole lists are compared. Both change cells show 0.9
        // against 1.0, although no point is as old as a week. The days held stay "--" because
        // firstBuyTime is 0 and there are no trades to fall back to.
        const QList<FundHeaderFigures::Cell> expected{
            {"近一周涨幅", "-10.00%", Tone::Fall},
            {"近1年", "-10.00%", Tone::Fall},
            {"持有天数排名", "--"},
            {"持有金额", "12345.68"},
            {"持有份额", "8000.00"},
            {"持仓占比", "12.50%"},
            {"持有收益", "-2.500", Tone::Fall},
            {"持有收益率", "+3.46%", Tone::Rise},
            {"持仓成本", "1.5432"},
            {"昨日收益 01-03", "+1,234.567", Tone::Rise},
            {"昨日涨幅 01-03", "-10.00%", Tone::Fall},
            {"持有天数", "--", Tone::Plain, true}};
        QCOMPARE(cells, expected);
    }

    void headerWithoutAPositionOrNav()
    {
        FundDetailData data;
        data.trades = {trade(1, 20250101, 1)};
        const QList<FundHeaderFigures::Cell> cells
            = FundHeaderFigures::cells(data, QDateTime(QDate(2025, 1, 5), QTime(9, 0)).toMSecsSinceEpoch(),
                                       QDate(2025, 1, 5));
        QStringList values;
        for (const FundHeaderFigures::Cell &cell : cells)
            values.append(cell.value);
        // The final 4 comes from the trade alone: with no NAV, the days from 20250101 run to the
        // given today, 20250105. Missing amounts and shares show zeros, while the other figures
        // show "--".
        QCOMPARE(values, (QStringList{"--", "--", "--", "0.00", "0.0", "--", "--", "--", "--", "--", "--", "4"}));
        QCOMPARE(cells.at(9).label, QStringLiteral("昨日收益 --"));
        QCOMPARE(cells.at(0).tone, FundHeaderFigures::Tone::Plain);
    }

    void aFlatSeriesSpansOnePointThreeEachWay()
    {
        // The figures fit a flat series being widened by 1 each way and then padded by 15% of the
        // span: 15% of 2 is 0.3, giving -1.3 and 1.3.
        const auto [lo, hi] = PolyPainter::perfRange({0, 0, 0}, std::nullopt);
        QVERIFY(qFuzzyCompare(lo, -1.3));
        QVERIFY(qFuzzyCompare(hi, 1.3));
        // A cost above every NAV widens the range with the rest.
        const auto [costLo, costHi] = PolyPainter::perfRange({0, 10}, 30.0);
        // The cost of 30 stretches the span from 10 to 30, and 15% of that is 4.5 at each end.
        QVERIFY(qFuzzyCompare(costLo, -4.5));
        QVERIFY(qFuzzyCompare(costHi, 34.5));
    }

    void theModeFollowsTheInputs()
    {
        PolyPainter::Inputs inputs = perfInputs(3);
        QVERIFY(PolyPainter(inputs).performanceMode());
        // An empty date list that is set counts the same as no dates at all: neither gives the
        // performance mode. A first value of 0 rules it out too, even with matching dates.
        inputs.dates = QList<qint64>();
        QVERIFY(!PolyPainter(inputs).performanceMode());
        inputs = perfInputs(3);
        inputs.values[0] = 0;
        QVERIFY(!PolyPainter(inputs).performanceMode());
        QVERIFY(!PolyPainter({.values = {1, 2}}).performanceMode());
    }

    void aTooSmallPerformanceCanvasStaysEmpty_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("48 wide") << QSize(48, 200);
        QTest::newRow("26 high") << QSize(300, 26);
    }

    void aTooSmallPerformanceCanvasStaysEmpty()
    {
        QFETCH(QSize, size);
        PolyPainter::Inputs inputs = perfInputs(10);
        inputs.buys = {2};
        inputs.crossIndex = 3;
        const QImage image = render(inputs, size);
        // Each pixel must still be white, so neither the series nor the buy mark and crosshair set
        // above may leave a trace.
        QCOMPARE(countNear(image, Qt::white), size.width() * size.height());
    }

    void thePerformanceModeDrawsItsSeriesMarksAndCost()
    {
        PolyPainter::Inputs inputs = perfInputs(10);
        QVERIFY(countNear(render(inputs), chart(AppTheme::FundChart::Series)) > 100);
        // With no marks set the buy colour must be absent, otherwise the count after setting them
        // would prove nothing.
        QCOMPARE(countNear(render(inputs), chart(AppTheme::FundChart::Buy)), 0);
        inputs.buys = {2};
        inputs.sells = {5};
        inputs.dividends = {7};
        // The cost lies above the highest value, 1.09, so its line shows only if the vertical
        // range takes it in.
        inputs.cost = 1.2;
        const QImage image = render(inputs);
        QVERIFY(countNear(image, chart(AppTheme::FundChart::Buy)) > 5);
        QVERIFY(countNear(image, chart(AppTheme::FundChart::Sell)) > 5);
        QVERIFY(countNear(image, chart(AppTheme::FundChart::Dividend)) > 5);
        // The dashed cost line, purple even where it is blended into the ground.
        int purple = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                purple += pixel.blue() > 200 && pixel.red() > pixel.green() + 20 ? 1 : 0;
            }
        }
        QVERIFY(purple > 100);
    }

    void marksAndCrosshairsOutsideTheSeriesAreSkipped()
    {
        const QImage plain = render(perfInputs(10));
        PolyPainter::Inputs inputs = perfInputs(10);
        // Valid indexes are 0 to 9, so -1 and 10 lie just outside on either side. The image must
        // equal the plain one pixel for pixel.
        inputs.buys = {-1, 10};
        inputs.sells = {99};
        inputs.dividends = {-5};
        inputs.crossIndex = 10;
        QCOMPARE(render(inputs), plain);
    }

    void theTooltipOpensLeftNearTheRightEdge()
    {
        QCOMPARE(PolyPainter::tooltipLeft(100, 50, 300), 108.0);
        // To the right the box would end at 260 + 8 + 50 = 318, beyond 300, so it moves to the
        // left: 260 - 8 - 50 = 202.
        QCOMPARE(PolyPainter::tooltipLeft(260, 50, 300), 202.0);
        // Neither side has room: the right end would be 88 of 60 and the left start -28, which is
        // raised to 0.
        QCOMPARE(PolyPainter::tooltipLeft(30, 50, 60), 0.0);

        // Drawn: the box lightens the grey ground left of a crosshair on the last point.
        const QColor grey(200, 200, 200);
        PolyPainter::Inputs inputs = perfInputs(10);
        inputs.crossIndex = 9;
        inputs.detailByDate = QMap<qint64, QStringList>{{inputs.dates->at(9), {"申购 1.0000 ×1.00份"}}};
        const QImage image = render(inputs, {300, 200}, grey);
        // The last point sits 6 pixels from the right edge, at x = 294.
        const int crossX = 300 - 6;
        // The area holds 40 × 20 = 800 pixels, and more than half must be near white, which leaves
        // room for text. The grey ground differs from white by 55 per channel and is not counted.
        QVERIFY(countNear(image, Qt::white, QRect(crossX - 60, 8, 40, 20)) > 400);
        inputs.crossIndex = 0;
        const QImage left = render(inputs, {300, 200}, grey);
        // The first point is at x = 42, and the box now opens to its right. That day has no entry
        // in detailByDate, so the box does not depend on trade lines.
        QVERIFY(countNear(left, Qt::white, QRect(42 + 20, 8, 40, 20)) > 400);
        QCOMPARE(countNear(left, Qt::white, QRect(crossX - 60, 8, 40, 20)), 0);
    }

    void thePlainModeDrawsAFlatSeriesThroughTheMiddle()
    {
        const QImage image = render({.values = {5, 5, 5}}, {200, 100});
        // Red below 150 rules out the white ground, so the line itself must pass through the
        // centre at y = 50.
        QCOMPARE(image.pixelColor(100, 50).blue() > 200 && image.pixelColor(100, 50).red() < 150, true);
        QCOMPARE(countNear(image, chart(AppTheme::FundChart::Series), QRect(0, 70, 200, 30)), 0);
        // With no values nothing is drawn, and all 20000 pixels stay white.
        QCOMPARE(countNear(render({}, {200, 100}), Qt::white), 200 * 100);
    }

    void repaintsOnlyForOtherListsOrValues()
    {
        const PolyPainter::Inputs inputs = perfInputs(5);
        const PolyPainter painter(inputs);
        // Copying inputs leaves the lists sharing their storage, and a painter made from such a
        // copy needs no repaint.
        QVERIFY(!PolyPainter(inputs).shouldRepaint(painter));
        PolyPainter::Inputs crossed = inputs;
        crossed.crossIndex = 2;
        QVERIFY(PolyPainter(crossed).shouldRepaint(painter));
        PolyPainter::Inputs copied = inputs;
        // Building from iterators gives a list with equal numbers but its own storage. This must
        // count as a change, so a caller that rebuilds equal lists causes a repaint.
        copied.values = QList<double>(inputs.values.cbegin(), inputs.values.cend());
        QVERIFY(PolyPainter(copied).shouldRepaint(painter));
    }
};

VORNIC_TEST_MAIN(TestFundDetailFigures)
#include "tst_fund_detail_figures.moc"
