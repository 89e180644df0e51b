/*
 * Drives a buy/sell dialog through its widgets and checks how a buy condition is chosen, ticked,
 * stored and sent. A test first puts what it needs in place, such as the list of conditions, the
 * stored id or a failing reply, and then opens the dialog, so that the dialog starts from that
 * state. Clicks and keys go to the live widgets, and results are read back from three places: the
 * texts shown, the stored id and the body of the last submission. One rig is shared by the tests,
 * reset before each and finished after it. Steps that complete later are awaited with the QTRY
 * macros.
 */
#include "tst_buy_sell_dialog_rig.h"
#include "core/utils/peer_text.h"
#include "core/utils/whole_characters.h"
#include "support/cut_row.h"
#include "support/painted_texts.h"
#include "support/scroll_to_end.h"
#include "support/shown_widgets.h"
#include "support/test_main.h"

#include <QHelpEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QToolTip>

// The buy condition: the remembered one, picking, the checklist and its ticks, and a list that
// cannot be loaded.
class TestBuySellDialogConditions : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs the private slots in the order declared here. It calls initTestCase() once,
    // init() and cleanup() around each test and each data row, and a slot ending in _data only to
    // fill the table of the slot it is named after.
    void initTestCase();
    void init();
    void cleanup();
    void rememberedConditionOpensUnticked();
    void rememberedConditionNoLongerListed();
    void pickIsRememberedEvenWhenCancelled();
    void pickingAgainClearsTheTicks();
    void theKeysTickAChip();
    void checklistShowsOnlyGroupsWithIndicators();
    void thePickersSearchFindsTheLastOfHundreds();
    void theKeysReachTheLastCondition();
    void everyIndicatorOfTheChecklistIsReached();
    void longNamesStayWithinTheColumn();
    void aLongNameIsCutInThePickerAndWholeInItsTip();
    void theChosenNameIsPlainTextOnThePicker_data();
    void theChosenNameIsPlainTextOnThePicker();
    void chipsShowTheirIndicatorsWholeAndNameThemInTheirTips();
    void listThatCannotBeLoaded_data();
    void listThatCannotBeLoaded();
    void savedBuyRemembersItsCondition();
    void sellLeavesTheRememberedCondition();

private:
    // Started once in initTestCase() and kept for the whole run, so a test must not count on what
    // an earlier one left in it: init() resets it.
    BuySellRig m_rig;
};

namespace {

// The names that init() gives to conditions 11 and 12. kNone is what the picker reads while no
// condition is chosen, and the warning on confirming without one has the same words.
const QString kConditionTrend = QStringLiteral("趋势");
const QString kConditionMarketOnly = QStringLiteral("仅大盘");
const QString kNone = QStringLiteral("请选择买入条件");

// Inputs for one stock with 800 held, well above the 100 entered by the test that turns the buy
// into a sell.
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

// Waits for the stored id. The result is optional, so "nothing stored" stays distinct from any id
// a test compares with.
std::optional<qint64> remembered()
{
    return await(StorageUtils::getLastBuyConditionId());
}

// A journal of `count` conditions named "条件1".., each with one indicator of each kind.
QJsonArray manyConditions(int count)
{
    QJsonArray conditions;
    // Ids run from 1 and the number in the name equals the id, so a test that picks "条件252" can
    // expect 252 both in storage and in the submission.
    for (int id = 1; id <= count; ++id)
        conditions.append(BuySellRig::condition(id, QStringLiteral("条件%1").arg(id), {QStringLiteral("大盘")},
                                                {QStringLiteral("业绩增长")}));
    return conditions;
}

// Returns null when no picker appears in time, so callers check the pointer before using it.
// QTRY_VERIFY leaves its function with a plain return on failure, which would not compile here
// where a pointer is returned; the lambda gives it a void function to leave.
SearchListPopup *openedPicker(const QWidget *dialog)
{
    BuySellRig::click(dialog, "conditionPicker");
    SearchListPopup *picker = nullptr;
    [&] { QTRY_VERIFY((picker = BuySellRig::openPicker()) != nullptr); }();
    return picker;
}

// Climbs from the widget itself through its parents to the nearest scroll area; null if there is
// none.
QScrollArea *scrollAround(QWidget *widget)
{
    for (QWidget *up = widget; up; up = up->parentWidget()) {
        if (auto *area = qobject_cast<QScrollArea *>(up))
            return area;
    }
    return nullptr;
}

} // namespace

