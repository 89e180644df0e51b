#include "shared/theme/app_theme.h"
#include "domain/entities/trade_record.h"
#include "features/dashboard/presentation/fund_positions/fund_nav_chart_geometry.h"
#include "features/dashboard/presentation/fund_positions/fund_position_columns.h"
#include "features/dashboard/presentation/fund_positions/fund_position_format.h"
#include "features/dashboard/presentation/fund_positions/fund_position_ordering.h"
#include "features/dashboard/presentation/fund_positions/fund_trade_rows.h"
#include "features/dashboard/presentation/fund_positions/fund_trade_section.h"
#include "features/dashboard/presentation/records/adjustment_fund_view.h"
#include "support/test_main.h"

#include <QJsonObject>
#include <QTest>

#include <optional>

using Format = FundPositionFormat;

namespace {

const QDateTime kRulesNow(QDate(2026, 3, 2), QTime(10, 0));

StockPosition fund(const QString &code, double marketValue = 0, std::optional<double> week = std::nullopt)
{
    StockPosition position;
    position.stockCode = code;
    position.stockName = QStringLiteral("基金") + code;
    position.currentMarketValue = marketValue;
    position.fundPct1W = week;
    return position;
}

QStringList codesOf(const QList<StockPosition> &positions)
{
    QStringList codes;
    for (const StockPosition &position : positions)
        codes.append(position.stockCode);
    return codes;
}

TradeRecord tradeOn(qint64 day, int type = 1)
{
    TradeRecord trade;
    trade.tradeDate = day;
    trade.tradeType = type;
    return trade;
}

QJsonObject tradeRow(qint64 day, int type = 1, int deleted = 0)
{
    return {{"tradeType", type}, {"tradeDate", day}, {"tradeQuantity", 1000}, {"tradeAmount", 5000},
            {"isDeleted", deleted}};
}

} // namespace

