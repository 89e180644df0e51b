/*
 * Checks the dashboard's statistics header from the outside: displayOf turns a JSON reply into a
 * display, a real header widget receives it, and the tests read the resulting labels back by
 * caption or object name. Each test gets its own storage and header from init, while the
 * hidden-money state lives in the MoneyVisibility singleton and outlasts a test, so cleanup turns
 * it off again. The tests cover the figures and their rounding, the colours, the wide and compact
 * layouts, the masking of amounts, and the loading and empty states.
 */
#include "shared/theme/app_theme.h"
#include "core/services/money_visibility.h"
#include "features/dashboard/presentation/header/statistics_header.h"
#include "support/storage_test_env.h"
#include "support/test_main.h"

#include <QJsonObject>
#include <QLabel>
#include <QToolButton>
#include <QTest>

namespace {

using HeaderDisplay = StatisticsHeader::Display;

// Expected colour of a drawdown text that tells neither of a rise nor of a total loss.
const QColor kNeutralDrawdown(0x60, 0x7D, 0x8B);

// Takes the same path from reply to figures for each test. The reply must be one that fromJson can
// read, because its result is dereferenced unchecked. The account type goes in twice: into the
// figures, which depend on it, and into isFund, which is set for type 6 alone.
HeaderDisplay displayOf(const QJsonObject &json, int accountType,
                        const QString &currency = QStringLiteral("¥"))
{
    HeaderDisplay display;
    display.figures = StatisticsFigures::fromStatistics(*AccountStatistics::fromJson(json), accountType);
    display.loaded = true;
    display.isFund = accountType == 6;
    display.currencySymbol = currency;
    return display;
}

} // namespace

// Qt Test runs init before and cleanup after each test function, and again for each data row, so
// no row sees the header of another.
class StatisticsHeaderTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<StorageTestEnv> m_storage;
    // Declared after the storage, so it is destroyed first even if cleanup has not reset it.
    std::unique_ptr<StatisticsHeader> m_header;

    // Captions and values carry the same two object names throughout the grid, so a value is found
    // through its caption: match the caption's text, then look for the value label under the same
    // parent. Null means that the grid has no such caption, which some tests use to prove a figure
    // absent.
    QLabel *valueLabel(const QString &caption) const
    {
        for (QLabel *label : m_header->findChildren<QLabel *>(QStringLiteral("statCaption"))) {
            if (label->text() == caption)
                return label->parentWidget()->findChild<QLabel *>(QStringLiteral("statValue"));
        }
        return nullptr;
    }

    // A missing caption gives a readable placeholder instead of a null access, so the failed
    // comparison names the caption that was not found.
    QString value(const QString &caption) const
    {
        const QLabel *label = valueLabel(caption);
        return label ? label->text() : QStringLiteral("<no %1>").arg(caption);
    }

    QString labelText(const QString &objectName) const
    {
        const auto *label = m_header->findChild<QLabel *>(objectName);
        return label ? label->text() : QStringLiteral("<none>");
    }

    // WindowText is the palette role a QLabel draws its text with. The label must exist, since the
    // pointer is not checked.
    QColor colorOf(const QString &objectName) const
    {
        return m_header->findChild<QLabel *>(objectName)->palette().color(QPalette::WindowText);
    }

    // QVERIFY returns from this helper only: without the button the test is marked as failed, but
    // the caller runs on.
    void clickEye()
    {
        auto *eye = m_header->findChild<QToolButton *>(QStringLiteral("moneyVisibilityToggle"));
        QVERIFY(eye);
        QTest::mouseClick(eye, Qt::LeftButton);
    }

    // The singleton offers a toggle here, not a setter, so the current state is compared first;
    // toggling blindly would show the amounts when they are already hidden. The change is awaited,
    // so callers can check the labels straight away.
    void setHidden(bool hidden)
    {
        if (MoneyVisibility::instance().hidden() != hidden)
            await(MoneyVisibility::instance().toggle());
    }

