#pragma once

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <utility>

// The application of the notebook's benchmarks. It tells a watcher when a paint of one widget has
// ended, the widget's own handler and every event filter included, so that a benchmark stops its clock
// where the user's wait ends: when what was painted is on its way to the screen.
class PaintEndApplication : public QApplication
{
public:
    using QApplication::QApplication;

    // `ended` runs after every paint of `widget` until another widget is watched.
    static void watch(QWidget *widget, std::function<void()> ended)
    {
        s_watched = widget;
        s_ended = std::move(ended);
    }

    bool notify(QObject *receiver, QEvent *event) override
    {
        const bool isWatchedPaint = event->type() == QEvent::Paint && receiver == s_watched.data();
        const bool handled = QApplication::notify(receiver, event);
        if (isWatchedPaint && s_ended)
            s_ended();
        return handled;
    }

private:
    static inline QPointer<QWidget> s_watched;
    static inline std::function<void()> s_ended;
};
