/*
 * Checks the rules behind the account overview as plain calculations, with no window opened: how
 * numbers become text, how rates are corrected, when a figure raises an alarm, how JSON is read,
 * how amounts are summed per currency, how days are matched to rows and how saved id lists are
 * parsed. row() and account() build the input and leave what they are not given at its default, so
 * a test sets just the fields its rule reads. A slot whose name ends in _data fills the table that
 * the slot of the same name runs through, one run per table row. The tests share no changing
 * state, so their order does not matter.
 */
#include "features/dashboard/presentation/overview/account_overview.h"
#include "features/dashboard/presentation/overview/account_overview_store.h"
#include "features/dashboard/presentation/overview/overview_day_cells.h"
#include "features/dashboard/presentation/overview/overview_day_table_data.h"
#include "features/dashboard/presentation/overview/overview_format.h"
#include "features/dashboard/presentation/overview/overview_rates.h"
#include "features/dashboard/presentation/overview/overview_totals.h"

#include "shared/theme/app_theme.h"
#include "support/test_main.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include <functional>

namespace {

// Date keys are whole numbers made of year, month and day, so this is 10 January 2030 and a larger
// key is a later day. Passing it in as today keeps the results independent of the clock.
constexpr qint64 kToday = 20300110;

// The three figures are all doubles, so a swapped pair still compiles: the order is drawdown,
// daily rate, daily profit. row(d2, -7.5, -5.01, -800) is a drawdown of 7.5%, a daily rate of
// -5.01% and 800 lost.
OverviewDailyRow row(qint64 dateKey, double drawdownRate = 0, double dailyRate = 0, double dailyProfit = 0)
{
    OverviewDailyRow r;
    r.dateKey = dateKey;
    r.dateStr = QString::number(dateKey);
    r.drawdownRate = drawdownRate;
    r.dailyRate = dailyRate;
    r.dailyProfit = dailyProfit;
    return r;
}

// rows is taken by value and moved in, so a test can pass a braced list directly. Type 1, the
// default, is counted in yuan and its daily rate is left uncorrected.
AccountOverview account(qint64 id, QList<OverviewDailyRow> rows, qint64 type = 1)
{
    AccountOverview a;
    a.accountId = id;
    a.accountName = QStringLiteral("账户%1").arg(id);
    a.accountType = type;
    a.rows = std::move(rows);
    return a;
}

} // namespace

