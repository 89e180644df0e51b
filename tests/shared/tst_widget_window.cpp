/*
 * Checks a scrolling window that makes child widgets just for the places in view, using numbered
 * labels so that a text tells which place a widget was made for. The fixture gives one place a
 * double length, so positions can't be had by multiplying alone. The tests scroll, move and hold
 * places, then compare the widgets left, their geometry and the scroll bar's range with sums
 * worked out by hand. The last test checks the index arithmetic of a move without a window.
 */
#include "shared/widgets/widget_window.h"
#include "support/test_main.h"

#include <QLabel>
#include <QPointer>
#include <QScrollBar>
#include <QTest>

namespace {

constexpr int kWindowPlaceLength = 30;

// A window of `places` places of 30 pixels (the 4th of 60) over a view of 300, each a label naming its
// place.
struct LabelWindow
{
    WidgetWindow window;
    // Counts every label made, also those destroyed since, so it shows how much work scrolling
    // caused.
    int made = 0;

    explicit LabelWindow(Qt::Orientation orientation, int places) : window(orientation)
    {
        // The view is 300 pixels long in the direction it scrolls, whichever the orientation.
        window.resize(orientation == Qt::Vertical ? QSize(200, 300) : QSize(300, 200));
        window.reset(
            places, [](int place) { return place == 3 ? 2 * kWindowPlaceLength : kWindowPlaceLength; },
            [this](int place, QWidget *parent) {
                ++made;
                return new QLabel(QString::number(place), parent);
            });
        window.show();
    }

    QStringList shown() const
    {
        QStringList texts;
        // The cast holds because the maker passed to reset() returns nothing but labels.
        for (QWidget *widget : window.widgets())
            texts.append(static_cast<QLabel *>(widget)->text());
        return texts;
    }
};

} // namespace

class TestWidgetWindow : public QObject
{
    Q_OBJECT

private slots:
    void makesWidgetsForThePlacesInViewOnly();
    void theLastOfManyPlacesIsReachedAtTheEnd();
    void aMovedPlaceKeepsItsWidgetAndTheHeldOneStays();
    void aRowPlacesItsWidgetsAcrossTheViewsHeight();
    void whereAnItemStoodBeforeAMove_data();
    void whereAnItemStoodBeforeAMove();
};

void TestWidgetWindow::makesWidgetsForThePlacesInViewOnly()
{
    LabelWindow list(Qt::Vertical, 10000);
    QVERIFY(QTest::qWaitForWindowExposed(&list.window));
    // 0..2 of 30, 3 of 60, then 4..8 reach the view's 300 pixels.
    QCOMPARE(list.shown(), QStringList({"0", "1", "2", "3", "4", "5", "6", "7", "8"}));
    QCOMPARE(list.window.widget(3)->geometry(), QRect(0, 90, list.window.viewport()->width(), 60));
    // 9999 places of 30 and one of 60 are as long as 10001 of 30, that is 300030 pixels; less the
    // view's 300, the bar ends at 299730.
    QCOMPARE(list.window.bar()->maximum(), 10001 * kWindowPlaceLength - 300);
    QCOMPARE(list.window.bar()->pageStep(), 300);
}

void TestWidgetWindow::theLastOfManyPlacesIsReachedAtTheEnd()
{
    LabelWindow list(Qt::Vertical, 10000);
    QVERIFY(QTest::qWaitForWindowExposed(&list.window));
    QPointer<QWidget> first = list.window.widget(0);
    list.window.bar()->setValue(list.window.bar()->maximum());
    QCOMPARE(list.shown().last(), QStringLiteral("9999"));
    // Ten here against nine at the start, as the double place is far out of view.
    QCOMPARE(list.shown().size(), 10);
    const QWidget *last = list.window.widget(9999);
    QCOMPARE(last->geometry().bottom(), list.window.viewport()->height() - 1);
    // The pointer clears itself when the label is destroyed, which may take a turn of the event
    // loop, so the check waits.
    QTRY_VERIFY(first.isNull());
    // Nine labels at the start and ten at the end come to 19; making those passed over on the way
    // would go far beyond 30.
    QVERIFY(list.made < 30);
}

void TestWidgetWindow::aMovedPlaceKeepsItsWidgetAndTheHeldOneStays()
{
    LabelWindow list(Qt::Vertical, 100);
    QVERIFY(QTest::qWaitForWindowExposed(&list.window));
    QWidget *second = list.window.widget(1);
    // The hold is set by place but follows the widget: after the move it keeps the label now at
    // place 2.
    list.window.setHeld(1);
    list.window.movePlace(1, 2);
    QCOMPARE(list.window.widget(2), second);
    QCOMPARE(list.window.placeOf(second), 2);
    // The label made for place 2 has moved up to place 1 and still shows its old number, so it was
    // not made again.
    QCOMPARE(static_cast<QLabel *>(list.window.widget(1))->text(), QStringLiteral("2"));
    // Held, it stays made out of view; let go, it goes.
    list.window.bar()->setValue(list.window.bar()->maximum());
    QPointer<QWidget> held = second;
    QCOMPARE(list.window.widget(2), second);
    list.window.setHeld(-1);
    QTRY_VERIFY(held.isNull());
}

void TestWidgetWindow::aRowPlacesItsWidgetsAcrossTheViewsHeight()
{
    LabelWindow row(Qt::Horizontal, 50);
    row.window.setSpacing(10);
    QVERIFY(QTest::qWaitForWindowExposed(&row.window));
    QCOMPARE(row.window.widget(1)->geometry(), QRect(40, 0, 30, row.window.viewport()->height()));
    // Three places of 30 and the double one of 60, each followed by a gap of 10, come to 190.
    QCOMPARE(row.window.start(4), 3 * 40 + 70);
    // Scrolls just far enough for the stretch from 1000 to 1020 to end at the view's far edge,
    // which gives 720.
    row.window.ensureShown(1000, 20);
    QCOMPARE(row.window.bar()->value(), 1000 - 300 + 20);
}

void TestWidgetWindow::whereAnItemStoodBeforeAMove_data()
{
    QTest::addColumn<int>("place");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("before");
    // A move from 2 to 5 shifts the items at 3, 4 and 5 down by one, so the item now at 2 stood at
    // 3. A move from 5 to 2 shifts 2, 3 and 4 up by one, so the item now at 3 stood at 2. Items
    // outside that span keep their place, and -1 for both ends means nothing moved.
    QTest::newRow("no move") << 4 << -1 << -1 << 4;
    QTest::newRow("the moved one, down") << 5 << 2 << 5 << 2;
    QTest::newRow("passed over, down") << 2 << 2 << 5 << 3;
    QTest::newRow("last passed over, down") << 4 << 2 << 5 << 5;
    QTest::newRow("after, down") << 6 << 2 << 5 << 6;
    QTest::newRow("the moved one, up") << 2 << 5 << 2 << 5;
    QTest::newRow("passed over, up") << 3 << 5 << 2 << 2;
    QTest::newRow("last passed over, up") << 5 << 5 << 2 << 4;
    QTest::newRow("before, up") << 1 << 5 << 2 << 1;
}

void TestWidgetWindow::whereAnItemStoodBeforeAMove()
{
    QFETCH(int, place);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, before);
    QCOMPARE(WidgetWindow::placeBeforeMove(place, from, to), before);
}

VORNIC_TEST_MAIN(TestWidgetWindow)
#include "tst_widget_window.moc"
