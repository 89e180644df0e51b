/*
 * Drives the position page against a fake server and checks what a user would see: rows, their
 * order, cell texts, colours, markers and tooltips. Nearly every test first sets the server's
 * answers on one shared rig, then opens the page, waits for the expected rows and only then acts
 * on them. The order matters, because a request takes whatever answer is set when it arrives.
 * Answers that are held back freeze the page in its waiting state until the test releases them.
 * The sorting, cell text, colour and waiting checks run once per row of their data functions.
 */
#include "features/dashboard/position_page_rig.h"

#include "shared/theme/app_theme.h"
#include "shared/widgets/spinner.h"
#include "support/test_main.h"

#include <QToolTip>
#include <QTest>

using Columns = PositionColumns;

namespace {

// Builds one position per value, with ids from 1 and codes from 600001, so a list of codes shows
// at a glance how the rows moved. The third value of a list, for example, lands in id 3 with code
// 600003. The code pattern stays six digits long for up to nine values.
QJsonArray fourPositions(const QString &field, const QVariantList &values)
{
    QJsonArray positions;
    for (int index = 0; index < values.size(); ++index) {
        const QString code = QStringLiteral("60000%1").arg(index + 1);
        // An invalid QVariant turns into JSON null here, so a missing value is sent as null under
        // its key.
        const QJsonObject fields{{field, QJsonValue::fromVariant(values.at(index))}};
        positions.append(PositionPageRig::position(index + 1, code, fields));
    }
    return positions;
}

} // namespace