class AccountOverviewRulesTest : public QObject
{
    Q_OBJECT

private slots:
    // The formatters already run here, while the table is filled; formats() only compares two
    // finished texts.
    void formats_data()
    {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("expected");
        QTest::newRow("pct 0") << OverviewFormat::pct(0) << QStringLiteral("0.00%");
        QTest::newRow("pct negative") << OverviewFormat::pct(-5.678) << QStringLiteral("-5.68%");
        QTest::newRow("pct positive") << OverviewFormat::pct(1.5) << QStringLiteral("+1.50%");
        // The minus sign goes after the currency symbol, thousands are grouped and three decimals
        // are kept.
        QTest::newRow("money yuan loss") << OverviewFormat::money(-3000) << QStringLiteral("¥-3,000.000");
        QTest::newRow("money grouped") << OverviewFormat::money(1234567.891) << QStringLiteral("¥1,234,567.891");
        QTest::newRow("money HK$") << OverviewFormat::money(12.5, "HK$") << QStringLiteral("HK$12.500");
        // On a card, yuan are counted in ten thousands (万) from a million up: 1234567 / 10000 =
        // 123.4567, shown as 123.46万. 999999.99 is still written out, with two decimals, and for a
        // loss the magnitude decides, so -1000000 is shortened too.
        QTest::newRow("card money in ten thousands")
            << OverviewFormat::cardMoney("¥", 1234567) << QStringLiteral("¥123.46万");
        QTest::newRow("card money below a million")
            << OverviewFormat::cardMoney("¥", 999999.99) << QStringLiteral("¥999,999.99");
        QTest::newRow("card money loss of a million")
            << OverviewFormat::cardMoney("¥", -1000000) << QStringLiteral("¥-100.00万");
        // Hong Kong dollars are not shortened, even at two million.
        QTest::newRow("card money HK$ in full")
            << OverviewFormat::cardMoney("HK$", 2000000) << QStringLiteral("HK$2,000,000.00");
        // compactMoney() shortens yuan much earlier than cardMoney(): 12360 / 10000 = 1.236
        // becomes 1.24万, while 9999.5 falls back to the three decimals of money().
        QTest::newRow("compact money") << OverviewFormat::compactMoney(12360) << QStringLiteral("¥1.24万");
        QTest::newRow("compact money loss") << OverviewFormat::compactMoney(-12360) << QStringLiteral("¥-1.24万");
        QTest::newRow("compact money below ten thousand")
            << OverviewFormat::compactMoney(9999.5) << QStringLiteral("¥9,999.500");
        // The currency decides here, not the size: as yuan, 50000 would be shortened.
        QTest::newRow("compact money US$")
            << OverviewFormat::compactMoney(50000, "US$") << QStringLiteral("US$50,000.000");
        // signMoney() rounds to whole units and marks a gain with a plus, but a loss carries no
        // minus: -1234.6 reads "1235". Whoever shows it has to tell a loss by other means, such as
        // the colour.
        QTest::newRow("sign money gain") << OverviewFormat::signMoney(1234.4) << QStringLiteral("+1234");
        QTest::newRow("sign money loss") << OverviewFormat::signMoney(-1234.6) << QStringLiteral("1235");
        // The sign comes from the value before rounding, so 0.4 gives "+0", while an exact 0 has
        // no sign.
        QTest::newRow("sign money small gain") << OverviewFormat::signMoney(0.4) << QStringLiteral("+0");
        QTest::newRow("sign money zero") << OverviewFormat::signMoney(0) << QStringLiteral("0");
        // 45.25 has an exact binary form, so this is a true tie, and it is rounded up.
        QTest::newRow("ratio") << OverviewFormat::ratio(45.25) << QStringLiteral("45.3%");
        // Types 4 and 5 have their own symbols; a type without one, such as 0, falls back to yuan.
        QTest::newRow("symbol HK") << account(1, {}, 4).currencySymbol() << QStringLiteral("HK$");
        QTest::newRow("symbol US") << account(1, {}, 5).currencySymbol() << QStringLiteral("US$");
        QTest::newRow("symbol other") << account(1, {}, 0).currencySymbol() << QStringLiteral("¥");
    }

    void formats()
    {
        QFETCH(QString, shown);
        QFETCH(QString, expected);
        QCOMPARE(shown, expected);
    }

    // Margin-capable account: net asset 100,000, total asset 150,000, today's profit 1,000.
    void correctedDailyRate_data()
    {
        // Two corrections are covered. Today's rate is the profit over the net asset before that
        // profit: 1000 / (100000 - 1000) = 1.0101%. Another day's rate is scaled from total to net
        // asset: 0.8 * 150000 / 100000 = 1.2%. Where a divisor would be zero or the account type
        // has no correction, the row's own rate stays.
        QTest::addColumn<qint64>("type");
        QTest::addColumn<double>("netAsset");
        QTest::addColumn<double>("totalAsset");
        QTest::addColumn<qint64>("dateKey");
        QTest::addColumn<double>("dailyRate");
        QTest::addColumn<double>("dailyProfit");
        QTest::addColumn<QString>("shown");
        // The row's own rate of 9.0 must not show through: for today it is replaced, not scaled.
        QTest::newRow("today's row from its profit") << qint64(3) << 100000.0 << 150000.0 << kToday << 9.0 << 1000.0
                                                     << QStringLiteral("+1.01%");
        QTest::newRow("another day scaled to net asset") << qint64(4) << 100000.0 << 150000.0 << qint64(20300109)
                                                         << 0.8 << 500.0 << QStringLiteral("+1.20%");
        // The date key decides whether a row is today's. A profit that happens to equal today's
        // 1,000 does not, so this row is scaled like the one before.
        QTest::newRow("another day with today's profit is still another day")
            << qint64(5) << 100000.0 << 150000.0 << qint64(20300109) << 0.8 << 1000.0 << QStringLiteral("+1.20%");
        QTest::newRow("net asset 0 keeps the server's rate") << qint64(3) << 0.0 << 150000.0 << kToday << 0.8 << 1000.0
                                                             << QStringLiteral("+0.80%");
        // Net asset 1,000 less today's profit of 1,000 leaves 0 to divide by, so the row's -2.00%
        // is kept.
        QTest::newRow("today's loss as large as net asset") << qint64(3) << 1000.0 << 150000.0 << kToday << -2.0
                                                            << 1000.0 << QStringLiteral("-2.00%");
        // Scaling by a total asset of 0 would turn the rate into 0.00%; the row's 0.8 is kept
        // instead.
        QTest::newRow("another day without total asset") << qint64(3) << 100000.0 << 0.0 << qint64(20300109) << 0.8
                                                         << 500.0 << QStringLiteral("+0.80%");
        QTest::newRow("an A-share account keeps it") << qint64(1) << 100000.0 << 150000.0 << kToday << 0.8 << 1000.0
                                                     << QStringLiteral("+0.80%");
    }

