/*
 * Drives the condition list page and the condition editor with simulated clicks and keys against a
 * fake trade server, then checks what is shown and which requests went out. The server's list
 * replies are built from the member `conditions` when the request arrives, so a test changes the
 * data by assigning it before a page opens, or from inside a request handler. openList() and
 * openEditor() put the page under test into `list` or `editor`, and the helpers at the end of the
 * class find chips, labels and cards through `list`. Replies have to be set up before the page or
 * click that asks for them. Since loading, saving and closing take turns of the event loop, the
 * tests wait for a state, a request or a closed page before they go on.
 */
#include "features/condition/presentation/condition_add_page.h"
#include "features/condition/presentation/condition_list_page.h"
#include "features/condition/presentation/widgets/condition_chip_delegate.h"
#include "features/condition/presentation/widgets/condition_chip_strip.h"
#include "features/condition/presentation/widgets/condition_indicator_cards.h"
#include "features/condition/presentation/widgets/condition_rows_card.h"
#include "core/utils/peer_text.h"
#include "core/utils/whole_characters.h"
#include "shared/widgets/busy_button.h"
#include "shared/widgets/left_out_note.h"
#include "shared/widgets/load_state_view.h"
#include "shared/widgets/platform_button.h"
#include "shared/widgets/scroll_feed.h"
#include "trade/records_page_rig.h"
#include "support/client_replies.h"
#include "support/open_dialogs.h"
#include "support/painted_texts.h"
#include "support/posted_work.h"
#include "support/scroll_to_end.h"
#include "support/shown_widgets.h"
#include "support/test_main.h"

#include <QJsonArray>
#include <QLineEdit>
#include <QListView>
#include <QScrollArea>
#include <QScrollBar>

namespace {

// rig.requests() takes these paths bare, while the server's handlers and the recorded request's
// own path use the form RecordsPageRig::api() makes of them; the two must not be swapped.
const QString kConditionListPath = QStringLiteral("/trade/condition/list");
const QString kConditionAddPath = QStringLiteral("/trade/condition/add");

// One condition in the shape the server lists it. The bodies the editor sends use the same keys
// without "id", which goes into the update path instead. An empty list becomes an empty array, not
// a missing key.
QJsonObject conditionJson(qint64 id, const QString &name, const QStringList &market, const QStringList &stock)
{
    return QJsonObject{{"id", id},
                       {"conditionName", name},
                       {"marketIndicators", QJsonArray::fromStringList(market)},
                       {"stockIndicators", QJsonArray::fromStringList(stock)}};
}

// A journal of `count` conditions named "条件1".., oldest first as the server lists them.
QJsonArray manyConditions(int count)
{
    QJsonArray conditions;
    // Ids start at 1, so the condition with id N lies in row N - 1: of 252 conditions the last is
    // row 251, with the texts 大盘252 and 个股252.
    for (int id = 1; id <= count; ++id)
        conditions.append(conditionJson(id, QStringLiteral("条件%1").arg(id), {QStringLiteral("大盘%1").arg(id)},
                                        {QStringLiteral("个股%1").arg(id)}));
    return conditions;
}

// A condition handed straight to the editor, without a list loaded first. The name is fixed
// because the tests using it look at the rows or type a new name.
TradeCondition stored(qint64 id, const QStringList &market, const QStringList &stock)
{
    TradeCondition condition;
    condition.id = id;
    condition.conditionName = QStringLiteral("均线多头");
    condition.marketIndicators = market;
    condition.stockIndicators = stock;
    return condition;
}

} // namespace

