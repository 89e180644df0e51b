#pragma once

#include <QObject>

#include <functional>

class QWidget;

// Runs an action once, right after a widget's next paint: work that the picture need not wait for (the
// look-ups behind a table's markers, starting a heavy engine behind a spinner) then never holds the
// picture back, and the user sees the widget before the work begins.
class AfterNextPaint : public QObject
{
public:
    // The action runs once, at the event loop's next turn after `widget` was painted; never when
    // `widget` goes first.
    static void run(QWidget *widget, std::function<void()> action);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    AfterNextPaint(QWidget *widget, std::function<void()> action);

    std::function<void()> m_action;
};
