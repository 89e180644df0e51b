/*
 * Drives RightDragScroll with simulated mouse, wheel and context menu events and checks what they
 * do to a horizontal scroll bar. init() builds and shows a new PannedArea with a controller on its
 * bar and viewport before each test function and each data row, and cleanup() deletes the area, so
 * no offset or menu count carries over. A test sets the bar's value, sends events to the viewport,
 * where the controller is attached, and reads the bar back. The last test builds its own area,
 * because it has to destroy the bar while the viewport lives on.
 */
#include "shared/widgets/right_drag_scroll.h"
#include "support/test_main.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QScrollBar>
#include <QTest>

// A scroll area that pans its own viewport as the item views do, 600 wide over 900-wide content: the
// horizontal offset runs from 0 to 300. It counts the context menus that reach it.
class PannedArea : public QAbstractScrollArea
{
public:
    PannedArea()
    {
        // Without a frame the viewport is as wide as the area, so the page step of 600 matches
        // what is visible.
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        // Set by hand, as the area holds no content from which a range could be worked out.
        horizontalScrollBar()->setRange(0, 300);
        horizontalScrollBar()->setPageStep(600);
        resize(600, 240);
    }

    int menus = 0;

protected:
    // QAbstractScrollArea routes context menu events sent to its viewport here, so an event
    // filtered out on the way is not counted.
    void contextMenuEvent(QContextMenuEvent *) override { ++menus; }
};

class TestRightDragScroll : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void rightDragPansLikeGrabbingTheContent_data();
    void rightDragPansLikeGrabbingTheContent();
    void leftDragLeavesTheOffsetAlone();
    void wheelStillReachesTheArea();
    void movingWithoutAPressDoesNothing();
    void aDragOpensNoContextMenuButAClickDoes();
    void scrollBarGoneMeansNothingHappens();

private:
    void rightDrag(int fromX, int toX);

    PannedArea *m_area = nullptr;
};

void TestRightDragScroll::init()
{
    m_area = new PannedArea;
    new RightDragScroll(m_area->horizontalScrollBar(), m_area->viewport());
    m_area->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_area));
    // The rows that stop at the end rely on this maximum still standing once the area is shown.
    QCOMPARE(m_area->horizontalScrollBar()->maximum(), 300);
}

void TestRightDragScroll::cleanup()
{
    delete m_area;
}

// Presses at fromX, moves in steps of 10 pixels and releases at toX. From 400 to 300 the moves go
// to 390, 380 and so on down to 300. A distance that is no multiple of 10 ends its moves short of
// toX, and equal ends give a press and release with no move.
void TestRightDragScroll::rightDrag(int fromX, int toX)
{
    QTest::mousePress(m_area->viewport(), Qt::RightButton, {}, QPoint(fromX, 50));
    const int step = toX > fromX ? 10 : -10;
    for (int x = fromX + step; step > 0 ? x <= toX : x >= toX; x += step)
        QTest::mouseMove(m_area->viewport(), QPoint(x, 50));
    QTest::mouseRelease(m_area->viewport(), Qt::RightButton, {}, QPoint(toX, 50));
}

void TestRightDragScroll::rightDragPansLikeGrabbingTheContent_data()
{
    QTest::addColumn<int>("startOffset");
    QTest::addColumn<int>("fromX");
    QTest::addColumn<int>("toX");
    QTest::addColumn<int>("endOffset");

    QTest::newRow("left by 100 from the start") << 0 << 400 << 300 << 100;
    QTest::newRow("left by 100 at the end stays at the end") << 300 << 400 << 300 << 300;
    // The content follows the pointer, so moving left raises the offset: 250 + 100 would be 350,
    // and the bar holds it at 300.
    QTest::newRow("left by 100 near the end stops at the end") << 250 << 400 << 300 << 300;
    QTest::newRow("right by 100 from the end moves back") << 300 << 300 << 400 << 200;
    QTest::newRow("right by 100 at the start stays at 0") << 0 << 300 << 400 << 0;
}

