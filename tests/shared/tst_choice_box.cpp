/*
 * Checks a ChoiceBox against a plain QComboBox where the two should agree, and by itself where it
 * adds something: lists of two-digit numbers, names of any length, and a search popup for long
 * lists. For the comparison both kinds of box go through the same hold() and openPopup(), so that
 * a difference in the grabbed images comes from the box and not from its surroundings. The slots
 * ending in _data supply rows to the slot of the same name. The test class has no fields: each
 * test builds its own widgets, so the tests need no order among themselves.
 */
#include "shared/widgets/choice_box.h"
#include "shared/widgets/search_list_popup.h"
#include "support/test_main.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A page with a style sheet, as the application's screens have, holding the list.
struct StyledPage
{
    // Held by value: the box laid out in it becomes its child and is deleted with it, so the tests
    // never delete the boxes themselves.
    QWidget page;

    StyledPage()
    {
        page.setObjectName(QStringLiteral("page"));
        // The selector names the page by its object name, so the background stays off the box; the
        // sheet still puts the box under Qt's style sheet style.
        page.setStyleSheet(QStringLiteral("#page { background: #fafafa; }"));
        new QVBoxLayout(&page);
        page.resize(240, 80);
    }

    void hold(QComboBox *list)
    {
        // Makes the page the parent of a box that had none, which is the change of style that one
        // row of the popup test depends on.
        page.layout()->addWidget(list);
        list->addItems({QStringLiteral("未分类"), QStringLiteral("复盘"), QStringLiteral("计划")});
        page.show();
    }
};

// Leaves the popup open, so the caller hides it or goes on to click in it. A popup that is not
// exposed in time gives a null image.
QImage openPopup(QComboBox *list)
{
    list->showPopup();
    QWidget *popup = list->view()->window();
    if (!QTest::qWaitForWindowExposed(popup))
        return {};
    return popup->grab().toImage();
}

} // namespace

class TestChoiceBox : public QObject
{
    Q_OBJECT

private slots:
    void twoDigitsListsHoursOrMinutes_data();
    void twoDigitsListsHoursOrMinutes();
    void popupLooksAndPicksAsAPlainComboBoxDoes_data();
    void popupLooksAndPicksAsAPlainComboBoxDoes();
    void aBoxOfNamesTakesItsPlaceWhateverTheirLength_data();
    void aBoxOfNamesTakesItsPlaceWhateverTheirLength();
    void aLongBoxOpensItsListWithASearch();
};

void TestChoiceBox::twoDigitsListsHoursOrMinutes_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("current");
    QTest::addColumn<QString>("last");

    QTest::newRow("hours") << 24 << 9 << QStringLiteral("23");
    QTest::newRow("minutes") << 60 << 0 << QStringLiteral("59");
}

void TestChoiceBox::twoDigitsListsHoursOrMinutes()
{
    QFETCH(int, count);
    QFETCH(int, current);
    QFETCH(QString, last);

    std::unique_ptr<ChoiceBox> list(ChoiceBox::twoDigits(count, current, QStringLiteral("hourList")));

    QCOMPARE(list->objectName(), QStringLiteral("hourList"));
    QCOMPARE(list->count(), count);
    QCOMPARE(list->itemText(0), QStringLiteral("00"));
    // Numbering starts at 0, so 24 entries end in "23" at index 23.
    QCOMPARE(list->itemText(count - 1), last);
    QCOMPARE(list->currentIndex(), current);
}

// Moved into a styled page, a box has its popup made by Qt at the change of style; made inside one, it
// has none until it is opened.
void TestChoiceBox::popupLooksAndPicksAsAPlainComboBoxDoes_data()
{
    QTest::addColumn<bool>("madeInside");
    QTest::newRow("moved into the page") << false;
    QTest::newRow("made inside the page") << true;
}

void TestChoiceBox::popupLooksAndPicksAsAPlainComboBoxDoes()
{
    QFETCH(bool, madeInside);
    auto *plain = new QComboBox;
    StyledPage plainPage;
    plainPage.hold(plain);
    StyledPage choicePage;
    auto *choice = madeInside ? new ChoiceBox(&choicePage.page) : new ChoiceBox;
    choicePage.hold(choice);
    // Pins down the starting state: a view exists before the first opening only in the moved box.
    // Without this check both rows could quietly test the same case.
    QCOMPARE(choice->findChild<QAbstractItemView *>() != nullptr, !madeInside);

    const QImage expected = openPopup(plain);
    plain->hidePopup();
    const QImage drawn = openPopup(choice);
    // Two null images compare equal, so without this line two popups that never appeared would
    // pass the comparison below.
    QVERIFY(!drawn.isNull());
    QCOMPARE(drawn, expected);
    // A sheet of its own, so that its style data goes with it.
    QVERIFY(!choice->view()->window()->styleSheet().isEmpty());

    QSignalSpy activated(choice, &QComboBox::activated);
    QAbstractItemView *view = choice->view();
    // visualRect() answers in the viewport's coordinates, which is why the click goes to the
    // viewport and not to the view.
    const QPoint second = view->visualRect(view->model()->index(1, 0)).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, second);
    QCOMPARE(activated.size(), 1);
    QCOMPARE(choice->currentText(), QStringLiteral("复盘"));
}