// Qt Test runs all slots on one object, so the rig and the process-wide settings outlive a single
// test. Whatever a test changes there has to be undone in cleanup, which also runs after a failed
// check.
class PositionPageTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // A failure in init keeps Qt Test from running the test function, and the rig's own error
        // text says why.
        QVERIFY2(m_rig.start(), qPrintable(m_rig.errorString()));
    }

    void cleanup()
    {
        // The visibility is one instance for the whole process, and toggle flips it whichever way
        // it stands. The check first is therefore needed: an unconditional toggle would hide the
        // amounts for every test that follows one with visible amounts.
        if (MoneyVisibility::instance().hidden())
            await(MoneyVisibility::instance().toggle());
        m_rig.stop();
    }

    void aLoadShowsTheSpinnerThenTheRows()
    {
        // The last argument holds the answer back, so the page stays loading until releaseHeld and
        // the spinner check can't lose a race against a fast reply.
        m_rig.servePositions(QJsonArray{PositionPageRig::position(1, "600519")}, true);

        m_rig.open();

        // The spinner may not exist yet on the first tries, so it is looked up and tested for null
        // before its visibility is read.
        QTRY_VERIFY(m_rig.page->findChild<Spinner *>() && m_rig.page->findChild<Spinner *>()->isVisible());
        QTRY_COMPARE(m_rig.fixture.server->heldCount(), 1);
        m_rig.fixture.server->releaseHeld();
        QTRY_COMPARE(m_rig.codes(), QStringList{"600519"});
        QVERIFY(m_rig.visibleLabel(QStringLiteral("共 1 只持仓")));
        QCOMPARE(m_rig.page->positions().size(), 1);
    }

    void anAccountWithoutPositionsShowsTheEmptyPanelWithoutToolbar()
    {
        m_rig.servePositions(QJsonArray{});

        m_rig.open();

        QTRY_VERIFY(m_rig.visibleLabel(QStringLiteral("当前账户暂无持仓")));
        // findChildren returns hidden labels too, which are allowed to keep an old count. Only a
        // visible label that starts with the count's prefix fails the test, whatever number
        // follows.
        for (QLabel *label : m_rig.page->findChildren<QLabel *>())
            QVERIFY(!(label->isVisible() && label->text().startsWith(QStringLiteral("共 "))));
    }

    // The last position sold: a reload without rows shows the empty panel where the table was.
    void aReloadWithoutRowsShowsTheEmptyPanel()
    {
        m_rig.servePositions(QJsonArray{PositionPageRig::position(1, "600519")});
        m_rig.open();
        QTRY_COMPARE(m_rig.codes(), QStringList{"600519"});
        QVERIFY(!m_rig.visibleLabel(QStringLiteral("当前账户暂无持仓")));
        // The empty answer has to be in place before the interval shrinks, as the next reload may
        // come 20 ms later.
        m_rig.servePositions(QJsonArray{});

        // With the interval of five minutes that the page starts with, the wait below would time
        // out. The new interval has to take hold on the open page, without a reopening.
        m_rig.page->setReloadInterval(std::chrono::milliseconds(20));

        QTRY_VERIFY(m_rig.visibleLabel(QStringLiteral("当前账户暂无持仓")));
        QVERIFY(!m_rig.visibleLabel(QStringLiteral("共 1 只持仓")));
    }

    void aFailedLoadShowsTheErrorAndRetryLoadsAgain()
    {
        // The reply carries an error code and a message of its own, yet the text expected below is
        // the general one for an unknown error.
        m_rig.fixture.server->setReply("POST", PositionPageRig::positionsPath,
                                       FakeReply::envelope(QJsonValue::Null, 500, "服务繁忙"));
        m_rig.open();
        QTRY_VERIFY(m_rig.visibleButton(QStringLiteral("重试")));
        QVERIFY(m_rig.visibleLabel(QStringLiteral("加载失败: 未知错误")));
        // The bloc's load only: the dividend look-up takes the ids of the positions it delivers.
        QCOMPARE(m_rig.positionRequests(), 1);
        // Replaces the failing answer before the click, so the retry gets rows. The second request
        // counted below is the retry itself.
        m_rig.servePositions(QJsonArray{PositionPageRig::position(1, "000001")});

        QTest::mouseClick(m_rig.visibleButton(QStringLiteral("重试")), Qt::LeftButton);

        QTRY_COMPARE(m_rig.codes(), QStringList{"000001"});
        QCOMPARE(m_rig.positionRequests(), 2);
    }

    // Three clicks on a title: descending, ascending, then the server's order again. Equal values keep
    // the server's order, and a value the server left out counts as 0.
    void sortingByAColumn_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<QStringList>("descending");
        QTest::addColumn<QStringList>("ascending");
        const QStringList server{"600001", "600002", "600003", "600004"};
        // Default-constructed and so invalid; it stands for a field without a value.
        const QVariant missing;

        QTest::newRow("market value") << int(Columns::MarketValue) << "currentMarketValue"
                                      << QVariantList{300000, 1200000, 50000, 800000}
                                      << QStringList{"600002", "600004", "600001", "600003"}
                                      << QStringList{"600003", "600001", "600004", "600002"};
        // The null of 600002 ties with the 0 of 600004, and both rank between 5000 and -1. The
        // pair keeps its order in both directions, so the ascending list is not the descending one
        // read backwards.
        QTest::newRow("market value missing counts as 0")
            << int(Columns::MarketValue) << "currentMarketValue" << QVariantList{5000, missing, -1, 0}
            << QStringList{"600001", "600002", "600004", "600003"}
            << QStringList{"600003", "600002", "600004", "600001"};
        QTest::newRow("today's profit, negative values")
            << int(Columns::TodayProfit) << "todayProfitLoss" << QVariantList{-500, 2000, -7000, 0}
            << QStringList{"600002", "600004", "600001", "600003"}
            << QStringList{"600003", "600001", "600004", "600002"};
        // Two pairs of ties: 600002 and 600004 at 12000, 600001 and 600003 at 9000. Turning the
        // descending list around would give 600003, 600001, 600004, 600002, which the ascending
        // expectation rules out.
        QTest::newRow("cost, ties keep the server's order")
            << int(Columns::CostPrice) << "averageCost" << QVariantList{9000, 12000, 9000, 12000}
            << QStringList{"600002", "600004", "600001", "600003"}
            << QStringList{"600001", "600003", "600002", "600004"};
        QTest::newRow("floating profit") << int(Columns::FloatingProfit) << "floatingProfitLoss"
                                         << QVariantList{100, -100, 1000000, missing}
                                         << QStringList{"600003", "600001", "600004", "600002"}
                                         << QStringList{"600002", "600004", "600001", "600003"};
        // The values also tell numbers from text: 2500 ranks above 300 as a number, while as text
        // it would rank below it.
        QTest::newRow("quantity") << int(Columns::Quantity) << "holdQuantity"
                                  << QVariantList{100, 2500, 300, 2500}
                                  << QStringList{"600002", "600004", "600003", "600001"}
                                  << QStringList{"600001", "600003", "600002", "600004"};
        const qint64 day = 86400000;
        const qint64 nowMsecs = PositionPageRig::now.toMSecsSinceEpoch();
        // The key is the number of days, which grows as the time of the first buy gets earlier.
        // The rows stand for 3, 400, 3 and 0 days, so descending starts with 600002, the earliest
        // timestamp, and the two rows of 3 days stay in the server's order.
        QTest::newRow("holding days")
            << int(Columns::HoldingDays) << "firstBuyTime"
            << QVariantList{nowMsecs - 3 * day, nowMsecs - 400 * day, nowMsecs - 3 * day, nowMsecs}
            << QStringList{"600002", "600001", "600003", "600004"}
            << QStringList{"600004", "600001", "600003", "600002"};
    }

    void sortingByAColumn()
    {
        QFETCH(int, column);
        QFETCH(QString, field);
        QFETCH(QVariantList, values);
        QFETCH(QStringList, descending);
        QFETCH(QStringList, ascending);
        m_rig.servePositions(fourPositions(field, values));
        m_rig.open();
        const QStringList server{"600001", "600002", "600003", "600004"};
        // Loading is asynchronous and needs the wait. The checks after each click don't wait, so a
        // click has to reorder the rows before it returns.
        QTRY_COMPARE(m_rig.codes(), server);

        m_rig.clickHeader(column);
        QCOMPARE(m_rig.codes(), descending);
        // The page's list of positions has to follow the order on screen, not the order of the
        // answer.
        QCOMPARE(m_rig.page->positions().first().stockCode, descending.first());
        m_rig.clickHeader(column);
        QCOMPARE(m_rig.codes(), ascending);
        m_rig.clickHeader(column);
        QCOMPARE(m_rig.codes(), server);
    }

    // Codes compare as text, character by character.
    void sortingByCode()
    {
        // The same code appears twice, as ids 1 and 5, to show what happens to equal keys. The
        // other codes differ in length and kind.
        const QStringList server{"600519", "00700", "AAPL", "000001", "600519"};
        QJsonArray positions;
        for (int index = 0; index < server.size(); ++index)
            positions.append(PositionPageRig::position(index + 1, server.at(index)));
        m_rig.servePositions(positions);
        m_rig.open();
        QTRY_COMPARE(m_rig.codes(), server);

        m_rig.clickHeader(Columns::Code);
        // Letters come after digits, so AAPL leads. 00700 ranks above 000001 because their third
        // characters are 7 and 0; as numbers they would also be 700 and 1, but AAPL has no number
        // to compare.
        QCOMPARE(m_rig.codes(), (QStringList{"AAPL", "600519", "600519", "00700", "000001"}));
        // Of the two rows with code 600519, the one the server sent first, id 1, stays ahead of id
        // 5.
        QCOMPARE(m_rig.page->positions().at(1).id, 1);
        m_rig.clickHeader(Columns::Code);
        QCOMPARE(m_rig.codes(), (QStringList{"000001", "00700", "600519", "600519", "AAPL"}));
    }

    void columnsWithoutSortKeyDoNotSort()
    {
        // The ratios are distinct and out of order, so a sort by stop-loss in either direction
        // would move rows and be noticed.
        m_rig.servePositions(fourPositions("stopLossRatio", {1, 4, 2, 3}));
        m_rig.open();
        const QStringList server{"600001", "600002", "600003", "600004"};
        QTRY_COMPARE(m_rig.codes(), server);

        for (int column : {int(Columns::Action), int(Columns::StopLoss), int(Columns::Remark)}) {
            m_rig.clickHeader(column);
            QCOMPARE(m_rig.codes(), server);
        }
    }

    // The saved order places the codes it names first, then the others in the server's order; a column
    // sort hides it until the sort is cleared.
    void theSavedOrderUnlessAColumnSortIsChosen()
    {
        // The saved order belongs to a user as well as an account, so the token that names the
        // user is stored before the order is.
        await(StorageUtils::saveToken(PositionPageRig::tokenWithId(42)));
        // No position has the code 688888, so that entry is passed over. 600003 and 600001 lead as
        // saved, and 600002 and 600004 follow in the server's order.
        const QStringList savedCodes{"600003", "688888", "600001"};
        await(StorageUtils::savePositionSortOrder(PositionPageRig::accountId, savedCodes));
        m_rig.servePositions(fourPositions("holdQuantity", {400, 300, 200, 100}));

        m_rig.open();

        const QStringList saved{"600003", "600001", "600002", "600004"};
        QTRY_COMPARE(m_rig.codes(), saved);
        // The first click sorts descending and the second ascending, which turns quantities 400 to
        // 100 into 600004 down to 600001. The third click clears the sort and brings back the
        // saved order, not the server's.
        m_rig.clickHeader(Columns::Quantity);
        m_rig.clickHeader(Columns::Quantity);
        QCOMPARE(m_rig.codes(), (QStringList{"600004", "600003", "600002", "600001"}));
        m_rig.clickHeader(Columns::Quantity);
        QCOMPARE(m_rig.codes(), saved);
    }

    void anotherUsersOrderIsNotApplied()
    {
        await(StorageUtils::saveToken(PositionPageRig::tokenWithId(42)));
        await(StorageUtils::savePositionSortOrder(PositionPageRig::accountId, {"600004", "600003"}));
        // User 43 is now the current one, while the order was saved under user 42. Were it
        // applied, 600004 and 600003 would lead the list.
        await(StorageUtils::saveToken(PositionPageRig::tokenWithId(43)));
        m_rig.servePositions(fourPositions("holdQuantity", {1, 2, 3, 4}));

        m_rig.open();

        QTRY_COMPARE(m_rig.codes(), (QStringList{"600001", "600002", "600003", "600004"}));
    }

    // What each cell shows for a position: first and second line.
    void cellTexts_data()
    {
        QTest::addColumn<QJsonObject>("fields");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");

        // Name and market value share one column: the name is its first line, the value its
        // second.
        const int name = Columns::MarketValue;
        const int today = Columns::TodayProfit;
        const int cost = Columns::CostPrice;
        const int floating = Columns::FloatingProfit;
        const int days = Columns::HoldingDays;
        const int stop = Columns::StopLoss;
        const int remark = Columns::Remark;
        const qint64 nowMsecs = PositionPageRig::now.toMSecsSinceEpoch();
        // Amounts and prices arrive in thousandths of a yuan: 12345678 is drawn as 12,345.678,
        // with three decimals and grouped thousands.
        addCell("name and grouped market value", {{"stockName", "贵州茅台"}, {"currentMarketValue", 12345678}},
                name, "贵州茅台", "¥12,345.678");
        // 1500.4 thousandths round to 1500 and are drawn as 1.500. The row sets no name, so the
        // one expected is what the rig gives the position.
        addCell("market value to the nearest thousandth", {{"currentMarketValue", 1500.4}}, name, "股票600519",
                "¥1.500");
        addCell("today's loss", {{"todayProfitLoss", -1500}, {"todayPctChg", -0.5}}, today, "-¥1.500",
                "-0.50%");
        // Zero gets a plus sign on the rate but none on the amount.
        addCell("today unchanged", {{"todayProfitLoss", 0}, {"todayPctChg", 0}}, today, "¥0.000", "+0.00%");
        addCell("cost and price", {{"averageCost", 12500}, {"currentPrice", 10000}}, cost, "¥12.500",
                "¥10.000");
        // A current price of 0 counts as none. The price is then market value over quantity:
        // 1234000 / 100 = 12340, drawn as 12.340.
        addCell("price from the market value when the server has none",
                {{"currentPrice", 0}, {"currentMarketValue", 1234000}, {"holdQuantity", 100}}, cost,
                "¥10.000", "¥12.340");
        addCell("floating loss, no sign added to the rate",
                {{"floatingProfitLoss", -1234567}, {"floatingProfitLossRate", -8.756}}, floating,
                "-¥1,234.567", "-8.76%");
        // Unlike today's rate, the floating rate gets no plus sign when it is positive.
        addCell("floating profit", {{"floatingProfitLoss", 10}, {"floatingProfitLossRate", 3}}, floating,
                "¥0.010", "3.00%");
        // The quantity is a plain count, neither scaled to thousandths nor grouped, and the ratio
        // has one decimal: 33.36 becomes 33.4%.
        addCell("quantity and ratio", {{"holdQuantity", 12300}, {"positionRatio", 33.36}}, Columns::Quantity,
                "12300", "33.4%");
        // The rise is what the price needs to get back to the cost, measured from the price:
        // (12500 - 10000) / 10000 = 25%. Measured from the cost it would be 20%.
        addCell("break-even rise of a loss",
                {{"averageCost", 12500}, {"currentPrice", 10000}, {"floatingProfitLoss", -250000}}, days,
                "10天", "25.00%");
        addCell("no break-even rise in profit", {{"floatingProfitLoss", 10}}, days, "10天", "-");
        // The limit lies above zero: a floating profit of exactly 0 still gets a rate, while the
        // profit of 10 in the row before gets a dash.
        addCell("break-even rise at no profit", {{"floatingProfitLoss", 0}, {"averageCost", 11000}}, days,
                "10天", "0.00%");
        // The market value has to be 0 as well, or a price would be worked out from it. With no
        // price there is nothing to divide by, so a dash stands in even for a loss.
        addCell("no break-even rise without a price",
                {{"currentPrice", 0}, {"currentMarketValue", 0}, {"floatingProfitLoss", -5000}}, days, "10天",
                "-");
        addCell("held since today", {{"firstBuyTime", nowMsecs}}, days, "0天", "-");
        // The price wins when both price and ratio are set. The next row has a price of 0, which
        // counts as not set and lets the ratio through.
        addCell("stop-loss price", {{"stopLossPrice", 9800}, {"stopLossRatio", 5}}, stop, "9.800", "");
        addCell("stop-loss ratio without a price", {{"stopLossPrice", 0}, {"stopLossRatio", 5}}, stop,
                "5.00%", "");
        addCell("no stop-loss", {}, stop, "-", "");
        addCell("remark", {{"tradeRemark", "突破年线"}}, remark, "突破年线", "");
        // The line break becomes a space, so the remark stays on one line of the cell.
        addCell("remark of several lines", {{"tradeRemark", "突破年线\n放量"}}, remark, "突破年线 放量", "");
        addCell("empty remark", {{"tradeRemark", ""}}, remark, "-", "");
        addCell("no remark", {}, remark, "-", "");
        addCell("impulse buy", {{"impulseBuy", 1}}, Columns::Code, "600519", "冲动买入");
        addCell("considered buy", {{"impulseBuy", 0}}, Columns::Code, "600519", "");
    }

    void cellTexts()
    {
        QFETCH(QJsonObject, fields);
        QFETCH(int, column);
        QFETCH(QString, first);
        QFETCH(QString, second);
        m_rig.servePositions(QJsonArray{PositionPageRig::position(1, "600519", fields)});

        m_rig.open();

        // Waits on the first line, which shows that the row has arrived; the second line is then
        // read at once. The true argument picks that second line.
        QTRY_COMPARE(m_rig.texts(column), QStringList{first});
        QCOMPARE(m_rig.texts(column, true), QStringList{second});
    }

    void profitsAreRedFromZeroAndGreenBelow_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("red");
        QTest::newRow("today, zero") << "todayProfitLoss" << int(Columns::TodayProfit) << 0 << true;
        QTest::newRow("today, loss") << "todayProfitLoss" << int(Columns::TodayProfit) << -1 << false;
        QTest::newRow("floating, zero") << "floatingProfitLoss" << int(Columns::FloatingProfit) << 0 << true;
        QTest::newRow("floating, loss")
            << "floatingProfitLoss" << int(Columns::FloatingProfit) << -1 << false;
    }

    void profitsAreRedFromZeroAndGreenBelow()
    {
        QFETCH(QString, field);
        QFETCH(int, column);
        QFETCH(int, value);
        QFETCH(bool, red);
        m_rig.servePositions(QJsonArray{PositionPageRig::position(1, "600519", {{field, value}})});

        m_rig.open();

        // The cell is empty until the row has loaded, so its content may be read only after this
        // wait.
        QTRY_VERIFY(m_rig.cell(0, column));
        const PositionCellContent content = m_rig.cell(0, column)->content();
        const QColor expected = red ? AppTheme::rise() : AppTheme::fall();
        QCOMPARE(content.first.color, expected);
        // Each data row sets just the amount, never the rate, and the second line is still
        // expected in the amount's colour.
        QCOMPARE(content.second->color, expected);
    }

    void hiddenAmountsMaskOnlyTheProfits()
    {
        const QJsonObject fields{
            {"todayProfitLoss", -2000}, {"todayPctChg", -1.25}, {"floatingProfitLoss", 5000}};
        m_rig.servePositions(QJsonArray{PositionPageRig::position(1, "600519", fields)});
        m_rig.open();
        QTRY_COMPARE(m_rig.texts(Columns::TodayProfit), QStringList{"-¥2.000"});

        // The rows are already on screen, so the toggle has to reach an open page. Cleanup turns
        // the amounts visible again.
        await(MoneyVisibility::instance().toggle());

        QTRY_COMPARE(m_rig.texts(Columns::TodayProfit), QStringList{"••••"});
        // The rate stays readable and keeps the colour of a loss while the amount above it is
        // masked. Market value and cost, checked below, stay readable too.
        QCOMPARE(m_rig.texts(Columns::TodayProfit, true), QStringList{"-1.25%"});
        QCOMPARE(m_rig.cell(0, Columns::TodayProfit)->content().second->color, AppTheme::fall());
        QCOMPARE(m_rig.texts(Columns::FloatingProfit), QStringList{"••••"});
        QCOMPARE(m_rig.texts(Columns::MarketValue, true), QStringList{"¥1,100.000"});
        QCOMPARE(m_rig.texts(Columns::CostPrice), QStringList{"¥10.000"});
    }

    void aFundAccountShowsYesterdaysProfit()
    {
        m_rig.servePositions(QJsonArray{});
        m_rig.open(PositionPageRig::accountId, true);

        // Read without a wait, as the title depends on the kind of account and not on the
        // positions that load.
        QCOMPARE(m_rig.table()->view()->model()->headerData(Columns::TodayProfit, Qt::Horizontal).toString(),
                 QStringLiteral("昨日盈亏"));
    }

    // A position with dividend records carries the diamond; one with a stop-loss the warning, each with
    // its own tooltip under the pointer.
    void markersAfterTheName()
    {
        // Answers the dividend look-ups: a record for position 1, an empty list for any other
        // path. It is set before the page opens because the look-ups follow the load.
        m_rig.fixture.server->setFallbackHandler([](const RecordedRequest &request) {
            const bool hasDividends = request.path.endsWith(QStringLiteral("/stock/dividend/list/1"));
            return FakeReply::envelope(hasDividends ? QJsonArray{QJsonObject{{"id", 5}}} : QJsonArray{});
        });
        m_rig.servePositions(QJsonArray{
            PositionPageRig::position(1, "600519", {{"stopLossPrice", 9800}, {"stopLossRatio", 5}}),
            PositionPageRig::position(2, "000001", {{"stopLossRatio", 5}}),
            PositionPageRig::position(3, "000002")});
        m_rig.open();

        using Kind = PositionCellContent::Marker::Kind;
        // The dividend marker needs a second answer after the positions, hence the wait. It stands
        // before the stop-loss marker, and the hover calls below rely on that order.
        QTRY_COMPARE(markerKinds(0), (QList<Kind>{Kind::Dividend, Kind::StopLoss}));
        QCOMPARE(markerKinds(1), QList<Kind>{Kind::StopLoss});
        QCOMPARE(markerKinds(2), QList<Kind>{});

        hoverMarker(0, 0);
        QTRY_COMPARE(QToolTip::text(), QStringLiteral("已有除权记录（分红/送股）\n点击右键 → 录入除权查看详情"));
        hoverMarker(0, 1);
        QTRY_COMPARE(QToolTip::text(), QStringLiteral("已设止损 价格9.800元 比例5.00%"));
        // Row 1 has no dividend marker, so its stop-loss marker is number 0. It also has no
        // stop-loss price, and the tooltip leaves that part out.
        hoverMarker(1, 0);
        QTRY_COMPARE(QToolTip::text(), QStringLiteral("已设止损 比例5.00%"));
    }

    void theRemarkShowsInFullUnderThePointer()
    {
        const QString remark = QStringLiteral("年线附近分批建仓，跌破前低止损，目标位看前高压力区");
        m_rig.servePositions(QJsonArray{PositionPageRig::position(1, "600519", {{"tradeRemark", remark}})});
        m_rig.open();
        QTRY_VERIFY(m_rig.cell(0, Columns::Remark));

        hover(m_rig.cellRect(0, Columns::Remark).center());

        QTRY_COMPARE(QToolTip::text(), remark);
    }

    // The page draws its own account's positions only, whatever another page asks of the shared bloc.
    void anotherAccountsPositionsAreNeverShown()
    {
        // Uses the asked account as id, code and account of the row, so a row of account 7 on the
        // page would show up as code 7.
        const auto ownPositions = [](const RecordedRequest &request) {
            const qint64 account = request.queryValue("accountId").toLongLong();
            const QString code = QString::number(account);
            return FakeReply::envelope(QJsonArray{PositionPageRig::position(account, code, {}, account)});
        };
        m_rig.fixture.server->setHandler("POST", PositionPageRig::positionsPath, ownPositions);
        m_rig.open();
        QTRY_COMPARE(m_rig.codes(), QStringList{"12"});

        m_rig.bloc().add(FetchPositions{7});
        // Waits until the shared bloc really holds account 7's positions. Checked earlier, the
        // page would still show 12 simply because nothing had changed yet.
        QTRY_VERIFY(std::holds_alternative<PositionsLoaded>(m_rig.bloc().state())
                    && std::get<PositionsLoaded>(m_rig.bloc().state()).accountId == 7);
        QCOMPARE(m_rig.codes(), QStringList{"12"});

        // A trade-record answer stands for the newest positions of the page's own account.
        m_rig.fixture.server->setReply("POST", JournalServerFixture::api("/dashboard/positions/tradeRecord"),
                                       FakeReply::envelope(QJsonArray{}));
        m_rig.bloc().add(FetchTradeRecords{7, "7", 0});
        QTRY_VERIFY(std::holds_alternative<TradeRecordsLoaded>(m_rig.bloc().state()));
        QCOMPARE(m_rig.codes(), QStringList{"12"});
        QCOMPARE(m_rig.page->positions().first().accountId, PositionPageRig::accountId);
    }

    void rowsOfAnotherAccountInTheListAreLeftOut()
    {
        // The second row comes in the answer for the page's own account but names account 7, so
        // the page has to filter by row and can't rely on what it asked for.
        m_rig.servePositions(QJsonArray{PositionPageRig::position(1, "600519"),
                                        PositionPageRig::position(2, "000001", {}, 7)});

        m_rig.open();

        QTRY_COMPARE(m_rig.codes(), QStringList{"600519"});
        QCOMPARE(m_rig.page->positions().size(), 1);
    }

    // Built while the bloc holds a trade-record state, the page takes the newest positions of its account
    // from the bloc's earlier states.
    void aTradeRecordStateShowsTheRememberedPositions()
    {
        m_rig.servePositions(QJsonArray{PositionPageRig::position(1, "600519")});
        m_rig.bloc().add(FetchPositions{PositionPageRig::accountId});
        // Account 12's positions have to be remembered before the trade-record state takes their
        // place as the bloc's current state.
        QTRY_VERIFY(m_rig.bloc().latestState<PositionsLoaded>(PositionPageRig::accountId));
        m_rig.fixture.server->setReply("POST", JournalServerFixture::api("/dashboard/positions/tradeRecord"),
                                       FakeReply::envelope(QJsonArray{}));
        m_rig.bloc().add(FetchTradeRecords{PositionPageRig::accountId, "600519", 0});
        QTRY_VERIFY(std::holds_alternative<TradeRecordsLoaded>(m_rig.bloc().state()));
        // Any new request for positions is held back from here on, so rows on the page can only
        // come from what the bloc remembers. The check after opening therefore doesn't wait.
        m_rig.servePositions(QJsonArray{PositionPageRig::position(1, "600519")}, true);

        m_rig.open();

        QCOMPARE(m_rig.codes(), QStringList{"600519"});
    }

    // Built while the bloc holds another tab's state and remembers only another account's positions, the
    // page waits for its own.
    void withNothingOfItsAccountKnownThePageWaitsForItsOwn_data()
    {
        QTest::addColumn<bool>("tradeRecords");
        QTest::newRow("trade records") << true;
        QTest::newRow("closed positions") << false;
    }

    void withNothingOfItsAccountKnownThePageWaitsForItsOwn()
    {
        QFETCH(bool, tradeRecords);
        // Fills the bloc's memory with account 7 only. A page that took the newest positions
        // without looking at the account would show 000070.
        m_rig.servePositions(QJsonArray{PositionPageRig::position(70, "000070", {}, 7)});
        m_rig.bloc().add(FetchPositions{7});
        QTRY_VERIFY(m_rig.bloc().latestState<PositionsLoaded>(7));
        m_rig.fixture.server->setReply("POST", JournalServerFixture::api("/dashboard/positions/tradeRecord"),
                                       FakeReply::envelope(QJsonArray{}));
        m_rig.fixture.server->setReply("POST", JournalServerFixture::api("/dashboard/closedPositions"),
                                       FakeReply::envelope(QJsonArray{}));
        // Either event replaces the positions as the bloc's current state; the wait below accepts
        // both results, so the two data rows share it.
        if (tradeRecords)
            m_rig.bloc().add(FetchTradeRecords{7, "000070", 0});
        else
            m_rig.bloc().add(FetchClosedPositions{PositionPageRig::accountId});
        QTRY_VERIFY(std::holds_alternative<TradeRecordsLoaded>(m_rig.bloc().state())
                    || std::holds_alternative<ClosedPositionsLoaded>(m_rig.bloc().state()));
        m_rig.servePositions(QJsonArray{PositionPageRig::position(1, "600519")}, true);

        m_rig.open();

        // The answer for account 12 is still held, so the page has to start with no rows and a
        // spinner, not with account 7's row.
        QCOMPARE(m_rig.view()->model()->rowCount(), 0);
        QVERIFY(m_rig.page->findChild<Spinner *>());
        QTRY_COMPARE(m_rig.fixture.server->heldCount(), 1);
        m_rig.fixture.server->releaseHeld();
        QTRY_COMPARE(m_rig.codes(), QStringList{"600519"});
    }

    // At any hour: here late on a Sunday.
    void theTabReloadsOnItsOwnTimer()
    {
        Clock::setFixed(QDateTime(QDate(2026, 3, 1), QTime(23, 30)));
        m_rig.servePositions(QJsonArray{PositionPageRig::position(1, "600519")});
        m_rig.open();
        QCOMPARE(m_rig.page->reloadInterval(), std::chrono::milliseconds(300000));
        QTRY_COMPARE(m_rig.codes(), QStringList{"600519"});
        // The interval is still five minutes here, so the one request is the load on opening.
        QCOMPARE(m_rig.positionRequests(), 1);
        m_rig.servePositions(QJsonArray{PositionPageRig::position(1, "600519"),
                                        PositionPageRig::position(2, "000001")});

        m_rig.page->setReloadInterval(std::chrono::milliseconds(20));

        QTRY_COMPARE(m_rig.codes(), (QStringList{"600519", "000001"}));
        // One request for the opening, one for the reload that brought the second row, and at
        // least one more: the timer has to repeat, not fire once.
        QTRY_VERIFY(m_rig.positionRequests() >= 3);
        const auto requests = m_rig.fixture.server->requestsTo("POST", PositionPageRig::positionsPath);
        for (const RecordedRequest &request : requests)
            QCOMPARE(request.queryValue("accountId"), QStringLiteral("12"));
    }