// Qt Test runs the private slots as tests, with init() and cleanup() round each test and each data
// row; a slot ending in _data only supplies rows. The helpers stand under plain `private:` so that
// they are not run as tests.
class ConditionPagesTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // A rig that cannot start skips the test with its reason instead of failing it.
        if (!rig.start())
            QSKIP(qPrintable(rig.fixture.errorString()));
        // Three shapes of condition: both kinds of indicator, none at all, and stock indicators
        // only. Tests rely on the order too: "趋势突破" is the one shown first and "止盈" is at index 2.
        conditions = QJsonArray{conditionJson(1, QStringLiteral("趋势突破"), {"大盘站上20日均线"}, {"均线多头", "放量"}),
                                conditionJson(2, QStringLiteral("空白"), {}, {}),
                                conditionJson(3, QStringLiteral("止盈"), {}, {"跌破5日均线"})};
        // The handler reads the member at each request rather than a copy taken here, so a reload
        // sees whatever a test or another handler has changed since.
        rig.server().setHandler("GET", RecordsPageRig::api(kConditionListPath),
                                [this](const RecordedRequest &) { return FakeReply::envelope(conditions); });
    }

    void cleanup() { rig.stop(); }

    // ---- the list

    void firstConditionIsShownAndChipsChooseAnother()
    {
        openList();
        QCOMPARE(chipTexts(), (QStringList{"趋势突破", "空白", "止盈"}));
        // Nothing has been clicked yet: the page chooses the first condition by itself once the
        // list is loaded.
        QCOMPARE(list->selectedId(), std::optional<qint64>(1));
        QCOMPARE(panelText(QStringLiteral("conditionCounts")), QStringLiteral("大盘指标 1 项 · 个股指标 2 项"));
        QVERIFY(labelShown(QStringLiteral("大盘站上20日均线")));
        QVERIFY(list->addButton()->isVisible());
        clickChip(QStringLiteral("空白"));
        // The condition without indicators still shows its counts, both 0, and a placeholder where
        // the cards would be.
        QCOMPARE(panelText(QStringLiteral("conditionCounts")), QStringLiteral("大盘指标 0 项 · 个股指标 0 项"));
        QVERIFY(labelShown(QStringLiteral("暂无指标数据")));
        clickChip(QStringLiteral("止盈"));
        // A kind without texts loses its heading as well. labelShown() compares whole texts, so a
        // counts line that merely begins with "大盘指标" does not pass for the heading.
        QVERIFY(!labelShown(QStringLiteral("大盘指标")));
        QVERIFY(labelShown(QStringLiteral("个股指标")));
        QVERIFY(labelShown(QStringLiteral("跌破5日均线")));
    }

    // Deletes the third condition through the confirming dialog and expects a success note, a
    // reload and the first condition shown again.
    void deletingConfirmsAndReloads()
    {
        rig.server().setPrefixHandler("DELETE", RecordsPageRig::api(QStringLiteral("/trade/condition/delete/")),
                                      [this](const RecordedRequest &) {
                                          // Index 2 is "止盈", the condition the test deletes.
                                          // Taking it out here is what makes the reload answer
                                          // with two conditions.
                                          conditions.removeAt(2);
                                          return FakeReply::envelope(QJsonValue());
                                      });
        openList();
        clickChip(QStringLiteral("止盈"));
        RecordsPageRig::click(RecordsPageRig::shown<QPushButton>(list, QStringLiteral("deleteConditionButton")));
        const QString question = QStringLiteral("确定要删除\"止盈\"吗？此操作不可撤销。");
        QVERIFY(RecordsPageRig::answerWhenShown(question, QStringLiteral("删除")));
        // The delete has to be followed by a fresh request for the list; the chips are only
        // counted after that.
        QTRY_COMPARE(rig.server().requests().last().path, RecordsPageRig::api(kConditionListPath));
        QTRY_COMPARE(chipTexts().size(), 2);
        QVERIFY(rig.notes().contains(QStringLiteral("删除成功")));
        // The condition that was shown is gone, so the choice falls back to the first one left.
        QCOMPARE(list->selectedId(), std::optional<qint64>(1));
        // One request for opening the page and one for the reload after the delete.
        QCOMPARE(rig.requests("GET", kConditionListPath).size(), 2);
    }

    // A refused delete says so once, in a note; the conditions stay as they were.
    void aRefusedDeleteIsShownAsAFailure()
    {
        rig.server().setPrefixHandler("DELETE", RecordsPageRig::api(QStringLiteral("/trade/condition/delete/")),
                                      [](const RecordedRequest &) {
                                          return FakeReply::envelope(QJsonValue(), 500, QStringLiteral("条件正在使用"));
                                      });
        openList();
        refuseTheFirstDelete();
        // The whole list of notes is compared, so a second note of the same failure would fail the
        // test, which contains() would let through.
        QCOMPARE(rig.notes(), QStringList{QStringLiteral("条件正在使用")});
        // The bloc is in ConditionFailure by now, since refuseTheFirstDelete() waits for it. The
        // page must still keep its content: only a failed load may put the error in place of the
        // list.
        QCOMPARE(list->findChild<LoadStateView *>()->state(), LoadStateView::State::Content);
        QVERIFY(!labelShown(QStringLiteral("条件正在使用")));
        QCOMPARE(chipTexts(), (QStringList{"趋势突破", "空白", "止盈"}));
        QVERIFY(list->addButton()->isVisible());
    }

    // A server's message of two million characters is shown cut, with an ellipsis, in the page for a list
    // and in the note for a delete: a label lays out its whole text.
    void aMessageOfMegabytesIsShownCut()
    {
        // Nine characters repeated 220000 times make 1,980,000.
        const QString huge = QStringLiteral("条件列表暂时不可用").repeated(220000);
        // A queued reply answers one request only. The first load gets this error, and the retry
        // below falls through to the handler of init(), which gives the three conditions.
        rig.server().enqueueReply("GET", RecordsPageRig::api(kConditionListPath),
                                  FakeReply::envelope(QJsonValue(), 500, huge));
        rig.server().setPrefixHandler("DELETE", RecordsPageRig::api(QStringLiteral("/trade/condition/delete/")),
                                      [huge](const RecordedRequest &) {
                                          return FakeReply::envelope(QJsonValue(), 500, huge);
                                      });
        list = rig.open(new ConditionListPage, QStringLiteral("/condition/list"), QSize(900, 660));
        QTRY_VERIFY(std::holds_alternative<ConditionFailure>(rig.bloc<ConditionBloc>().state()));

        // One character less than the limit leaves room for the ellipsis, so the shown text is
        // exactly PeerText::maxLength long.
        const QString shown = huge.left(PeerText::maxLength - 1) + QStringLiteral("…");
        QTRY_COMPARE(panelText(QStringLiteral("errorMessage")), shown);
        RecordsPageRig::click(list->findChild<LoadStateView *>()->findChild<QPushButton *>(QStringLiteral("retryButton")));
        QTRY_COMPARE(chipTexts().size(), 3);
        refuseTheFirstDelete();
        QCOMPARE(rig.notes(), QStringList{shown});
        // The note wraps within the window rather than running off both sides.
        const QWidget *window = list->window();
        for (const QLabel *note : window->findChildren<QLabel *>(QStringLiteral("floatingNote")))
            QVERIFY(window->rect().contains(note->geometry()));
    }

    // A year's journal of 252 conditions: the chips scroll to the newest, the oldest-first list's last,
    // which opens, edits and deletes like the first.
    void theNewestOfHundredsIsReachedEditedAndDeleted()
    {
        conditions = manyConditions(252);
        const QString updatePath = QStringLiteral("/trade/condition/update/252");
        rig.server().setReply("PUT", RecordsPageRig::api(updatePath), FakeReply::envelope(QJsonValue()));
        rig.server().setReply("DELETE", RecordsPageRig::api(QStringLiteral("/trade/condition/delete/252")),
                              FakeReply::envelope(QJsonValue()));
        openList();
        QCOMPARE(chipTexts().size(), 252);

        QListView *chips = chipView();
        QScrollBar *bar = chips->horizontalScrollBar();
        // The bar has no range until the chips are laid out; setting it to its maximum before that
        // would leave the row at its start.
        QTRY_VERIFY(bar->maximum() > 0);
        bar->setValue(bar->maximum());
        const QModelIndex last = chips->model()->index(251, 0);
        QVERIFY(chips->viewport()->rect().contains(chipRect(chips, last)));
        // The click goes to the viewport because visualRect() is given in the viewport's
        // coordinates. It works only because the chip has been scrolled into view above.
        QTest::mouseClick(chips->viewport(), Qt::LeftButton, {}, chips->visualRect(last).center());
        QCOMPARE(list->selectedId(), std::optional<qint64>(252));
        QCOMPARE(panelText(QStringLiteral("conditionName")), QStringLiteral("条件252"));
        QVERIFY(labelShown(QStringLiteral("个股252")));

        RecordsPageRig::click(RecordsPageRig::shown<QPushButton>(list, QStringLiteral("editConditionButton")));
        // The editor is sought from the window, as it is not a child of the list page. The
        // assignment inside the macro is repeated on each try until the page exists.
        QTRY_VERIFY(editor = rig.root->window()->findChild<ConditionAddPage *>());
        QTRY_VERIFY(editor->isVisible());
        QCOMPARE(editor->nameEdit()->text(), QStringLiteral("条件252"));
        editor->stockCard()->row(0)->setText(QStringLiteral("放量"));
        RecordsPageRig::click(editor->saveButton());
        QTRY_COMPARE(rig.requests("PUT", updatePath).size(), 1);
        // The untouched market text is sent along with the changed stock text: an update carries
        // the whole condition, not only what was edited.
        QCOMPARE(rig.requests("PUT", updatePath).first().jsonBody().toObject(),
                 (QJsonObject{{"conditionName", "条件252"},
                              {"marketIndicators", QJsonArray{"大盘252"}},
                              {"stockIndicators", QJsonArray{"放量"}}}));
        // `editor` is a QPointer, so it turns null when the page is destroyed; this is how the
        // tests wait for the editor to close.
        QTRY_VERIFY(!editor);
        QTRY_COMPARE(rig.requests("GET", kConditionListPath).size(), 2);
        // The server records the request before the page has handled the answer, so the loaded
        // state is waited for as well before the chips are used again.
        QTRY_VERIFY(std::holds_alternative<ConditionLoaded>(rig.bloc<ConditionBloc>().state()));

        // The full name is held by one condition only, so the first match, which Enter shows, is
        // the right one.
        chooseBySearch(QStringLiteral("条件252"));
        RecordsPageRig::click(RecordsPageRig::shown<QPushButton>(list, QStringLiteral("deleteConditionButton")));
        QVERIFY(RecordsPageRig::answerWhenShown(QStringLiteral("确定要删除\"条件252\"吗？此操作不可撤销。"),
                                                QStringLiteral("删除")));
        QTRY_COMPARE(rig.requests("DELETE", QStringLiteral("/trade/condition/delete/252")).size(), 1);
    }

    // The row scrolled by the user stays where they left it when the strip is told again to show the
    // condition it shows: only a change of the condition shown brings its chip into view.
    void showingTheSameConditionAgainKeepsTheRowsPlace()
    {
        conditions = manyConditions(252);
        openList();
        ConditionChipStrip *strip = list->findChild<ConditionChipStrip *>();
        QScrollBar *bar = strip->view()->horizontalScrollBar();
        QTRY_VERIFY2(bar->maximum() > 0, "the chips wider than the row");
        bar->setValue(bar->maximum());
        // Scrolling alone does not change the choice: the first condition stays shown although its
        // chip is now out of sight.
        QCOMPARE(list->selectedId(), std::optional<qint64>(1));

        strip->setShown(1);

        // A scroll that was put off to the event loop would happen here, so the bar is read only
        // after the posted work has run.
        QVERIFY(PostedWork::run());
        QCOMPARE(bar->value(), bar->maximum());
        // The second chip lies near the start of the row, so bringing it into view has to move the
        // bar away from its end.
        strip->setShown(2);
        QVERIFY(PostedWork::run());
        QVERIFY(bar->value() < bar->maximum());
    }

    // The keys reach every chip: End goes to the newest, Home back to the first, the arrows one by one.
    void theKeysReachEveryChip()
    {
        conditions = manyConditions(252);
        openList();
        QListView *chips = chipView();
        chips->setFocus();
        QTest::keyClick(chips, Qt::Key_End);
        QCOMPARE(list->selectedId(), std::optional<qint64>(252));
        QTRY_COMPARE(panelText(QStringLiteral("conditionName")), QStringLiteral("条件252"));
        // The chosen chip must be scrolled into view too, whole, and not only be current in the
        // model.
        QVERIFY(chips->viewport()->rect().contains(chipRect(chips, chips->currentIndex())));
        // One step left of 252 is 251, which shows that the arrows go on from the chip End chose.
        QTest::keyClick(chips, Qt::Key_Left);
        QCOMPARE(list->selectedId(), std::optional<qint64>(251));
        QTest::keyClick(chips, Qt::Key_Home);
        QCOMPARE(list->selectedId(), std::optional<qint64>(1));
        QTRY_COMPARE(panelText(QStringLiteral("conditionName")), QStringLiteral("条件1"));
    }

    // The search leaves the chips whose names hold what was typed; Enter shows the first of them.
    void theSearchFindsAConditionByName()
    {
        conditions = manyConditions(252);
        openList();
        ConditionChipStrip *strip = list->findChild<ConditionChipStrip *>();
        strip->search()->setText(QStringLiteral("条件25"));
        // The typed text has to appear in the name in one piece: "条件250" holds "条件25", while
        // "条件125" does not.
        QCOMPARE(chipTexts(), (QStringList{"条件25", "条件250", "条件251", "条件252"}));
        // Typing only narrows the chips. The condition shown stays the first one, even though its
        // own chip has been filtered out.
        QCOMPARE(list->selectedId(), std::optional<qint64>(1));
        QTest::keyClick(strip->search(), Qt::Key_Return);
        QCOMPARE(list->selectedId(), std::optional<qint64>(25));
        QTRY_COMPARE(panelText(QStringLiteral("conditionName")), QStringLiteral("条件25"));
        // With the filter on, this chip is the third of four, yet the click must give the id 251:
        // a place among the filtered chips is not a place in the full list.
        clickChip(QStringLiteral("条件251"));
        QCOMPARE(list->selectedId(), std::optional<qint64>(251));
    }

    // A condition added through "新增条件" is the one shown after the reload, its chip chosen and in view,
    // at the end of a list longer than the row.
    void aConditionAddedIsShownAndChosen()
    {
        conditions = manyConditions(252);
        // The new condition is appended before the answer goes out, so that the reload which
        // follows finds it. The answer's data is the new id, 253, the one expected to be selected
        // at the end.
        rig.server().setHandler("POST", RecordsPageRig::api(kConditionAddPath), [this](const RecordedRequest &) {
            conditions.append(conditionJson(253, QStringLiteral("放量突破"), {"大盘上涨"}, {"放量"}));
            return FakeReply::envelope(253);
        });
        openList();
        RecordsPageRig::click(list->addButton());
        QTRY_VERIFY(editor = rig.root->window()->findChild<ConditionAddPage *>());
        QTRY_VERIFY(editor->isVisible());
        editor->nameEdit()->setText(QStringLiteral("放量突破"));
        editor->marketCard()->row(0)->setText(QStringLiteral("大盘上涨"));
        editor->stockCard()->row(0)->setText(QStringLiteral("放量"));
        RecordsPageRig::click(editor->saveButton());
        QTRY_VERIFY(!editor);
        QTRY_COMPARE(rig.requests("GET", kConditionListPath).size(), 2);
        // The second request only shows that the reload has begun; the chips count 253 once its
        // answer has been drawn.
        QTRY_COMPARE(chipTexts().size(), 253);

        QCOMPARE(list->selectedId(), std::optional<qint64>(253));
        QTRY_COMPARE(panelText(QStringLiteral("conditionName")), QStringLiteral("放量突破"));
        QListView *chips = chipView();
        // Rows count from 0, so the 253rd condition is row 252.
        const QModelIndex added = chips->model()->index(252, 0);
        QCOMPARE(added.data().toString(), QStringLiteral("放量突破"));
        // The view's current chip is checked apart from selectedId(), since the page and the row
        // of chips could disagree about which condition is chosen.
        QCOMPARE(chips->currentIndex(), added);
        QTRY_VERIFY(chips->viewport()->rect().contains(chipRect(chips, added)));
    }

    // A name pasted at length, with breaks or without, is cut on one line: 编辑 and 删除 stay on the page.
    void aLongNameKeepsEditAndDeleteInView_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("size");
        // Six characters repeated 400 times make 2400. The next row is a single run of 5400
        // characters without a space, so wrapping at spaces cannot make it narrower.
        QTest::newRow("Chinese, in the dialog") << QStringLiteral("均线多头排列").repeated(400) << QSize(900, 660);
        QTest::newRow("one word, in the dialog") << QStringLiteral("https://a.example/").repeated(300)
                                                 << QSize(900, 660);
        QTest::newRow("Chinese, compact") << QStringLiteral("均线多头排列").repeated(400) << QSize(360, 700);
    }

    // Opens the page itself instead of calling openList(), which has a fixed size, because the
    // compact row needs a narrow window.
    void aLongNameKeepsEditAndDeleteInView()
    {
        QFETCH(QString, name);
        QFETCH(QSize, size);
        conditions = QJsonArray{conditionJson(1, name, {"大盘站上20日均线"}, {"放量"})};
        list = rig.open(new ConditionListPage, QStringLiteral("/condition/list"), size);
        QTRY_VERIFY(std::holds_alternative<ConditionLoaded>(rig.bloc<ConditionBloc>().state()));
        QTRY_VERIFY(RecordsPageRig::shown<QPushButton>(list, QStringLiteral("deleteConditionButton")));
        for (const QString &button : {QStringLiteral("editConditionButton"), QStringLiteral("deleteConditionButton")}) {
            const QWidget *shownButton = RecordsPageRig::shown<QPushButton>(list, button);
            // The button's place is mapped into the page's coordinates, and contains() asks for
            // the whole rectangle, so a button cut off at the edge fails.
            const QRect onPage(shownButton->mapTo(list, QPoint(0, 0)), shownButton->size());
            QVERIFY2(list->rect().contains(onPage), qPrintable(button));
            // Not under the panel's edge either: its view shows the whole button.
            const QWidget *panel = list->findChild<QScrollArea *>(QStringLiteral("conditionPanel"))->viewport();
            const QRect inPanel(shownButton->mapTo(panel, QPoint(0, 0)), shownButton->size());
            QVERIFY2(panel->rect().contains(inPanel), qPrintable(button));
        }
        // A maximum of 0 means that nothing in the panel is wider than its view, so there is
        // nothing to scroll sideways.
        QCOMPARE(list->findChild<QScrollArea *>(QStringLiteral("conditionPanel"))->horizontalScrollBar()->maximum(), 0);
        // The label itself holds the name as PeerText bounds it, not the thousands of characters
        // the server sent.
        QCOMPARE(panelText(QStringLiteral("conditionName")), PeerText::bounded(name));
    }

    // The condition's title is its name as plain text, cut with "…" between whole characters; the pointer
    // resting on it shows the whole name as it is, not the cut one and not as markup.
    void theTitleShowsTheNamePlainAndItsTipWhole_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("an ampersand") << QStringLiteral("A&B");
        QTest::newRow("markup") << QStringLiteral("<b>x</b>");
        // "均线😀" is three characters to a reader but four QChars, as the emoji takes a surrogate
        // pair: 300 characters here are 400 QChars, and a cut by QChar could split an emoji. The
        // row below repeats 8 characters 40 times, 320 in all.
        QTest::newRow("300 characters") << QStringLiteral("均线😀").repeated(100);
        QTest::newRow("markup at length") << QStringLiteral("<b>x</b>").repeated(40);
    }

    // Reads what the title paints, then its tooltip, and compares both with the name the server
    // sent.
    void theTitleShowsTheNamePlainAndItsTipWhole()
    {
        QFETCH(QString, name);
        conditions = QJsonArray{conditionJson(1, name, {"大盘站上20日均线"}, {"放量"})};
        openList();
        QLabel *title = nullptr;
        QTRY_VERIFY((title = RecordsPageRig::shown<QLabel>(list, QStringLiteral("conditionName"))));
        const QString painted = PaintedTexts::of(title).join(QString());
        // U+2026 is the "…" that marks a cut name. A name that fits must be painted unchanged,
        // markup and ampersand included.
        if (painted.endsWith(QChar(0x2026))) {
            QVERIFY2(name.startsWith(painted.chopped(1)), qPrintable(painted));
            // Counts the whole characters that were kept and checks that this many end in the name
            // exactly where the cut was made. For "均线😀均…" the kept part is four characters and
            // five QChars, and the fourth character ends at 5. A cut through a character would
            // make the two numbers differ.
            QCOMPARE(WholeCharacters::endOf(name, WholeCharacters::count(painted.chopped(1))), painted.size() - 1);
        } else {
            QCOMPARE(painted, name);
        }
        QCOMPARE(ShownWidgets::toolTipRead(title), name);
    }

    // A chip names its condition in at most 20 characters as a person counts them, cut between whole ones
    // in the mixes that split them before: a flag after an emoji, Thai or Devanagari beside one.
    void chipsCutNamesBetweenWholeCharacters()
    {
        // Each name is a pair of characters repeated 15 times, 30 characters in all and so past
        // the limit of 20.
        const QStringList names{QStringLiteral("😀🇨🇳").repeated(15), QStringLiteral("ก😀").repeated(15),
                                QStringLiteral("😀क").repeated(15)};
        conditions = QJsonArray{conditionJson(1, names.at(0), {}, {}), conditionJson(2, names.at(1), {}, {}),
                                conditionJson(3, names.at(2), {}, {})};
        openList();
        // Nine pairs are 18 characters, the first half of the tenth pair makes 19, and the
        // ellipsis is the 20th.
        const QStringList expected{QStringLiteral("😀🇨🇳").repeated(9) + QStringLiteral("😀…"),
                                   QStringLiteral("ก😀").repeated(9) + QStringLiteral("ก…"),
                                   QStringLiteral("😀क").repeated(9) + QStringLiteral("😀…")};
        QTRY_COMPARE(chipTexts(), expected);
        // As the view paints them.
        const QString painted = PaintedTexts::of(chipView()->viewport()).join(QString());
        for (const QString &chip : expected)
            QVERIFY2(painted.contains(chip), qPrintable(painted));
    }

    // A condition of hundreds of indicators of each kind: the cards are made as the panel is scrolled,
    // down to the last of the stock requirements.
    void everyIndicatorIsReachedByScrolling()
    {
        QStringList market;
        for (int i = 1; i <= 250; ++i)
            market.append(QStringLiteral("大盘指标%1").arg(i));
        QStringList stock;
        for (int i = 1; i <= 230; ++i)
            stock.append(QStringLiteral("个股指标%1").arg(i));
        conditions = QJsonArray{conditionJson(1, QStringLiteral("海量"), market, stock)};
        openList();
        // The counts cover the whole condition from the start, before the cards further down have
        // been made.
        QCOMPARE(panelText(QStringLiteral("conditionCounts")), QStringLiteral("大盘指标 250 项 · 个股指标 230 项"));
        auto *panel = list->findChild<QScrollArea *>(QStringLiteral("conditionPanel"));
        // The bar is held at its end while the feed grows, until the last card lies whole in view: the rows
        // made last may still be laid out, and move the end, after the card is shown.
        const auto lastInView = [&] {
            // Asked before shownCard() is used: until the card has been made, that function
            // returns a null run, which the lines below would dereference.
            if (!labelShown(QStringLiteral("个股指标230")))
                return false;
            const auto [cards, index] = shownCard(QStringLiteral("个股指标230"));
            // cardRect() is relative to its run of cards, so the rectangle is mapped to the
            // panel's viewport before the two are compared.
            const QRect card = cards->cardRect(index);
            return panel->viewport()->rect().contains(QRect(cards->mapTo(panel->viewport(), card.topLeft()), card.size()));
        };
        QVERIFY2(ScrollToEnd::until(panel, lastInView),
                 "the last indicator was not brought whole into view");
        QVERIFY(labelShown(QStringLiteral("个股指标")));
        const auto *feed = list->findChild<ScrollFeed *>(QStringLiteral("indicatorFeed"));
        // With the last card reached, the feed must have nothing left to make.
        QCOMPARE(feed->made(), feed->total());
        const auto [cards, index] = shownCard(QStringLiteral("个股指标230"));
        QCOMPARE(index, cards->count() - 1);
    }

    // An empty array is a loaded list and not a failure: openList() still waits for
    // ConditionLoaded, and the page invites the user to add a condition.
    void anEmptyListInvitesTheFirstCondition()
    {
        conditions = QJsonArray{};
        openList();
        QVERIFY(labelShown(QStringLiteral("暂未设定买卖条件")));
        QVERIFY(list->addButton()->isVisible());
    }

    // Opens a second list page on top of the first and expects no second request.
    void aHeldListIsNotAskedForAgain()
    {
        openList();
        // `list` now points to the new page, so labelShown() searches that one and cannot be
        // satisfied by the page beneath it.
        list = new ConditionListPage;
        rig.navigator->push(list, QStringLiteral("/condition/list"));
        // The second page draws the list the bloc holds, which it would otherwise have asked for first.
        QTRY_VERIFY(labelShown(QStringLiteral("大盘站上20日均线")));
        QCOMPARE(rig.requests("GET", kConditionListPath).size(), 1);
    }

    // Holds the server's answer back to keep the page in its loading state for as long as the
    // checks need.
    void whileLoadingThereIsNoAddButton()
    {
        rig.server().setHandler("GET", RecordsPageRig::api(kConditionListPath), [this](const RecordedRequest &) {
            return FakeReply::envelope(conditions).heldBack();
        });
        // openList() cannot be used here: it waits for ConditionLoaded, which does not come while
        // the answer is held.
        list = rig.open(new ConditionListPage, QStringLiteral("/condition/list"), QSize(900, 660));
        QTRY_VERIFY(std::holds_alternative<ConditionLoading>(rig.bloc<ConditionBloc>().state()));
        QVERIFY(!list->addButton()->isVisible());
        const auto *body = list->findChild<LoadStateView *>();
        QCOMPARE(body->state(), LoadStateView::State::Loading);
        // The answer is released only once the server holds it; a release before the request had
        // arrived would find nothing to let go.
        QTRY_COMPARE(rig.server().heldCount(), 1);
        rig.server().releaseHeld();
        QTRY_VERIFY(list->addButton()->isVisible());
        QCOMPARE(body->state(), LoadStateView::State::Content);
        QVERIFY(labelShown(QStringLiteral("大盘站上20日均线")));
    }

    // A list the server would not give says why in its place, with "重试", which asks for it again; that
    // and a "重试" that failed again are one message each, on the page, with no note over it.
    void aFailedLoadSaysSoAndRetries()
    {
        // The two queued replies are used up in order, by the first load and then by the first
        // retry. The third request is answered by the handler of init() with the three conditions.
        rig.server().enqueueReply("GET", RecordsPageRig::api(kConditionListPath),
                                  FakeReply::envelope(QJsonValue(), 500, QStringLiteral("条件列表暂时不可用")));
        rig.server().enqueueReply("GET", RecordsPageRig::api(kConditionListPath),
                                  FakeReply::envelope(QJsonValue(), 500, QStringLiteral("稍后再试")));
        list = rig.open(new ConditionListPage, QStringLiteral("/condition/list"), QSize(900, 660));
        const auto *body = list->findChild<LoadStateView *>();
        QTRY_COMPARE(body->state(), LoadStateView::State::Error);
        QCOMPARE(body->errorMessage(), QStringLiteral("条件列表暂时不可用"));
        auto *retry = body->findChild<QPushButton *>(QStringLiteral("retryButton"));
        QTRY_VERIFY(retry && retry->isVisible());
        QCOMPARE(retry->text(), QStringLiteral("重试"));
        // Runs the work still posted, so that a note or dialog due a little later would already be
        // there when the next lines look for one.
        QVERIFY(PostedWork::run());
        QVERIFY(rig.notes().isEmpty());
        QVERIFY(!OpenDialogs::find<QWidget>());

        RecordsPageRig::click(retry);
        // The new message is waited for, not the state: the page was in Error before the click
        // too, so waiting for that could succeed at once.
        QTRY_COMPARE(body->errorMessage(), QStringLiteral("稍后再试"));
        QCOMPARE(body->state(), LoadStateView::State::Error);
        QVERIFY(PostedWork::run());
        QVERIFY(rig.notes().isEmpty());
        QVERIFY(!OpenDialogs::find<QWidget>());

        RecordsPageRig::click(retry);
        QTRY_COMPARE(body->state(), LoadStateView::State::Content);
        QTRY_COMPARE(chipTexts(), (QStringList{"趋势突破", "空白", "止盈"}));
        QVERIFY(list->addButton()->isVisible());
        // One request for opening the page and one for each of the two retries.
        QCOMPARE(rig.requests("GET", kConditionListPath).size(), 3);
    }

    // ---- the editor

    void rowsGrowToTheirLimitAndShrinkToOne()
    {
        // Without a condition the editor starts a new one, with one blank row in each card. The
        // limits differ: three market rows, five stock rows.
        openEditor(std::nullopt);
        ConditionRowsCard *market = editor->marketCard();
        QCOMPARE(market->rowCount(), 1);
        // The last remaining row cannot be removed, so it has no remove button at all, and the
        // card hands back null.
        QVERIFY(!market->removeButton(0));
        RecordsPageRig::click(market->addButton());
        RecordsPageRig::click(market->addButton());
        QCOMPARE(market->rowCount(), 3);
        QVERIFY(!market->addButton()->isVisible());
        RecordsPageRig::click(market->removeButton(1));
        QCOMPARE(market->rowCount(), 2);
        QVERIFY(market->addButton()->isVisible());
        // One row and five more would be six; the fifth call must change nothing, as the card is
        // already full at five.
        for (int i = 0; i < 5; ++i)
            editor->stockCard()->addRow();
        QCOMPARE(editor->stockCard()->rowCount(), 5);
    }

    // Texts a condition already has are all shown, even beyond the number of rows a user may add.
    void storedListsAreShownWhole()
    {
        openEditor(stored(5, {"a", "b", "c", "d"}, {}));
        QCOMPARE(editor->marketCard()->rowCount(), 4);
        QVERIFY(!editor->marketCard()->addButton()->isVisible());
        // An empty stored list still gives one blank row to type in.
        QCOMPARE(editor->stockCard()->rowCount(), 1);
        // Four rows less one are three, still the limit; only the second removal, down to two,
        // makes room and brings the add button back.
        editor->marketCard()->removeRow(0);
        editor->marketCard()->removeRow(0);
        QVERIFY(editor->marketCard()->addButton()->isVisible());
    }

    // In each row only one of the last two columns holds a text: a missing name is reported by the
    // editor's name error, a missing signal or requirement in a dialog. Texts of spaces alone
    // count as missing.
    void badInputIsRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("market");
        QTest::addColumn<QString>("stock");
        QTest::addColumn<QString>("nameError");
        QTest::addColumn<QString>("dialog");
        QTest::newRow("no name") << "" << "a" << "b" << "请输入条件名称" << "";
        QTest::newRow("blank name") << "   " << "a" << "b" << "请输入条件名称" << "";
        QTest::newRow("no market signal") << "名" << "  " << "b" << "" << "提示：请至少输入一个大盘信号";
        QTest::newRow("no stock requirement") << "名" << "a" << " " << "" << "提示：请至少输入一个个股要求";
    }

    // Fills one market row and one stock row, saves, and expects the one message and no request.
    void badInputIsRefused()
    {
        QFETCH(QString, name);
        QFETCH(QString, market);
        QFETCH(QString, stock);
        QFETCH(QString, nameError);
        QFETCH(QString, dialog);
        openEditor(std::nullopt);
        editor->nameEdit()->setText(name);
        editor->marketCard()->row(0)->setText(market);
        editor->stockCard()->row(0)->setText(stock);
        // Made before the click, so that a request sent by the click would be counted.
        const ClientReplies replies;
        RecordsPageRig::click(editor->saveButton());
        QCOMPARE(editor->nameError(), nameError);
        // An empty expected text means that no error dialog may be up.
        QCOMPARE(RecordsPageRig::errorDialogText(), dialog);
        QVERIFY(PostedWork::run());
        QCOMPARE(replies.madeTo("POST", RecordsPageRig::api(kConditionAddPath)), 0);
    }

    // The name's message speaks of the name it was given for: it goes as soon as the name changes.
    void theNamesMessageGoesWithTheNameItWasFor()
    {
        openEditor(std::nullopt);
        // All fields are blank here, not just the name, and the name's message is still given.
        RecordsPageRig::click(editor->saveButton());
        QCOMPARE(editor->nameError(), QStringLiteral("请输入条件名称"));

        QTest::keyClicks(editor->nameEdit(), QStringLiteral("ma"));

        QCOMPARE(editor->nameError(), QString());
        QVERIFY(rig.requests("POST", kConditionAddPath).isEmpty());
    }

    // Saves a new condition with padded texts and a blank middle row, and tries the editor while
    // the save is under way.
    void addSendsTrimmedTextsWithoutBlankRowsAndCloses()
    {
        // The answer waits until the editor has been tried while it saves.
        rig.server().setReply("POST", RecordsPageRig::api(kConditionAddPath), FakeReply::envelope(15).heldBack());
        openList();
        RecordsPageRig::click(list->addButton());
        QTRY_VERIFY(editor = rig.root->window()->findChild<ConditionAddPage *>());
        QTRY_VERIFY(editor->isVisible());
        editor->nameEdit()->setText(QStringLiteral("  放量突破 "));
        editor->marketCard()->row(0)->setText(QStringLiteral(" 大盘上涨 "));
        // Two rows added to the first make three. The middle one is filled with spaces only and
        // must be left out, so "一" and "三" are sent next to each other, in their order.
        editor->stockCard()->addRow();
        editor->stockCard()->addRow();
        editor->stockCard()->row(0)->setText(QStringLiteral("一"));
        editor->stockCard()->row(1)->setText(QStringLiteral("   "));
        editor->stockCard()->row(2)->setText(QStringLiteral("三"));
        RecordsPageRig::click(editor->saveButton());
        // `editor` is tested first because the page could be gone at a later try, and the pointer
        // would then be null.
        QTRY_VERIFY(editor && editor->saveButton()->isBusy());
        QVERIFY(!editor->nameEdit()->isEnabled());
        // A second click during the save must send nothing; the count of one request after the
        // editor has closed proves it.
        RecordsPageRig::click(editor->saveButton());
        QTRY_COMPARE(rig.server().heldCount(), 1);
        rig.server().releaseHeld();
        QTRY_VERIFY(!editor);
        QCOMPARE(rig.requests("POST", kConditionAddPath).size(), 1);
        QCOMPARE(rig.requests("POST", kConditionAddPath).first().jsonBody().toObject(),
                 (QJsonObject{{"conditionName", "放量突破"},
                              {"marketIndicators", QJsonArray{"大盘上涨"}},
                              {"stockIndicators", QJsonArray{"一", "三"}}}));
        QVERIFY(rig.notes().contains(QStringLiteral("添加成功")));
        // Adding makes the list page under the editor ask for its conditions again.
        QTRY_COMPARE(rig.requests("GET", kConditionListPath).size(), 2);
    }

    // Edits a stored condition and has the server refuse it. The editor must stay open with the
    // typed name, so that nothing has to be entered again.
    void updateSendsTheIdAndARefusalStaysOpen()
    {
        // The id of the stored condition appears only in the path; the body compared below has
        // none.
        const QString updatePath = QStringLiteral("/trade/condition/update/5");
        rig.server().setReply("PUT", RecordsPageRig::api(updatePath),
                              FakeReply::envelope(QJsonValue(), 500, QStringLiteral("名称重复")));
        openEditor(stored(5, {"a"}, {"b"}));
        editor->nameEdit()->setText(QStringLiteral("新名字"));
        RecordsPageRig::click(editor->saveButton());
        // The server's message is shown in a dialog behind the prefix "提示：", as the editor's own
        // complaints about missing rows are.
        QTRY_COMPARE(RecordsPageRig::errorDialogText(), QStringLiteral("提示：名称重复"));
        QVERIFY(editor);
        QCOMPARE(editor->nameEdit()->text(), QStringLiteral("新名字"));
        QVERIFY(!rig.notes().contains(QStringLiteral("修改成功")));
        QCOMPARE(rig.requests("PUT", updatePath).first().jsonBody().toObject(),
                 (QJsonObject{{"conditionName", "新名字"},
                              {"marketIndicators", QJsonArray{"a"}},
                              {"stockIndicators", QJsonArray{"b"}}}));
    }

    // A condition the server sent with thousands of texts of each kind: rows are made for the first 200
    // of each, a line says how many more there are, and an edit and a save send every text the condition
    // had with the user's changes. A removed row makes room for the first text behind the rows.
    void aConditionOfThousandsOfTextsKeepsThemAllOnSave()
    {
        constexpr int rows = int(LeftOutNote::maxItems);
        QStringList market;
        for (int i = 0; i < 5000; ++i)
            market.append(QStringLiteral("大盘指标%1").arg(i));
        QStringList stock;
        for (int i = 0; i < 3000; ++i)
            stock.append(QStringLiteral("个股指标%1").arg(i));
        conditions = QJsonArray{conditionJson(7, QStringLiteral("海量"), market, stock)};
        const QString updatePath = QStringLiteral("/trade/condition/update/7");
        rig.server().setReply("PUT", RecordsPageRig::api(updatePath), FakeReply::envelope(QJsonValue()));
        openList();
        QPushButton *edit = nullptr;
        // Hidden buttons of the same name are passed over; the click has to go to the one on show.
        for (QPushButton *button : list->findChildren<QPushButton *>(QStringLiteral("editConditionButton"))) {
            if (button->isVisible())
                edit = button;
        }
        QVERIFY(edit);
        RecordsPageRig::click(edit);
        QTRY_VERIFY(editor = rig.root->window()->findChild<ConditionAddPage *>());
        QTRY_VERIFY(editor->isVisible());

        ConditionRowsCard *marketCard = editor->marketCard();
        // One field for the name and 200 for each kind make 401, far fewer than the 8000 texts of
        // the condition.
        QCOMPARE(editor->findChildren<QLineEdit *>().size(), 1 + 2 * rows);
        QCOMPARE(marketCard->rowCount(), rows);
        QCOMPARE(editor->stockCard()->rowCount(), rows);
        // 5000 market texts less 200 rows leave 4800, and 3000 stock texts leave 2800.
        QCOMPARE(leftOutText(marketCard), QStringLiteral("另有 4800 条大盘信号未显示，保存时原样保留"));
        QCOMPARE(leftOutText(editor->stockCard()), QStringLiteral("另有 2800 条个股要求未显示，保存时原样保留"));
        QVERIFY(!marketCard->addButton()->isVisible());

        marketCard->row(0)->setText(QStringLiteral(" 大盘站上60日均线 "));
        // Removing row 1 leaves 199 rows, and the first text without a row, index 200, moves up
        // into the last row, 199. The card keeps 200 rows, and the note goes from 4800 to 4799.
        RecordsPageRig::click(marketCard->removeButton(1));
        QCOMPARE(marketCard->rowCount(), rows);
        QCOMPARE(marketCard->row(rows - 1)->text(), market.at(rows));
        QCOMPARE(leftOutText(marketCard), QStringLiteral("另有 4799 条大盘信号未显示，保存时原样保留"));
        RecordsPageRig::click(editor->saveButton());

        QTRY_COMPARE(rig.requests("PUT", updatePath).size(), 1);
        // The expected body is the original list with the first text replaced, trimmed of the
        // spaces typed round it, and the second removed: 4999 texts in their old order. The stock
        // list goes back as it came, including the 2800 texts that never had a row.
        QStringList sent = market;
        sent[0] = QStringLiteral("大盘站上60日均线");
        sent.removeAt(1);
        QCOMPARE(rig.requests("PUT", updatePath).first().jsonBody().toObject(),
                 (QJsonObject{{"conditionName", "海量"},
                              {"marketIndicators", QJsonArray::fromStringList(sent)},
                              {"stockIndicators", QJsonArray::fromStringList(stock)}}));
        QTRY_VERIFY(!editor);
    }