    // The comparison is made on the formatted text, so 1.0101... and the expected +1.01% agree
    // without a tolerance of their own.
    void correctedDailyRate()
    {
        QFETCH(qint64, type);
        QFETCH(double, netAsset);
        QFETCH(double, totalAsset);
        QFETCH(qint64, dateKey);
        QFETCH(double, dailyRate);
        QFETCH(double, dailyProfit);
        QFETCH(QString, shown);
        AccountOverview a = account(1, {}, type);
        a.netAsset = netAsset;
        a.totalAsset = totalAsset;
        a.dailyProfitToday = 1000;
        const OverviewDailyRow day = row(dateKey, 0, dailyRate, dailyProfit);
        QCOMPARE(OverviewFormat::pct(OverviewRates::correctedDailyRate(&a, day, kToday)), shown);
    }

    // A row may be shown before its account is known: with a null account the row's rate comes
    // back as it is, even for today.
    void correctedDailyRateWithoutTheAccount()
    {
        QCOMPARE(OverviewRates::correctedDailyRate(nullptr, row(kToday, 0, -1.25, 5), kToday), -1.25);
    }

    // The limit itself is still no alarm: a rate has to fall below -5. Gains do not count, however
    // large.
    void alarms_data()
    {
        QTest::addColumn<double>("rate");
        QTest::addColumn<bool>("rateAlarm");
        QTest::newRow("exactly -5") << -5.0 << false;
        QTest::newRow("-5.01") << -5.01 << true;
        QTest::newRow("gain") << 7.0 << false;
    }

    void alarms()
    {
        QFETCH(double, rate);
        QFETCH(bool, rateAlarm);
        QCOMPARE(OverviewRates::isRateAlarm(rate), rateAlarm);
    }

    // What counts is the fall since the previous row, not the depth: from -2 to -7.5 is 5.5 points
    // and alarms, exactly 5 points does not. From -9 to -1 is a change of 8 points, but upwards.
    void drawdownAlarm_data()
    {
        QTest::addColumn<double>("previous");
        QTest::addColumn<double>("current");
        QTest::addColumn<bool>("alarm");
        QTest::newRow("-2 to -7.5") << -2.0 << -7.5 << true;
        QTest::newRow("-2 to -7 (exactly five points)") << -2.0 << -7.0 << false;
        QTest::newRow("recovering") << -9.0 << -1.0 << false;
    }

    void drawdownAlarm()
    {
        QFETCH(double, previous);
        QFETCH(double, current);
        QFETCH(bool, alarm);
        const OverviewDailyRow before = row(1, previous);
        QCOMPARE(OverviewRates::isDrawdownAlarm(row(2, current), &before), alarm);
        // Without a previous row there is nothing to measure the fall from, so even a deep
        // drawdown raises no alarm.
        QVERIFY(!OverviewRates::isDrawdownAlarm(row(2, current), nullptr));
    }