private slots:
    // The order matters: the storage is started before the visibility state is loaded, and the
    // header is built last, when both are in place. It is shown because the eye test clicks on it.
    void init()
    {
        m_storage = std::make_unique<StorageTestEnv>();
        m_storage->start();
        await(MoneyVisibility::instance().load());
        m_header = std::make_unique<StatisticsHeader>();
        m_header->resize(1100, 200);
        m_header->show();
    }

    // Amounts are made visible while the storage still runs, because a toggle also changes the
    // stored setting. Only then do the header and the storage go, in that order.
    void cleanup()
    {
        setHidden(false);
        m_header.reset();
        m_storage.reset();
    }

    // The figure shown under a caption for a reply, an account type and a layout.
    void figures_data()
    {
        QTest::addColumn<QJsonObject>("reply");
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("compact");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("expected");

        // Yesterday's net asset is 110 - 10 = 100, so a gain of 10 is 10.00%. The server's rate of
        // 3 differs on purpose, so that the rows below show which source was used.
        const QJsonObject margin{{"netAsset", 110}, {"todayProfitLoss", 10}, {"todayIncreaseRate", 3}};
        QTest::newRow("margin: today's rate over yesterday's net asset")
            << margin << 3 << false << "今日涨幅" << "10.00%";
        QTest::newRow("Hong Kong: the same rule") << margin << 4 << false << "今日涨幅" << "10.00%";
        QTest::newRow("A shares: the server's rate") << margin << 1 << false << "今日涨幅" << "3.00%";
        // The base is 10 - 10 = 0 and cannot be divided by, so the server's 3.5 is shown.
        QTest::newRow("margin without a positive base: the server's rate")
            << QJsonObject{{"netAsset", 10}, {"todayProfitLoss", 10}, {"todayIncreaseRate", 3.5}} << 3
            << false << "今日涨幅" << "3.50%";
        // Here the base is 0 - 10 = -10: a negative base falls back to the server's rate just as a
        // zero one does.
        QTest::newRow("margin with a net asset of 0: the server's rate")
            << QJsonObject{{"netAsset", 0}, {"todayProfitLoss", 10}, {"todayIncreaseRate", 1.25}} << 5
            << false << "今日涨幅" << "1.25%";
        // A fund's base is its total asset less the day's gain: 1010 - 10 = 1000, and 10 / 1000 is
        // 1%. Fund returns carry a plus sign, unlike the stock rates above.
        QTest::newRow("fund: yesterday's return gained")
            << QJsonObject{{"totalAsset", 1010}, {"todayProfitLoss", 10}} << 6 << false << "昨日收益率"
            << "+1.00%";
        // Subtracting a loss raises the base: 990 + 10 = 1000, which gives -1%.
        QTest::newRow("fund: yesterday's return lost")
            << QJsonObject{{"totalAsset", 990}, {"todayProfitLoss", -10}} << 6 << false << "昨日收益率"
            << "-1.00%";
        // The base is 0 and the reply carries no rate to fall back on, so the return reads as
        // zero.
        QTest::newRow("fund: yesterday's return without a base")
            << QJsonObject{{"totalAsset", 10}, {"todayProfitLoss", 10}} << 6 << false << "昨日收益率" << "+0.00%";
        // The compact layout shows the same figure under another caption, 今日收益率 in place of 昨日收益率.
        QTest::newRow("fund compact: the same as today's return")
            << QJsonObject{{"totalAsset", 1010}, {"todayProfitLoss", 10}} << 6 << true << "今日收益率" << "+1.00%";
        QTest::newRow("fund: total return") << QJsonObject{{"totalProfitRate", -2.5}} << 6 << false << "收益率"
                                            << "-2.50%";
        // The switch from cash to net asset needs a debt above 1. This row and the next stand on
        // the two sides of that limit, and their differing amounts of 50 and 70 tell which figure
        // was taken.
        QTest::newRow("debt of exactly 1: cash balance")
            << QJsonObject{{"marginAmount", 1}, {"cashBalance", 50}, {"netAsset", 70}} << 3 << false << "资金余额"
            << "¥50.000";
        QTest::newRow("debt of 1.01: net asset")
            << QJsonObject{{"marginAmount", 1.01}, {"cashBalance", 50}, {"netAsset", 70}} << 3 << false
            << "净资产" << "¥70.000";
        // A debt of 500 would bring up the net asset in the wide grid; the compact one does not
        // look at it.
        QTest::newRow("compact: always the cash balance")
            << QJsonObject{{"marginAmount", 500}, {"cashBalance", 50}} << 3 << true << "资金余额" << "¥50.000";
        QTest::newRow("net value: four decimals, no symbol")
            << QJsonObject{{"netValue", 1.23456}} << 1 << true << "净值" << "1.2346";
        QTest::newRow("position ratio") << QJsonObject{{"positionRatio", 45.678}} << 1 << false << "仓位"
                                        << "45.68%";
        // The sign stands between the currency symbol and the digits, and amounts have three
        // decimals.
        QTest::newRow("a loss in Hong Kong dollars") << QJsonObject{{"todayProfitLoss", -12.5}} << 4 << false
                                                     << "今日盈亏" << "HK$-12.500";
        QTest::newRow("US dollars") << QJsonObject{{"totalMarketValue", 3}} << 5 << true << "总市值"
                                    << "US$3.000";
        // No figure shows a negative zero.
        QTest::newRow("a loss that rounds to nothing")
            << QJsonObject{{"todayProfitLoss", -0.0004}} << 1 << false << "今日盈亏" << "¥0.000";
        // Plain formatting with two decimals would give "-0.00%"; the sign has to go once the
        // digits are all zero.
        QTest::newRow("today's rate that rounds to zero from below")
            << QJsonObject{{"todayIncreaseRate", -0.004}} << 1 << false << "今日涨幅" << "0.00%";
        // The base is 100000 + 1 = 100001, so the return is about -0.001%. It rounds to zero and
        // then takes the plus sign of a fund return that is not negative.
        QTest::newRow("fund: yesterday's return that rounds to zero from below")
            << QJsonObject{{"totalAsset", 100000}, {"todayProfitLoss", -1}} << 6 << false << "昨日收益率"
            << "+0.00%";
        QTest::newRow("fund: total return that rounds to zero from below")
            << QJsonObject{{"totalProfitRate", -0.004}} << 6 << false << "收益率" << "+0.00%";
        QTest::newRow("net value that rounds to zero from below")
            << QJsonObject{{"netValue", -1e-9}} << 1 << true << "净值" << "0.0000";
    }

    // Shows one reply in one layout and reads one caption.
    void figures()
    {
        QFETCH(QJsonObject, reply);
        QFETCH(int, type);
        QFETCH(bool, compact);
        QFETCH(QString, caption);
        QFETCH(QString, expected);
        // The symbol is passed in with the display and not derived by the header, so the test
        // picks the one that suits the type: 4 is shown in HK$, 5 in US$ and the others in ¥.
        QString currency = QStringLiteral("¥");
        if (type == 4)
            currency = QStringLiteral("HK$");
        if (type == 5)
            currency = QStringLiteral("US$");
        m_header->setCompact(compact);

        m_header->setDisplay(displayOf(reply, type, currency));

        QCOMPARE(value(caption), expected);
    }

    // Completes the two debt rows of figures: those prove which caption is present, this one that
    // the other is absent. Both displays go to the same header, so the second must also remove the
    // cash caption left by the first.
    void theStockGridShowsCashOrNetAssetNeverBoth()
    {
        m_header->setDisplay(displayOf(QJsonObject{{"marginAmount", 1}}, 3));
        QVERIFY(!valueLabel(QStringLiteral("净资产")));
        m_header->setDisplay(displayOf(QJsonObject{{"marginAmount", 1.01}}, 3));
        QVERIFY(!valueLabel(QStringLiteral("资金余额")));
    }

    // The cases have a fixed precedence: a new high comes first, then a total loss, and only then
    // the plain drawdown. Several rows therefore carry figures that would lead to a different text
    // if the order changed.
    void drawdownTexts_data()
    {
        QTest::addColumn<QJsonObject>("reply");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QColor>("color");
        // The total return of -1 would make this a total loss, but the new high wins.
        QTest::newRow("a new high shows today's rise")
            << QJsonObject{{"isNewHigh", true}, {"todayIncreaseRate", 1.5}, {"totalProfitRate", -1}}
            << "账户今日上涨1.50%" << AppTheme::rise();
        // The loss is written without a minus, as the words already say it, and the drawdown of 9
        // is ignored.
        QTest::newRow("a total loss") << QJsonObject{{"totalProfitRate", -3.2}, {"drawdownRate", 9}}
                                      << "账户总亏损3.20%" << AppTheme::fall();
        // The reply gives the drawdown as a positive number; the minus is added for display.
        QTest::newRow("a gain below its high")
            << QJsonObject{{"totalProfitRate", 4}, {"drawdownRate", 2.5}} << "-2.50%" << kNeutralDrawdown;
        // With an empty reply the missing figures count as zero, and a zero drawdown gets no
        // minus.
        QTest::newRow("no gain, no loss") << QJsonObject{} << "0.00%" << kNeutralDrawdown;
        QTest::newRow("a drawdown that rounds to zero")
            << QJsonObject{{"totalProfitRate", 4}, {"drawdownRate", 0.004}} << "0.00%" << kNeutralDrawdown;
        // The total return shown beside it reads "+0.00%": no loss to tell of.
        QTest::newRow("a total return that rounds to zero from below")
            << QJsonObject{{"totalProfitRate", -0.004}} << "0.00%" << kNeutralDrawdown;
        // The new high decides the wording and the colour even on a day slightly below zero; only
        // the sign of the rounded rate is dropped.
        QTest::newRow("a new high on a day that rounds to zero from below")
            << QJsonObject{{"isNewHigh", true}, {"todayIncreaseRate", -0.004}, {"totalProfitRate", 1}}
            << "账户今日上涨0.00%" << AppTheme::rise();
    }

    // The same text and colour must appear in both layouts, under a different object name in each.
    void drawdownTexts()
    {
        QFETCH(QJsonObject, reply);
        QFETCH(QString, expected);
        QFETCH(QColor, color);

        m_header->setDisplay(displayOf(reply, 1));

        QCOMPARE(labelText(QStringLiteral("cardDrawdown")), expected);
        QCOMPARE(colorOf(QStringLiteral("cardDrawdown")), color);
        // No display is set again after the switch: the header has to fill the new layout from the
        // one it already holds.
        m_header->setCompact(true);
        QCOMPARE(labelText(QStringLiteral("drawdownText")), expected);
        QCOMPARE(colorOf(QStringLiteral("drawdownText")), color);
    }

    // The limit lies at zero, which belongs to the gains.
    void profitColours_data()
    {
        QTest::addColumn<double>("profit");
        QTest::addColumn<QColor>("color");
        QTest::newRow("a gain") << 3.0 << AppTheme::rise();
        QTest::newRow("zero counts as a gain") << 0.0 << AppTheme::rise();
        // The smallest loss that is still visible with three decimals.
        QTest::newRow("a loss") << -0.001 << AppTheme::fall();
    }

    // Today's profit and the net asset get the same number, so the test does not tell which of
    // them colours the net asset. The total asset serves as a control: it keeps the body colour
    // whatever the profit is.
    void profitColours()
    {
        QFETCH(double, profit);
        QFETCH(QColor, color);

        m_header->setDisplay(displayOf(QJsonObject{{"todayProfitLoss", profit}, {"netAsset", profit}}, 1));

        QCOMPARE(valueLabel(QStringLiteral("今日盈亏"))->palette().color(QPalette::WindowText), color);
        QCOMPARE(colorOf(QStringLiteral("netAssetValue")), color);
        QCOMPARE(valueLabel(QStringLiteral("总资产"))->palette().color(QPalette::WindowText),
                 AppTheme::textColor(AppTheme::TextStyle::Body));
    }

    // Hidden amounts show "••••"; rates, the position ratio, the net value and the drawdown stay.
    void hiddenAmounts_data()
    {
        QTest::addColumn<bool>("compact");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("expected");
        QTest::newRow("today's profit") << false << "今日盈亏" << "••••";
        // The reply in the test has no debt at all. A missing figure of a loaded display is masked
        // like any other amount, so the mask does not give away that it is zero.
        QTest::newRow("total debt") << false << "总负债" << "••••";
        QTest::newRow("cash balance") << true << "资金余额" << "••••";
        QTest::newRow("today's rate") << false << "今日涨幅" << "1.50%";
        QTest::newRow("position ratio") << false << "仓位" << "20.00%";
        QTest::newRow("net value") << true << "净值" << "1.1000";
    }

    // The masked rows are amounts of money; the others are ratios or the net value, which must
    // stay readable.
    void hiddenAmounts()
    {
        QFETCH(bool, compact);
        QFETCH(QString, caption);
        QFETCH(QString, expected);
        m_header->setCompact(compact);
        m_header->setDisplay(displayOf(QJsonObject{{"todayProfitLoss", 5}, {"todayIncreaseRate", 1.5},
                                                   {"positionRatio", 20}, {"netValue", 1.1},
                                                   {"totalProfitRate", 4}, {"drawdownRate", 1}},
                                       1));

        // Hidden only after the display is set, so the header must follow the change by itself,
        // without new figures.
        setHidden(true);

        QCOMPARE(value(caption), expected);
    }

    // Goes through the real button instead of setHidden, so it also proves that the click reaches
    // the singleton and the stored setting.
    void theEyeHidesEveryAmountAndShowsThemAgain()
    {
        const QJsonObject reply{{"netAsset", 9}, {"totalProfitRate", 4}, {"drawdownRate", 1}};
        m_header->setDisplay(displayOf(reply, 1));
        QCOMPARE(labelText(QStringLiteral("netAssetValue")), QStringLiteral("¥9.000"));

        clickEye();

        // The click returns before the change has to be complete, so the label is polled. The
        // checks after it can then be immediate.
        QTRY_COMPARE(labelText(QStringLiteral("netAssetValue")), QStringLiteral("••••"));
        QCOMPARE(labelText(QStringLiteral("cardTotalProfit")), QStringLiteral("••••"));
        QCOMPARE(labelText(QStringLiteral("cardDrawdown")), QStringLiteral("-1.00%"));
        // The stored flag is polled on its own, as it need not change together with the labels.
        QTRY_VERIFY(StorageUtils::getHideMoney());

        clickEye();

        QTRY_COMPARE(labelText(QStringLiteral("netAssetValue")), QStringLiteral("¥9.000"));
        QTRY_VERIFY(!StorageUtils::getHideMoney());
    }

    // A default display is neither loaded nor loading. Having no figures takes precedence over
    // hiding them: dashes must appear, not the mask.
    void emptyFiguresShowDashesEvenWhenHidden()
    {
        setHidden(true);
        m_header->setDisplay(HeaderDisplay{});

        QCOMPARE(value(QStringLiteral("今日盈亏")), QStringLiteral("--"));
        QCOMPARE(value(QStringLiteral("今日涨幅")), QStringLiteral("--"));
        QCOMPARE(labelText(QStringLiteral("cardDrawdown")), QStringLiteral("--"));
        setHidden(false);
        QCOMPARE(labelText(QStringLiteral("netAssetValue")), QStringLiteral("--"));
        // Funds have captions of their own, so the empty state is checked for them separately.
        HeaderDisplay emptyFund;
        emptyFund.isFund = true;
        m_header->setDisplay(emptyFund);
        QCOMPARE(value(QStringLiteral("昨日收益率")), QStringLiteral("--"));
        QCOMPARE(value(QStringLiteral("收益率")), QStringLiteral("--"));
    }

    // While loading the card shows "..." and no drawdown; the grid keeps what it showed.
    void loadingKeepsTheGrid()
    {
        // The display is loaded and loading at once, as during a refresh: the figures are there,
        // but the card must not present them as current.
        HeaderDisplay display = displayOf(QJsonObject{{"todayProfitLoss", 7}, {"netAsset", 3}}, 1);
        display.loading = true;

        m_header->setDisplay(display);

        QCOMPARE(labelText(QStringLiteral("netAssetValue")), QStringLiteral("..."));
        // The figures are positive and would give the rise colour; the placeholder must not take
        // it over.
        QCOMPARE(colorOf(QStringLiteral("netAssetValue")), AppTheme::textColor(AppTheme::TextStyle::Body));
        QCOMPARE(labelText(QStringLiteral("cardTotalProfit")), QStringLiteral("..."));
        QCOMPARE(labelText(QStringLiteral("cardDrawdown")), QStringLiteral("--"));
        QCOMPARE(value(QStringLiteral("今日盈亏")), QStringLiteral("¥7.000"));
        m_header->setCompact(true);
        // The wide card keeps its drawdown label and shows dashes, whereas the compact layout
        // drops the whole line.
        QVERIFY(!m_header->findChild<QWidget *>(QStringLiteral("drawdownLine")));
    }

    // New figures of the same make-up change the labels there are: the header is not made again, and every
    // text and colour follows the figures.
    void newFiguresChangeTheLabelsInPlace_data()
    {
        QTest::addColumn<bool>("compact");
        QTest::newRow("wide") << false;
        QTest::newRow("compact") << true;
    }

    // Compares label pointers before and after the second display. Both figures change sign
    // between the two displays, so text and colour have to change with them.
    void newFiguresChangeTheLabelsInPlace()
    {
        QFETCH(bool, compact);
        m_header->setCompact(compact);
        m_header->setDisplay(displayOf(QJsonObject{{"todayProfitLoss", 7}, {"totalProfitRate", 4}}, 1));
        QLabel *today = valueLabel(QStringLiteral("今日盈亏"));
        QVERIFY(today);
        // The drawdown label has a different object name in each layout.
        const auto *drawdown = m_header->findChild<QLabel *>(compact ? "drawdownText" : "cardDrawdown");
        QVERIFY(drawdown);

        m_header->setDisplay(displayOf(QJsonObject{{"todayProfitLoss", -2.5}, {"totalProfitRate", -3.2}}, 1));

        // The pointer is compared before it is used: had the header been made again, the old label
        // could be gone, and a failed QCOMPARE leaves the test before the reads below.
        QCOMPARE(valueLabel(QStringLiteral("今日盈亏")), today);
        QCOMPARE(today->text(), QStringLiteral("¥-2.500"));
        QCOMPARE(today->palette().color(QPalette::WindowText), AppTheme::fall());
        QCOMPARE(m_header->findChild<QLabel *>(compact ? "drawdownText" : "cardDrawdown"), drawdown);
        QCOMPARE(drawdown->text(), QStringLiteral("账户总亏损3.20%"));
        QCOMPARE(drawdown->palette().color(QPalette::WindowText), AppTheme::fall());
    }

    // A loading display and back: the compact drawdown line goes and comes, and the card's figures follow.
    void loadingAndLoadedAgain()
    {
        // Both displays hold the same figures and differ only in the loading flag, so any change
        // on screen comes from that flag.
        const HeaderDisplay loaded = displayOf(QJsonObject{{"netAsset", 9}, {"totalProfitRate", -3.2}}, 1);
        HeaderDisplay loading = loaded;
        loading.loading = true;
        m_header->setDisplay(loaded);
        m_header->setDisplay(loading);
        QCOMPARE(labelText(QStringLiteral("netAssetValue")), QStringLiteral("..."));
        QCOMPARE(labelText(QStringLiteral("cardDrawdown")), QStringLiteral("--"));

        m_header->setDisplay(loaded);
        QCOMPARE(labelText(QStringLiteral("netAssetValue")), QStringLiteral("¥9.000"));
        QCOMPARE(labelText(QStringLiteral("cardDrawdown")), QStringLiteral("账户总亏损3.20%"));

        // The same round trip in the compact layout, where the drawdown line has to be removed and
        // then made again.
        m_header->setCompact(true);
        m_header->setDisplay(loading);
        QVERIFY(!m_header->findChild<QWidget *>(QStringLiteral("drawdownLine")));
        m_header->setDisplay(loaded);
        QCOMPARE(labelText(QStringLiteral("drawdownText")), QStringLiteral("账户总亏损3.20%"));
    }

    // The note belongs to the wide layout, so switching to compact must remove it. No display is
    // needed for it.
    void theWideHeaderNamesTheDailyUpdate()
    {
        QCOMPARE(labelText(QStringLiteral("updateNote")), QStringLiteral("每天收盘后17:30更新收盘价"));
        m_header->setCompact(true);
        QVERIFY(!m_header->findChild<QLabel *>(QStringLiteral("updateNote")));
    }
};

// The class is declared in a .cpp file, so the moc output for its Q_OBJECT has to be included
// here, after the class.
VORNIC_TEST_MAIN(StatisticsHeaderTest)
#include "tst_statistics_header.moc"
