/*
 * Checks the rules behind recurring fund investment plans and fund holding snapshots by comparing
 * their results with fixed values. Qt Test runs the private slots as test functions; a slot ending
 * in _data fills a table first, and the slot of the same name then runs once per row, pulling the
 * columns in with QFETCH. Inputs are JSON literals, drafts or typed rows, and expectations are
 * mostly the exact Chinese texts or JSON bytes, so a change of wording, key order or rounding
 * fails here. The slots share no state, and the current time is passed in as a value, so results
 * don't depend on the day of the run.
 */
#include "features/fund/domain/dip_pay_dates.h"
#include "features/fund/domain/dip_plan_body.h"
#include "features/fund/domain/dip_plan_record.h"
#include "features/fund/domain/dip_plan_texts.h"
#include "features/fund/domain/fund_nav_reading.h"
#include "features/fund/domain/fund_snapshot_rules.h"
#include "support/test_main.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

namespace {

// The texts carry no zone, so Qt reads them as local time. A malformed text would give an invalid
// QDateTime rather than an error.
QDateTime at(const QString &text)
{
    return QDateTime::fromString(text, Qt::ISODate);
}

// Malformed JSON yields an empty object without complaint, so a typo in a literal shows up as if
// its fields were missing.
QJsonObject object(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}

// Gives the table cells the exact type QList<qint64>, which must match the declared column type; a
// bare braced list can't be streamed into a row.
QList<qint64> dates(std::initializer_list<qint64> values)
{
    return QList<qint64>(values);
}

// The fund text comes first because most rows need just that and the figures; the aggregate itself
// starts with code and name, so the order changes here.
FundSnapshotRowInput row(QString fundText, QString amount, QString profit, QString code = {}, QString name = {})
{
    return {code, name, fundText, amount, profit};
}

} // namespace

// Lets Qt's meta type system carry the row list, which addColumn and QFETCH rely on for the rows
// column of the snapshot refusals.
Q_DECLARE_METATYPE(QList<FundSnapshotRowInput>)

class FundPlanRulesTest : public QObject
{
    Q_OBJECT

private slots:
    void candidatePayDates_data()
    {
        QTest::addColumn<QString>("now");
        QTest::addColumn<QString>("cycle");
        QTest::addColumn<int>("day");
        QTest::addColumn<QList<qint64>>("expected");
        // Weekdays count from Monday as 1, so 3 is Wednesday. 15 January 2025 is itself a
        // Wednesday and is left out: the eight dates begin a week later.
        QTest::newRow("week from a Wednesday")
            << "2025-01-15T10:00:00" << "week" << 3
            << dates({20250122, 20250129, 20250205, 20250212, 20250219, 20250226, 20250305, 20250312});
        QTest::newRow("week, tomorrow's weekday")
            << "2025-01-15T10:00:00" << "week" << 4
            << dates({20250116, 20250123, 20250130, 20250206, 20250213, 20250220, 20250227, 20250306});
        // Starts on the same nearest Thursday as the weekly case above, then steps 14 days: 16
        // January, 30 January, 13 February.
        QTest::newRow("biweek")
            << "2025-01-15T10:00:00" << "biweek" << 4
            << dates({20250116, 20250130, 20250213, 20250227, 20250313, 20250327, 20250410, 20250424});
        // One minute before midnight the first date is still the next calendar day, and the dates
        // then run on without a gap into January.
        QTest::newRow("day across the year end")
            << "2025-12-30T23:59:00" << "day" << 1
            << dates({20251231, 20260101, 20260102, 20260103, 20260104, 20260105, 20260106, 20260107});
        // The cap applies to each month afresh. Stepping a month from the capped 28 February would
        // give 28 March, but 31 March is expected.
        QTest::newRow("month 31 capped")
            << "2025-02-10T09:00:00" << "month" << 31
            << dates({20250228, 20250331, 20250430, 20250531, 20250630, 20250731, 20250831, 20250930});
        QTest::newRow("month, today's day is never one")
            << "2025-03-15T09:00:00" << "month" << 15
            << dates({20250415, 20250515, 20250615, 20250715, 20250815, 20250915, 20251015, 20251115});
        // On the 14th this month's 15th still lies ahead, so the list begins in March; one day
        // later, as in the row above, it begins in April.
        QTest::newRow("month, tomorrow")
            << "2025-03-14T09:00:00" << "month" << 15
            << dates({20250315, 20250415, 20250515, 20250615, 20250715, 20250815, 20250915, 20251015});
        // The 31st is today and so is skipped; the next candidate is 29 February, as 2024 is a
        // leap year.
        QTest::newRow("month in a leap year")
            << "2024-01-31T09:00:00" << "month" << 31
            << dates({20240229, 20240331, 20240430, 20240531, 20240630, 20240731, 20240831, 20240930});
        QTest::newRow("month across the year end")
            << "2025-11-20T09:00:00" << "month" << 10
            << dates({20251210, 20260110, 20260210, 20260310, 20260410, 20260510, 20260610, 20260710});
        // A cycle outside the known ones gives an empty list, not a fallback to weekly dates.
        QTest::newRow("unknown cycle") << "2025-01-15T10:00:00" << "year" << 1 << dates({});
        QTest::newRow("week day 0 gives none") << "2025-01-15T10:00:00" << "week" << 0 << dates({});
        QTest::newRow("biweek day 9 gives none") << "2025-01-15T10:00:00" << "biweek" << 9 << dates({});
    }

