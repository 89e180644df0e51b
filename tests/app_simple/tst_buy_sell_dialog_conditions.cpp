#include "tst_buy_sell_dialog_rig.h"
#include "core/utils/peer_text.h"
#include "support/test_main.h"

// The buy condition: the remembered one, picking, the checklist and its ticks, and a list that
// cannot be loaded.
class TestBuySellDialogConditions : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void rememberedConditionOpensUnticked();
    void rememberedConditionNoLongerListed();
    void pickIsRememberedEvenWhenCancelled();
    void pickingAgainClearsTheTicks();
    void checklistShowsOnlyGroupsWithIndicators();
    void aLongListShowsTheFirstWithHowManyMore();
    void listThatCannotBeLoaded_data();
    void listThatCannotBeLoaded();
    void savedBuyRemembersItsCondition();
    void sellLeavesTheRememberedCondition();

private:
    BuySellRig m_rig;
};

namespace {

const QString kConditionTrend = QStringLiteral("趋势");
const QString kConditionMarketOnly = QStringLiteral("仅大盘");
const QString kNone = QStringLiteral("请选择买入条件");

BuySellDialogInputs conditionInputs(int tradeType = 1)
{
    BuySellDialogInputs inputs = BuySellRig::buyInputs();
    inputs.tradeType = tradeType;
    inputs.stockCode = QStringLiteral("600519");
    inputs.stockName = QStringLiteral("贵州茅台");
    inputs.positions = {BuySellRig::holding("600519", "贵州茅台", 800)};
    return inputs;
}

QString pickerText(const QWidget *dialog)
{
    return BuySellRig::find<QPushButton>(dialog, "conditionPicker")->text();
}

std::optional<qint64> remembered()
{
    return await(StorageUtils::getLastBuyConditionId());
}

} // namespace

void TestBuySellDialogConditions::initTestCase()
{
    QVERIFY(m_rig.start());
}

void TestBuySellDialogConditions::init()
{
    m_rig.reset();
    m_rig.setConditions({BuySellRig::condition(11, kConditionTrend, {"放量", "站上均线", "放量"}, {"业绩增长"}),
                         BuySellRig::condition(12, kConditionMarketOnly, {"北向流入"}, {})});
}

void TestBuySellDialogConditions::cleanup()
{
    m_rig.finish();
}

void TestBuySellDialogConditions::rememberedConditionOpensUnticked()
{
    await(StorageUtils::saveLastBuyConditionId(11));
    BuySellDialog *dialog = m_rig.open(conditionInputs());
    QCOMPARE(pickerText(dialog), kConditionTrend);
    // An indicator listed twice is one chip.
    QCOMPARE(BuySellRig::chipTexts(dialog), (QStringList{"放量", "站上均线", "业绩增长"}));
    QCOMPARE(BuySellRig::chipTexts(dialog, true), QStringList());
    QCOMPARE(remembered(), std::optional<qint64>(11));
}

void TestBuySellDialogConditions::rememberedConditionNoLongerListed()
{
    await(StorageUtils::saveLastBuyConditionId(99));
    BuySellDialog *dialog = m_rig.open(conditionInputs());
    QCOMPARE(pickerText(dialog), kNone);
    QVERIFY(!BuySellRig::find(dialog, "checklistCard")->isVisible());
}

void TestBuySellDialogConditions::pickIsRememberedEvenWhenCancelled()
{
    BuySellDialog *dialog = m_rig.open(conditionInputs());
    QCOMPARE(pickerText(dialog), kNone);
    BuySellRig::pickCondition(dialog, kConditionMarketOnly);
    BuySellRig::click(dialog, "cancelButton");
    QCOMPARE(remembered(), std::optional<qint64>(12));
}