void TestBuySellDialogConditions::initTestCase()
{
    // If this fails, Qt Test skips the tests instead of running them on a rig that did not start.
    QVERIFY(m_rig.start());
}

void TestBuySellDialogConditions::init()
{
    m_rig.reset();
    // Condition 11 has indicators of both kinds and lists "放量" twice; condition 12 has none of the
    // second kind. The tests rely on both traits. One that needs another list calls
    // setConditions() again before it opens the dialog.
    m_rig.setConditions({BuySellRig::condition(11, kConditionTrend, {"放量", "站上均线", "放量"}, {"业绩增长"}),
                         BuySellRig::condition(12, kConditionMarketOnly, {"北向流入"}, {})});
}

void TestBuySellDialogConditions::cleanup()
{
    m_rig.finish();
}

void TestBuySellDialogConditions::rememberedConditionOpensUnticked()
{
    // Awaited, so that the id is stored before the dialog opens and looks for it.
    await(StorageUtils::saveLastBuyConditionId(11));
    BuySellDialog *dialog = m_rig.open(conditionInputs());
    QCOMPARE(pickerText(dialog), kConditionTrend);
    // An indicator listed twice is one chip.
    QCOMPARE(BuySellRig::chipTexts(dialog), (QStringList{"放量", "站上均线", "业绩增长"}));
    // With true the helper lists just the ticked chips: the condition is chosen on opening, but
    // none of its indicators is.
    QCOMPARE(BuySellRig::chipTexts(dialog, true), QStringList());
    QCOMPARE(remembered(), std::optional<qint64>(11));
}

void TestBuySellDialogConditions::rememberedConditionNoLongerListed()
{
    // The list from init() holds 11 and 12, so 99 matches nothing: the picker falls back to its
    // prompt and the checklist stays hidden.
    await(StorageUtils::saveLastBuyConditionId(99));
    BuySellDialog *dialog = m_rig.open(conditionInputs());
    QCOMPARE(pickerText(dialog), kNone);
    QVERIFY(!BuySellRig::find(dialog, "checklistCard")->isVisible());
}

void TestBuySellDialogConditions::pickIsRememberedEvenWhenCancelled()
{
    BuySellDialog *dialog = m_rig.open(conditionInputs());
    QCOMPARE(pickerText(dialog), kNone);
    // The pick itself stores the id. The dialog is cancelled right after, so no saved trade could
    // have written the 12 read back below.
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
    // A second click on the same chip unticks it and leaves the other tick alone.
    BuySellRig::click(BuySellRig::chip(dialog, "业绩增长"));
    QCOMPARE(BuySellRig::chipTexts(dialog, true), QStringList{"放量"});

    // The same condition is picked again, so the chips stay the same three and the ticks alone go.
    // A dialog that ignored an unchanged choice would fail here.
    BuySellRig::pickCondition(dialog, kConditionTrend);
    QTRY_COMPARE(BuySellRig::chipTexts(dialog, true), QStringList());
    QCOMPARE(BuySellRig::chipTexts(dialog), (QStringList{"放量", "站上均线", "业绩增长"}));
}

