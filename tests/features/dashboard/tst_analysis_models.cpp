/*
 * Checks the calculations behind the analysis chart and the profit calendar without showing a
 * widget: plain values go in, and dates, coordinates, texts or parsed rows are compared with
 * figures worked out by hand. Most checks come in pairs, where Qt Test runs a function once for
 * each row built by the function of the same name ending in _data. The tests share no state, so
 * their order does not matter. Amounts in day series and calendar rows are in thousandths of a
 * currency unit, and days are numbers such as 20260305.
 */
#include "app_simple/models/profit_calendar_row.h"
#include "shared/theme/app_theme.h"
#include "features/dashboard/presentation/analysis/analysis_range.h"
#include "features/dashboard/presentation/analysis/daily_profit_chart_model.h"
#include "features/dashboard/presentation/calendar/profit_calendar_layout.h"
#include "features/dashboard/presentation/calendar/profit_calendar_text.h"
#include "support/test_main.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

// Turns bare profits into points whose keys count up from firstDay: three profits give 20260302,
// 20260303 and 20260304. This is integer addition, not calendar arithmetic, so a list that runs
// past the end of a month would get keys that are no real dates.
QList<AccountAnalysis> series(const QList<double> &profits, qint64 firstDay = 20260302)
{
    QList<AccountAnalysis> points;
    for (qsizetype i = 0; i < profits.size(); ++i)
        points.append({firstDay + i, profits.at(i)});
    return points;
}

// Malformed text, or text that is not a JSON object, comes back as an empty object without a
// message. A typo in a literal therefore looks like a row that lacks all its fields.
QJsonObject json(const char *text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

using Slot = ProfitCalendarLayout::Slot;

} // namespace

// Qt Test keeps the table columns as metatypes, so these two types have to be declared before a
// column uses them. The macro specialises a Qt template and must stand at global scope, outside
// the anonymous namespace.
Q_DECLARE_METATYPE(std::optional<ProfitCalendarRow>)
Q_DECLARE_METATYPE(ProfitCalendarLayout::Slot)