    // The largest magnitude wins but keeps its sign. Rows 2 and 3 tie at 8.5; the earlier one
    // stays, so the result is -8.5 and not 8.5. No rows give 0.
    void maxDrawdownKeepsSignAndFirstOfEqualMagnitudes()
    {
        QCOMPARE(account(1, {row(1, -3), row(2, -8.5), row(3, 8.5), row(4, 2)}).maxDrawdownRate(), -8.5);
        QCOMPARE(account(1, {}).maxDrawdownRate(), 0.0);
    }

    // A value of the wrong type reads as that field's default; the rest of the account is read.
    void wrongTypesReadAsDefaults()
    {
        const QJsonObject json = QJsonDocument::fromJson(R"({
            "accountId": "7", "accountName": 12, "accountType": 3.5, "totalAsset": "abc",
            "netAsset": 2500.5, "peakAsset": null, "principal": 1,
            "rows": [ {"dateKey": 20300108, "dateStr": "01-08", "dailyRate": "x", "dailyProfit": 12.5},
                      "not a row", 5,
                      {"dateKey": "20300109", "positionRatio": 33.3} ]
        })").object();
        const AccountOverview a = AccountOverview::fromJson(json);
        // Neither the text "7" nor the fraction 3.5 is converted to a whole number; both fields
        // read as 0.
        QCOMPARE(a.accountId, 0);
        QCOMPARE(a.accountName, QString());
        QCOMPARE(a.accountType, 0);
        QCOMPARE(a.totalAsset, 0.0);
        QCOMPARE(a.netAsset, 2500.5);
        QCOMPARE(a.peakAsset, 0.0);
        // The text and the number among the rows are skipped, while an object with a bad field is
        // kept: the second row has date key 0 but still its position ratio.
        QCOMPARE(a.rows.size(), 2);
        QCOMPARE(a.rows.at(0).dateKey, 20300108);
        QCOMPARE(a.rows.at(0).dailyRate, 0.0);
        QCOMPARE(a.rows.at(0).dailyProfit, 12.5);
        QCOMPARE(a.rows.at(1).dateKey, 0);
        QCOMPARE(a.rows.at(1).positionRatio, 33.3);

