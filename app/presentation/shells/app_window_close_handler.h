#pragma once

#include <QObject>

// What the window's close button does once close interception is on: hide the window at once,
// save its geometry, then end the process.
class AppWindowCloseHandler : public QObject
{
    Q_OBJECT
public:
    static void install();

private:
    explicit AppWindowCloseHandler(QObject *parent);
    void onWindowClose();
};