class TestFundPositionRules : public QObject
{
    Q_OBJECT

private slots:
    void moneyTexts_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("money");
        QTest::addColumn<QString>("signedMoney");
        QTest::newRow("grouped") << 1234567.891 << "¥1,234,567.89" << "+¥1234567.89";
        QTest::newRow("loss") << -5.0 << "-¥5.00" << "¥5.00";
        QTest::newRow("zero") << 0.0 << "¥0.00" << "+¥0.00";
        QTest::newRow("loss of 12.3") << -12.3 << "-¥12.30" << "¥12.30";
    }

    void moneyTexts()
    {
        QFETCH(double, value);
        QFETCH(QString, money);
        QFETCH(QString, signedMoney);
        QCOMPARE(Format::money(value), money);
        QCOMPARE(Format::signedMoney(value), signedMoney);
    }

    void numberTexts()
    {
        QCOMPARE(Format::shares(12345), QStringLiteral("12.35份"));
        QCOMPARE(Format::shares(0), QStringLiteral("--"));
        QCOMPARE(Format::percent(1.234), QStringLiteral("+1.23%"));
        QCOMPARE(Format::percent(-0.5), QStringLiteral("-0.50%"));
        QCOMPARE(Format::percent(0.0), QStringLiteral("+0.00%"));
        QCOMPARE(Format::percent(std::nullopt), QStringLiteral("--"));
        QCOMPARE(Format::nav(1.23456), QStringLiteral("1.2346"));
        QCOMPARE(Format::nav(0), QStringLiteral("--"));
        QCOMPARE(Format::scale(2500000000.0), QStringLiteral("25.00亿"));
        QCOMPARE(Format::scale(123456789.0), QStringLiteral("1.23亿"));
        QCOMPARE(Format::scale(35000.0), QStringLiteral("3.50万"));
        QCOMPARE(Format::scale(9000.0), QStringLiteral("9000"));
        QCOMPARE(Format::scale(0.0), QStringLiteral("--"));
        QCOMPARE(Format::scale(std::nullopt), QStringLiteral("--"));
    }

    void coloursFollowTheSign()
    {
        QCOMPARE(Format::valueColour(0.1), AppTheme::fundTab(AppTheme::FundTab::Gain));
        QCOMPARE(Format::valueColour(-0.1), AppTheme::fundTab(AppTheme::FundTab::Loss));
        QCOMPARE(Format::valueColour(0.0), AppTheme::fundTab(AppTheme::FundTab::Flat));
        QCOMPARE(Format::valueColour(std::nullopt), AppTheme::fundTab(AppTheme::FundTab::Flat));
    }

    // A loss of 12.3 yesterday: green amount without a minus, its rate green too; a gain of 0 is grey.
    void profitCellsCarryTheirColours()
    {
        StockPosition position = fund("000001");
        position.todayProfitLoss = -12.3;
        position.todayPctChg = -0.85;
        position.floatingProfitLoss = 0;
        position.currentPrice = 1.5;
        const auto yesterday = FundPositionColumns::content(FundPositionColumns::YesterdayProfit, position, {});
        QCOMPARE(yesterday.firstText(), QStringLiteral("¥12.30"));
        QCOMPARE(yesterday.first.first().colour, AppTheme::fundTab(AppTheme::FundTab::Loss));
        QCOMPARE(yesterday.secondText(), QStringLiteral("-0.85%"));
        QCOMPARE(yesterday.second.first().colour, AppTheme::fundTab(AppTheme::FundTab::Loss));
        const auto holding = FundPositionColumns::content(FundPositionColumns::HoldingProfit, position, {});
        QCOMPARE(holding.firstText(), QStringLiteral("+¥0.00"));
        QCOMPARE(holding.first.first().colour, AppTheme::fundTab(AppTheme::FundTab::Flat));
        // The NAV itself is never coloured; its change is.
        const auto nav = FundPositionColumns::content(FundPositionColumns::Nav, position, {});
        QCOMPARE(nav.firstText(), QStringLiteral("1.5000"));
        QCOMPARE(nav.first.first().colour, AppTheme::fundTab(AppTheme::FundTab::Title));
        QCOMPARE(nav.second.first().colour, AppTheme::fundTab(AppTheme::FundTab::Loss));
        const auto name = FundPositionColumns::content(FundPositionColumns::Name, position, "已持3天");
        QCOMPARE(name.secondText(), QStringLiteral("000001 · 已持3天"));
        QCOMPARE(name.second.last().colour, AppTheme::fundTab(AppTheme::FundTab::Gain));
        const auto scale = FundPositionColumns::content(FundPositionColumns::Scale, position, {});
        QCOMPARE(scale.secondText(), QStringLiteral("--"));
        int width = 0;
        for (int column = 0; column < FundPositionColumns::count; ++column)
            width += FundPositionColumns::width(column);
        QCOMPARE(width, FundPositionColumns::tableWidth);
    }

    void columnSortsAndItsCache()
    {
        const QList<StockPosition> positions{fund("A", 10, 1.5), fund("B", 30, std::nullopt), fund("C", 20, -2.0)};
        FundPositionOrdering ordering;
        ordering.setSort(QStringLiteral("pct1w"), false);
        QCOMPARE(codesOf(ordering.apply(positions)), (QStringList{"A", "B", "C"}));
        ordering.setSort(QStringLiteral("pct1w"), true);
        // A missing week return sorts as 0.
        QCOMPARE(codesOf(ordering.apply(positions)), (QStringList{"C", "B", "A"}));
        ordering.setSort(QStringLiteral("marketValue"), false);
        const QList<StockPosition> first = ordering.apply(positions);
        QCOMPARE(codesOf(first), (QStringList{"B", "C", "A"}));
        // The same list under the same sort: the cached list, not a new sort.
        QVERIFY(ordering.apply(positions).constData() == first.constData());
        const QList<StockPosition> reloaded = QList<StockPosition>{positions.at(0), positions.at(1), positions.at(2)};
        QVERIFY(ordering.apply(reloaded).constData() != first.constData());
        ordering.clearSort();
        QCOMPARE(codesOf(ordering.apply(positions)), (QStringList{"A", "B", "C"}));
    }

    void namesSortByCodePoint()
    {
        StockPosition a = fund("1");
        a.stockName = QStringLiteral("招商");
        StockPosition b = fund("2");
        b.stockName = QStringLiteral("易方达");
        StockPosition c = fund("3");
        c.stockName = QStringLiteral("Abc");
        FundPositionOrdering ordering;
        ordering.setSort(QStringLiteral("name"), true);
        // 招 is U+62DB, 易 U+6613.
        QCOMPARE(codesOf(ordering.apply({a, b, c})), (QStringList{"3", "1", "2"}));
    }

    // A saved code no longer held is skipped; a fund the order does not name comes last.
    void manualOrderWithGoneAndNewFunds()
    {
        const QList<StockPosition> positions{fund("A"), fund("B"), fund("C"), fund("D")};
        FundPositionOrdering ordering;
        ordering.setManualOrder(QStringList{"C", "X", "A"});
        QCOMPARE(codesOf(ordering.apply(positions)), (QStringList{"C", "A", "B", "D"}));
        // A column sort hides the saved order until it is cleared.
        ordering.setSort(QStringLiteral("name"), false);
        QCOMPARE(codesOf(ordering.apply(positions)), (QStringList{"D", "C", "B", "A"}));
    }

    void holdDays_data()
    {
        QTest::addColumn<qint64>("firstBuyTime");
        QTest::addColumn<bool>("read");
        QTest::addColumn<QList<qint64>>("tradeDays");
        QTest::addColumn<bool>("pageFull");
        // -1 for days that are not known.
        QTest::addColumn<qint64>("expected");
        const qint64 now = kRulesNow.toMSecsSinceEpoch();
        const auto days = [](qint64 count) { return count; };
        const qint64 unknown = -1;
        QTest::newRow("first buy ten days back") << now - 10 * 86'400'000LL << false << QList<qint64>{} << false
                                                 << days(10);
        QTest::newRow("exactly one day") << now - 86'400'000LL << false << QList<qint64>{} << false << days(1);
        QTest::newRow("none, trades 30 days back")
            << qint64(0) << true << QList<qint64>{20260215, 20260131} << false << days(30);
        // Until the trades are read the days are not known: never the position's figure, which runs from
        // 1970 without a first buy.
        QTest::newRow("none, trades not read") << qint64(0) << false << QList<qint64>{} << false << unknown;
        QTest::newRow("hours ago, trades not read") << now - 3'600'000LL << false << QList<qint64>{} << false
                                                    << unknown;
        QTest::newRow("hours ago, first trade today") << now - 3'600'000LL << true << QList<qint64>{20260302} << false
                                                      << days(7);
        QTest::newRow("none, first trade today") << qint64(0) << true << QList<qint64>{20260302} << false << days(0);
        QTest::newRow("none, no trades") << qint64(0) << true << QList<qint64>{} << false << unknown;
        QTest::newRow("days outside yyyymmdd ignored")
            << qint64(0) << true << QList<qint64>{0, 1700000000000, 20260225} << false << days(5);
        QTest::newRow("a full page may miss the first trade")
            << qint64(0) << true << QList<qint64>{20250302} << true << unknown;
    }

    void holdDays()
    {
        QFETCH(qint64, firstBuyTime);
        QFETCH(bool, read);
        QFETCH(QList<qint64>, tradeDays);
        QFETCH(bool, pageFull);
        QFETCH(qint64, expected);
        QList<TradeRecord> trades;
        for (const qint64 day : tradeDays)
            trades.append(tradeOn(day));
        const Format::HoldDaysInput input{.firstBuyTime = firstBuyTime,
                                          .trades = read ? &trades : nullptr,
                                          .tradesMayMissFirst = pageFull,
                                          .holdingDays = 7};
        const std::optional<qint64> counted = Format::holdDays(input, kRulesNow);
        QCOMPARE(counted.value_or(-1), expected);
        QCOMPARE(Format::holdDaysText(counted),
                 expected >= 0 ? QStringLiteral("已持%1天").arg(expected) : QStringLiteral("已持--天"));
    }

    void autoLoadRule()
    {
        const qint64 now = kRulesNow.toMSecsSinceEpoch();
        QVERIFY(Format::needsTradeRows(0, kRulesNow));
        QVERIFY(Format::needsTradeRows(-5, kRulesNow));
        QVERIFY(Format::needsTradeRows(now - 3'600'000, kRulesNow));
        QVERIFY(!Format::needsTradeRows(now - 86'400'000, kRulesNow));
    }

    // Deleted rows go, an unreadable row is skipped, the rest is sorted oldest first.
    void tradeRowsFromTheReply()
    {
        QJsonObject unreadable = tradeRow(20240301);
        unreadable.insert("tradeRemark", 5);
        const FundTradeRows::Rows rows = FundTradeRows::fromReply(
            {tradeRow(20240310, 2), tradeRow(20240105, 1), tradeRow(20240101, 1, 1), unreadable, tradeRow(20240201, 6)});
        QCOMPARE(rows.trades.size(), 3);
        QCOMPARE(rows.trades.at(0).tradeDate, qint64(20240105));
        QCOMPARE(rows.trades.at(1).tradeDate, qint64(20240201));
        QCOMPARE(rows.trades.at(2).tradeDate, qint64(20240310));
        QVERIFY(!rows.mayMissFirst);
        QList<QJsonObject> full;
        for (int index = 0; index < FundTradeRows::pageSize; ++index)
            full.append(tradeRow(20240101 + index));
        QVERIFY(FundTradeRows::fromReply(full).mayMissFirst);
    }

    void tradeRowTexts()
    {
        TradeRecord redemption = tradeOn(20240115, 2);
        redemption.tradeQuantity = 1234567;
        redemption.tradeAmount = 1500000;
        redemption.totalFee = 7.5;
        const auto end = FundTradeSection::rightEndOf(redemption);
        QCOMPARE(end.shares + end.amount + end.fee, QStringLiteral("1234.57份 · ¥1500.00  (费¥7.50)"));
        TradeRecord subscription = redemption;
        subscription.tradeType = 1;
        subscription.totalFee = 0;
        const auto buy = FundTradeSection::rightEndOf(subscription);
        QCOMPARE(buy.shares + buy.amount + buy.fee, QStringLiteral("¥1500.00"));
        QCOMPARE(FundPositionFormat::tradeDay(20240115), QStringLiteral("2024-01-15"));
    }

    // A figure that rounds to nothing shows no sign.
    void figuresThatRoundToZero_data()
    {
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QString>("expected");
        TradeRecord trade = tradeOn(20240115, 2);
        trade.tradeAmount = -4;
        trade.tradeQuantity = 0;
        QTest::newRow("trade row amount") << FundTradeSection::rightEndOf(trade).amount << "¥0.00";
        QTest::newRow("adjustment dividend")
            << AdjustmentFundView::figure(QJsonObject{{"tradeType", 5}, {"tradeAmount", -4}}) << "0.00元";
        QTest::newRow("adjustment shares")
            << AdjustmentFundView::figure(QJsonObject{{"tradeType", 2}, {"tradeQuantity", -4}}) << "0.00份";
        QTest::newRow("nav chart's last value")
            << FundNavChartGeometry::of({1.0, -0.00001}, QSizeF(158, 136)).lastLabel << "0.0000";
    }

    void figuresThatRoundToZero()
    {
        QFETCH(QString, actual);
        QFETCH(QString, expected);
        QCOMPARE(actual, expected);
    }

    void tradeBadges_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("letter");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("subscription") << 1 << "B" << "申购" << AppTheme::fundTab(AppTheme::FundTab::Gain);
        QTest::newRow("redemption") << 2 << "S" << "赎回" << AppTheme::fundTab(AppTheme::FundTab::Loss);
        QTest::newRow("cash dividend") << 5 << "息" << "现金分红" << AppTheme::fundTab(AppTheme::FundTab::Dividend);
        QTest::newRow("reinvestment") << 6 << "再" << "红利再投" << AppTheme::fundTab(AppTheme::FundTab::Reinvest);
        QTest::newRow("other") << 0 << "·" << "其他" << AppTheme::fundTab(AppTheme::FundTab::Muted);
    }

    void tradeBadges()
    {
        QFETCH(int, type);
        QFETCH(QString, letter);
        QFETCH(QString, label);
        QFETCH(QColor, colour);
        const FundTradeSection::Badge badge = FundTradeSection::badgeOf(type);
        QCOMPARE(badge.letter, letter);
        QCOMPARE(badge.label, label);
        QCOMPARE(badge.colour, colour);
    }

    void navGeometryOfOneValue()
    {
        const FundNavChartGeometry geometry = FundNavChartGeometry::of({1.5}, QSizeF(488, 300));
        QVERIFY(!geometry.empty);
        QCOMPARE(geometry.low, 1.49);
        QCOMPARE(geometry.high, 1.51);
        QCOMPARE(geometry.points.size(), 1);
        QCOMPARE(geometry.points.first().x(), 46.0);
        QCOMPARE(geometry.lastLabel, QStringLiteral("1.5000"));
    }

    void navGeometryOfFlatValues()
    {
        const FundNavChartGeometry geometry = FundNavChartGeometry::of({2.0, 2.0, 2.0}, QSizeF(158, 136));
        QCOMPARE(geometry.plot, QRectF(46, 14, 100, 100));
        for (const QPointF &point : geometry.points)
            QCOMPARE(point.y(), 64.0);
        QCOMPARE(geometry.points.last().x(), 146.0);
        QCOMPARE(geometry.grid.size(), 5);
        QCOMPARE(geometry.grid.first().label, QStringLiteral("2.01"));
        QCOMPARE(geometry.grid.last().label, QStringLiteral("1.99"));
        QCOMPARE(geometry.grid.first().y, 14.0);
        QCOMPARE(geometry.grid.last().y, 114.0);
    }

    void navGeometryScalesBetweenLowAndHigh()
    {
        const FundNavChartGeometry geometry = FundNavChartGeometry::of({1.0, 3.0, 2.0}, QSizeF(158, 136));
        QCOMPARE(geometry.points.at(0), QPointF(46, 114));
        QCOMPARE(geometry.points.at(1), QPointF(96, 14));
        QCOMPARE(geometry.points.at(2), QPointF(146, 64));
        QCOMPARE(geometry.grid.at(2).label, QStringLiteral("2.00"));
    }

    void navGeometryNeedsRoom()
    {
        QVERIFY(FundNavChartGeometry::of({1.0, 2.0}, QSizeF(58, 200)).empty);
        QVERIFY(FundNavChartGeometry::of({1.0, 2.0}, QSizeF(200, 36)).empty);
        QVERIFY(!FundNavChartGeometry::of({1.0, 2.0}, QSizeF(59, 37)).empty);
        QVERIFY(FundNavChartGeometry::of({}, QSizeF(500, 300)).empty);
    }

    void navValuesTakeNumericClosesOnly()
    {
        const QList<double> values = FundNavChartGeometry::navValues(
            {{{"close", 1.25}}, {{"close", "1.3"}}, {{"open", 1.0}}, {{"close", 1.5}}});
        QCOMPARE(values, (QList<double>{1.25, 1.5}));
    }
};

VORNIC_TEST_MAIN(TestFundPositionRules)
#include "tst_fund_position_rules.moc"
