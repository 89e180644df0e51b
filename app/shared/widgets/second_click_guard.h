#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>

class QMouseEvent;
class QWidget;

// Keeps the second click of a double click on the button it was meant for, in a row of buttons where
// a click puts another button in the clicked one's place: "开始导入" gives way to "取消", which the
// second click would press and so cancel what the first click started.
//
// A press (or the double click Qt makes of it) on one of the row's buttons is dropped, with its
// release, when it comes within the double-click interval and distance of a press on another button
// of the row: that is the second half of a double click. Times are the events' own, as the window
// system gives them. A later click reaches the button as always, and so do the keys.
//
//     SecondClickGuard::install(foot);   // once its buttons are in it
class SecondClickGuard : public QObject
{
    Q_OBJECT
public:
    // Guards the buttons `row` holds now; the guard goes with the row.
    static void install(QWidget *row);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit SecondClickGuard(QWidget *row);

    bool endsDoubleClickBegunElsewhere(const QObject *button, const QMouseEvent &press) const;

    QPointer<QObject> m_pressed;
    quint64 m_pressedAt = 0;
    QPointF m_pressedWhere;
    QPointer<QObject> m_releaseToDrop;
};
