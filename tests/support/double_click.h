#pragma once

#include <QCoreApplication>
#include <QTest>
#include <QWidget>
#include <QWindow>

// A double click on a widget as the window system gives it: each click goes to whatever is under the
// spot at its time, the second 100 ms after the first (well within any double-click interval) unless
// told otherwise, and the event loop turns between them, as it does between two real clicks, so that
// what the first click changed (a button hidden, another laid out in its place) is there for the second.
//
//     DoubleClick clicks(startButton);             // the first click
//     QCOMPARE(clicks.underSpot(), cancelButton);  // where the second will land
//     clicks.finish();                             // the second click
class DoubleClick
{
public:
    explicit DoubleClick(QWidget *target)
        : m_top(target->window()),
          m_window(m_top->windowHandle()),
          m_global(target->mapToGlobal(target->rect().center())),
          m_spot(m_window->mapFromGlobal(m_global))
    {
        // Apart from any click QTest sent before, as QTest keeps its own clicks apart.
        QTest::lastMouseTimestamp += QTest::mouseDoubleClickInterval;
        m_first = QTest::lastMouseTimestamp;
        click(m_first);
        QCoreApplication::processEvents();
    }

    // The widget the second click will land on, `moved` away from the first.
    QWidget *underSpot(QPoint moved = {}) const
    {
        return m_top->childAt(m_top->mapFromGlobal(m_global + moved));
    }

    // The second click, `after` ms after the first and `moved` away from it.
    void finish(int after = 100, QPoint moved = {})
    {
        click(m_first + after, moved);
        QTest::lastMouseTimestamp = m_first + after + 1 + QTest::mouseDoubleClickInterval;
    }

private:
    void click(int at, QPoint moved = {})
    {
        const QPointF spot = m_spot + moved;
        const QPointF global = m_global + moved;
        qt_handleMouseEvent(m_window, spot, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress,
                            Qt::NoModifier, at);
        qt_handleMouseEvent(m_window, spot, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease,
                            Qt::NoModifier, at + 1);
    }

    QWidget *m_top;
    QWindow *m_window;
    QPoint m_global;
    QPointF m_spot;
    int m_first = 0;
};
