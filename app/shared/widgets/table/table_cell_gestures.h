#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <functional>

class FluentTableView;
class QWidget;

// Taps, long presses and context-menu requests on the data cells of a FluentTable, told by the
// item's index, the column and the point in the cell. Detail blocks and cell widgets that take the
// mouse themselves (buttons) are left alone. A long press is a left button held still for a moment;
// its release is no tap. Context menus come through the view's own request, so a right-button drag
// that scrolled the table opens none.
//
//     auto *gestures = new TableCellGestures(table->view(), this);
//     gestures->setHotSpot([](int item, int column, QPoint) { return column == 2; });   // hand cursor
//     connect(gestures, &TableCellGestures::tapped, this, &Page::onCellTapped);
class TableCellGestures : public QObject
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds defaultHoldTime{500};

    TableCellGestures(FluentTableView *view, QObject *parent = nullptr);

    // Where the pointer turns into a hand; `inCell` is relative to the cell's top left corner.
    void setHotSpot(std::function<bool(int item, int column, QPoint inCell)> hotSpot);
    void setHoldTime(std::chrono::milliseconds holdTime);

signals:
    void tapped(int item, int column, QPoint inCell);
    void longPressed(int item, int column, QPoint inCell);
    void contextMenuRequested(int item, int column, QPoint inCell, QPoint globalPosition);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Cell
    {
        int item = -1;
        int column = -1;
        QPoint inCell;
    };

    Cell cellAt(QPoint viewportPosition) const;
    void pressed(QPoint viewportPosition);
    void released(QPoint viewportPosition);
    void moved(QPoint viewportPosition, bool leftHeld);
    void onContextMenu(QPoint viewportPosition);

    QPointer<FluentTableView> m_view;
    QPointer<QWidget> m_viewport;
    std::function<bool(int, int, QPoint)> m_hotSpot;
    QTimer m_hold;
    Cell m_pressed;
    QPoint m_pressPosition;
    bool m_pressActive = false;
};