// The pure parts of the analysis tab and its profit calendar: the ranges of the presets, the chart's
// scale, labels and tooltips, the placement of the calendar cells and the texts in them, and how a row of
// the profit calendar is read.
class AnalysisModelsTest : public QObject
{
    Q_OBJECT

private slots:
    void presetStarts_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("preset");
        QTest::addColumn<QDate>("start");
        // "7day" starts on the Monday of the current week and does not reach back seven days. On a
        // Monday the span is that single day, and a Sunday still belongs to the Monday six days
        // earlier.
        QTest::newRow("week, Wednesday") << QDate(2026, 3, 18) << "7day" << QDate(2026, 3, 16);
        QTest::newRow("week, Monday") << QDate(2026, 3, 16) << "7day" << QDate(2026, 3, 16);
        QTest::newRow("week, Sunday") << QDate(2026, 3, 22) << "7day" << QDate(2026, 3, 16);
        QTest::newRow("week over a month's start") << QDate(2026, 4, 2) << "7day" << QDate(2026, 3, 30);
        QTest::newRow("month, its first day") << QDate(2026, 3, 1) << "1mon" << QDate(2026, 3, 1);
        QTest::newRow("month, its last day") << QDate(2026, 3, 31) << "1mon" << QDate(2026, 3, 1);
        // Six months before 31 August is 31 February, and the surplus days run on into March: 31 -
        // 28 gives the 3rd, and 31 - 29 in a leap year the 2nd. QDate::addMonths would stop at the
        // last day of February instead, so it cannot simply replace this rule.
        QTest::newRow("six months, 31 August") << QDate(2026, 8, 31) << "6mon" << QDate(2026, 3, 3);
        QTest::newRow("six months, 31 August of a leap year") << QDate(2028, 8, 31) << "6mon" << QDate(2028, 3, 2);
        QTest::newRow("six months into the year before") << QDate(2026, 3, 15) << "6mon" << QDate(2025, 9, 15);
        // June has 30 days, so 31 June becomes 1 July by the same carrying over.
        QTest::newRow("six months, 31 December") << QDate(2026, 12, 31) << "6mon" << QDate(2026, 7, 1);
        // 2027 has no 29 February, so the start moves on to 1 March.
        QTest::newRow("a year, 29 February") << QDate(2028, 2, 29) << "1year" << QDate(2027, 3, 1);
        QTest::newRow("a year, an ordinary day") << QDate(2026, 3, 18) << "1year" << QDate(2025, 3, 18);
    }

    void presetStarts()
    {
        QFETCH(QDate, today);
        QFETCH(QString, preset);
        QFETCH(QDate, start);

        const auto span = AnalysisRange::spanOf(preset, today);

        // A failed check returns from the test here, before the empty optional would be
        // dereferenced below.
        QVERIFY(span);
        QCOMPARE(span->start, start);
        QCOMPARE(span->end, today);
    }

    // A custom span exists only when both days are given. A start after the end is neither refused
    // nor swapped, so callers have to cope with a reversed span; monthsOfASpan shows what it
    // yields.
    void theCustomRangeNeedsBothDaysAndKeepsTheirOrder()
    {
        const QDate today(2026, 3, 18);
        QVERIFY(!AnalysisRange::spanOf("custom", today, QDate(2026, 1, 5), std::nullopt));
        QVERIFY(!AnalysisRange::spanOf("custom", today, std::nullopt, QDate(2026, 1, 5)));
        const auto reversed = AnalysisRange::spanOf("custom", today, QDate(2026, 2, 10), QDate(2026, 1, 5));
        QVERIFY(reversed);
        QCOMPARE(reversed->start, QDate(2026, 2, 10));
        QCOMPARE(reversed->end, QDate(2026, 1, 5));
    }

    // A month key is year * 100 + month, and a month counts in full as soon as the span touches
    // it: 30 November to 1 February gives four keys although only one day of each outer month is
    // inside.
    void monthsOfASpan_data()
    {
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");
        QTest::addColumn<QList<qint64>>("months");
        QTest::newRow("one month") << QDate(2026, 3, 16) << QDate(2026, 3, 18) << QList<qint64>{202603};
        QTest::newRow("over the year's end")
            << QDate(2025, 11, 30) << QDate(2026, 2, 1) << QList<qint64>{202511, 202512, 202601, 202602};
        // Only the months are compared, so a span reversed within March still names March, while
        // one reversed from May to March names none.
        QTest::newRow("reversed within a month")
            << QDate(2026, 3, 20) << QDate(2026, 3, 2) << QList<qint64>{202603};
        QTest::newRow("reversed over months") << QDate(2026, 5, 2) << QDate(2026, 3, 2) << QList<qint64>{};
    }

    void monthsOfASpan()
    {
        QFETCH(QDate, start);
        QFETCH(QDate, end);
        QFETCH(QList<qint64>, months);
        QCOMPARE(AnalysisRange::monthKeys(start, end), months);
    }

    // Given a series, the axis runs 15 % of the spread beyond its extremes; a flat series gets 20 % of
    // its value plus one currency unit on each side.
    void verticalScale_data()
    {
        QTest::addColumn<QList<double>>("profits");
        QTest::addColumn<double>("axisMin");
        QTest::addColumn<double>("axisMax");
        // The spread is 8000 - (-2000) = 10000, of which 15 % is 1500, so the axis runs from -2000
        // - 1500 to 8000 + 1500.
        QTest::newRow("spread") << QList<double>{-2000, 8000, 1000} << -3500.0 << 9500.0;
        // 20 % of 5000 is 1000, plus 1000 for one currency unit, which makes 2000 on each side.
        // For a loss the share is taken of the magnitude, so the margin stays positive; for zero
        // the fixed unit alone keeps the axis from collapsing to no height.
        QTest::newRow("one point") << QList<double>{5000} << 3000.0 << 7000.0;
        QTest::newRow("one loss") << QList<double>{-5000} << -7000.0 << -3000.0;
        QTest::newRow("zero") << QList<double>{0} << -1000.0 << 1000.0;
        QTest::newRow("all equal") << QList<double>{2500, 2500, 2500} << 1000.0 << 4000.0;
    }

    void verticalScale()
    {
        QFETCH(QList<double>, profits);
        QFETCH(double, axisMin);
        QFETCH(double, axisMax);

        const DailyProfitChartModel model(series(profits));

        QCOMPARE(model.axisMin(), axisMin);
        QCOMPARE(model.axisMax(), axisMax);
    }

    // Up to seven points each get a label; the eighth makes the step 2. Labels count from the
    // first point, so the last one may go without: 23 points with step 5 end at index 20, not 22.
    void dayLabelsEveryStep_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("step");
        QTest::addColumn<QList<int>>("labelled");
        QTest::newRow("one") << 1 << 1 << QList<int>{0};
        QTest::newRow("seven") << 7 << 1 << QList<int>{0, 1, 2, 3, 4, 5, 6};
        QTest::newRow("eight") << 8 << 2 << QList<int>{0, 2, 4, 6};
        QTest::newRow("twenty-three") << 23 << 5 << QList<int>{0, 5, 10, 15, 20};
    }

    void dayLabelsEveryStep()
    {
        QFETCH(int, count);
        QFETCH(int, step);
        QFETCH(QList<int>, labelled);
        const DailyProfitChartModel model(series(QList<double>(count, 100.0), 20260101));

        QCOMPARE(model.labelStep(), step);
        QList<int> indexes;
        for (const auto &label : model.dayLabels()) {
            indexes.append(label.index);
            // The index refers to the point in the series, not to the position among the labels.
            // Adding it to the first key gives that point's key, as the longest series ends at
            // 20260123, still within January.
            QCOMPARE(label.text, DailyProfitChartModel::formatTime(20260101 + label.index));
        }
        QCOMPARE(indexes, labelled);
    }

    void dayKeyTexts_data()
    {
        QTest::addColumn<qint64>("key");
        QTest::addColumn<QString>("text");
        // The cast matters: a bare literal would be an int, and Qt Test stops the run when a
        // value's type differs from that of its column.
        QTest::newRow("a day") << qint64(20260305) << "03-05";
        QTest::newRow("December") << qint64(20251231) << "12-31";
        // Only an eight-digit key is cut into month and day. A shorter one is shown as its digits,
        // so a month key passes through unchanged.
        QTest::newRow("fewer than eight digits") << qint64(1234567) << "1234567";
        QTest::newRow("a month key") << qint64(202603) << "202603";
    }

    void dayKeyTexts()
    {
        QFETCH(qint64, key);
        QFETCH(QString, text);
        QCOMPARE(DailyProfitChartModel::formatTime(key), text);
    }

    void moneyLabelsAndTooltips()
    {
        // Axis labels show whole units: 12400 is 12.4 and reads 12. The value -400 is -0.4 and
        // must read as a plain zero, without a minus sign.
        QCOMPARE(DailyProfitChartModel::valueText(12400), QStringLiteral("¥12"));
        QCOMPARE(DailyProfitChartModel::valueText(-5000), QStringLiteral("¥-5"));
        QCOMPARE(DailyProfitChartModel::valueText(-400), QStringLiteral("¥0"));

        const DailyProfitChartModel model(
            QList<AccountAnalysis>{{20260305, 0}, {20260306, -1234}, {20260309, 56789}});
        // A gain has its plus before the currency sign, a loss its minus after it. Zero counts as
        // a gain here, in line with isRise(0) below.
        QCOMPARE(model.tooltipText(0), QStringLiteral("03-05\n+¥0.000"));
        QCOMPARE(model.tooltipText(1), QStringLiteral("03-06\n¥-1.234"));
        QCOMPARE(model.tooltipText(2), QStringLiteral("03-09\n+¥56.789"));
        // Index 3 is one past the last point. The call has to survive that and return a text whose
        // day line is empty.
        QVERIFY(model.tooltipText(3).startsWith(QLatin1Char('\n')));
        QVERIFY(DailyProfitChartModel::isRise(0));
        QVERIFY(!DailyProfitChartModel::isRise(-1));
    }

    // The left labels are whole multiples of a step of at least one currency unit, inside the axis.
    void moneyLabelsStayInsideTheAxis()
    {
        const DailyProfitChartModel model(series({-2000, 8000, 1000}));
        const auto labels = model.valueLabels(300);
        // At least two labels are needed before the step can be taken from their difference.
        QVERIFY(labels.size() >= 2);
        const double step = labels.at(1).value - labels.at(0).value;
        QVERIFY(step >= 1000);
        for (const auto &label : labels) {
            QVERIFY(label.value >= model.axisMin() && label.value <= model.axisMax());
            // Qt's fuzzy comparison leaves no tolerance against 0.0, so each label has to be an
            // exact multiple of the step.
            QCOMPARE(std::fmod(label.value, step), 0.0);
            QCOMPARE(label.text, DailyProfitChartModel::valueText(label.value));
        }
        // Around a small flat series every label is a different whole unit.
        const auto flat = DailyProfitChartModel(series({0})).valueLabels(300);
        // The axis of a single zero runs from -1000 to 1000, which holds -1000, 0 and 1000. A step
        // below 1000 would repeat texts, because labels have no decimals.
        QCOMPARE(flat.size(), 3);
        QCOMPARE(flat.at(0).text, QStringLiteral("¥-1"));
        QCOMPARE(flat.at(2).text, QStringLiteral("¥1"));
    }

    // Points are spread evenly over the plot whatever the calendar distance between their days.
    void pointsAndTouch()
    {
        // The size is built from the margins outwards so that the plot itself measures exactly 400
        // by 200, which keeps the expected positions round.
        const QSizeF size(DailyProfitChartModel::leftLabelWidth + 400 + DailyProfitChartModel::rightPadding,
                          DailyProfitChartModel::topPadding + 200 + DailyProfitChartModel::bottomLabelHeight);
        const QRectF plot = DailyProfitChartModel::plotRect(size);
        QCOMPARE(plot, QRectF(DailyProfitChartModel::leftLabelWidth, DailyProfitChartModel::topPadding, 400, 200));
        const DailyProfitChartModel model(
            QList<AccountAnalysis>{{20260302, -1000}, {20260303, 0}, {20260310, 1000}, {20260401, 2000},
                                   {20260501, 3000}});

        // The profits span 4000, so the margin is 600 and the axis runs from -1600 to 3600, 5200
        // in all. The first point, -1000, lies 600 above the bottom of it. The offset is
        // subtracted because y grows downwards.
        QCOMPARE(model.position(0, plot), QPointF(plot.left(), plot.bottom() - 200 * 600.0 / 5200));
        // Five points leave four gaps of 100 pixels, so index 2 sits at 200 even though its day is
        // a week after the one before.
        QCOMPARE(model.xAt(2, plot), plot.left() + 200);
        // A touch takes the nearest point up to and including 10 pixels away: 195 and 210 reach
        // the point at 200, 211 does not, and 150 is 50 away from both neighbours. Only this
        // distance counts, not the plot's edge, so 8 pixels left of the plot still finds the first
        // point.
        QCOMPARE(model.touchedIndex(plot.left() + 195, plot), std::optional<int>(2));
        QCOMPARE(model.touchedIndex(plot.left() + 210, plot), std::optional<int>(2));
        QCOMPARE(model.touchedIndex(plot.left() + 211, plot), std::optional<int>());
        QCOMPARE(model.touchedIndex(plot.left() + 150, plot), std::optional<int>());
        QCOMPARE(model.touchedIndex(plot.left() - 8, plot), std::optional<int>(0));
        QCOMPARE(model.touchedIndex(plot.right() + 30, plot), std::optional<int>());

        // With one point there is no gap to divide the width by, so it stands in the middle. Its
        // height is central too: the margin is 100 + 1000, and 500 lies halfway between -600 and
        // 1600.
        const DailyProfitChartModel single(series({500}));
        QCOMPARE(single.position(0, plot), plot.center());
        QCOMPARE(single.touchedIndex(plot.center().x() + 4, plot), std::optional<int>(0));
    }

    void tradingDayGrid_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        // A slot is written as row, column and day of the month; rows and columns count from 0,
        // with Monday as column 0.
        QTest::addColumn<Slot>("first");
        QTest::addColumn<Slot>("last");
        QTest::addColumn<int>("days");
        QTest::addColumn<int>("rows");
        // 1 August 2026 is a Saturday: the grid starts with Monday the 3rd.
        QTest::newRow("starts on a Saturday") << 2026 << 8 << Slot{0, 0, 3} << Slot{4, 0, 31} << 21 << 5;
        // 1 April 2026 is a Wednesday: two empty cells before it.
        QTest::newRow("starts on a Wednesday") << 2026 << 4 << Slot{0, 2, 1} << Slot{4, 3, 30} << 22 << 5;
        // 1 June 2026 is a Monday.
        QTest::newRow("starts on a Monday") << 2026 << 6 << Slot{0, 0, 1} << Slot{4, 1, 30} << 22 << 5;
        // 1 February 2026 is a Sunday; 28 days.
        QTest::newRow("February") << 2026 << 2 << Slot{0, 0, 2} << Slot{3, 4, 27} << 20 << 4;
    }

    void tradingDayGrid()
    {
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(Slot, first);
        QFETCH(Slot, last);
        QFETCH(int, days);
        QFETCH(int, rows);

        const auto placed = ProfitCalendarLayout::tradingDaySlots(year, month);

        // The size is compared first, so an empty result ends the test before first() and last()
        // would read from an empty list.
        QCOMPARE(placed.size(), days);
        QCOMPARE(placed.first(), first);
        QCOMPARE(placed.last(), last);
        QCOMPARE(ProfitCalendarLayout::tradingDayRows(year, month), rows);
        // The first and last slots alone would not reveal a shift in between, so each slot's
        // column is checked against the real weekday. QDate numbers Monday as 1, hence the + 1.
        for (const Slot &slot : placed) {
            QCOMPARE(QDate(year, month, slot.day).dayOfWeek(), slot.column + 1);
            QVERIFY(slot.column < 5);
        }
    }

    // Here weekends have cells as well, so the row count is the column of the 1st plus the days of
    // the month, divided by 7 and rounded up: August 2026 gives 5 + 31 = 36 and 6 rows, February
    // 2021 gives 28 and exactly 4.
    void weekGrid_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<Slot>("first");
        QTest::addColumn<int>("rows");
        QTest::newRow("the 1st a Monday") << 2026 << 6 << Slot{0, 0, 1} << 5;
        QTest::newRow("31 days from a Saturday") << 2026 << 8 << Slot{0, 5, 1} << 6;
        QTest::newRow("February from a Sunday") << 2026 << 2 << Slot{0, 6, 1} << 5;
        QTest::newRow("February from a Monday") << 2021 << 2 << Slot{0, 0, 1} << 4;
    }

    void weekGrid()
    {
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(Slot, first);
        QFETCH(int, rows);
        const auto placed = ProfitCalendarLayout::weekSlots(year, month);
        QCOMPARE(placed.first(), first);
        QCOMPARE(ProfitCalendarLayout::weekRows(year, month), rows);
        // Ties the two functions together: the number of rows reported has to match the row in
        // which the last day was really placed.
        QCOMPARE(placed.last().row, rows - 1);
        QCOMPARE(placed.size(), QDate(year, month, 1).daysInMonth());
    }

    void monthGrid_data()
    {
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<QSizeF>("cell");
        // Three columns and four rows with gaps of 8: (316 - 16) / 3 = 100 and (224 - 24) / 4 =
        // 50.
        QTest::newRow("fills its space") << QSizeF(316, 224) << QSizeF(100, 50);
        // The height would be (2000 - 24) / 4 = 494, but a cell may be at most twice as high as
        // wide, so it stops at 200.
        QTest::newRow("tall space, ratio 0.5") << QSizeF(316, 2000) << QSizeF(100, 200);
        // The height would be (60 - 24) / 4 = 9, but a cell is at least a fifth as high as wide.
        // The grid is then 4 * 20 + 24 = 104 high and extends beyond the space given.
        QTest::newRow("flat space, ratio 5") << QSizeF(316, 60) << QSizeF(100, 20);
        // Without a size the grid falls back to a width of 300 and cells 64 high, rather than to
        // empty or negative cells.
        QTest::newRow("unbounded") << QSizeF(0, 0) << QSizeF((300 - 16) / 3.0, 64);
    }

    void monthGrid()
    {
        QFETCH(QSizeF, size);
        QFETCH(QSizeF, cell);
        const QList<QRectF> cells = ProfitCalendarLayout::monthCellRects(size);
        QCOMPARE(cells.size(), 12);
        QCOMPARE(cells.at(0).topLeft(), QPointF(0, 0));
        QCOMPARE(cells.at(0).size(), cell);
        // March ends the first row, April starts the second.
        QCOMPARE(cells.at(2).left(), 2 * (cell.width() + 8));
        QCOMPARE(cells.at(3).topLeft(), QPointF(0, cell.height() + 8));
        QCOMPARE(cells.at(11).topLeft(), QPointF(2 * (cell.width() + 8), 3 * (cell.height() + 8)));
    }

    void cellTexts()
    {
        // The scales differ between these helpers: yuan takes thousandths, so 12345 is 12.345,
        // summaryAmount takes whole units, and rate takes a figure already in percent. Passing one
        // kind of value to another helper would be wrong by a factor of 1000 or 100.
        QCOMPARE(ProfitCalendarText::yuan(0), QStringLiteral("+0.000"));
        QCOMPARE(ProfitCalendarText::yuan(12345), QStringLiteral("+12.345"));
        QCOMPARE(ProfitCalendarText::yuan(-1500), QStringLiteral("-1.500"));
        QCOMPARE(ProfitCalendarText::rate(0), QStringLiteral("+0.00%"));
        QCOMPARE(ProfitCalendarText::rate(1.234), QStringLiteral("+1.23%"));
        QCOMPARE(ProfitCalendarText::rate(-0.5), QStringLiteral("-0.50%"));
        QCOMPARE(ProfitCalendarText::summaryAmount(-12.5), QStringLiteral("¥-12.500"));
        QCOMPARE(ProfitCalendarText::summaryAmount(0), QStringLiteral("+¥0.000"));

        QCOMPARE(ProfitCalendarText::valueColor(1), AppTheme::rise());
        // Zero is neutral in the calendar, in its colour and in having no background, although its
        // text has a plus and the chart counts zero as a rise.
        QCOMPARE(ProfitCalendarText::valueColor(0), AppTheme::secondaryText());
        QCOMPARE(ProfitCalendarText::valueColor(-1), AppTheme::fall());
        QCOMPARE(ProfitCalendarText::background(1), std::optional(AppTheme::riseBackground()));
        QCOMPARE(ProfitCalendarText::background(0), std::optional<QColor>());
        QCOMPARE(ProfitCalendarText::background(-1), std::optional(AppTheme::fallBackground()));
        QCOMPARE(ProfitCalendarText::figureColor(0.0), AppTheme::secondaryText());
        // A loss smaller than one unit still counts as a fall, so the figure must not be cut to an
        // integer before its sign is looked at.
        QCOMPARE(ProfitCalendarText::figureColor(-0.01), AppTheme::fall());
    }

    void readingARow_data()
    {
        QTest::addColumn<QJsonObject>("json");
        QTest::addColumn<std::optional<ProfitCalendarRow>>("row");
        QTest::newRow("whole") << json(R"({"dateKey": 20260305, "profit": -1500, "profitRate": -0.25})")
                               << std::optional(ProfitCalendarRow{20260305, -1500, -0.25});
        // -1500.7 becomes -1500, not -1501 as rounding down or to the nearest would give.
        QTest::newRow("fractions cut toward zero")
            << json(R"({"dateKey": 20260305.9, "profit": -1500.7, "profitRate": 1})")
            << std::optional(ProfitCalendarRow{20260305, -1500, 1});
        // The rate is the only optional field: absent or null it reads as 0, but a value of the
        // wrong type, as in "text rate" below, rejects the whole row.
        QTest::newRow("missing rate reads 0") << json(R"({"dateKey": 202603, "profit": 10})")
                                              << std::optional(ProfitCalendarRow{202603, 10, 0});
        QTest::newRow("null rate reads 0") << json(R"({"dateKey": 202603, "profit": 10, "profitRate": null})")
                                           << std::optional(ProfitCalendarRow{202603, 10, 0});
        QTest::newRow("text profit") << json(R"({"dateKey": 20260305, "profit": "10", "profitRate": 1})")
                                     << std::optional<ProfitCalendarRow>();
        QTest::newRow("text rate") << json(R"({"dateKey": 20260305, "profit": 10, "profitRate": "1%"})")
                                   << std::optional<ProfitCalendarRow>();
        QTest::newRow("no day") << json(R"({"profit": 10, "profitRate": 1})") << std::optional<ProfitCalendarRow>();
        // 1e300 is a valid JSON number but fits no 64-bit integer, and converting it in C++ would
        // be undefined, so the row has to be refused first. The absent rate is not the cause, as
        // that alone reads as 0.
        QTest::newRow("beyond exact integers") << json(R"({"dateKey": 1e300, "profit": 10})")
                                               << std::optional<ProfitCalendarRow>();
    }

    void readingARow()
    {
        // Inside this function the fetched variable hides the helper json() of the same name.
        QFETCH(QJsonObject, json);
        QFETCH(std::optional<ProfitCalendarRow>, row);
        const auto read = ProfitCalendarRow::fromJson(json);
        // Comparing presence first makes the dereference of read below valid, since row and read
        // are then either both filled or both empty.
        QCOMPARE(read.has_value(), row.has_value());
        if (row)
            QCOMPARE(*read, *row);
    }

    // The middle row has its day as text and is dropped, while its neighbours stay in their order;
    // the last one, without a rate, is kept with 0.
    void anUnreadableRowIsLeftOutAlone()
    {
        const QList<ProfitCalendarRow> rows = ProfitCalendarRow::readRows(
            {json(R"({"dateKey": 20260302, "profit": 100, "profitRate": 1})"),
             json(R"({"dateKey": "20260303", "profit": 200, "profitRate": 1})"),
             json(R"({"dateKey": 20260304, "profit": 300})")});
        // The extra parentheses keep the preprocessor from taking the commas inside the braces as
        // separators between macro arguments.
        QCOMPARE(rows, (QList<ProfitCalendarRow>{{20260302, 100, 1}, {20260304, 300, 0}}));
    }
};

// The moc output is included after the class because a Q_OBJECT class defined in a .cpp file needs
// its generated code in the same translation unit.
VORNIC_TEST_GUILESS_MAIN(AnalysisModelsTest)
#include "tst_analysis_models.moc"