void TestBuySellDialogConditions::pickingAgainClearsTheTicks()
{
    BuySellDialog *dialog = m_rig.open(conditionInputs());
    BuySellRig::pickCondition(dialog, kConditionTrend);
    BuySellRig::click(BuySellRig::chip(dialog, "放量"));
    BuySellRig::click(BuySellRig::chip(dialog, "业绩增长"));
    QCOMPARE(BuySellRig::chipTexts(dialog, true), (QStringList{"放量", "业绩增长"}));
    BuySellRig::click(BuySellRig::chip(dialog, "业绩增长"));
    QCOMPARE(BuySellRig::chipTexts(dialog, true), QStringList{"放量"});

    BuySellRig::pickCondition(dialog, kConditionTrend);
    QTRY_COMPARE(BuySellRig::chipTexts(dialog, true), QStringList());
    QCOMPARE(BuySellRig::chipTexts(dialog), (QStringList{"放量", "站上均线", "业绩增长"}));
}

void TestBuySellDialogConditions::checklistShowsOnlyGroupsWithIndicators()
{
    BuySellDialog *dialog = m_rig.open(conditionInputs());
    BuySellRig::pickCondition(dialog, kConditionMarketOnly);
    const QStringList shown = [&] {
        QStringList texts;
        for (const QLabel *label : BuySellRig::find(dialog, "checklistCard")->findChildren<QLabel *>()) {
            if (label->isVisible())
                texts.append(label->text());
        }
        return texts;
    }();
    QCOMPARE(shown, QStringList{"大盘指标"});
    QCOMPARE(BuySellRig::chipTexts(dialog), QStringList{"北向流入"});
}

// Hundreds of conditions, one of hundreds of indicators, as the bounds let through: the menu lists the
// first 200 and a line that cannot be chosen naming how many more, the checklist the first 200 with such
// a line; an indicator too long to read is shown cut and recorded whole.
void TestBuySellDialogConditions::aLongListShowsTheFirstWithHowManyMore()
{
    const QString longIndicator = QStringLiteral("放量突破").repeated(100);
    QStringList market{longIndicator};
    for (int i = 1; i < 230; ++i)
        market.append(QStringLiteral("大盘%1").arg(i));
    QJsonArray conditions;
    for (int id = 1; id <= 250; ++id)
        conditions.append(BuySellRig::condition(id, QStringLiteral("条件%1").arg(id),
                                                id == 1 ? market : QStringList{}, {QStringLiteral("业绩增长")}));
    m_rig.setConditions(conditions);
    await(StorageUtils::saveLastBuyConditionId(1));
    BuySellDialog *dialog = m_rig.open(conditionInputs());
    QSignalSpy finished(dialog, &QDialog::finished);

    const QStringList chips = BuySellRig::chipTexts(dialog);
    QCOMPARE(chips.size(), 200 + 1);
    QCOMPARE(chips.first(), PeerText::bounded(longIndicator));
    QCOMPARE(BuySellRig::find<QLabel>(dialog, "leftOutNote")->text(), QStringLiteral("另有 30 项指标未显示"));
    BuySellRig::click(dialog, "conditionPicker");
    QMenu *menu = nullptr;
    QTRY_VERIFY((menu = BuySellRig::openMenu()) != nullptr);
    QCOMPARE(menu->actions().size(), 201);
    QCOMPARE(menu->actions().last()->text(), QStringLiteral("另有 50 个条件未显示"));
    QVERIFY(!menu->actions().last()->isEnabled());
    menu->close();

    BuySellRig::click(BuySellRig::chip(dialog, PeerText::bounded(longIndicator)));
    BuySellRig::click(BuySellRig::chip(dialog, QStringLiteral("业绩增长")));
    BuySellRig::type(dialog, "priceEdit", "10");
    BuySellRig::type(dialog, "quantityEdit", "100");
    BuySellRig::waitFeeSettled(dialog);
    BuySellRig::click(dialog, "confirmButton");
    QTRY_COMPARE(finished.size(), 1);
    QCOMPARE(m_rig.submissions().last().jsonBody().toObject().value("marketIndicators").toArray(),
             QJsonArray{longIndicator});
}