// Without the mouse: Tab reaches a group's chips, the arrows move along them and Space ticks or unticks.
void TestBuySellDialogConditions::theKeysTickAChip()
{
    BuySellDialog *dialog = m_rig.open(conditionInputs());
    BuySellRig::pickCondition(dialog, kConditionTrend);
    IndicatorChipRun *market = BuySellRig::chip(dialog, "放量").run;
    QVERIFY(market);
    // A widget reports focus only while its window is the active one, so the window is activated
    // before the run is given the focus.
    dialog->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(dialog));
    market->setFocus();
    QTRY_VERIFY(market->hasFocus());
    // The keys start at the first chip. Right moves to "站上均线" and Space ticks it. Home and Space
    // then tick "放量"; End returns to the second chip, where Space unticks it, so "放量" alone is
    // left.
    QTest::keyClick(market, Qt::Key_Right);
    QTest::keyClick(market, Qt::Key_Space);
    QCOMPARE(BuySellRig::chipTexts(dialog, true), QStringList{"站上均线"});
    QTest::keyClick(market, Qt::Key_Home);
    QTest::keyClick(market, Qt::Key_Space);
    QTest::keyClick(market, Qt::Key_End);
    QTest::keyClick(market, Qt::Key_Space);
    QCOMPARE(BuySellRig::chipTexts(dialog, true), QStringList{"放量"});
    // One Tab leaves the whole run for the next group's, whichever chip was current; there Space
    // acts on the first chip at once.
    QTest::keyClick(market, Qt::Key_Tab);
    IndicatorChipRun *stock = BuySellRig::chip(dialog, "业绩增长").run;
    QTRY_VERIFY(stock->hasFocus());
    QTest::keyClick(stock, Qt::Key_Space);
    QCOMPARE(BuySellRig::chipTexts(dialog, true), (QStringList{"放量", "业绩增长"}));
}

