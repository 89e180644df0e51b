#include "presentation/mobile/rules/fund_position_edit_rules.h"
#include "presentation/mobile/rules/fund_trade_upload_model.h"
#include "support/test_main.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

namespace {

QJsonObject object(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).object();
}

FundPositionEditRules::Field typed(const QString &text)
{
    return {.text = text, .loadedText = QString(), .storedHao = std::nullopt};
}

FundUploadRow row(int typeIndex, const QString &date, const QString &amount = {}, const QString &nav = {})
{
    FundUploadRow row;
    row.typeIndex = typeIndex;
    row.date = date;
    row.amountText = amount;
    row.navText = nav;
    return row;
}

const std::optional<QJsonObject> kHolding = QJsonObject{{"id", 7}};

} // namespace

class FundUploadRulesTest : public QObject
{
    Q_OBJECT

private slots:
    void typeTextsMapInTheirOrder_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("label");
        QTest::newRow("赎回") << "赎回" << "卖出";
        QTest::newRow("定期定额") << "定期定额" << "定投";
        QTest::newRow("分红派息") << "分红派息" << "现金分红";
        QTest::newRow("分红再投资 is a cash dividend") << "分红再投资" << "现金分红";
        QTest::newRow("红利再投资") << "红利再投资" << "红利再投";
        QTest::newRow("申购") << "申购" << "买入";
        QTest::newRow("现金红利 dropped") << "现金红利" << "";
        QTest::newRow("转换 dropped") << "转换" << "";
    }

    void typeTextsMapInTheirOrder()
    {
        QFETCH(QString, type);
        QFETCH(QString, label);
        const auto row = FundTradeUploadModel::parseRow(QJsonObject{{"tradeType", type}, {"tradeDate", "2024-05-10"}});
        QCOMPARE(row ? FundTradeUploadModel::typeLabel(row->typeIndex) : QString(), label);
    }

    void numbersDatesAndBadRecords()
    {
        const auto row = FundTradeUploadModel::parseRow(
            object(R"({"tradeType": "买入", "tradeDate": " 2024-05-10 ", "navPrice": 1.23456, "tradeAmount": "100",
                       "fundCode": " 000001 "})"));
        QVERIFY(row);
        QCOMPARE(row->navText, QStringLiteral("1.2346"));
        QCOMPARE(row->amountText, QString());
        QCOMPARE(row->fundCode, QStringLiteral("000001"));
        QCOMPARE(row->period, QStringLiteral("before"));
        for (const char *date : {"2024/05/01", "2024-02-30", "24-05-01", ""})
            QVERIFY2(!FundTradeUploadModel::parseRow(QJsonObject{{"tradeType", "买入"}, {"tradeDate", date}}), date);
        QVERIFY(!FundTradeUploadModel::parseRow(object(R"({"tradeType": 1, "tradeDate": "2024-05-10"})")));
    }

    void groupsByCodeWithSuffixOrByName()
    {
        FundTradeUploadModel model;
        const auto added = model.applyRecognizeResult(object(R"({"fundCode": "000001", "fundName": "华夏成长",
            "records": [{"tradeType": "买入", "tradeDate": "2024-05-06", "fundCode": "000001", "navPrice": 1.1},
                        {"tradeType": "卖出", "tradeDate": "2024-05-07", "fundCode": "000001.OF"},
                        {"tradeType": "买入", "tradeDate": "2024-05-08"},
                        3,
                        {"tradeType": "转换", "tradeDate": "2024-05-08"},
                        {"tradeType": "买入", "tradeDate": "2024-05-09", "fundCode": "", "fundName": "某基金"}]})"));
        QCOMPARE(added.rowsCounted, 4);
        QCOMPARE(FundTradeUploadModel::recognizeMessage(added), QStringLiteral("已识别 4 条交易记录，已按基金自动分类"));
        // The record named only by its fund borrows the reply's code, so it joins the coded group too.
        QCOMPARE(model.groups().size(), 1);
        QCOMPARE(model.groups().at(0).code, QStringLiteral("000001.OF"));
        QCOMPARE(model.groups().at(0).name, QStringLiteral("华夏成长"));
        QCOMPARE(model.groups().at(0).rows.size(), 4);
        QCOMPARE(added.groupsWantingLatestNav.size(), 1);
        QCOMPARE(added.rowsWantingNav.size(), 3);

        model.applyRecognizeResult(object(R"({"records": [{"tradeType": "卖出", "tradeDate": "2024-06-03",
                                                            "fundCode": "000001.OF"}]})"));
        QCOMPARE(model.groups().size(), 1);
        QCOMPARE(model.groups().at(0).rows.last().date, QStringLiteral("2024-06-03"));
    }

    void nameOnlyGroupsAndDroppedRecords()
    {
        FundTradeUploadModel model;
        auto added = model.applyRecognizeResult(object(R"({"records": [
            {"tradeType": "买入", "tradeDate": "2024-05-09", "fundName": "某基金"},
            {"tradeType": "卖出", "tradeDate": "2024-05-10", "fundName": "某基金"}]})"));
        QCOMPARE(model.groups().size(), 1);
        QCOMPARE(model.groups().first().code, QString());
        QCOMPARE(model.groups().first().rows.size(), 2);
        QVERIFY(added.groupsWantingLatestNav.isEmpty());
        QVERIFY(added.rowsWantingNav.isEmpty());

        added = model.applyRecognizeResult(object(R"({"records": [{"tradeType": "买入", "tradeDate": "2024-05-09"}]})"));
        QCOMPARE(FundTradeUploadModel::recognizeMessage(added),
                 QStringLiteral("未识别到基金信息，请确认截图清晰完整或换一张截图"));
        added = model.applyRecognizeResult(object(R"({"records": []})"));
        QCOMPARE(FundTradeUploadModel::recognizeMessage(added), QStringLiteral("未识别到交易记录"));
    }

    void navDayAfterThreeSkipsTheWeekend_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("period");
        QTest::addColumn<QDate>("day");
        QTest::newRow("Friday before 3 pm") << "2024-05-10" << "before" << QDate(2024, 5, 10);
        QTest::newRow("Friday after 3 pm is Monday") << "2024-05-10" << "after" << QDate(2024, 5, 13);
        QTest::newRow("Thursday after 3 pm") << "2024-05-09" << "after" << QDate(2024, 5, 10);
        QTest::newRow("no day counts as today") << "bad" << "before" << QDate(2024, 6, 3);
    }

    void navDayAfterThreeSkipsTheWeekend()
    {
        QFETCH(QString, date);
        QFETCH(QString, period);
        QFETCH(QDate, day);
        QCOMPARE(FundTradeUploadModel::navDay(date, period, QDate(2024, 6, 3)), day);
    }

    void checksAndItems()
    {
        FundUploadGroup group;
        group.code = QStringLiteral("000001.OF");
        group.name = QStringLiteral("华夏");
        QCOMPARE(FundTradeUploadModel::checkGroups({group}), QStringLiteral("华夏 暂无交易记录"));
        group.rows = {row(0, "2024-05-10", "1000", "1.25"), row(3, "2024-05-11", "12.5")};
        QCOMPARE(FundTradeUploadModel::checkGroups({group}), std::nullopt);
        QCOMPARE(FundTradeUploadModel::items(group).at(0).toJson(),
                 QByteArray(R"({"tradeType":1,"tradeDate":"2024-05-10","navPrice":1.25,"tradeQuantity":800.0,)"
                            R"("tradeAmount":1000.0})"));
        QCOMPARE(FundTradeUploadModel::items(group).at(1).toJson(),
                 QByteArray(R"({"tradeType":5,"tradeDate":"2024-05-11","navPrice":0.0,"tradeQuantity":0.0,)"
                            R"("tradeAmount":12.5})"));

        const QList<std::pair<FundUploadRow, QString>> cases{
            {row(7, "2024-05-10"), " 行交易类型无效"},
            {row(0, "2024-02-30"), " 行交易日期无效"},
            {row(3, "2024-05-10", "0"), " 行（现金分红）金额必须大于 0"},
            {row(1, "2024-05-10", "abc"), " 行交易金额须为数字"},
            {row(1, "2024-05-10", "1e3", "1"), " 行交易金额须为数字"},
            {row(0, "2024-05-10", "10", "1e0"), " 行净值须为数字"},
            {row(0, "2024-05-10", "10"), " 行净值必须大于 0"},
            {row(0, "2024-05-10", "99999999999999999999", "1"), " 行交易金额超出可记录的范围，请检查输入"},
            {row(3, "2024-05-10", "99999999999999999999"), " 行（现金分红）金额超出可记录的范围，请检查输入"}};
        for (const auto &[wrong, ending] : cases) {
            FundUploadGroup bad = group;
            bad.rows.append(wrong);
            QCOMPARE(FundTradeUploadModel::checkGroups({bad}), QStringLiteral("华夏 第 3") + ending);
        }
    }

    void holdDaysAndRank()
    {
        const qint64 now = 1'717'000'000'000;
        const qint64 day = FundPositionEditRules::dayMsecs;
        QCOMPARE(FundPositionEditRules::holdDays(now - day + 1, now), 0);
        QCOMPARE(FundPositionEditRules::holdDays(now - 3 * day, now), 3);
        QCOMPARE(FundPositionEditRules::holdDays(0, now), 0);
        const QList<QJsonObject> positions{QJsonObject{{"stockCode", "A"}, {"firstBuyTime", double(now - 300 * day)}},
                                           QJsonObject{{"stockCode", "B"}, {"firstBuyTime", QString::number(now - 100 * day)}},
                                           QJsonObject{{"stockCode", "C.OF"}, {"firstBuyTime", double(now - 100 * day)}},
                                           QJsonObject{{"stockCode", "D"}, {"firstBuyTime", 0}}};
        QCOMPARE(FundPositionEditRules::daysRank(positions, "C.OF", now), 2);
        QCOMPARE(FundPositionEditRules::daysRank(positions, "B", now), 2);
        QCOMPARE(FundPositionEditRules::daysRank(positions, "D", now), 0);
        QCOMPARE(FundPositionEditRules::daysRank(positions, "X", now), 0);
    }

    void correctionKeysAndRounding()
    {
        auto result = FundPositionEditRules::correction(kHolding, typed("10000"), typed("8000"), typed("2000"));
        QVERIFY(result);
        QCOMPARE(result->amountHao, 10'000'000);
        QCOMPARE(result->qtyHao, 8'000'000);
        QCOMPARE(result->pnlHao, 2'000'000);
        QCOMPARE(result->costHao, 1000);

        result = FundPositionEditRules::correction(kHolding, typed("100"), typed("0"), typed("-1234.5"));
        QCOMPARE(result->qtyHao, 0);
        QCOMPARE(result->pnlHao, -1'234'500);
        QCOMPARE(result->costHao, std::nullopt);

        result = FundPositionEditRules::correction(kHolding, typed(""), typed(" "), typed("0.0005"));
        QCOMPARE(result->amountHao, std::nullopt);
        QCOMPARE(result->qtyHao, std::nullopt);
        QCOMPARE(result->pnlHao, 1); // half away from zero
    }

    // A field still showing what the load put there sends the stored thousandths, not its two decimals.
    void untouchedValuesKeepTheirThousandths()
    {
        const FundPositionEditRules::Field amount{.text = "1234.57", .loadedText = "1234.57", .storedHao = 1'234'567};
        const FundPositionEditRules::Field shares{.text = "1000.00", .loadedText = "1000.00", .storedHao = 1'000'001};
        const FundPositionEditRules::Field profit{.text = "200", .loadedText = "34.57", .storedHao = 34'567};
        const auto result = FundPositionEditRules::correction(kHolding, amount, shares, profit);
        QCOMPARE(result->amountHao, 1'234'567);
        QCOMPARE(result->qtyHao, 1'000'001);
        QCOMPARE(result->pnlHao, 200'000);
        QCOMPARE(result->costHao, std::llround((1'234'567.0 - 200'000) * 1000 / 1'000'001));
    }

    void refusals_data()
    {
        QTest::addColumn<bool>("holding");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("shares");
        QTest::addColumn<QString>("profit");
        QTest::addColumn<QString>("message");
        QTest::newRow("no holding") << false << "1" << "" << "" << "暂无持仓记录，请先同步加仓";
        QTest::newRow("negative amount") << true << "-1234.5" << "" << "" << "持有金额格式不正确";
        QTest::newRow("bad shares") << true << "1" << "x" << "" << "持有份额格式不正确";
        QTest::newRow("bad profit") << true << "" << "" << "1..2" << "持有收益格式不正确";
        QTest::newRow("nothing given") << true << "" << "" << "" << "请先填写要修改的值";
        QTest::newRow("amount beyond the journal's range")
            << true << "99999999999999999999" << "" << "" << "持有金额超出可记录的范围，请检查输入";
    }

    void refusals()
    {
        QFETCH(bool, holding);
        QFETCH(QString, amount);
        QFETCH(QString, shares);
        QFETCH(QString, profit);
        QFETCH(QString, message);
        const auto result = FundPositionEditRules::correction(holding ? kHolding : std::nullopt, typed(amount),
                                                              typed(shares), typed(profit));
        QCOMPARE(result.error(), message);
    }

    void positionForTheTradeDialog()
    {
        const StockPosition position = FundPositionEditRules::toStockPosition(
            object(R"({"id": "9", "stockCode": "110011.OF", "stockName": "易方达", "holdQuantity": 1500500.7,
                       "averageCost": 1234, "currentMarketValue": "2500", "floatingProfitLossRate": 3.5,
                       "firstBuyTime": 1700000000000, "impulseBuy": 1})"),
            3);
        QCOMPARE(position.id, 9);
        QCOMPARE(position.accountId, 3);
        QCOMPARE(position.holdQuantity, 1500500);
        QCOMPARE(position.averageCost, 1.234);
        QCOMPARE(position.currentMarketValue, 2.5);
        QCOMPARE(position.floatingProfitLossRate, 3.5);
        QCOMPARE(position.firstBuyTime, 1700000000000);
        QCOMPARE(position.tradeRemark, std::nullopt);
    }
};

VORNIC_TEST_GUILESS_MAIN(FundUploadRulesTest)
#include "tst_fund_upload_rules.moc"