private:
    // Deletes the condition shown first, as the user does, and waits for the server's refusal.
    void refuseTheFirstDelete()
    {
        RecordsPageRig::click(RecordsPageRig::shown<QPushButton>(list, QStringLiteral("deleteConditionButton")));
        // The question names "趋势突破", so callers need the conditions of init() loaded and the first
        // of them shown.
        QVERIFY(RecordsPageRig::answerWhenShown(QStringLiteral("确定要删除\"趋势突破\"吗？此操作不可撤销。"),
                                                QStringLiteral("删除")));
        // The failure state comes first and the page's answer to it may follow later, so the
        // posted work is run before the caller reads the notes.
        QTRY_VERIFY(std::holds_alternative<ConditionFailure>(rig.bloc<ConditionBloc>().state()));
        QVERIFY(PostedWork::run());
    }

    // Opens the list page and waits until its conditions are loaded. A test whose first load fails
    // or is held back has to call rig.open() itself, as this wait would time out.
    void openList()
    {
        list = rig.open(new ConditionListPage, QStringLiteral("/condition/list"), QSize(900, 660));
        QTRY_VERIFY(std::holds_alternative<ConditionLoaded>(rig.bloc<ConditionBloc>().state()));
        // Lets the page finish the events that the new state has caused before a test reads chips
        // and labels.
        QCoreApplication::processEvents();
    }

    // Opens the editor on its own: std::nullopt for a new condition, a value to edit that one.
    // Only `editor` is set, so the helpers that search `list` are of no use after it.
    void openEditor(std::optional<TradeCondition> condition)
    {
        editor = rig.open(new ConditionAddPage(std::move(condition)), QStringLiteral("/condition/add"), QSize(900, 900));
        QCoreApplication::processEvents();
    }

    // Where the chip of `index` lies in the view's viewport.
    static QRect chipRect(const QListView *chips, const QModelIndex &index)
    {
        // visualRect() is the whole cell of the item; the delegate works out which part of it the
        // chip takes up.
        return ConditionChipDelegate::chipRect(chips->visualRect(index));
    }

    // Expects `list` to have its strip of chips, which is dereferenced unchecked, so it is for use
    // after the list has loaded.
    QListView *chipView() const { return list->findChild<ConditionChipStrip *>()->view(); }

    // The chips on show, in the row's order. Without a strip, or with a hidden one, it returns an
    // empty list, so a test can keep asking while the page loads.
    QStringList chipTexts() const
    {
        const auto *strip = list->findChild<ConditionChipStrip *>();
        return strip && strip->isVisible() ? strip->chipTexts() : QStringList();
    }

    // A click on the chip of that name, scrolled into view first as a user scrolls the row.
    void clickChip(const QString &name)
    {
        QListView *chips = chipView();
        for (int row = 0; row < chips->model()->rowCount(); ++row) {
            const QModelIndex index = chips->model()->index(row, 0);
            // Compares with the text as the chip shows it, so a name too long for a chip has to be
            // given in its cut form.
            if (ConditionChipDelegate::chipText(index.data().toString()) != name)
                continue;
            // Scrolling moves the item's rectangle, so it has to come before visualRect() is read
            // for the click.
            chips->scrollTo(index);
            QTest::mouseClick(chips->viewport(), Qt::LeftButton, {}, chips->visualRect(index).center());
            QCoreApplication::processEvents();
            return;
        }
        // Reached only when no chip bears the name.
        QFAIL(qPrintable(name));
    }

    // Enter shows the first match, so the name must belong to the first condition that holds it.
    // The text stays in the search field, and the chips stay narrowed afterwards.
    void chooseBySearch(const QString &name)
    {
        QLineEdit *search = list->findChild<ConditionChipStrip *>()->search();
        search->setText(name);
        QTest::keyClick(search, Qt::Key_Return);
        QTRY_COMPARE(panelText(QStringLiteral("conditionName")), name);
    }

    // The text of the visible label with that object name; hidden ones are skipped. With none
    // visible it returns an empty string, so a test can wait on it with QTRY_COMPARE.
    QString panelText(const QString &name) const
    {
        for (const QLabel *label : list->findChildren<QLabel *>(name)) {
            if (label->isVisible())
                return label->text();
        }
        return {};
    }

    // The line under a card of the editor saying how many texts wait behind its rows.
    static QString leftOutText(const QWidget *card)
    {
        // The search is kept to the given card because the market card and the stock card each
        // have a note of this name.
        for (const QLabel *label : card->findChildren<QLabel *>(QStringLiteral("leftOutNote"))) {
            if (label->isVisible())
                return label->text();
        }
        return {};
    }

    // A label or an indicator card shown with that text.
    bool labelShown(const QString &text) const
    {
        // Pending events are handled first, so that labels just made or hidden are seen in their
        // present state.
        QCoreApplication::processEvents();
        for (const QLabel *label : list->findChildren<QLabel *>()) {
            if (label->isVisible() && label->text() == text)
                return true;
        }
        // Indicator texts are not found as labels but as entries in a run of cards, which is
        // searched second.
        return shownCard(text).first != nullptr;
    }

    // The run and the index of the indicator card shown with that text.
    std::pair<ConditionIndicatorCards *, qsizetype> shownCard(const QString &text) const
    {
        for (ConditionIndicatorCards *cards : list->findChildren<ConditionIndicatorCards *>()) {
            // Visible here means not hidden. A run scrolled out of the panel still counts, so a
            // test that needs the card in view has to compare rectangles as well.
            if (!cards->isVisible())
                continue;
            for (qsizetype index = 0; index < cards->count(); ++index) {
                if (cards->text(index) == text)
                    return {cards, index};
            }
        }
        // No such card: the null run must be checked before it is used, and -1 is not a valid
        // index.
        return {nullptr, -1};
    }

    RecordsPageRig rig;
    // What the fake server lists. init() sets it afresh for each test, so changes do not carry
    // over to the next one.
    QJsonArray conditions;
    // Both pages are held by QPointer, as they can be destroyed while a test runs; the pointer
    // then reads as null instead of dangling.
    QPointer<ConditionListPage> list;
    QPointer<ConditionAddPage> editor;
};

// The .moc file has to be included below because the class with Q_OBJECT is defined in this source
// file and not in a header.
VORNIC_TEST_MAIN(ConditionPagesTest)
#include "tst_condition_pages.moc"