        // A "rows" value that is no list counts as an empty one; the account itself is still read.
        QJsonObject rowsNotAList = json;
        rowsNotAList.insert("rows", "none");
        QVERIFY(AccountOverview::fromJson(rowsNotAList).rows.isEmpty());
    }

    // Amounts of different currencies are never added.
    void totalsPerCurrency()
    {
        // The two yuan accounts give 50000 + 20000 = 70000 net asset, and 4000 / (40000 + 10000) =
        // 8% profit rate. The rate is taken from the sums, not averaged over the accounts.
        AccountOverview yuan = account(1, {});
        yuan.netAsset = 50000;
        yuan.totalProfitLoss = 4000;
        yuan.profitRateDenominator = 40000;
        AccountOverview hk = account(2, {}, 4);
        hk.netAsset = 20000;
        hk.totalProfitLoss = -3000;
        // Type 3 has no symbol of its own, so it is added to the yuan total of the type 1 account.
        AccountOverview yuanToo = account(3, {}, 3);
        yuanToo.netAsset = 20000;
        yuanToo.profitRateDenominator = 10000;
        // The Hong Kong account is passed first, yet the yuan total has to come first in the
        // result.
        const QList<OverviewTotals> totals = OverviewTotals::byCurrency({hk, yuan, yuanToo});
        QCOMPARE(totals.size(), 2);
        QCOMPARE(totals.at(0).symbol, QStringLiteral("¥"));
        QCOMPARE(OverviewFormat::compactMoney(totals.at(0).netAsset, totals.at(0).symbol), QStringLiteral("¥7.00万"));
        QCOMPARE(OverviewFormat::pct(totals.at(0).profitRate), QStringLiteral("+8.00%"));
        QCOMPARE(totals.at(1).symbol, QStringLiteral("HK$"));
        QCOMPARE(OverviewFormat::compactMoney(totals.at(1).profit, totals.at(1).symbol),
                 QStringLiteral("HK$-3,000.000"));
        // This currency's denominator is 0; the rate is then 0 instead of the result of a division
        // by zero.
        QCOMPARE(totals.at(1).profitRate, 0.0);
        QVERIFY(OverviewTotals::byCurrency({}).isEmpty());
    }

    // Days D1 < D2 < D3: the day list is newest first, and an account's previous row is its row of the
    // next older day of the list, whoever has that day.
    void dayTablePreviousRows()
    {
        const qint64 d1 = 20300102, d2 = 20300103, d3 = 20300104;
        // The first index is the account, the second the day: day 0 is d2, day 1 is d1. Account 2
        // has no row on d1, so both its row there and the previous row of its d2 are null.
        const OverviewDayTableData two({account(1, {row(d1, -1), row(d2, -2)}), account(2, {row(d2, -3)})});
        QCOMPARE(two.dayCount(), 2);
        QCOMPARE(two.dayKey(0), d2);
        QVERIFY(!two.rowOf(1, 1));
        QCOMPARE(two.previousRowOf(0, 0)->dateKey, d1);
        QVERIFY(!two.previousRowOf(1, 0));
        QVERIFY(!two.previousRowOf(0, 1));

        // Day d2 exists only because account 2 has it, yet it stands between the two rows of
        // account 1. The previous row of d3 is therefore looked for on d2 and is null; the search
        // does not go on to d1.
        const OverviewDayTableData gap({account(1, {row(d3, -1), row(d1, -2)}), account(2, {row(d2, -3)})});
        QCOMPARE(gap.dayCount(), 3);
        QCOMPARE(gap.dayKey(0), d3);
        QVERIFY(!gap.previousRowOf(0, 0));
        QCOMPARE(gap.rowOf(0, 2)->dateKey, d1);
        QVERIFY(!gap.rowOf(0, 1));
        QVERIFY(!gap.previousRowOf(1, 1));
    }

    // An account's rows in any order, one day twice: each day finds the account's last row of it.
    void dayTableRowsOfAnAccountInAnyOrder()
    {
        const qint64 d1 = 20300102, d2 = 20300103, d3 = 20300104;
        // Day d3 appears twice for the first account, with -1 and later -3: the later one counts.
        // The account without rows still keeps its index, so the third account is found at 2.
        const OverviewDayTableData data(
            {account(1, {row(d3, -1), row(d1, -2), row(d3, -3), row(d2, -4)}), account(2, {}), account(3, {row(d2, -5)})});
        QCOMPARE(data.dayCount(), 3);
        QCOMPARE(data.rowOf(0, 0)->drawdownRate, -3.0);
        QCOMPARE(data.rowOf(0, 1)->drawdownRate, -4.0);
        QCOMPARE(data.rowOf(0, 2)->drawdownRate, -2.0);
        QVERIFY(!data.rowOf(1, 0));
        QVERIFY(!data.rowOf(1, 2));
        QVERIFY(!data.rowOf(2, 0));
        QCOMPARE(data.rowOf(2, 1)->drawdownRate, -5.0);
        // An account or day index past the end gives null as well, so a caller need not check the
        // range first.
        QVERIFY(!data.rowOf(3, 0));
        QVERIFY(!data.rowOf(0, 3));
    }

    void dayLabelsTakeTheLastRowOfTheDay()
    {
        OverviewDailyRow first = row(20300102);
        first.dateStr = "第一";
        OverviewDailyRow second = row(20300102);
        second.dateStr = "第二";
        // Both accounts have the same day but name it differently; the label comes from the
        // account listed last.
        const OverviewDayTableData data({account(1, {first}), account(2, {second})});
        QCOMPARE(data.dayLabel(0), QStringLiteral("第二"));
    }

    void dayCells()
    {
        const qint64 d1 = 20300102, d2 = 20300103;
        OverviewDailyRow deep = row(d2, -7.5, -5.01, -800);
        deep.positionRatio = 61.25;
        // The drawdown falls from -2.0 to -7.5, which is 5.5 points, and the rate of -5.01 is
        // below -5, so both the rate and the drawdown cell of the newest day have to alarm.
        const OverviewDayTableData data({account(1, {row(d1, -2.0), deep}), account(2, {row(d1)})});

        // The two flags are folded and confirmed, in that order. The cells run from rate and
        // profit over drawdown to the position ratio, which is last and carries the confirmation.
        const QList<OverviewDayCell> open = OverviewDayCells::cellsOf(data, 0, 0, false, false, kToday);
        QCOMPARE(open.size(), 5);
        QCOMPARE(open.at(0).text, QStringLiteral("-5.01%"));
        QVERIFY(open.at(0).alarm);
        QCOMPARE(open.at(0).color, AppTheme::alarmText());
        QCOMPARE(open.at(1).text, QStringLiteral("¥-800.000"));
        QCOMPARE(open.at(1).color, AppTheme::fall());
        QCOMPARE(open.at(2).text, QStringLiteral("-7.50%"));
        QVERIFY(open.at(2).alarm);
        QCOMPARE(open.at(4).text, QStringLiteral("61.3%"));
        QCOMPARE(open.at(4).confirmed, std::optional<bool>(false));

        // Account 2 has no row on the newest day, so confirmed is passed as true on purpose: a day
        // without a row must still carry no mark.
        const QList<OverviewDayCell> missing = OverviewDayCells::cellsOf(data, 1, 0, false, true, kToday);
        QCOMPARE(missing.size(), 5);
        for (const OverviewDayCell &cell : missing) {
            QCOMPARE(cell.text, QStringLiteral("-"));
            // This asks whether the optional holds a value at all. An unconfirmed day holds false
            // and would fail here.
            QVERIFY(!cell.confirmed);
        }
        // A folded group keeps the rate cell alone, with its alarm, and still shows "-" for a
        // missing row.
        const QList<OverviewDayCell> folded = OverviewDayCells::cellsOf(data, 0, 0, true, false, kToday);
        QCOMPARE(folded.size(), 1);
        QCOMPARE(folded.at(0).text, QStringLiteral("-5.01%"));
        QVERIFY(folded.at(0).alarm);
        QCOMPARE(OverviewDayCells::cellsOf(data, 1, 0, true, false, kToday).at(0).text, QStringLiteral("-"));
        // The oldest day has no previous row: no drawdown alarm whatever its drawdown.
        QVERIFY(!OverviewDayCells::cellsOf(data, 0, 1, false, false, kToday).at(2).alarm);
    }

    // Pieces that are not positive whole numbers are dropped and the rest keeps its order:
    // "3,abc,,5" gives 3 and 5. A text of nothing but bad pieces gives an empty list, whereas an
    // empty or missing text gives no list at all; callers can tell the two apart.
    void savedIds_data()
    {
        QTest::addColumn<std::optional<QString>>("text");
        QTest::addColumn<std::optional<QList<qint64>>>("ids");
        QTest::newRow("bad pieces") << std::optional<QString>("3,abc,,5")
                                    << std::optional<QList<qint64>>(QList<qint64>{3, 5});
        QTest::newRow("zero and negatives")
            << std::optional<QString>("-1,0,2") << std::optional<QList<qint64>>(QList<qint64>{2});
        QTest::newRow("only bad pieces") << std::optional<QString>("x,y")
                                         << std::optional<QList<qint64>>(QList<qint64>{});
        QTest::newRow("empty") << std::optional<QString>("") << std::optional<QList<qint64>>();
        QTest::newRow("missing") << std::optional<QString>() << std::optional<QList<qint64>>();
    }

    void savedIds()
    {
        QFETCH(std::optional<QString>, text);
        QFETCH(std::optional<QList<qint64>>, ids);
        QCOMPARE(AccountOverviewStore::parseIds(text), ids);
    }
};

// The class is declared in a .cpp file, so the code that moc generates for Q_OBJECT has to be
// included after it; without that include the program does not link.
VORNIC_TEST_MAIN(AccountOverviewRulesTest)
#include "tst_account_overview_rules.moc"