void TestBuySellDialogConditions::listThatCannotBeLoaded_data()
{
    QTest::addColumn<FakeReply>("reply");

    QTest::newRow("refused") << FakeReply::envelope(QJsonValue(), 500, QStringLiteral("服务繁忙"));
    QTest::newRow("HTTP status") << FakeReply::raw(500, "oops", "text/plain");
    QTest::newRow("connection dropped") << FakeReply::dropped();
}

void TestBuySellDialogConditions::listThatCannotBeLoaded()
{
    QFETCH(FakeReply, reply);

    await(StorageUtils::saveLastBuyConditionId(11));
    m_rig.server().setReply("GET", BuySellRig::api("/trade/condition/list"), reply);
    BuySellDialog *dialog = m_rig.open(conditionInputs());
    QSignalSpy finished(dialog, &QDialog::finished);
    QCOMPARE(pickerText(dialog), kNone);
    QCOMPARE(BuySellRig::messages(), QStringList());
    BuySellRig::click(dialog, "conditionPicker");
    QMenu *menu = nullptr;
    QTRY_VERIFY((menu = BuySellRig::openMenu()) != nullptr);
    QCOMPARE(menu->actions().size(), 0);
    menu->close();

    BuySellRig::type(dialog, "priceEdit", "10");
    BuySellRig::type(dialog, "quantityEdit", "100");
    BuySellRig::waitFeeSettled(dialog);
    BuySellRig::click(dialog, "confirmButton");
    QTRY_COMPARE(BuySellRig::messages(), QStringList{"提示|请选择买入条件"});
    BuySellRig::closeMessages();
    BuySellRig::click(dialog, "impulseButton");
    QTRY_COMPARE(finished.size(), 1);
}

void TestBuySellDialogConditions::savedBuyRemembersItsCondition()
{
    BuySellDialog *dialog = m_rig.open(conditionInputs());
    QSignalSpy finished(dialog, &QDialog::finished);
    BuySellRig::pickCondition(dialog, kConditionTrend);
    // Something else wrote the preference meanwhile; the saved buy writes its own again.
    await(StorageUtils::saveLastBuyConditionId(12));
    BuySellRig::click(BuySellRig::chip(dialog, "站上均线"));
    BuySellRig::click(BuySellRig::chip(dialog, "业绩增长"));
    BuySellRig::type(dialog, "priceEdit", "10");
    BuySellRig::type(dialog, "quantityEdit", "100");
    BuySellRig::waitFeeSettled(dialog);
    BuySellRig::click(dialog, "confirmButton");
    QTRY_COMPARE(finished.size(), 1);
    QCOMPARE(remembered(), std::optional<qint64>(11));
}

void TestBuySellDialogConditions::sellLeavesTheRememberedCondition()
{
    await(StorageUtils::saveLastBuyConditionId(11));
    BuySellDialog *dialog = m_rig.open(conditionInputs(1));
    QSignalSpy finished(dialog, &QDialog::finished);
    BuySellRig::pickCondition(dialog, kConditionMarketOnly);
    BuySellRig::click(BuySellRig::chip(dialog, "北向流入"));
    BuySellRig::click(dialog, "sellOption");
    BuySellRig::type(dialog, "priceEdit", "10");
    BuySellRig::type(dialog, "quantityEdit", "100");
    BuySellRig::waitFeeSettled(dialog);
    BuySellRig::click(dialog, "confirmButton");
    QTRY_COMPARE(finished.size(), 1);
    const QJsonObject body = m_rig.submissions().last().jsonBody().toObject();
    QVERIFY(!body.contains("conditionId"));
    QCOMPARE(body.value("marketIndicators").toArray(), QJsonArray());
    QCOMPARE(body.value("stockIndicators").toArray(), QJsonArray());
    QCOMPARE(remembered(), std::optional<qint64>(12));
}

VORNIC_TEST_MAIN(TestBuySellDialogConditions)
#include "tst_buy_sell_dialog_conditions.moc"
