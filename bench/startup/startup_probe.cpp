// Runs the application's start-up as the host does and prints, in milliseconds since the process
// started, when the window first painted and when "正在进入App..." was reported. The window stays
// hidden until the desktop-window step, so its first paint comes near the end of the start-up.
#include "init_report_watch.h"
#include "loaded_app.h"
#include "process_clock.h"

#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QTimer>

#include <cstdio>
#include <optional>

namespace {

class FirstPaintWatcher : public QObject
{
public:
    double firstPaintMs = -1;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && firstPaintMs < 0 && watched->isWidgetType())
            firstPaintMs = millisecondsSinceProcessStart();
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

int main(int argc, char **argv)
{
    std::optional<InitReportWatch> steps(std::in_place, "正在进入App...");
    QApplication application(argc, argv);
    FirstPaintWatcher watcher;
    application.installEventFilter(&watcher);

    auto *window = new QMainWindow;
    window->setGeometry(10, 10, 1280, 720);
    if (!startLoadedApp(window))
        return 1;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &application, [&] {
        if (steps->reportedMs() >= 0 && watcher.firstPaintMs >= 0)
            QCoreApplication::exit(0);
    });
    poll.start(1);
    QTimer::singleShot(20000, &application, [] { QCoreApplication::exit(2); });
    const int code = application.exec();
    const double enteredMs = steps->reportedMs();
    steps.reset();
    std::printf("first_paint_ms=%.1f entered_ms=%.1f\n", watcher.firstPaintMs, enteredMs);
    return code;
}