private:
    // Taking the column as an int turns the enum value into the type that the data column was
    // declared with, as Qt Test checks the types of streamed values. The sorting rows, which don't
    // come through here, cast by hand.
    static void addCell(const char *name, const QJsonObject &fields, int column, const QString &first,
                        const QString &second)
    {
        QTest::newRow(name) << fields << column << first << second;
    }

    // A row without a cell gives an empty list, the same as a row without markers. Wait for the
    // rows to load before comparing with an empty list.
    QList<PositionCellContent::Marker::Kind> markerKinds(int row) const
    {
        QList<PositionCellContent::Marker::Kind> kinds;
        if (const std::optional<PositionCell> cell = m_rig.cell(row, Columns::MarketValue)) {
            for (const auto &marker : cell->content().markers)
                kinds.append(marker.kind);
        }
        return kinds;
    }

    // Qt drops a move to where the mouse already is: come from one pixel away.
    void hover(QPoint at) const
    {
        QTest::mouseMove(m_rig.view()->viewport(), at + QPoint(1, 1));
        QTest::mouseMove(m_rig.view()->viewport(), at);
    }

    // Rests the pointer on a marker of a row's name.
    void hoverMarker(int row, int marker) const
    {
        // Dismisses the tip of the previous marker before the pointer goes to the next one.
        QToolTip::hideText();
        const std::optional<PositionCell> cell = m_rig.cell(row, Columns::MarketValue);
        // A failed check leaves this helper only; the calling test goes on to its own tooltip
        // check.
        QVERIFY(cell);
        // The marker rectangles count from the cell's top left corner, so that corner is added to
        // get a point in the viewport. The marker number must exist in the cell, as at() doesn't
        // allow an index out of range.
        hover(m_rig.cellRect(row, Columns::MarketValue).topLeft() + cell->markerRects().at(marker).center());
    }

    // Shared by all tests and restarted for each by init and cleanup. The page exists only after
    // open, so answers and earlier bloc states are prepared before that call.
    PositionPageRig m_rig;
};

VORNIC_TEST_MAIN(PositionPageTest)
#include "tst_position_page.moc"