    void candidatePayDates()
    {
        QFETCH(QString, now);
        QFETCH(QString, cycle);
        QFETCH(int, day);
        QFETCH(QList<qint64>, expected);

        QCOMPARE(DipPayDates::candidates(cycle, day, at(now)), expected);
    }

    void dateAndWeekTexts()
    {
        QCOMPARE(DipPayDates::dateText(20250122), QStringLiteral("2025-01-22"));
        // Zero isn't a date in yyyyMMdd form, so the number itself is printed instead of a made-up
        // date.
        QCOMPARE(DipPayDates::dateText(0), QStringLiteral("0"));
        QCOMPARE(DipPayDates::weekNameOf(20250122), QStringLiteral("周三"));
        QCOMPARE(DipPayDates::weekNameOf(20250132), QStringLiteral("周六")); // rolls into 1 February
        QCOMPARE(DipPayDates::daysInMonth(2024, 2), 29);
        QCOMPARE(DipPlanTexts::dateWithWeek(20250122), QStringLiteral("2025-01-22 (周三)"));
        // The NAV line drops the year, and a zero date becomes a dash, unlike dateText, which
        // prints 0.
        QCOMPARE(DipPlanTexts::navDateLine(20250122), QStringLiteral("净值 01-22"));
        QCOMPARE(DipPlanTexts::navDateLine(0), QStringLiteral("--"));
    }

