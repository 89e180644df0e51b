/*
 * Checks the K-line feature's rules on made-up market rows, without a server. Small builders turn
 * weekdays into JSON rows and then into a series, which is passed to the functions under test
 * directly or through the two chart states, KLineChartState and CompactKLineState. Trades take the
 * same path as records and come back as markers, list rows or figures. Each test builds its own
 * state, so nothing carries over from one to the next. The expected numbers lean on the builders'
 * defaults, such as the last day, the price step and the volume, so changing a builder moves many
 * of them.
 */
#include "core/utils/day_key.h"
#include "features/kline/data/kline_row_source.h"
#include "features/kline/data/kline_trade_rows.h"
#include "features/kline/domain/compact_kline_state.h"
#include "features/kline/domain/kline_aggregation.h"
#include "features/kline/domain/kline_axis.h"
#include "features/kline/domain/kline_chart_state.h"
#include "features/kline/domain/kline_dates.h"
#include "features/kline/domain/kline_info_box.h"
#include "features/kline/domain/kline_markers.h"
#include "features/kline/domain/position_figures.h"
#include "features/kline/domain/trade_list_row.h"
#include "features/kline/presentation/kline_chart_painter.h"
#include "features/kline/presentation/stock_chart_dialog.h"
#include "support/test_main.h"
#include "support/zone_scope.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

namespace {

// Builds one day as the parser expects it, with open, high and low derived from the close: a close
// of 10 gives 9.9, 10.5 and 9.5. The aggregation test depends on these offsets.
QJsonObject row(const QDate &day, double close, QJsonValue volume = 1000)
{
    QJsonObject object{{"tradeDate", DayKey::of(day)},
                       {"open", close - 0.1},
                       {"high", close + 0.5},
                       {"low", close - 0.5},
                       {"close", close}};
    // An undefined volume leaves the key out of the row. A default QJsonValue() is null, not
    // undefined, so it would still be inserted.
    if (!volume.isUndefined())
        object.insert("volume", volume);
    return object;
}

// `count` trading days (Monday to Friday) ending on `last`, closes rising by 0.01 from 10.
QList<QJsonObject> tradingRows(int count, const QDate &last)
{
    // Walks back from `last` and prepends, so the list ends up oldest first. If `last` falls on a
    // weekend, the newest row is the Friday before it.
    QList<QDate> weekdays;
    for (QDate day = last; weekdays.size() < count; day = day.addDays(-1)) {
        if (day.dayOfWeek() <= 5)
            weekdays.prepend(day);
    }
    QList<QJsonObject> rows;
    // The close follows the index, not the date. The same day therefore has different prices in
    // lists of different length: the last of 500 rows closes at 14.99, the last of 480 at 14.79.
    for (int i = 0; i < weekdays.size(); ++i)
        rows.append(row(weekdays[i], 10 + 0.01 * i));
    return rows;
}

// For rows known to be valid. value() throws when fromRows gives no series, so a test about
// rejected rows has to call fromRows itself.
KLineSeries series(const QList<QJsonObject> &rows)
{
    return KLineSeries::fromRows(rows).value();
}

// The default end, 2024-06-28, is a Friday. Counts that are multiples of five therefore cover
// whole weeks: 120 rows begin on Monday 2024-01-15, and 500 rows on Monday 2022-08-01.
KLineSeries days(int count, const QDate &last = QDate(2024, 6, 28))
{
    return series(tradingRows(count, last));
}

// Sets just type, day and price. `day` is a number such as 20240620 for chart trades, but
// milliseconds since the epoch for trades meant for fromPositionTab.
TradeRecord trade(int type, qint64 day, double price = 10)
{
    TradeRecord record;
    record.tradeType = type;
    record.tradeDate = day;
    record.tradePrice = price;
    return record;
}

// firstBuyTime is left at its default, so the stored 42 holding days count until a test sets a buy
// time.
StockPosition position()
{
    StockPosition held;
    held.id = 7;
    held.floatingProfitLoss = 1234.5;
    held.todayProfitLoss = -12;
    held.currentMarketValue = 20000;
    held.holdQuantity = 300;
    held.positionRatio = 12.5;
    held.holdingDays = 42;
    held.currentPrice = 66.6;
    return held;
}

// Pointer positions in the chart state tests are measured on this whole layer. The plot begins at
// plotLeft, so an x of 0 lies over the price labels.
constexpr double layerWidth = 1000; // a plot of 930 px

} // namespace

// Qt Test runs the private slots as tests. A slot whose name ends in _data is not a test itself:
// it fills the table for the slot of the same name, which then runs once per row. QFETCH looks a
// column up by name and type, so both must match the addColumn call. Periods and update rules
// travel through the tables as int and are cast back in the test.
class TestKLineDomain : public QObject
{
    Q_OBJECT

private slots:
    // --- Rows and series ---------------------------------------------------------------------

    void rowsBecomeASeries()
    {
        // A fractional volume is cut, not rounded: 1234.9 becomes 1234. The second row is built
        // with a null volume, which is then removed, so it shows that an absent volume counts as
        // 0.
        QList<QJsonObject> rows{row({2024, 6, 27}, 10, 1234.9), row({2024, 6, 28}, 11, QJsonValue())};
        rows[1].remove("volume");
        const KLineSeries parsed = series(rows);
        QCOMPARE(parsed.size(), 2);
        QCOMPARE(parsed.candles[1].x, 1.0);
        QCOMPARE(parsed.dates[1], QDate(2024, 6, 28));
        QCOMPARE(parsed.volumes, (QList<qint64>{1234, 0}));
    }