void TestBuySellDialogConditions::checklistShowsOnlyGroupsWithIndicators()
{
    BuySellDialog *dialog = m_rig.open(conditionInputs());
    BuySellRig::pickCondition(dialog, kConditionMarketOnly);
    // Collects each visible label at any depth in the card. A heading left showing over the empty
    // second group would turn up as an extra text. Chips are not labels, so they are read
    // separately below.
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

// A year's journal of 252 conditions: the picker lies on the screen whole, and its search finds the
// newest, the last of the list; Enter chooses it, and the buy records it.
void TestBuySellDialogConditions::thePickersSearchFindsTheLastOfHundreds()
{
    m_rig.setConditions(manyConditions(252));
    BuySellDialog *dialog = m_rig.open(conditionInputs());
    // The spy is set up before anything can close the dialog, so the signal cannot be missed.
    QSignalSpy finished(dialog, &QDialog::finished);
    SearchListPopup *picker = openedPicker(dialog);
    QVERIFY(picker);
    QVERIFY(picker->screen()->availableGeometry().contains(picker->frameGeometry()));
    QCOMPARE(BuySellRig::find<QLabel>(picker, "conditionChoiceCount")->text(), QStringLiteral("共 252 个条件"));
    QCOMPARE(picker->list()->model()->rowCount(), 252);

    // Among the numbers 1 to 252, "252" occurs in the last alone, so the filter must leave exactly
    // one row for Enter to choose.
    QTest::keyClicks(picker->search(), QStringLiteral("252"));
    QCOMPARE(picker->list()->model()->rowCount(), 1);
    QTest::keyClick(picker->search(), Qt::Key_Return);
    QTRY_COMPARE(pickerText(dialog), QStringLiteral("条件252"));
    QVERIFY(!BuySellRig::openPicker());
    QCOMPARE(remembered(), std::optional<qint64>(252));

    BuySellRig::click(BuySellRig::chip(dialog, "大盘"));
    BuySellRig::click(BuySellRig::chip(dialog, "业绩增长"));
    BuySellRig::type(dialog, "priceEdit", "10");
    BuySellRig::type(dialog, "quantityEdit", "100");
    BuySellRig::waitFeeSettled(dialog);
    BuySellRig::click(dialog, "confirmButton");
    QTRY_COMPARE(finished.size(), 1);
    QCOMPARE(m_rig.submissions().last().jsonBody().toObject().value("conditionId").toInteger(), 252);
}

// Without the mouse: the page keys, typed while the search has the focus, go down to the last condition,
// which Enter chooses; the one chosen before is the current row and in bold when the picker opens again.
void TestBuySellDialogConditions::theKeysReachTheLastCondition()
{
    m_rig.setConditions(manyConditions(252));
    BuySellDialog *dialog = m_rig.open(conditionInputs());
    SearchListPopup *picker = openedPicker(dialog);
    QVERIFY(picker);
    QListView *list = picker->list();
    QTest::keyClick(picker->search(), Qt::Key_Down);
    QCOMPARE(list->currentIndex().row(), 0);
    // Rows count from 0, so the last of 252 is row 251. The cap on presses ends the loop even if
    // the key stops moving the row; the comparison after it then fails instead of the test
    // hanging.
    for (int presses = 0; presses < 252 && list->currentIndex().row() < 251; ++presses)
        QTest::keyClick(picker->search(), Qt::Key_PageDown);
    QCOMPARE(list->currentIndex().data().toString(), QStringLiteral("条件252"));
    // Being current is not enough: the row must also have been scrolled whole into view.
    QVERIFY(list->viewport()->rect().contains(list->visualRect(list->currentIndex())));
    QTest::keyClick(picker->search(), Qt::Key_Return);
    QTRY_COMPARE(pickerText(dialog), QStringLiteral("条件252"));

    picker = openedPicker(dialog);
    QVERIFY(picker);
    QCOMPARE(picker->list()->currentIndex().data().toString(), QStringLiteral("条件252"));
    QVERIFY(picker->list()->currentIndex().data(Qt::FontRole).value<QFont>().bold());
    QTest::keyClick(picker->search(), Qt::Key_Escape);
    QTRY_VERIFY(!BuySellRig::openPicker());
}

// A condition of hundreds of indicators, one too long to read: the checklist's chips are made as the
// column is scrolled, to the last; an indicator is shown cut and recorded whole, in the condition's order.
void TestBuySellDialogConditions::everyIndicatorOfTheChecklistIsReached()
{
    // Four characters a hundred times make 400, more than PeerText::bounded() keeps for showing.
    const QString longIndicator = QStringLiteral("放量突破").repeated(100);
    QStringList market{longIndicator};
    // The long indicator and "大盘1" to "大盘229" make 230 of the first kind; the one stock indicator
    // brings the chips to 231.
    for (int i = 1; i < 230; ++i)
        market.append(QStringLiteral("大盘%1").arg(i));
    m_rig.setConditions({BuySellRig::condition(1, QStringLiteral("条件1"), market, {QStringLiteral("业绩增长")})});
    await(StorageUtils::saveLastBuyConditionId(1));
    BuySellDialog *dialog = m_rig.open(conditionInputs());
    QSignalSpy finished(dialog, &QDialog::finished);
    QCOMPARE(BuySellRig::chipTexts(dialog).first(), PeerText::bounded(longIndicator));

    QScrollArea *column = scrollAround(BuySellRig::find(dialog, "checklistCard"));
    QVERIFY(column);
    // The bar is held at its end while the column grows, until the last chip lies whole in view: the rows
    // made last may still be laid out, and move the end, after the chip exists.
    const auto lastInView = [&] {
        // The chip is looked up afresh on each check, since it may not have been made yet; until
        // then the lookup gives a false Chip. Its rectangle is in the run's coordinates and is
        // mapped to the viewport to be compared with what is in view.
        const BuySellRig::Chip chip = BuySellRig::chip(dialog, QStringLiteral("大盘229"));
        return chip
               && column->viewport()->rect().contains(
                   QRect(chip.run->mapTo(column->viewport(), chip.rect().topLeft()), chip.rect().size()));
    };
    QVERIFY2(ScrollToEnd::until(column, lastInView), "the last chip was not brought whole into view");
    QCOMPARE(BuySellRig::chipTexts(dialog).size(), 230 + 1);
    const BuySellRig::Chip last = BuySellRig::chip(dialog, QStringLiteral("大盘229"));

    // Ticked in reverse, the last indicator before the first, so the submitted array below shows
    // that the order comes from the condition and not from the clicks.
    BuySellRig::click(last);
    BuySellRig::click(BuySellRig::chip(dialog, PeerText::bounded(longIndicator)));
    BuySellRig::click(BuySellRig::chip(dialog, QStringLiteral("业绩增长")));
    BuySellRig::type(dialog, "priceEdit", "10");
    BuySellRig::type(dialog, "quantityEdit", "100");
    BuySellRig::waitFeeSettled(dialog);
    BuySellRig::click(dialog, "confirmButton");
    QTRY_COMPARE(finished.size(), 1);
    QCOMPARE(m_rig.submissions().last().jsonBody().toObject().value("marketIndicators").toArray(),
             (QJsonArray{longIndicator, QStringLiteral("大盘229")}));
}

// A condition named by a long paste, with an indicator as long: the column stays as wide as its view, and
// the picker and every chip lie within it.
void TestBuySellDialogConditions::longNamesStayWithinTheColumn()
{
    const QString longName = QStringLiteral("均线多头排列").repeated(100);
    const QString longIndicator = QStringLiteral("放量突破").repeated(100);
    m_rig.setConditions({BuySellRig::condition(1, longName, {longIndicator, QStringLiteral("大盘")},
                                               {QStringLiteral("业绩增长")})});
    await(StorageUtils::saveLastBuyConditionId(1));
    BuySellDialog *dialog = m_rig.open(conditionInputs());
    QScrollArea *column = scrollAround(BuySellRig::find(dialog, "checklistCard"));
    QVERIFY(column);
    // Checks the sides alone, as the column may well scroll up and down. QRect::right() is the
    // last column inside the rectangle: a widget 300 wide at 0 has right 299 and just fits a
    // viewport of 300.
    const auto within = [column](const QWidget *widget) {
        const QRect inView(widget->mapTo(column->viewport(), QPoint(0, 0)), widget->size());
        return inView.left() >= 0 && inView.right() < column->viewport()->width();
    };
    // Once the layouts have taken in the chips.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QCOMPARE(column->widget()->width(), column->viewport()->width());
    QVERIFY(within(BuySellRig::find(dialog, "conditionPicker")));
    QVERIFY(within(BuySellRig::find(dialog, "checklistCard")));
    // Chip rectangles are relative to their run. The run lying within the column and each chip
    // within its run together place the chips within the column.
    for (const IndicatorChipRun *run : dialog->findChildren<IndicatorChipRun *>()) {
        QVERIFY(within(run));
        for (qsizetype index = 0; index < run->count(); ++index)
            QVERIFY2(run->rect().contains(run->chipRect(index)), qPrintable(run->chipText(index)));
    }
}

// A name of 300 characters in the picker: its row ends in "…" at the list's edge, with no sideways scroll bar,
// and the pointer resting on it shows it whole.
void TestBuySellDialogConditions::aLongNameIsCutInThePickerAndWholeInItsTip()
{
    const QString longName = QStringLiteral("均线多头排列").repeated(50);
    // Last, where a list of rows of one size measures them.
    m_rig.setConditions({BuySellRig::condition(11, kConditionTrend, {"放量"}, {}),
                         BuySellRig::condition(12, kConditionMarketOnly, {"北向流入"}, {}),
                         BuySellRig::condition(13, longName, {"大盘"}, {})});
    BuySellDialog *dialog = m_rig.open(conditionInputs());
    SearchListPopup *picker = openedPicker(dialog);
    QVERIFY(picker);
    // Row 2 is the third condition, the one with the long name.
    const QModelIndex row = picker->list()->model()->index(2, 0);
    // The helper returns a description of what is wrong, empty when nothing is, and that text
    // becomes the failure message.
    const QString fault = CutRow::fault(picker->list(), row, PeerText::bounded(longName), longName);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

// The chosen condition's name on the picker is plain text: an "&" is no shortcut's mark and markup no markup; a
// long name ends in "…" between whole characters inside the button. Its tooltip reads the name whole.
void TestBuySellDialogConditions::theChosenNameIsPlainTextOnThePicker_data()
{
    QTest::addColumn<QString>("name");
    // Whether the name is too long for the button and has to be shortened.
    QTest::addColumn<bool>("cut");
    QTest::newRow("an ampersand") << QStringLiteral("A&B") << false;
    QTest::newRow("markup") << QStringLiteral("<b>x</b>") << false;
    // "😀" takes two UTF-16 units, so each repeat is three characters in four units: 66 repeats and
    // the two at the end make 200 characters in 266 units.
    QTest::newRow("200 characters") << QStringLiteral("均线😀").repeated(66) + QStringLiteral("多头") << true;
    // A flag is two code points of two units each, so a cut can fall between whole code points and
    // still split it.
    QTest::newRow("a flag after an emoji") << QStringLiteral("😀🇨🇳").repeated(100) << true;
    QTest::newRow("Thai beside an emoji") << QStringLiteral("ก😀").repeated(100) << true;
}

void TestBuySellDialogConditions::theChosenNameIsPlainTextOnThePicker()
{
    QFETCH(QString, name);
    QFETCH(bool, cut);
    m_rig.setConditions({BuySellRig::condition(1, name, {QStringLiteral("大盘")}, {})});
    await(StorageUtils::saveLastBuyConditionId(1));
    BuySellDialog *dialog = m_rig.open(conditionInputs());
    auto *picker = BuySellRig::find<QPushButton>(dialog, "conditionPicker");
    // Chips on show mean that the remembered condition has been loaded, so the button has its
    // final name.
    QTRY_VERIFY(picker->isVisible() && !BuySellRig::chipTexts(dialog).isEmpty());
    // Reads what is painted and not text(), since a button's text() treats "&" as the mark of a
    // shortcut and would differ from what the user sees.
    const QString shown = PaintedTexts::of(picker).join(QString());
    if (cut) {
        QVERIFY2(shown.endsWith(QChar(0x2026)) && name.startsWith(shown.chopped(1)), qPrintable(shown));
        // Counts the characters kept and finds where that many end in the full name; the two
        // lengths agree only if the cut falls between characters. Keeping "均线😀" is 3 characters
        // ending at unit 4, which matches. Keeping half of the emoji would be 3 units against that
        // end of 4.
        QCOMPARE(WholeCharacters::endOf(name, WholeCharacters::count(shown.chopped(1))), shown.size() - 1);
        QStyleOptionButton option;
        option.initFrom(picker);
        // The width the style leaves for a button's contents, so the text must clear the frame and
        // not merely the widget's edge.
        const int room = picker->style()->subElementRect(QStyle::SE_PushButtonContents, &option, picker).width();
        QVERIFY2(picker->fontMetrics().horizontalAdvance(shown) <= room, qPrintable(shown));
    } else {
        QCOMPARE(shown, name);
    }
    QCOMPARE(ShownWidgets::toolTipRead(picker), name);
}

// A checklist chip is as wide as its indicator when the column has room, and the pointer resting on a chip
// names its indicator as it is; one longer than the column ends in "…" and its tip holds it whole.
void TestBuySellDialogConditions::chipsShowTheirIndicatorsWholeAndNameThemInTheirTips()
{
    const QString longIndicator = QStringLiteral("放量突破").repeated(50);
    const QStringList market{QStringLiteral("大盘站上20日均线"), QStringLiteral("A&B"), QStringLiteral("<b>x</b>")};
    m_rig.setConditions({BuySellRig::condition(1, kConditionTrend, market, {longIndicator})});
    await(StorageUtils::saveLastBuyConditionId(1));
    BuySellDialog *dialog = m_rig.open(conditionInputs());
    // Three market indicators and one stock indicator.
    QTRY_COMPARE(BuySellRig::chipTexts(dialog).size(), 4);
    const BuySellRig::Chip first = BuySellRig::chip(dialog, market.first());
    QVERIFY(first);
    // The painted texts joined must equal the names joined, so a shortened chip, a swallowed "&"
    // or interpreted markup would show up here.
    QCOMPARE(PaintedTexts::of(first.run).join(QString()), market.join(QString()));
    // The chip is found by its bounded text, while what it paints may be cut further to fit the
    // width.
    const BuySellRig::Chip longChip = BuySellRig::chip(dialog, PeerText::bounded(longIndicator));
    QVERIFY(longChip);
    const QString painted = PaintedTexts::of(longChip.run).join(QString());
    QVERIFY2(painted.endsWith(QChar(0x2026)) && longIndicator.startsWith(painted.chopped(1)), qPrintable(painted));

    // What Qt sends the run when the pointer has rested on the chip.
    const auto restOn = [](const BuySellRig::Chip &chip) {
        // One run widget holds many chips, so the position in the event is what tells it which
        // chip is meant.
        const QPoint centre = chip.run->chipRect(chip.index).center();
        QHelpEvent rest(QEvent::ToolTip, centre, chip.run->mapToGlobal(centre));
        QCoreApplication::sendEvent(chip.run, &rest);
    };
    for (const QString &indicator : market) {
        restOn(BuySellRig::chip(dialog, indicator));
        // QToolTip::text() is shared by the application and may still hold the previous chip's
        // tip, so the comparison is retried until the new one is in place.
        QTRY_COMPARE(ShownWidgets::toolTipRead(QToolTip::text()), indicator);
    }
    restOn(longChip);
    QTRY_COMPARE(ShownWidgets::toolTipRead(QToolTip::text()), longIndicator);
}

void TestBuySellDialogConditions::listThatCannotBeLoaded_data()
{
    QTest::addColumn<FakeReply>("reply");

    // The three rows fail at different levels: a well-formed reply that carries an error, an HTTP
    // error whose body is not JSON, and no reply at all.
    QTest::newRow("refused") << FakeReply::envelope(QJsonValue(), 500, QStringLiteral("服务繁忙"));
    QTest::newRow("HTTP status") << FakeReply::raw(500, "oops", "text/plain");
    QTest::newRow("connection dropped") << FakeReply::dropped();
}

void TestBuySellDialogConditions::listThatCannotBeLoaded()
{
    QFETCH(FakeReply, reply);

    // Id 11 is stored, yet without a list there is nothing to match it with, so the picker must
    // show its prompt.
    await(StorageUtils::saveLastBuyConditionId(11));
    m_rig.server().setReply("GET", BuySellRig::api("/trade/condition/list"), reply);
    BuySellDialog *dialog = m_rig.open(conditionInputs());
    QSignalSpy finished(dialog, &QDialog::finished);
    QCOMPARE(pickerText(dialog), kNone);
    // The failure raises no message box on opening; the picker still opens, just with no rows.
    QCOMPARE(BuySellRig::messages(), QStringList());
    SearchListPopup *picker = openedPicker(dialog);
    QVERIFY(picker);
    QCOMPARE(picker->list()->model()->rowCount(), 0);
    picker->close();

    BuySellRig::type(dialog, "priceEdit", "10");
    BuySellRig::type(dialog, "quantityEdit", "100");
    BuySellRig::waitFeeSettled(dialog);
    BuySellRig::click(dialog, "confirmButton");
    // Confirming without a condition is turned down with a message and the dialog stays open. The
    // impulse button below needs no condition, so a buy can still be finished when the list is
    // unavailable.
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
    // Back to 11 from the 12 written in between, so the id was stored on saving as well as on
    // picking.
    QCOMPARE(remembered(), std::optional<qint64>(11));
}

void TestBuySellDialogConditions::sellLeavesTheRememberedCondition()
{
    await(StorageUtils::saveLastBuyConditionId(11));
    // Opened as a buy, because the condition is picked before the switch to a sell.
    BuySellDialog *dialog = m_rig.open(conditionInputs(1));
    QSignalSpy finished(dialog, &QDialog::finished);
    // This pick already stores 12 in place of 11, while the dialog is still a buy.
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
    // toArray() gives an empty array for a missing key too, so these two checks accept either
    // form; what they rule out is the ticked "北向流入" being sent.
    QCOMPARE(body.value("marketIndicators").toArray(), QJsonArray());
    QCOMPARE(body.value("stockIndicators").toArray(), QJsonArray());
    // 12 comes from the pick. The sell itself neither clears the stored id nor puts the earlier 11
    // back.
    QCOMPARE(remembered(), std::optional<qint64>(12));
}

// The .moc file is included after this because the Q_OBJECT class is defined in a source file and
// not in a header.
VORNIC_TEST_MAIN(TestBuySellDialogConditions)
#include "tst_buy_sell_dialog_conditions.moc"