    void readings_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<qint64>("whole");
        QTest::addColumn<double>("decimal");
        // The whole reading cuts the fraction off instead of rounding: 15.9 gives 15, while the
        // decimal reading keeps 15.9.
        QTest::newRow("number") << R"({"v": 15.9})" << qint64(15) << 15.9;
        QTest::newRow("digits text") << R"({"v": "15"})" << qint64(15) << 15.0;
        // Text is treated differently from a number: "2.5" isn't a whole number, so it reads as 0
        // and isn't cut down to 2.
        QTest::newRow("decimal text") << R"({"v": "2.5"})" << qint64(0) << 2.5;
        QTest::newRow("word") << R"({"v": "abc"})" << qint64(0) << 0.0;
        QTest::newRow("missing") << R"({})" << qint64(0) << 0.0;
        // A boolean doesn't count as a number, so true reads as 0 and not 1.
        QTest::newRow("boolean") << R"({"v": true})" << qint64(0) << 0.0;
    }

    void readings()
    {
        QFETCH(QString, json);
        QFETCH(qint64, whole);
        QFETCH(double, decimal);

        const QJsonValue value = object(json.toUtf8()).value(QLatin1String("v"));
        QCOMPARE(DipPlanRecord::wholeNumber(value), whole);
        QCOMPARE(DipPlanRecord::decimal(value), decimal);
    }

    void planOpening()
    {
        const QJsonObject plan = object(R"({"id": 7, "cycleType": "month", "executeDay": 15,
                                             "nextPayDate": "20250115", "planAmount": 0, "buyFeeRate": 0.15})");
        QCOMPARE(DipPlanRecord::cycleType(plan), QStringLiteral("month"));
        QCOMPARE(DipPlanRecord::executeDay(plan), 15);
        QCOMPARE(DipPlanRecord::nextPayDate(plan), std::nullopt); // only a number counts
        // A stored amount of 0 opens as empty text, not as 0.00.
        QCOMPARE(DipPlanRecord::amountText(plan), QString());
        QCOMPARE(DipPlanRecord::feeRate(plan), 0.15);

        const QJsonObject bare = object(R"({"executeDay": "x", "planAmount": 500000, "buyFeeRate": 0})");
        QCOMPARE(DipPlanRecord::cycleType(bare), QStringLiteral("week"));
        QCOMPARE(DipPlanRecord::executeDay(bare), 1);
        // Plan amounts are stored in thousandths: 500000 / 1000 gives 500.00.
        QCOMPARE(DipPlanRecord::amountText(bare), QStringLiteral("500.00"));
        // A stored rate of 0 counts as not set and falls back to 0.12, the same value used when
        // there is no plan at all.
        QCOMPARE(DipPlanRecord::feeRate(bare), 0.12);
        QCOMPARE(DipPlanRecord::feeRate(std::nullopt), 0.12);
    }

    void feeLine()
    {
        // With no usable amount, empty here and negative below, the line shows just the rate and
        // how the fee is worked out.
        QCOMPARE(DipPlanTexts::feeLine(QString(), 0.12),
                 QStringLiteral("买入费率 0.120%，定投金额 × 费率自动计算手续费"));
        // The rate is a percentage: 1000 × 0.12 / 100 = 1.20. Blanks around the typed amount are
        // ignored.
        QCOMPARE(DipPlanTexts::feeLine(QStringLiteral(" 1000 "), 0.12),
                 QStringLiteral("估算手续费：¥1.20（定投金额 × 买入费率 0.120%）"));
        QCOMPARE(DipPlanTexts::feeLine(QStringLiteral("-5"), 0.15),
                 QStringLiteral("买入费率 0.150%，定投金额 × 费率自动计算手续费"));
    }

    void ruleAndCardTexts_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("allFundsTitle");
        // The day may be stored as text. With a fund name present, the title strips both the sh
        // prefix and the .OF suffix from the code.
        QTest::newRow("month") << R"({"cycleType": "month", "executeDay": "15", "planAmount": 500000,
                                      "fundCode": "sh000001.OF", "fundName": "某基金"})"
                               << "每月15 日定投 500.00 元" << "某基金 (000001)";
        // Without a name the title is the code just as stored, suffix included.
        QTest::newRow("day") << R"({"cycleType": "day", "planAmount": 500000, "fundCode": "000001.OF",
                                    "fundName": ""})"
                             << "每日定投 500.00 元" << "000001.OF";
        // Missing fields fall back to a weekly cycle on day 1, which is Monday.
        QTest::newRow("week by default") << R"({"planAmount": 1000000, "fundCode": "sz161725"})"
                                         << "每周周一定投 1,000.00 元" << "sz161725";
        // Day 9 names no weekday, so the rule line leaves the weekday out. An amount of 1 is
        // 0.001, which rounds to 0.00.
        QTest::newRow("week day out of range") << R"({"cycleType": "week", "executeDay": 9, "planAmount": 1})"
                                               << "每周定投 0.00 元" << "";
    }

    void ruleAndCardTexts()
    {
        QFETCH(QString, json);
        QFETCH(QString, rule);
        QFETCH(QString, allFundsTitle);

        const QJsonObject plan = object(json.toUtf8());
        QCOMPARE(DipPlanTexts::ruleLine(plan), rule);
        QCOMPARE(DipPlanTexts::cardTitle(plan, false), allFundsTitle);
        QCOMPARE(DipPlanTexts::cardTitle(plan, true), QStringLiteral("定投计划"));
    }

    void moneyAndCodes()
    {
        QCOMPARE(DipPlanTexts::money(1234567.891), QStringLiteral("1,234,567.89"));
        QCOMPARE(DipPlanTexts::money(-1234.5), QStringLiteral("-1,234.50"));
        QCOMPARE(DipPlanTexts::money(0), QStringLiteral("0.00"));
        // Rounding has to come before grouping: 999.999 first becomes 1000.00 and only then gains
        // its comma.
        QCOMPARE(DipPlanTexts::money(999.999), QStringLiteral("1,000.00"));
        QCOMPARE(DipPlanTexts::paidExplanation(object(R"({"planAmount": 1000000})")),
                 QStringLiteral("累计定投 +1,000.00 元，期数 +1"));
        QCOMPARE(DipPlanTexts::listBareCode(QStringLiteral("sz123456")), QStringLiteral("123456"));
        QCOMPARE(DipPlanTexts::listBareCode(QStringLiteral("000001.OF")), QStringLiteral("000001"));
        // The editor form drops the .OF suffix but keeps the market prefix in capitals, whereas
        // the list form drops either one.
        QCOMPARE(DipPlanTexts::editorBareCode(QStringLiteral("sh000001.OF")), QStringLiteral("SH000001"));
    }

    void navReading()
    {
        // Two rows must be ignored: the third has its date as text and would otherwise win as the
        // newest with a NAV of 9, and the fourth has a close of 0.
        const QList<QJsonObject> rows{object(R"({"tradeDate": 20250122, "close": 1.2})"),
                                      object(R"({"tradeDate": 20250121, "close": 1.188})"),
                                      object(R"({"tradeDate": "20250123", "close": 9})"),
                                      object(R"({"tradeDate": 20250120, "close": 0})")};
        const FundNavReading reading = FundNavReading::fromRows(rows);
        QCOMPARE(reading.nav, 1.2);
        QCOMPARE(reading.navDate, 20250122);
        // The change is measured against the previous valid close: (1.2 - 1.188) / 1.188 is about
        // 0.0101, shown as +1.01%.
        QCOMPARE(DipPlanTexts::dayChange(reading.dayChange), QStringLiteral("+1.01%"));
        QCOMPARE(DipPlanTexts::nav(reading.nav), QStringLiteral("1.2000"));

        const FundNavReading single = FundNavReading::fromRows({rows.first()});
        // One row has nothing to compare with, so the change is absent. That differs from a change
        // of 0, which is shown as +0.00%.
        QCOMPARE(single.dayChange, std::nullopt);
        QCOMPARE(DipPlanTexts::dayChange(0.0), QStringLiteral("+0.00%"));
        QCOMPARE(DipPlanTexts::dayChange(-0.5), QStringLiteral("-0.50%"));
        QCOMPARE(FundNavReading::fromRows({}), FundNavReading());
    }

    void saveBody()
    {
        DipPlanDraft draft{std::nullopt, 5, QStringLiteral("000001.OF"), QStringLiteral("华夏成长"),
                           QStringLiteral("1000"), 0.12, QStringLiteral("month"), 15, 20250215};
        // Comparing bytes pins the key order as well as the values. A new plan has no id key, 1000
        // becomes 1000000 thousandths, and the execute day is written as text while the next pay
        // date stays a number.
        QCOMPARE(DipPlanBody::build(draft)->toJson(),
                 QByteArray(R"({"accountId":5,"fundCode":"000001.OF","fundName":"华夏成长","planAmount":1000000,)"
                            R"("buyFeeRate":0.12,"cycleType":"month","executeDay":"15","nextPayDate":20250215})"));

        draft.planId = 9;
        draft.amountText = QStringLiteral(" 12.3456 ");
        const QByteArray changed = DipPlanBody::build(draft)->toJson();
        QVERIFY2(changed.startsWith(R"({"id":9,"accountId":5,)"), changed.constData());
        // The amount is trimmed, scaled and rounded: 12.3456 × 1000 = 12345.6, which becomes
        // 12346.
        QVERIFY(changed.contains(R"("planAmount":12346,)"));
    }

    void saveRefusals_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<bool>("withDate");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("empty") << "" << true << "请输入有效的定投金额";
        QTest::newRow("zero") << "0" << true << "请输入有效的定投金额";
        QTest::newRow("negative") << "-5" << true << "请输入有效的定投金额";
        QTest::newRow("word") << "abc" << true << "请输入有效的定投金额";
        // QString's own number parsing accepts both 1e3 and +100, so these two rows require a
        // stricter check of the typed text.
        QTest::newRow("an exponent") << "1e3" << true << "请输入有效的定投金额";
        QTest::newRow("a plus") << "+100" << true << "请输入有效的定投金额";
        // The text is a well-formed number, so it gets a message about range rather than the one
        // for an invalid amount.
        QTest::newRow("beyond the journal's range")
            << "99999999999999999999" << true << "定投金额超出可记录的范围，请检查输入";
        QTest::newRow("no date") << "100" << false << "请选择下次定投时间";
    }

    void saveRefusals()
    {
        QFETCH(QString, amount);
        QFETCH(bool, withDate);
        QFETCH(QString, refusal);

        // The fund code keeps its default here, yet the expected refusals concern the amount or
        // the date.
        DipPlanDraft draft;
        draft.amountText = amount;
        draft.cycleType = QStringLiteral("week");
        if (withDate)
            draft.nextPayDate = 20250122;
        QCOMPARE(DipPlanBody::build(draft).error(), refusal);
    }

    void aPlanForACodeOfZerosIsRefused_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("six zeros") << "000000" << "基金代码无效，请重新选择基金";
        // The suffix must not hide the zeros: the code is judged by its digits.
        QTest::newRow("with its mark") << "000000.OF" << "基金代码无效，请重新选择基金";
        QTest::newRow("a fund") << "005827" << "";
    }

    // A code of zeros names no fund: a plan for it would buy nothing.
    void aPlanForACodeOfZerosIsRefused()
    {
        QFETCH(QString, code);
        QFETCH(QString, refusal);
        DipPlanDraft draft;
        draft.fundCode = code;
        draft.amountText = QStringLiteral("100");
        draft.cycleType = QStringLiteral("week");
        draft.nextPayDate = 20250122;

        const auto body = DipPlanBody::build(draft);

        // Success is mapped to an empty string, so one column can hold both the refusals and the
        // accepted fund.
        QCOMPARE(body ? QString() : body.error(), refusal);
    }

    void snapshotFigures()
    {
        const double shares = FundSnapshotRules::shares(100, 1.25);
        QCOMPARE(FundSnapshotRules::figure(shares), QStringLiteral("80.00"));
        // Cost per share takes the profit off the amount first: (100 - 10) / 80 = 1.125, where the
        // 80 shares come from 100 / 1.25.
        QCOMPARE(QString::number(FundSnapshotRules::costPerShare(100, 10, shares), 'f', 4), QStringLiteral("1.1250"));
        // A NAV of 0 gives 0 shares instead of a division by zero.
        QCOMPARE(FundSnapshotRules::shares(100, 0), 0.0);
        // Old quantities are in thousandths: 2000000 is 2000 shares, worth 2000 × 1.5 = 3000, with
        // a profit of 2000 × (1.5 - 1.2) = 600.
        QCOMPARE(FundSnapshotRules::oldFormFigures(1.5, 2000000, 1.2),
                 std::make_pair(QStringLiteral("3000.00"), QStringLiteral("600.00")));
    }

    void snapshotSavedAndRecognisedRows()
    {
        const SavedFundRow current =
            FundSnapshotRules::savedRow(object(R"({"stockCode": "005827", "stockName": "易方达蓝筹",
                                                   "amount": 1000, "profit": -20.5})"));
        QCOMPARE(current.fundText, QStringLiteral("易方达蓝筹 (005827)"));
        QCOMPARE(current.amountText, QStringLiteral("1000.00"));
        QCOMPARE(current.profitText, QStringLiteral("-20.50"));

        // The older form holds a quantity and a cost instead of amount and profit. The row leaves
        // the amount unset and passes both numbers on unscaled, in the units oldFormFigures takes
        // along with a NAV.
        const SavedFundRow old = FundSnapshotRules::savedRow(
            object(R"({"stockCode": "161725", "holdQuantity": 2000000, "averageCost": "1.2"})"));
        QCOMPARE(old.fundText, QStringLiteral("(161725)"));
        QVERIFY(!old.amountText);
        QCOMPARE(old.oldQuantity, 2000000.0);
        QCOMPARE(old.oldCost, 1.2);

        const RecognisedFundRow named =
            FundSnapshotRules::recognisedRow(object(R"({"stockName": "某基金", "amount": 12.5})"));
        // A recognised name without a code keeps empty brackets, a text that items refuses until a
        // fund is chosen. The amount stays as recognised, 12.5, without padding to two decimals.
        QCOMPARE(named.fundText, QStringLiteral("某基金 ()"));
        QCOMPARE(named.amountText, QStringLiteral("12.5"));
        QCOMPARE(named.profitText, QString());
    }

    void snapshotItems()
    {
        // The rows cover a code in brackets, a bare code with blanks around it, a fully blank row
        // to be skipped, and a row whose own code and name win over its text.
        QList<FundSnapshotRowInput> rows{row(QStringLiteral("易方达蓝筹 (005827)"), QStringLiteral("1000"),
                                             QStringLiteral("-20.5")),
                                         row(QStringLiteral(" 161725 "), QStringLiteral("50"), QStringLiteral("0")),
                                         row(QString(), QString(), QString()),
                                         row(QStringLiteral("x (000001)"), QStringLiteral("1"), QStringLiteral("1"),
                                             QStringLiteral("000001.OF"), QStringLiteral("华夏"))};
        const auto items = FundSnapshotRules::items(rows);
        QVERIFY(items);
        // The name inside the typed text isn't carried over, so the first item has an empty name.
        // The outer parentheses keep the macro from splitting the list at its commas.
        QCOMPARE(*items, (QList<FundSnapshotItem>{{QStringLiteral("005827"), QString(), 1000, -20.5},
                                                  {QStringLiteral("161725"), QString(), 50, 0},
                                                  {QStringLiteral("000001.OF"), QStringLiteral("华夏"), 1, 1}}));
        // items also writes the code it found back into the caller's row, which is why the list is
        // passed as a variable.
        QCOMPARE(rows.at(0).code, QStringLiteral("005827"));
        // Snapshot amounts are written unscaled, unlike plan amounts, and a whole figure keeps its
        // decimal part as 1000.0.
        QCOMPARE(FundSnapshotRules::toJson(*items).first().toJson(),
                 QByteArray(R"({"stockCode":"005827","stockName":"","amount":1000.0,"profit":-20.5})"));
    }

    void snapshotRefusals_data()
    {
        QTest::addColumn<QList<FundSnapshotRowInput>>("rows");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("fund without amount")
            << QList{row(QStringLiteral("005827"), QString(), QString())} << "第 1 行请输入正确的持有金额";
        // Skipped blank rows still count in the numbering, so the message names row 2, the
        // position in the list as entered.
        QTest::newRow("amount 0") << QList{row(QString(), QString(), QString()),
                                           row(QStringLiteral("005827"), QStringLiteral("0"), QStringLiteral("1"))}
                                  << "第 2 行请输入正确的持有金额";
        QTest::newRow("amount with an exponent")
            << QList{row(QStringLiteral("005827"), QStringLiteral("1e3"), QStringLiteral("1"))}
            << "第 1 行请输入正确的持有金额";
        QTest::newRow("profit with an exponent")
            << QList{row(QStringLiteral("005827"), QStringLiteral("10"), QStringLiteral("-1e1"))}
            << "第 1 行请输入正确的持有收益";
        // Here a third decimal is refused, while a plan amount with four decimals is rounded.
        QTest::newRow("amount finer than a hundredth")
            << QList{row(QStringLiteral("005827"), QStringLiteral("10.005"), QStringLiteral("1"))}
            << "第 1 行持有金额最多保留两位小数";
        QTest::newRow("profit word")
            << QList{row(QStringLiteral("005827"), QStringLiteral("10"), QStringLiteral("abc"))}
            << "第 1 行请输入正确的持有收益";
        QTest::newRow("figures without a fund")
            << QList{row(QString(), QStringLiteral("10"), QStringLiteral("1"))} << "第 1 行请从搜索结果中选择基金";
        QTest::newRow("a name without a code")
            << QList{row(QStringLiteral("某基金 ()"), QStringLiteral("10"), QStringLiteral("1"))}
            << "第 1 行请从搜索结果中选择基金";
        // Duplicates are found by the extracted code, not the text, so a bare code and a name with
        // the same code in brackets clash.
        QTest::newRow("one fund twice")
            << QList{row(QStringLiteral("005827"), QStringLiteral("10"), QStringLiteral("1")),
                     row(QStringLiteral("蓝筹 (005827)"), QStringLiteral("5"), QStringLiteral("1"))}
            << "第 2 行与第 1 行是同一只基金，请合并为一行";
        QTest::newRow("amount beyond the journal's range")
            << QList{row(QStringLiteral("005827"), QStringLiteral("99999999999999999999"), QStringLiteral("1"))}
            << "第 1 行持有金额超出可记录的范围，请检查输入";
        // Blank rows alone amount to no fund, so the refusal is the same as for an empty list.
        QTest::newRow("nothing") << QList{row(QString(), QString(), QString())} << "请至少添加一只基金";
        QTest::newRow("no rows") << QList<FundSnapshotRowInput>() << "请至少添加一只基金";
    }

    void snapshotRefusals()
    {
        QFETCH(QList<FundSnapshotRowInput>, rows);
        QFETCH(QString, refusal);

        QCOMPARE(FundSnapshotRules::items(rows).error(), refusal);
    }
};


// The moc include after this macro is needed because the Q_OBJECT class is defined in a .cpp file;
// its meta object is how Qt Test finds the slots.
VORNIC_TEST_GUILESS_MAIN(FundPlanRulesTest)
#include "tst_fund_plan_rules.moc"