    void aRowBreakingTheRulesFailsTheSeries_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("value");
        QTest::newRow("day as text") << "tradeDate" << QJsonValue("20240628");
        QTest::newRow("fractional day") << "tradeDate" << QJsonValue(20240628.5);
        QTest::newRow("price as text") << "close" << QJsonValue("10.5");
        // Undefined marks the case where the key is taken out of the row instead of being
        // replaced.
        QTest::newRow("missing price") << "open" << QJsonValue(QJsonValue::Undefined);
    }

    void aRowBreakingTheRulesFailsTheSeries()
    {
        QFETCH(QString, key);
        QFETCH(QJsonValue, value);
        QJsonObject broken = row({2024, 6, 28}, 10);
        if (value.isUndefined())
            broken.remove(key);
        else
            broken.insert(key, value);
        // The first row is valid, so this also shows that one bad row rejects the whole series
        // instead of being dropped from it.
        QVERIFY(!KLineSeries::fromRows({row({2024, 6, 27}, 10), broken}).has_value());
    }

    void weeksStartOnMondayAndMonthsOnTheFirst()
    {
        // The days run from Monday 2024-12-30 to Tuesday 2025-01-07. The first week crosses the
        // year and must stay one candle, while the months split at the same place.
        const KLineSeries daily = series({row({2024, 12, 30}, 10), row({2024, 12, 31}, 12), row({2025, 1, 2}, 9),
                                          row({2025, 1, 3}, 11), row({2025, 1, 7}, 13)});
        const KLineSeries weeks = KLineAggregation::weekly(daily);
        // The second week is dated Monday 2025-01-06 although its one row is from the 7th: a
        // candle carries the start of its period, not its first trading day.
        QCOMPARE(weeks.dates, (QList<QDate>{{2024, 12, 30}, {2025, 1, 6}}));
        // Open comes from the first day (10 - 0.1), high from the 12 close (12.5), low from the 9
        // close (8.5) and close from the last day (11). The volume is the sum, 4 × 1000. The
        // candle's x is its index in the new series, so it starts again at 0.
        QCOMPARE(weeks.candles[0], (KLineCandle{0, 9.9, 12.5, 8.5, 11}));
        QCOMPARE(weeks.volumes[0], 4000);
        QCOMPARE(weeks.candles[1].x, 1.0);

        const KLineSeries months = KLineAggregation::monthly(daily);
        QCOMPARE(months.dates, (QList<QDate>{{2024, 12, 1}, {2025, 1, 1}}));
        QCOMPARE(months.candles[1].close, 13.0);
    }

    void averagesBeginAtTheNthCandle()
    {
        // With fewer candles than the average needs, the line is empty; it is not filled with
        // averages over fewer days.
        QCOMPARE(MovingAverages::of(days(4).candles).lines[0].size(), 0);
        const KLineSeries five = days(5);
        const QList<QPointF> ma5 = MovingAverages::calc(five.candles, 5);
        QCOMPARE(ma5.size(), 1);
        // A point stands at the x of the newest candle it covers: the average of candles 0 to 4 is
        // at 4. The closes 10.00 to 10.04 average 10.02.
        QCOMPARE(ma5[0].x(), 4.0);
        QVERIFY(qFuzzyCompare(ma5[0].y(), 10.02));
        const QList<QPointF> ma10 = MovingAverages::calc(days(12).candles, 10);
        QCOMPARE(ma10.size(), 3);
        // Twelve candles give 12 - 10 + 1 = 3 points. The last covers closes 10.02 to 10.11, and
        // as they rise evenly the mean is the middle of the two ends.
        QVERIFY(qFuzzyCompare(ma10[2].y(), (10.02 + 10.11) / 2));
    }

    // --- Trades ------------------------------------------------------------------------------

    void markersFindTheirCandle_data()
    {
        QTest::addColumn<int>("period");
        QTest::addColumn<qint64>("day");
        QTest::addColumn<QDate>("candleDate");
        // Weekend trades move to the nearer trading day: Saturday is one day from Friday and two
        // from Monday, Sunday the reverse.
        QTest::newRow("Saturday goes to Friday") << int(KLinePeriod::Day) << qint64(20240629) << QDate(2024, 6, 28);
        QTest::newRow("Sunday goes to Monday") << int(KLinePeriod::Day) << qint64(20240623) << QDate(2024, 6, 24);
        QTest::newRow("trading day") << int(KLinePeriod::Day) << qint64(20240620) << QDate(2024, 6, 20);
        QTest::newRow("week of its Monday") << int(KLinePeriod::Week) << qint64(20240627) << QDate(2024, 6, 24);
        QTest::newRow("month") << int(KLinePeriod::Month) << qint64(20240615) << QDate(2024, 6, 1);
        // The series begins on 2024-01-15, which is 92 days after 2023-10-15 and so beyond the 30
        // days a trade may be moved. An invalid QDate in the last column means that no marker is
        // expected.
        QTest::newRow("40 days early") << int(KLinePeriod::Day) << qint64(20231015) << QDate();
        QTest::newRow("unreadable day") << int(KLinePeriod::Day) << qint64(20241345) << QDate();
    }

    void markersFindTheirCandle()
    {
        QFETCH(int, period);
        QFETCH(qint64, day);
        QFETCH(QDate, candleDate);
        const KLineSeries display = KLineAggregation::forPeriod(days(120), KLinePeriod(period));
        // The build takes both series: the daily one settles which trading day a trade belongs to,
        // the displayed one gives the candle that holds that day. Passing the weekly series for
        // both would lose the day.
        const QList<TradeMarker> markers
            = KLineMarkers::build(days(120), display, KLinePeriod(period), {trade(1, day, 12.345)});
        if (!candleDate.isValid()) {
            QVERIFY(markers.isEmpty());
            return;
        }
        QCOMPARE(markers.size(), 1);
        // A marker's x is an index into the displayed series, not into the daily one, so it is
        // looked up in display.dates.
        QCOMPARE(display.dates[int(markers[0].x)], candleDate);
        QCOMPARE(markers[0].priceText, QStringLiteral("12.35"));
    }

    // A trade stands on the candle that holds the trading day the daily chart puts it on: its own, else
    // the nearest within 30 days (the earlier at equal distance). The days are the weekdays of 2024-05-06
    // to 2024-06-28 without the holiday Monday 2024-06-10.
    void markersGoWhereTheDailyChartPutsThem_data()
    {
        QTest::addColumn<int>("period");
        QTest::addColumn<QList<TradeRecord>>("trades");
        QTest::addColumn<QStringList>("placed");
        const int day = int(KLinePeriod::Day);
        const int week = int(KLinePeriod::Week);
        const int month = int(KLinePeriod::Month);
        // Expected entries are the candle's date and the marker's letter. A weekly candle is dated
        // by its Monday, so 2024-06-10 appears here although that day is a holiday without a row.
        QTest::newRow("a buy and a sell in one week")
            << week << QList<TradeRecord>{trade(1, 20240611), trade(2, 20240613)}
            << QStringList{"2024-06-10 B", "2024-06-10 S"};
        QTest::newRow("a buy on the first trading day of a week without its Monday")
            << week << QList<TradeRecord>{trade(1, 20240611)} << QStringList{"2024-06-10 B"};
        QTest::newRow("a buy on the last trading day of a week")
            << week << QList<TradeRecord>{trade(1, 20240614)} << QStringList{"2024-06-10 B"};
        QTest::newRow("Friday and the Monday after it")
            << week << QList<TradeRecord>{trade(1, 20240607), trade(2, 20240617)}
            << QStringList{"2024-06-03 B", "2024-06-17 S"};
        // The holiday is three days after Friday the 7th and one day before Tuesday the 11th, so
        // by day the trade goes to the 11th. By week the same choice leads to the candle dated the
        // 10th.
        QTest::newRow("on the holiday Monday, by day") << day << QList<TradeRecord>{trade(1, 20240610)}
                                                       << QStringList{"2024-06-11 B"};
        QTest::newRow("on the holiday Monday, by week") << week << QList<TradeRecord>{trade(1, 20240610)}
                                                        << QStringList{"2024-06-10 B"};
        QTest::newRow("on a Saturday, by week") << week << QList<TradeRecord>{trade(1, 20240615)}
                                                << QStringList{"2024-06-10 B"};
        QTest::newRow("on a Sunday, by day") << day << QList<TradeRecord>{trade(2, 20240616)}
                                             << QStringList{"2024-06-17 S"};
        // 2024-05-26 and 2024-06-16 are Sundays, one day before a Monday with a row. The trade
        // therefore lands in the following week, not in the calendar week the Sunday closes.
        QTest::newRow("on a Sunday, by week") << week << QList<TradeRecord>{trade(1, 20240526), trade(2, 20240616)}
                                              << QStringList{"2024-05-27 B", "2024-06-17 S"};
        // Sunday the 9th is two days from Friday the 7th and two from Tuesday the 11th. The tie
        // goes to the earlier day, hence the week of 2024-06-03.
        QTest::newRow("on the Sunday before the holiday, as far from Friday as from Tuesday")
            << week << QList<TradeRecord>{trade(1, 20240609)} << QStringList{"2024-06-03 B"};
        QTest::newRow("in the week before the first day") << week << QList<TradeRecord>{trade(1, 20240502)}
                                                          << QStringList{"2024-05-06 B"};
        // Saturday 2024-06-01 is nearest to Friday 2024-05-31, so the marker stands on the May
        // candle although the trade is dated in June.
        QTest::newRow("on a Saturday the first, by month") << month << QList<TradeRecord>{trade(1, 20240601)}
                                                           << QStringList{"2024-05-01 B"};
        QTest::newRow("in the month before the first day") << month << QList<TradeRecord>{trade(1, 20240428)}
                                                           << QStringList{"2024-05-01 B"};
        // The records are not in date order (3rd, 28th, 14th), and the markers on the shared
        // candle are expected in the order of the records.
        QTest::newRow("a buy, a sell and a dividend in one month")
            << month << QList<TradeRecord>{trade(1, 20240603), trade(2, 20240628), trade(5, 20240614)}
            << QStringList{"2024-06-01 B", "2024-06-01 S", "2024-06-01 X"};
        // 2024-04-05 is 31 days before the first row, 2024-05-06, one day past the limit.
        QTest::newRow("more than 30 days out, by week") << week << QList<TradeRecord>{trade(1, 20240405)}
                                                        << QStringList{};
    }

    void markersGoWhereTheDailyChartPutsThem()
    {
        QFETCH(int, period);
        QFETCH(QList<TradeRecord>, trades);
        QFETCH(QStringList, placed);
        QList<QJsonObject> rows;
        for (QDate date(2024, 5, 6); date <= QDate(2024, 6, 28); date = date.addDays(1)) {
            if (date.dayOfWeek() <= 5 && date != QDate(2024, 6, 10))
                rows.append(row(date, 10));
        }
        KLineChartState state;
        // The trades are given while the state still shows its starting period. The switch after
        // it has to place the markers anew, or their x would still be an index into the daily
        // candles.
        state.setData(series(rows), trades);
        state.setPeriod(KLinePeriod(period));

        QStringList shown;
        // Each marker's x is turned back into a date through the displayed series, so the
        // comparison covers both the choice of candle and the index.
        for (const TradeMarker &marker : state.markers())
            shown.append(state.display().dates.at(qsizetype(marker.x)).toString(Qt::ISODate) + u' ' + marker.letter);
        QCOMPARE(shown, placed);
    }

    // A marker's letter stands below a buy's price, above a sell's and on a dividend's, and is moved back
    // into the plot (230 px high, prices 10 to 20) where it would leave it.
    void markerLettersStayInsideThePlot_data()
    {
        QTest::addColumn<QString>("letter");
        QTest::addColumn<double>("price");
        QTest::addColumn<double>("centreY");
        // Half the 16 px letter height passed to markerCentre below. A letter held at an edge has
        // its centre this far inside the plot.
        const double half = 8;
        // A price of 15 is halfway up the range, at y = 115. The letter's centre is 18 px below
        // that for a buy, 18 px above for a sell and on it for a dividend.
        QTest::newRow("a buy") << "B" << 15.0 << 115.0 + 18;
        QTest::newRow("a sell") << "S" << 15.0 << 115.0 - 18;
        QTest::newRow("a dividend") << "X" << 15.0 << 115.0;
        // Price 10 is at y = 230, and 18 px further down would be 248, outside the plot, so the
        // centre is held at 230 - 8 = 222. At price 20 the same happens at the top, with 8.
        QTest::newRow("a buy at the lowest price") << "B" << 10.0 << 230 - half;
        QTest::newRow("a sell at the highest price") << "S" << 20.0 << half;
        QTest::newRow("a buy a little under the plot") << "B" << 9.0 << 230 - half;
        // A price of 9 lies 23 px under the plot and its letter is still pulled in, while 5 lies
        // 115 px under it and gets no letter. The -1 stands for no centre.
        QTest::newRow("a buy far under the plot") << "B" << 5.0 << -1.0;
        QTest::newRow("a sell far over the plot") << "S" << 25.0 << -1.0;
    }

    void markerLettersStayInsideThePlot()
    {
        QFETCH(QString, letter);
        QFETCH(double, price);
        QFETCH(double, centreY);
        // The frame holds the plot rectangle, then the x range and the price range. Ten candles
        // over 930 px make slots of 93 px, so candle 4 has its centre 4.5 slots from the left, at
        // 60 + 418.5 = 478.5.
        const KLineChartPainter::Frame frame{QRectF(60, 0, 930, 230), -0.5, 9.5, 10, 20};

        const std::optional<QPointF> centre
            = KLineChartPainter::markerCentre(frame, {4, price, letter, QString()}, QSizeF(10, 16));

        QCOMPARE(centre.has_value(), centreY >= 0);
        // Guards the dereference: for the -1 rows the optional is empty and there is nothing more
        // to compare.
        if (centre) {
            QCOMPARE(centre->x(), 60 + 4.5 * 93);
            QCOMPARE(centre->y(), centreY);
        }
    }

    void lettersFollowTheType()
    {
        // Types 1 and 5 have letters of their own. The other numbers tried, 2, 6 and 9, get S, so
        // a type the function does not know is drawn like a sell.
        const QStringList letters{KLineMarkers::letterOf(1), KLineMarkers::letterOf(2), KLineMarkers::letterOf(5),
                                  KLineMarkers::letterOf(6), KLineMarkers::letterOf(9)};
        QCOMPARE(letters, (QStringList{"B", "S", "X", "S", "S"}));
    }

    void serverRowsAreNormalised_data()
    {
        QTest::addColumn<QJsonObject>("input");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("expected");
        QTest::newRow("buy text") << QJsonObject{{"tradeType", "买入"}} << "tradeType" << QJsonValue(1);
        QTest::newRow("sell text") << QJsonObject{{"tradeType", "卖出"}} << "tradeType" << QJsonValue(2);
        QTest::newRow("number text") << QJsonObject{{"tradeType", "3"}} << "tradeType" << QJsonValue(3);
        // Text that is neither a number nor one of the two words above becomes type 2, whereas a
        // row with no type at all becomes 0.
        QTest::newRow("other text") << QJsonObject{{"tradeType", "分红"}} << "tradeType" << QJsonValue(2);
        QTest::newRow("no type") << QJsonObject{} << "tradeType" << QJsonValue(0);
        QTest::newRow("date text") << QJsonObject{{"tradeDate", "2024-01-05 09:30:00"}} << "tradeDate"
                                   << QJsonValue(20240105);
        // Slashes are not read as a date. The result is day 0, not an error, so whoever uses the
        // row has to treat 0 as no day.
        QTest::newRow("bad date text") << QJsonObject{{"tradeDate", "2024/01/05"}} << "tradeDate" << QJsonValue(0);
        // When both keys are present, `price` wins over `tradePrice`, and its value is taken as it
        // stands. The two differ by a factor of 1000 here, so a swapped order would show at once.
        // `fee` and `totalFee` follow the same rule.
        QTest::newRow("price first") << QJsonObject{{"price", 12.5}, {"tradePrice", 12500}} << "tradePrice"
                                     << QJsonValue(12.5);
        QTest::newRow("snake case") << QJsonObject{{"trade_price", "8.8"}} << "tradePrice" << QJsonValue(8.8);
        QTest::newRow("fee first") << QJsonObject{{"fee", 5}, {"totalFee", 5000}} << "totalFee" << QJsonValue(5);
        // A null counts as absent, so the search goes on to the next key name.
        QTest::newRow("null skipped") << QJsonObject{{"amount", QJsonValue::Null}, {"tradeAmount", 300}}
                                      << "tradeAmount" << QJsonValue(300);
        // The server row is empty, so account and stock name are filled in from the owner passed
        // to normalize.
        QTest::newRow("owner's account") << QJsonObject{} << "accountId" << QJsonValue(12);
        QTest::newRow("owner's name") << QJsonObject{} << "stockName" << QJsonValue("贵州茅台");
        QTest::newRow("no stop loss") << QJsonObject{{"stopLossPrice", "x"}} << "stopLossPrice"
                                      << QJsonValue(QJsonValue::Null);
        QTest::newRow("deleted") << QJsonObject{{"is_deleted", "1"}} << "isDeleted" << QJsonValue(1);
    }

    void serverRowsAreNormalised()
    {
        QFETCH(QJsonObject, input);
        QFETCH(QString, key);
        QFETCH(QJsonValue, expected);
        const QJsonObject normal = KLineTradeRows::normalize(input, {12, "600519", "贵州茅台"});
        // An expected null accepts either an explicit null or an absent key; both mean that there
        // is no stop loss.
        if (expected.isNull())
            QVERIFY(normal.value(key).isNull() || normal.value(key).isUndefined());
        else
            QCOMPARE(normal.value(key).toVariant(), expected.toVariant());
    }

    void deletedRowsAreDroppedAndUnreadableOnesSkipped()
    {
        // The deleted row is the middle one, so records[1] being the trade at 11 shows that the
        // rows after it move up and keep their order.
        const QList<TradeRecord> records = KLineTradeRows::records(
            {QJsonObject{{"tradeType", 1}, {"tradeDate", 20240105}, {"price", 10}},
             QJsonObject{{"tradeType", 2}, {"tradeDate", 20240106}, {"isDeleted", 1}},
             QJsonObject{{"tradeType", 2}, {"tradeDate", 20240108}, {"price", 11}}},
            {12, "600519", "贵州茅台"});
        QCOMPARE(records.size(), 2);
        QCOMPARE(records[1].tradePrice, 11.0);
    }

    void theTradeListIsAskedWithoutTheExchange_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("sent");
        // A leading exchange code is removed whatever its case, and just once: "shsh600000" keeps
        // its second "sh". A suffix such as ".SH" is left in place.
        QTest::newRow("SH") << "SH600519" << "600519";
        QTest::newRow("sz") << "sz000001" << "000001";
        QTest::newRow("bj") << "bJ830799" << "830799";
        QTest::newRow("suffix") << "600519.SH" << "600519.SH";
        QTest::newRow("once") << "shsh600000" << "sh600000";
    }

    void theTradeListIsAskedWithoutTheExchange()
    {
        QFETCH(QString, code);
        QFETCH(QString, sent);
        QCOMPARE(KLineTradeRows::requestCode(code), sent);
    }

    void positionTabTradesComeInCurrencyUnits()
    {
        // These trades carry milliseconds in tradeDate and money in thousandths: 12340 becomes
        // 12.34 and 5120 becomes 5.12, while the time becomes the day number 20240628. Converting
        // a record twice would therefore spoil both.
        TradeRecord held = trade(1, QDateTime(QDate(2024, 6, 28), QTime(10, 30)).toMSecsSinceEpoch(), 12340);
        held.totalFee = 5120;
        const TradeRecord chart = KLineTradeRows::fromPositionTab({held}).first();
        QCOMPARE(chart.tradeDate, 20240628);
        QCOMPARE(chart.tradePrice, 12.34);
        QCOMPARE(chart.totalFee, 5.12);
    }

    void aPositionTabTradeTakesItsBeijingDay_data()
    {
        QTest::addColumn<QByteArray>("zone");
        for (const auto &[name, zone] : ZoneScope::farZones())
            QTest::newRow(name) << zone;
    }

    // Given a computer in another zone, a trade made at 00:30 in Beijing (the day before in UTC) is marked
    // on the candle of its Beijing day.
    void aPositionTabTradeTakesItsBeijingDay()
    {
        QFETCH(QByteArray, zone);
        // Has a name so that it lives until the end of the test; an unnamed object would be
        // destroyed before the conversion below runs.
        const ZoneScope computer(zone);
        // Beijing is eight hours ahead of UTC, so this moment is 16:30 on 2024-06-27 in UTC.
        // Taking the day from UTC would give 20240627.
        const qint64 made = ZoneScope::beijing(QDate(2024, 6, 28), QTime(0, 30)).toMSecsSinceEpoch();
        const TradeRecord chart = KLineTradeRows::fromPositionTab({trade(1, made, 12340)}).first();
        QCOMPARE(chart.tradeDate, 20240628);
    }

    // --- The silent update -------------------------------------------------------------------

    void aBackgroundAnswerIsComparedWithTheShownRows_data()
    {
        QTest::addColumn<int>("rule");
        QTest::addColumn<int>("answerRows");
        QTest::addColumn<QDate>("answerEnd");
        QTest::addColumn<int>("resultRows"); // -1: nothing changes
        QTest::addColumn<QDate>("resultEnd");
        const int desktop = int(KLineRowSource::UpdateRule::TakeUnlessSameEnd);
        const int compact = int(KLineRowSource::UpdateRule::TakeLongerOrNewer);
        const QDate end(2024, 6, 28);
        // The first weekday after `end`, a Monday. An answer ending here brings exactly one new
        // trading day.
        const QDate next(2024, 7, 1);
        QTest::newRow("same end") << desktop << 500 << end << -1 << QDate();
        QTest::newRow("same count, newer") << desktop << 500 << next << 500 << next;
        // Under the desktop rule a different last day is enough, even an earlier one. The compact
        // rule keeps what is shown for the same answer.
        QTest::newRow("same count, older") << desktop << 500 << QDate(2024, 6, 27) << 500 << QDate(2024, 6, 27);
        QTest::newRow("longer") << desktop << 501 << next << 501 << next;
        // A shorter answer must not cut off the history on screen, so it is merged with the cached
        // rows. The 480 rows up to July 1 share 479 days with the 500 cached ones, and one new day
        // makes 501.
        QTest::newRow("shorter, merged") << desktop << 480 << next << 501 << next;
        QTest::newRow("compact same end") << compact << 500 << end << -1 << QDate();
        QTest::newRow("compact older") << compact << 500 << QDate(2024, 6, 27) << -1 << QDate();
        // The answer's length does not matter to the merge: 100 rows share 99 days with the cache
        // and again add one, giving 501.
        QTest::newRow("compact shorter, merged") << compact << 100 << next << 501 << next;
        QTest::newRow("compact longer") << compact << 501 << next << 501 << next;
    }

    void aBackgroundAnswerIsComparedWithTheShownRows()
    {
        QFETCH(int, rule);
        QFETCH(int, answerRows);
        QFETCH(QDate, answerEnd);
        QFETCH(int, resultRows);
        QFETCH(QDate, resultEnd);
        const QList<QJsonObject> cached = tradingRows(500, QDate(2024, 6, 28));
        const QList<QJsonObject> answer = tradingRows(answerRows, answerEnd);
        bool cacheRead = false;
        // The cached rows are passed as a function, not as a list, so that they can be read on
        // demand. The flag records whether that happened.
        const std::optional<QList<QJsonObject>> result = KLineRowSource::silentResult(
            answer, series(cached), KLineRowSource::UpdateRule(rule), [&] {
                cacheRead = true;
                return cached;
            });
        if (resultRows < 0) {
            QVERIFY(!result);
            return;
        }
        QVERIFY(result);
        QCOMPARE(result->size(), resultRows);
        QCOMPARE(DayKey::toDate(result->last().value("tradeDate").toInteger()), resultEnd);
        // The cache is read just when the answer has fewer rows than the 500 shown. An answer of
        // the same length or longer is taken without it.
        QCOMPARE(cacheRead, answerRows < 500);
    }

    void anEmptyOrUnreadableAnswerChangesNothing()
    {
        const KLineSeries shown = days(20);
        // The cache holds good rows, so the two empty results below come from the answer itself
        // and not from a failed read.
        const auto cache = [] { return tradingRows(20, QDate(2024, 6, 28)); };
        QVERIFY(!KLineRowSource::silentResult({}, shown, KLineRowSource::UpdateRule::TakeUnlessSameEnd, cache));
        QList<QJsonObject> broken = tradingRows(10, QDate(2024, 7, 5));
        // One day as text makes the whole answer unreadable. Its last day, 2024-07-05, is newer
        // than the one shown, so without the bad row the desktop rule would have accepted it.
        broken[3]["tradeDate"] = "20240701";
        QVERIFY(!KLineRowSource::silentResult(broken, shown, KLineRowSource::UpdateRule::TakeUnlessSameEnd, cache));
    }

    // --- Bounds, grid and labels -------------------------------------------------------------

    void gridIntervalsAreRound_data()
    {
        QTest::addColumn<double>("range");
        QTest::addColumn<int>("parts");
        QTest::addColumn<double>("interval");
        // The raw step, range / parts, goes to a nearby 1, 2, 5 or 10 times a power of ten, up or
        // down: 7.3 / 5 = 1.46 becomes 1, 23 / 5 = 4.6 becomes 5, and 0.3 / 4 = 0.075 becomes 0.1.
        QTest::newRow("7.3") << 7.3 << 5 << 1.0;
        QTest::newRow("23") << 23.0 << 5 << 5.0;
        QTest::newRow("0.8") << 0.8 << 5 << 0.2;
        // A range of zero gives a step of 1. A step of zero would be no use for laying out grid
        // lines.
        QTest::newRow("empty") << 0.0 << 5 << 1.0;
        QTest::newRow("compact flat") << 1.0 << 4 << 0.2;
        QTest::newRow("compact 8") << 8.0 << 4 << 2.0;
        QTest::newRow("compact 20") << 20.0 << 4 << 5.0;
        QTest::newRow("compact 40") << 40.0 << 4 << 10.0;
        QTest::newRow("compact 0.3") << 0.3 << 4 << 0.1;
    }

    void gridIntervalsAreRound()
    {
        QFETCH(double, range);
        QFETCH(int, parts);
        QFETCH(double, interval);
        QVERIFY2(qFuzzyCompare(KLineAxis::gridInterval(range, parts), interval),
                 qPrintable(QString::number(KLineAxis::gridInterval(range, parts))));
    }

    void dateLabelsThinOutWithTheWindow()
    {
        // The counts probe where the steps change: 90 days still use 15, 11 days use 5 and 10 days
        // label every candle. Weeks and months have steps of their own for the same counts, such
        // as 4 and 3 for 13 candles.
        QCOMPARE(KLineAxis::dateLabelInterval(KLinePeriod::Day, 120), 30);
        QCOMPARE(KLineAxis::dateLabelInterval(KLinePeriod::Day, 90), 15);
        QCOMPARE(KLineAxis::dateLabelInterval(KLinePeriod::Day, 11), 5);
        QCOMPARE(KLineAxis::dateLabelInterval(KLinePeriod::Day, 10), 1);
        QCOMPARE(KLineAxis::dateLabelInterval(KLinePeriod::Week, 45), 8);
        QCOMPARE(KLineAxis::dateLabelInterval(KLinePeriod::Week, 13), 4);
        QCOMPARE(KLineAxis::dateLabelInterval(KLinePeriod::Month, 13), 3);
        QCOMPARE(KLineAxis::dateLabelInterval(KLinePeriod::Month, 37), 6);
        QCOMPARE(KLineAxis::dateText(QDate(2024, 3, 5), KLinePeriod::Day), QStringLiteral("3/5"));
        QCOMPARE(KLineAxis::dateText(QDate(2024, 3, 4), KLinePeriod::Week), QStringLiteral("3/4"));
        QCOMPARE(KLineAxis::dateText(QDate(2024, 3, 1), KLinePeriod::Month), QStringLiteral("2024/03"));
    }

    // The ends of the window and the multiples of the interval between them, each candle once.
    void dateLabelsStandOnCandlesOnce_data()
    {
        using Indices = QList<qsizetype>;
        QTest::addColumn<qsizetype>("first");
        QTest::addColumn<qsizetype>("count");
        QTest::addColumn<qsizetype>("size");
        QTest::addColumn<int>("interval");
        QTest::addColumn<Indices>("indices");
        // A step of 1 labels each candle, and the two ends of the window are then multiples as
        // well. They must not be added a second time.
        QTest::newRow("narrowest window after a zoom")
            << qsizetype(12) << qsizetype(10) << qsizetype(300) << 1 << Indices{12, 13, 14, 15, 16, 17, 18, 19, 20, 21};
        // The window covers 15 to 34. Its first index is itself a multiple of 5 and appears once;
        // the last, 34, is added because it is the end.
        QTest::newRow("window starting on a multiple")
            << qsizetype(15) << qsizetype(20) << qsizetype(300) << 5 << Indices{15, 20, 25, 30, 34};
        QTest::newRow("window ending on a multiple")
            << qsizetype(11) << qsizetype(20) << qsizetype(300) << 5 << Indices{11, 15, 20, 25, 30};
        QTest::newRow("oldest candles") << qsizetype(0) << qsizetype(120) << qsizetype(300) << 30
                                        << Indices{0, 30, 60, 90, 119};
        // Multiples are counted from the start of the series, not of the window: the window 7 to
        // 51 gets 8, 16 and so on up to 48, plus its two ends. The labels thus stay on the same
        // candles while the window moves.
        QTest::newRow("weeks") << qsizetype(7) << qsizetype(45) << qsizetype(60) << 8
                               << Indices{7, 8, 16, 24, 32, 40, 48, 51};
        // The window would reach index 304, but the series ends at 299, so the labels stop there.
        // With no candles the list is empty.
        QTest::newRow("window beyond the newest") << qsizetype(295) << qsizetype(10) << qsizetype(300) << 1
                                                  << Indices{295, 296, 297, 298, 299};
        QTest::newRow("one candle") << qsizetype(0) << qsizetype(10) << qsizetype(1) << 1 << Indices{0};
        QTest::newRow("no candles") << qsizetype(0) << qsizetype(10) << qsizetype(0) << 1 << Indices{};
    }

    void dateLabelsStandOnCandlesOnce()
    {
        QFETCH(qsizetype, first);
        QFETCH(qsizetype, count);
        QFETCH(qsizetype, size);
        QFETCH(int, interval);
        QFETCH(QList<qsizetype>, indices);
        QCOMPARE(KLineAxis::dateLabelIndices(first, count, size, interval), indices);
    }

    // Zoomed in step by step with the wheel at the left, the middle and the right of the plot, in every
    // period: the axis never writes a date twice.
    void noDateIsWrittenTwiceWhileZooming_data()
    {
        QTest::addColumn<int>("period");
        QTest::addColumn<double>("pointer");
        for (const auto &[name, period] : {std::pair{"days", KLinePeriod::Day}, std::pair{"weeks", KLinePeriod::Week},
                                           std::pair{"months", KLinePeriod::Month}}) {
            for (const double pointer : {80.0, 500.0, 980.0})
                QTest::addRow("%s, pointer at %d", name, int(pointer)) << int(period) << pointer;
        }
    }

    void noDateIsWrittenTwiceWhileZooming()
    {
        QFETCH(int, period);
        QFETCH(double, pointer);
        KLineChartState state;
        // 2600 weekdays span July 2014 to June 2024, which is 120 months. Even the monthly chart
        // thus starts with a window wide enough to be narrowed in several steps.
        state.setData(days(2600), {});
        state.setPeriod(KLinePeriod(period));
        const QRectF area(0, 0, layerWidth, 260);
        const double width = KLineChartState::plotWidth(layerWidth);
        // Each step takes 30 candles away until the window can shrink no further and onZoom
        // returns false, which ends the loop. The limit of 40 just keeps a failing test from
        // running forever.
        for (int step = 0; step < 40 && state.onZoom(pointer, -30, layerWidth); ++step) {
            // The right edge comes from gapMaxX, which depends on the plot width, and not from
            // bounds().maxX. The labels have to be computed on the same x range as the pointer.
            const KLineChartPainter::Frame frame{QRectF(KLineChartState::plotLeft, 0, width, 230),
                                                 state.bounds().minX, state.gapMaxX(width), state.bounds().minY,
                                                 state.bounds().maxY};
            QStringList texts;
            for (const KLineChartPainter::Label &label :
                 KLineChartPainter::dateLabels(frame, state.display().dates, state.period(), state.window(),
                                               30, AppTheme::TextStyle::Tiny, area))
                texts.append(label.text);
            // removeDuplicates returns how many entries it took out, so 0 means that each written
            // date was different.
            QVERIFY2(texts.removeDuplicates() == 0,
                     qPrintable(QStringLiteral("window %1+%2: ").arg(state.window().start()).arg(state.window().count())
                                + texts.join(u' ')));
        }
        // Proves that the loop ended at the narrowest window and did not run out of steps or stop
        // early.
        QCOMPARE(state.window().count(), KLineWindow::minCount);
    }

    void oneCandleFillsItsSlot()
    {
        KLineChartState state;
        state.setData(days(1), {});
        // Candles are centred on whole numbers, so a lone candle needs half a slot on each side. A
        // range from 0 to 0 would have no width to divide by.
        QCOMPARE(state.bounds().minX, -0.5);
        QCOMPARE(state.bounds().maxX, 0.5);
        const double width = KLineChartState::plotWidth(layerWidth);
        // A lone candle's slot is hundreds of pixels wide, and the body is held at 8. Without an x
        // range the width is 4, and where there is less than a pixel per candle it is still 1, so
        // a body never vanishes.
        QCOMPARE(KLineAxis::bodyWidth(width, state.gapMaxX(width) - state.bounds().minX), 8.0);
        QCOMPARE(KLineAxis::bodyWidth(width, 0), 4.0);
        QCOMPARE(KLineAxis::bodyWidth(100, 200), 1.0);
    }

    void aFlatWindowSpansOneAboveItsPrice()
    {
        // All four prices are equal, so the lowest and highest price in the window coincide. The
        // upper bound is then raised by 1, which keeps the price range from being zero.
        QJsonObject flat{{"tradeDate", 20240628}, {"open", 5}, {"high", 5}, {"low", 5}, {"close", 5}};
        KLineChartState state;
        state.setData(series({flat}), {});
        QCOMPARE(state.bounds().minY, 5.0);
        QCOMPARE(state.bounds().maxY, 6.0);
    }

    // --- Navigation --------------------------------------------------------------------------

    void keysMoveTheWindow_data()
    {
        QTest::addColumn<int>("candles");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("shift");
        QTest::addColumn<int>("start");
        // The window shows 120 of the 500 candles, so the newest position starts at 380. An arrow
        // moves it by 5 and Shift with an arrow by a whole window: 380 - 5 = 375, 380 - 120 = 260.
        // Key 0 means that no key is pressed.
        QTest::newRow("opens on the newest") << 500 << 0 << false << 380;
        QTest::newRow("right at the end") << 500 << int(Qt::Key_Right) << false << 380;
        QTest::newRow("left") << 500 << int(Qt::Key_Left) << false << 375;
        QTest::newRow("page left") << 500 << int(Qt::Key_Left) << true << 260;
        QTest::newRow("home") << 500 << int(Qt::Key_Home) << false << 0;
        QTest::newRow("end") << 500 << int(Qt::Key_End) << false << 380;
        // Eight candles are fewer than a window, so the window shrinks to 8 and has nowhere to
        // move.
        QTest::newRow("tiny series") << 8 << int(Qt::Key_Left) << false << 0;
    }

    void keysMoveTheWindow()
    {
        QFETCH(int, candles);
        QFETCH(int, key);
        QFETCH(bool, shift);
        QFETCH(int, start);
        KLineChartState state;
        state.setData(days(candles), {});
        if (key)
            state.onKey(key, shift ? Qt::ShiftModifier : Qt::NoModifier);
        QCOMPARE(state.window().start(), start);
        QCOMPARE(state.window().count(), std::min(candles, 120));
    }

    void anActingKeyClearsTheHover()
    {
        KLineChartState state;
        state.setData(days(500), {});
        state.onHover({500, 100}, layerWidth);
        QVERIFY(state.hoveredIndex());
        // A key that does nothing returns false and leaves the hover alone. One that moves the
        // window has to clear it, because a different candle is then under the pointer.
        QVERIFY(!state.onKey(Qt::Key_A, Qt::NoModifier));
        QVERIFY(state.hoveredIndex());
        QVERIFY(state.onKey(Qt::Key_Left, Qt::NoModifier));
        QVERIFY(!state.hoveredIndex());
    }

    void theWheelZoomsAroundThePointer()
    {
        KLineChartState state;
        state.setData(days(500), {});
        // A positive delta widens: 120 + 100 = 220 candles.
        QVERIFY(state.onZoom(500, 100, layerWidth));
        QCOMPARE(state.window().count(), 220);

        KLineChartState small;
        small.setData(days(12), {});
        // 12 - 3 = 9 is held at the lower limit of 10. The next step changes nothing and returns
        // false, which tells the caller that there is nothing to redraw.
        QVERIFY(small.onZoom(500, -3, layerWidth));
        QCOMPARE(small.window().count(), 10);
        QVERIFY(!small.onZoom(500, -3, layerWidth));

        // A series below the limit of 10 keeps its window of 8 in both directions; it is not
        // stretched past the data.
        KLineChartState tiny;
        tiny.setData(days(8), {});
        tiny.onZoom(500, 100, layerWidth);
        tiny.onZoom(500, -100, layerWidth);
        QCOMPARE(tiny.window().start(), 0);
        QCOMPARE(tiny.window().count(), 8);
    }

    void theNewestCandleStaysUnderThePointer()
    {
        KLineChartState state;
        state.setData(days(500), {});
        const double width = KLineChartState::plotWidth(layerWidth);
        const double slot = width / (state.gapMaxX(width) - state.bounds().minX);
        // The middle of candle 499 on the layer: its distance from the left edge of the x range in
        // slots, times the slot width, plus the plot's offset. The slot uses gapMaxX because the
        // range shown includes the gap on the right.
        const double newestX = KLineChartState::plotLeft + (499 - state.bounds().minX) * slot;
        QVERIFY(state.onZoom(newestX, -60, layerWidth));
        QCOMPARE(state.window().count(), 60);
        // After 120 - 60 = 60 candles the window must run from 440 to 499. Zooming about the
        // middle instead would push the newest candle out of view.
        QCOMPARE(state.window().start() + state.window().count() - 1, 499);
    }

    void aDragOfOnePlotWidthMovesOneWindow()
    {
        KLineChartState state;
        state.setData(days(500), {});
        // Starting at the oldest candle leaves room to drag left, which moves towards newer ones.
        state.onKey(Qt::Key_Home, Qt::NoModifier);
        state.onPointerDown(900, layerWidth);
        QVERIFY(state.isDragging());
        // The drag covers one plot width, 930 px, to the left, so the window moves by its own 120
        // candles. The pointer is then at -30, outside the layer, and the drag goes on.
        QVERIFY(state.onPointerMove(900 - KLineChartState::plotWidth(layerWidth), layerWidth));
        QCOMPARE(state.window().start(), 120);
        // A drag far beyond the data stops at the newest position, 500 - 120 = 380.
        QVERIFY(state.onPointerMove(-5000, layerWidth));
        QCOMPARE(state.window().start(), 380);
        state.onPointerUp();
        // Once the pointer is up, a move belongs to no drag and returns false.
        QVERIFY(!state.onPointerMove(0, layerWidth));
    }

    void horizontalHoverKeepsTheCrosshair()
    {
        KLineChartState state;
        state.setData(days(500), {});
        const KLineChartState::HoverChange first = state.onHover({300, 100}, layerWidth);
        QVERIFY(first.index && first.pointer);
        const std::optional<KLineChartState::Crosshair> crosshair = state.crosshair();
        // The pointer goes 100 px sideways but just 0.4 px down. The hovered candle changes while
        // the pointer part does not, so the crosshair stays as it was, candle included. Index and
        // crosshair can differ until the next vertical move.
        const KLineChartState::HoverChange along = state.onHover({400, 100.4}, layerWidth);
        QVERIFY(along.index);
        QVERIFY(!along.pointer);
        QCOMPARE(state.crosshair(), crosshair);
        // A full pixel down counts as a move, and the crosshair then catches up with the hovered
        // candle.
        QVERIFY(state.onHover({400, 101}, layerWidth).pointer);
        QCOMPARE(state.crosshair()->index, *state.hoveredIndex());
        // Over the price labels: a candle left of the window.
        state.onHover({0, 101}, layerWidth);
        // Left of the plot the index is carried on past the window's edge, so code that uses
        // hoveredIndex must not assume that it lies inside the window.
        QVERIFY(*state.hoveredIndex() < state.window().start());
    }

    void aPeriodSwitchResetsTheWindow()
    {
        KLineChartState state;
        state.setData(days(500), {trade(1, 20240620)});
        // Moves away from the newest candle first, so that the switch has a position to reset.
        state.onKey(Qt::Key_Home, Qt::NoModifier);
        QVERIFY(state.setPeriod(KLinePeriod::Week));
        // Choosing the period already shown returns false and leaves the state as it is.
        QVERIFY(!state.setPeriod(KLinePeriod::Week));
        QCOMPARE(state.window().start() + state.window().count(), state.size());
        QCOMPARE(state.markers().size(), 1);
    }

    // Older trades read later join the markers where the user is.
    void olderTradesJoinTheMarkersInPlace()
    {
        KLineChartState state;
        state.setData(days(500), {trade(1, 20240620), trade(2, 20230601)});
        state.onKey(Qt::Key_Home, Qt::NoModifier);
        const KLineWindow window = state.window();
        // Places a trade on the very first candle, which is in view after Home. Its price of 9
        // tells it apart from the other two.
        state.addRecords({trade(1, DayKey::of(state.display().dates.first()), 9)});
        // setData would put the window back at the newest candle; addRecords has to keep it, since
        // the user may be looking at old candles while trades are still being read.
        QCOMPARE(state.window(), window);
        QCOMPARE(state.records().size(), 3);
        QCOMPARE(state.markers().size(), 3);
        // The new marker is last although its candle is the first: markers follow the order of the
        // records, not of the candles.
        QCOMPARE(state.markers().last().x, 0.0);
        QCOMPARE(state.markers().last().price, 9.0);
    }

    // Rows of trades read later go where the whole list, ordered at once, puts them.
    void addedTradeRowsGoInTheirPlaces()
    {
        // The prices 1 to 8 number the trades, so two rows of the same day can be told apart and a
        // swap makes the comparison fail.
        const QList<TradeRecord> first{trade(1, 20240620, 1), trade(2, 20240603, 2), trade(1, 20240510, 3)};
        const QList<TradeRecord> added{trade(2, 20240603, 4), trade(1, 20240101, 5), trade(2, 20240701, 6)};
        // The added trades fall before, between and after the shown ones, and one shares
        // 2024-06-03 with a shown row. Merging must give the same order as sorting the joined
        // list.
        QCOMPARE(TradeListRow::merged(TradeListRow::of(first), added), TradeListRow::of(first + added));
        QCOMPARE(TradeListRow::merged({}, added), TradeListRow::of(added));
        // A page no newer than the oldest row shown, one of its trades on that very day: after every row.
        const QList<TradeRecord> older{trade(2, 20240301, 7), trade(1, 20240510, 8)};
        QCOMPARE(TradeListRow::merged(TradeListRow::of(first), older), TradeListRow::of(first + older));
        QCOMPARE(TradeListRow::merged(TradeListRow::of(first), {}), TradeListRow::of(first));
    }

    // --- Figures -----------------------------------------------------------------------------

    void theInformationBoxFigures()
    {
        const KLineSeries display = series({row({2024, 6, 27}, 10, 9999), row({2024, 6, 28}, 11, 123456789)});
        const KLineInfoBox first = KLineInfoBox::of(display, KLinePeriod::Day, 0, {}, "茅台").value();
        QCOMPARE(first.title, QStringLiteral("2024-06-27,四"));
        // The first candle has no earlier close to compare with, so its change is a dash. The
        // second rises from 10 to 11, which gives +10.00%.
        QCOMPARE(first.rows[4].value, QStringLiteral("—"));
        QCOMPARE(first.rows[6].value, QStringLiteral("9999"));
        QCOMPARE(first.rows[8].value, QStringLiteral("—"));
        const KLineInfoBox second = KLineInfoBox::of(display, KLinePeriod::Day, 1,
                                                     {{1, 11, "B", "11.00"}, {1, 11, "X", "11.00"}}, "茅台")
                                        .value();
        QCOMPARE(second.rows[4].value, QStringLiteral("+10.00%"));
        QCOMPARE(second.rows[6].value, QStringLiteral("1.23亿"));
        QCOMPARE(second.markerRows.size(), 2);
        QCOMPARE(second.markerRows[1].label, QStringLiteral("分红:"));
        // An index past the last candle gives no box at all, so a caller has to check before using
        // it.
        QVERIFY(!KLineInfoBox::of(display, KLinePeriod::Day, 2, {}, "茅台"));

        QCOMPARE(KLineInfoBox::volumeText(10000), QStringLiteral("1.00万"));
        // The unit is chosen before rounding: the number is still below 亿 (100 million), so it
        // stays in 万 (ten thousand), and 9999.9999 rounds to 10000.00.
        QCOMPARE(KLineInfoBox::volumeText(99999999), QStringLiteral("10000.00万"));
        // Week numbers in the title begin at 0: the Monday that opens 2024 is in week 0.
        QCOMPARE(KLineInfoBox::titleOf({2024, 1, 1}, KLinePeriod::Week), QStringLiteral("2024年第0周"));
        QCOMPARE(KLineInfoBox::titleOf({2024, 3, 9}, KLinePeriod::Month), QStringLiteral("2024-03"));
        QCOMPARE(KLineInfoBox::percent(0.0), QStringLiteral("+0.00%"));
    }

    void thePanelWithoutAPositionAndForAFund()
    {
        // The trades are out of date order on purpose: the buy of 2024-01-01 stands last, so the
        // day count cannot just take the first and last entry.
        const QList<TradeRecord> records{trade(2, 20240105), trade(2, 20240301), trade(1, 20240101)};
        QList<TradeRecord> withProfit = records;
        withProfit[0].tradeProfit = 100;
        withProfit[1].tradeProfit = -30;
        const QList<PositionFigures::Item> none = PositionFigures::panelItems(std::nullopt, false, withProfit, 60);
        QStringList texts;
        for (const PositionFigures::Item &item : none)
            texts << PositionFigures::valueText(item);
        // Without a position its own figures are dashes, while what comes from the trades is still
        // shown: 100 - 30 = 70.00 profit, the 60 days passed in and the sum of the fees.
        QCOMPARE(texts, (QStringList{"--元", "--元", "--元", "70.00元", "--股", "--%", "60天", "0.00元"}));
        // From 2024-01-01 to 2024-03-01 are 31 + 29 = 60 days. The current time passed in is 0, so
        // with no position the count ends at a trade and not at today.
        QCOMPARE(PositionFigures::holdingDays(records, std::nullopt, 0, 0), 60);
        // The empty list is spelled out because {} would make an empty optional. An empty list
        // means that there are no trades and gives 0; an empty optional means that they are not
        // known.
        QCOMPARE(PositionFigures::holdingDays(QList<TradeRecord>(), std::nullopt, 0, 0), 0);
        // While not every trade is read, what is summed or counted from them is not known.
        QCOMPARE(PositionFigures::holdingDays(std::nullopt, std::nullopt, 0, 0), std::nullopt);
        texts.clear();
        for (const PositionFigures::Item &item :
             PositionFigures::panelItems(std::nullopt, false, std::nullopt, std::nullopt))
            texts << PositionFigures::valueText(item);
        QCOMPARE(texts, (QStringList{"--元", "--元", "--元", "--元", "--股", "--%", "--天", "--元"}));

        // The same position is read as a fund's: the second item is then labelled as yesterday's
        // profit instead of today's.
        const QList<PositionFigures::Item> fund = PositionFigures::panelItems(position(), true, {}, 3);
        QCOMPARE(fund[1].label, QStringLiteral("昨日盈亏"));
        QCOMPARE(PositionFigures::valueText(fund[0]), QStringLiteral("1234.50元"));
        QCOMPARE(PositionFigures::valueText(fund[4]), QStringLiteral("300股"));
        QCOMPARE(PositionFigures::valueText(fund[5]), QStringLiteral("12.50%"));
    }

    void holdingDaysCountFromTheFirstBuy()
    {
        StockPosition held = position();
        const qint64 now = QDateTime(QDate(2024, 7, 1), QTime(12, 0)).toMSecsSinceEpoch();
        // Neither an override nor a first buy time is set, so the position's own 42 is used. That
        // needs no trades, so the count is known even while they are unread.
        QCOMPARE(PositionFigures::holdingDays({}, held, 0, now), 42);
        held.firstBuyTime = QDateTime(QDate(2024, 6, 1), QTime(0, 0)).toMSecsSinceEpoch();
        // A first buy time outranks the stored 42: 2024-06-01 to 2024-07-01 is 30 days. An
        // override outranks both and gives 10 days from 2024-06-21.
        QCOMPARE(PositionFigures::holdingDays({}, held, 0, now), 30);
        const qint64 override = QDateTime(QDate(2024, 6, 21), QTime(0, 0)).toMSecsSinceEpoch();
        QCOMPARE(PositionFigures::holdingDays({}, held, override, now), 10);
    }

    // A day text or a day number that names no day of the calendar is no day: it is never rolled into
    // the next month.
    void daysTheCalendarHasNot_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("dayNumber");
        QTest::addColumn<QDate>("date");
        // What parseTradeDate returns for a number that is no day. It is a valid date, so
        // isValid() does not reveal the failure; the text function reports the same case with 0.
        const QDate none(1970, 1, 1);
        QTest::newRow("a leap day") << "2024-02-29 09:30:00" << qint64(20240229) << QDate(2024, 2, 29);
        QTest::newRow("unpadded") << "2024-1-5" << qint64(20240105) << QDate(2024, 1, 5);
        QTest::newRow("the 30th of February") << "2024-02-30" << qint64(0) << none;
        QTest::newRow("a leap day of no leap year") << "2023-02-29 15:00:00" << qint64(0) << none;
        QTest::newRow("the 31st of April") << "2024-04-31" << qint64(0) << none;
        QTest::newRow("a thirteenth month") << "2024-13-01" << qint64(0) << none;
        QTest::newRow("no year") << "0-01-01" << qint64(0) << none;
    }

    void daysTheCalendarHasNot()
    {
        QFETCH(QString, text);
        QFETCH(qint64, dayNumber);
        QFETCH(QDate, date);
        QCOMPARE(KLineDates::dateStringToInt(text), dayNumber);
        // Rebuilds the day number from the digits without any check, so that parseTradeDate is
        // given impossible days too: "2024-02-30" becomes 20240230, and "0-01-01" becomes 101.
        const QStringList parts = text.section(u' ', 0, 0).split(u'-');
        const qint64 written
            = parts.at(0).toLongLong() * 10000 + parts.at(1).toLongLong() * 100 + parts.at(2).toLongLong();
        QCOMPARE(KLineDates::parseTradeDate(written), date);
    }

    void feesAndTradeRows()
    {
        // A whole fee is written without decimals, others with exactly three: 5.12345 is cut to
        // 5.123 and 0.1 is filled up to 0.100.
        QCOMPARE(PositionFigures::feeText(5), QStringLiteral("5"));
        QCOMPARE(PositionFigures::feeText(5.12345), QStringLiteral("5.123"));
        QCOMPARE(PositionFigures::feeText(0.1), QStringLiteral("0.100"));
        TradeRecord dividend = trade(5, 20240105, 0.5);
        dividend.tradeQuantity = 300;
        // The later trade is given second and comes out first, as the list runs from newest to
        // oldest. The type 5 trade reads 卖 in the list, although the chart marks that type with X.
        const QList<TradeListRow> rows = TradeListRow::of({dividend, trade(1, 20240301)});
        QCOMPARE(rows[0].date, QStringLiteral("2024-03-01"));
        QCOMPARE(rows[0].type, QStringLiteral("买"));
        QCOMPARE(rows[1].type, QStringLiteral("卖"));
        QCOMPARE(rows[1].quantity, QStringLiteral("300股"));
    }

    // A figure that rounds to nothing is written without a sign.
    void tradeRowFiguresThatRoundToZero()
    {
        // Each value is below half of the last digit written: two decimals for price and amount,
        // three for the fee. Formatting the raw number would give "-0.00" or "-0.000".
        TradeRecord tiny = trade(1, 20240301, -0.001);
        tiny.tradeAmount = -0.004;
        tiny.totalFee = -0.00004;
        const TradeListRow row = TradeListRow::of(tiny);
        QCOMPARE(row.price, QStringLiteral("0.00"));
        QCOMPARE(row.amount, QStringLiteral("0.00"));
        QCOMPARE(row.fee, QStringLiteral("0.000"));
    }

    void theDialogSizeFollowsTheWindow_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QSize>("dialog");
        // Above a width of 1000 the dialog has a fixed size. At 1000 and below it takes 95% of the
        // width and 88% of the height: 1000 × 800 gives 950 × 704, and 900 × 700 gives 855 × 616.
        QTest::newRow("large") << QSize(1920, 1080) << QSize(1000, 800);
        QTest::newRow("exactly 1000") << QSize(1000, 800) << QSize(950, 704);
        QTest::newRow("900") << QSize(900, 700) << QSize(855, 616);
    }

    void theDialogSizeFollowsTheWindow()
    {
        QFETCH(QSize, window);
        QFETCH(QSize, dialog);
        QCOMPARE(StockChartDialog::sizeFor(window), dialog);
    }

    // --- The compact chart's window ----------------------------------------------------------

    void theCompactWindowZoomsAboutItsCentre_data()
    {
        QTest::addColumn<int>("candles");
        QTest::addColumn<int>("shown");
        QTest::addColumn<double>("scale");
        QTest::addColumn<int>("count");
        // The compact chart opens with at most 60 candles, and a zoom divides that count by the
        // scale: 60 / 2 = 30. The result stays between 10 and the series length, so 45 / 10 is
        // held at 10 and 60 / 0.1 at 200.
        QTest::newRow("8: fixed") << 8 << 8 << 3.0 << 8;
        QTest::newRow("45: narrowed") << 45 << 45 << 10.0 << 10;
        QTest::newRow("200: widened") << 200 << 60 << 0.1 << 200;
        QTest::newRow("200: halved") << 200 << 60 << 2.0 << 30;
    }

    void theCompactWindowZoomsAboutItsCentre()
    {
        QFETCH(int, candles);
        QFETCH(int, shown);
        QFETCH(double, scale);
        QFETCH(int, count);
        CompactKLineState state;
        state.setDaily(days(candles));
        QCOMPARE(state.window().count(), shown);
        // Taken before the gesture. With 200 candles the window starts at 140, so the centre is
        // 140 + 30 = 170.
        const int centre = state.window().start() + shown / 2;
        state.onScaleStart(100);
        // The fingers also move from 100 to 300 here, yet the centre must stay: while the scale
        // changes, the move does not pan as well.
        state.onScaleUpdate(scale, 300);
        QCOMPARE(state.window().count(), count);
        // Where a limit held the count, the window may have been pushed to an edge, so the centre
        // is compared just for counts between the limits.
        if (count > 10 && count < candles)
            QCOMPARE(state.window().start() + count / 2, centre);
    }

    void theCompactWindowPansAndHolds()
    {
        CompactKLineState state;
        state.setDaily(days(200));
        state.setAreaWidth(652); // a plot of 600 px: 10 px a candle
        QCOMPARE(state.plotWidth(), 600.0);
        state.onScaleStart(300);
        // Half a pixel is less than a candle's 10 px, so nothing moves and no redraw is asked for.
        QVERIFY(!state.onScaleUpdate(1, 300.5));
        QVERIFY(state.onScaleUpdate(1, 400));
        // Moving 100 px to the right shows older candles: 10 of them, from 140 to 130.
        QCOMPARE(state.window().start(), 130);
        // Past the newest candle the window holds.
        QVERIFY(state.onScaleUpdate(1, 100));
        QCOMPARE(state.window().start(), 140);
        QVERIFY(!state.onScaleUpdate(1, 50));

        state.onLongPressStart(10); // the label band
        // A press left of the plot takes the first visible candle instead of none.
        QCOMPARE(state.crosshair(), std::optional<int>(140));
        // 595 px into the plot is 59.5 candles, which is cut to 59: 140 + 59 = 199, the newest.
        QVERIFY(state.onLongPressMove(48 + 595));
        QCOMPARE(state.crosshair(), std::optional<int>(199));
        state.onScaleStart(0);
        // A new pan or zoom gesture removes the crosshair, as the candle it marks may move out of
        // view.
        QVERIFY(!state.crosshair());
    }

    void theCompactPeriodResetsToTheNewest()
    {
        CompactKLineState state;
        // The period may be chosen before there is any data. The series is then empty, and
        // setDaily must keep the chosen period instead of going back to days.
        state.setPeriod(KLinePeriod::Week);
        QCOMPARE(state.size(), 0);
        state.setDaily(days(500));
        QCOMPARE(state.period(), KLinePeriod::Week);
        QCOMPARE(state.window().start() + state.window().count(), state.size());
        // The fourth line needs 30 candles for its first point, so it has 29 points fewer than the
        // series: 100 weeks give 71.
        QCOMPARE(state.averages().lines[3].size(), state.size() - 29);
    }
};

// The Q_OBJECT class is declared in a .cpp, so its moc output has to be included below it. Without
// that include the class's meta-object code is never compiled and linking fails.
VORNIC_TEST_MAIN(TestKLineDomain)
#include "tst_kline_domain.moc"