void TestRightDragScroll::rightDragPansLikeGrabbingTheContent()
{
    QFETCH(int, startOffset);
    QFETCH(int, fromX);
    QFETCH(int, toX);
    QFETCH(int, endOffset);
    m_area->horizontalScrollBar()->setValue(startOffset);

    rightDrag(fromX, toX);

    QCOMPARE(m_area->horizontalScrollBar()->value(), endOffset);
}

void TestRightDragScroll::leftDragLeavesTheOffsetAlone()
{
    // Starts inside the range, so a pan in either direction would show; this drag would give 200.
    m_area->horizontalScrollBar()->setValue(100);

    QTest::mousePress(m_area->viewport(), Qt::LeftButton, {}, QPoint(400, 50));
    QTest::mouseMove(m_area->viewport(), QPoint(300, 50));
    QTest::mouseRelease(m_area->viewport(), Qt::LeftButton, {}, QPoint(300, 50));

    QCOMPARE(m_area->horizontalScrollBar()->value(), 100);
}

void TestRightDragScroll::wheelStillReachesTheArea()
{
    m_area->horizontalScrollBar()->setValue(0);
    const QPoint at(300, 50);
    // A purely horizontal turn; the negative delta scrolls right, which raises the value from 0.
    QWheelEvent wheel(at, m_area->viewport()->mapToGlobal(at), QPoint(), QPoint(-120, 0), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);

    QApplication::sendEvent(m_area->viewport(), &wheel);

    // Checks only the direction, since the distance of one wheel step depends on the system's
    // scroll settings.
    QVERIFY(m_area->horizontalScrollBar()->value() > 0);
}

void TestRightDragScroll::movingWithoutAPressDoesNothing()
{
    m_area->horizontalScrollBar()->setValue(100);

    QTest::mouseMove(m_area->viewport(), QPoint(400, 50));
    // Taken for a drag, this move of 200 to the left would carry the offset from 100 to 300.
    QTest::mouseMove(m_area->viewport(), QPoint(200, 50));

    QCOMPARE(m_area->horizontalScrollBar()->value(), 100);
}

void TestRightDragScroll::aDragOpensNoContextMenuButAClickDoes()
{
    const QPoint at(300, 50);
    // Sent as the platforms that open menus on release send it, after the button is up.
    auto contextMenu = [&] {
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, m_area->viewport()->mapToGlobal(at));
        QApplication::sendEvent(m_area->viewport(), &event);
    };

    rightDrag(400, 300);
    contextMenu();
    QCOMPARE(m_area->menus, 0);

    // Uses the same area after the drag, so this also shows that the suppression ends with the
    // drag and does not swallow the next click's menu.
    QTest::mouseClick(m_area->viewport(), Qt::RightButton, {}, at);
    contextMenu();
    QCOMPARE(m_area->menus, 1);
}

void TestRightDragScroll::scrollBarGoneMeansNothingHappens()
{
    // The controller is gone before the drag: the drag does nothing, and nothing breaks.
    PannedArea other;
    // Belongs to no scroll area, so it can be deleted alone while the viewport that the controller
    // watches stays alive.
    auto *orphan = new QScrollBar(Qt::Horizontal);
    orphan->setRange(0, 300);
    new RightDragScroll(orphan, other.viewport());
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    delete orphan;

    QTest::mousePress(other.viewport(), Qt::RightButton, {}, QPoint(400, 50));
    QTest::mouseMove(other.viewport(), QPoint(300, 50));
    QTest::mouseRelease(other.viewport(), Qt::RightButton, {}, QPoint(300, 50));

    QCOMPARE(other.horizontalScrollBar()->value(), 0);
}

VORNIC_TEST_MAIN(TestRightDragScroll)
#include "tst_right_drag_scroll.moc"