// A box of names beside a caption in a page 400 wide: however long a name, the page keeps its width and the
// box its place, the chosen name cut to fit; a short name still shows whole.
void TestChoiceBox::aBoxOfNamesTakesItsPlaceWhateverTheirLength_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("shownWhole");

    QTest::newRow("short") << QStringLiteral("华泰A股") << true;
    // Eight characters repeated 25 times make 200, far more than a page 400 wide can show.
    QTest::newRow("a long paste") << QStringLiteral("长期持有的价值股").repeated(25) << false;
}

void TestChoiceBox::aBoxOfNamesTakesItsPlaceWhateverTheirLength()
{
    QFETCH(QString, name);
    QFETCH(bool, shownWhole);

    QWidget page;
    auto *row = new QHBoxLayout(&page);
    row->addWidget(new QLabel(QStringLiteral("所属账户")));
    auto *names = new ChoiceBox(&page);
    names->fitNamesOfAnyLength(16);
    names->addItems({QStringLiteral("未分类"), name});
    names->setCurrentIndex(1);
    row->addWidget(names, 1);
    page.resize(400, 60);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));

    // A layout that needs more room widens its window, so a box asking for the whole name's width
    // would show here.
    QCOMPARE(page.width(), 400);
    QVERIFY(names->geometry().right() < page.width());
    const int nameWidth = names->fontMetrics().horizontalAdvance(name);
    // Forty pixels of the box are kept out of the comparison: in a box 300 wide, a name counts as
    // whole up to 259.
    QCOMPARE(nameWidth < names->width() - 40, shownWhole);
}

// A box that may hold many names: a few open in its own list; thousands open with a search, through which
// the keyboard moves and chooses, by the arrows or by a part of a name.
void TestChoiceBox::aLongBoxOpensItsListWithASearch()
{
    QWidget page;
    auto *layout = new QVBoxLayout(&page);
    auto *box = new ChoiceBox(&page);
    box->setObjectName(QStringLiteral("folderBox"));
    box->searchWhenLong(QStringLiteral("搜索目录"));
    box->addItems({QStringLiteral("未分类"), QStringLiteral("复盘")});
    layout->addWidget(box);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    box->showPopup();
    QTRY_VERIFY(box->view()->isVisible());
    QVERIFY(!qobject_cast<SearchListPopup *>(QApplication::activePopupWidget()));
    box->hidePopup();
    // Waits until the first popup is gone, since open() below takes whatever popup is active.
    QTRY_VERIFY(!QApplication::activePopupWidget());

    QStringList names;
    // Starts at 2 because two names are already in the box: the name's number then equals its
    // index, up to 4999.
    for (int index = 2; index < 5000; ++index)
        names.append(QStringLiteral("目录%1").arg(index));
    box->addItems(names);
    box->setCurrentIndex(10);
    QSignalSpy activated(box, &QComboBox::activated);
    // Gives null when no search popup comes in time, so the caller has to check the result before
    // using it.
    const auto open = [box] {
        QTest::keyClick(box, Qt::Key_F4);
        SearchListPopup *popup = nullptr;
        const bool shown = QTest::qWaitFor([&popup] {
            popup = qobject_cast<SearchListPopup *>(QApplication::activePopupWidget());
            return popup != nullptr;
        }, TestWait::limitMs);
        return shown ? popup : nullptr;
    };

    SearchListPopup *popup = open();
    QVERIFY(popup);
    QCOMPARE(popup->objectName(), QStringLiteral("folderBoxPopup"));
    QCOMPARE(popup->search()->placeholderText(), QStringLiteral("搜索目录"));
    QCOMPARE(popup->list()->currentIndex().data().toString(), QStringLiteral("目录10"));
    // The key goes to the search field, yet the list's current row has to move, from 10 to 11.
    QTest::keyClick(popup->search(), Qt::Key_Down);
    QCOMPARE(popup->list()->currentIndex().data().toString(), QStringLiteral("目录11"));
    QTest::keyClick(popup->search(), Qt::Key_Return);
    QCOMPARE(box->currentText(), QStringLiteral("目录11"));
    QCOMPARE(activated.size(), 1);
    QCOMPARE(activated.last().first().toInt(), 11);
    QTRY_VERIFY(!QApplication::activePopupWidget());

    popup = open();
    QVERIFY(popup);
    // Among the numbers 2 to 4999 only 4321 contains these digits. Its row in the narrowed list is
    // 0, so the choice has to be carried back to index 4321 of the box.
    QTest::keyClicks(popup->search(), "4321");
    QCOMPARE(popup->list()->model()->rowCount(), 1);
    QTest::keyClick(popup->search(), Qt::Key_Return);
    QCOMPARE(box->currentIndex(), 4321);
    QCOMPARE(activated.size(), 2);
    QTRY_VERIFY(!QApplication::activePopupWidget());
}

VORNIC_TEST_MAIN(TestChoiceBox)
#include "tst_choice_box.moc"
