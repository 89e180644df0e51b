#pragma once

#include <QEvent>
#include <QObject>

// Counts the resizes of the widgets it watches (installed as their event filter): a widget laid out
// again that should have kept its size shows here.
class ResizeCount : public QObject
{
public:
    int resizes = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        resizes += event->type() == QEvent::Resize ? 1 : 0;
        return false;
    }
};
