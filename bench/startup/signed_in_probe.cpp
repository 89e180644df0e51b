// Runs the application's start-up as the host does with a stored sign-in, and prints, in milliseconds
// since the process started, when the main screen first painted its positions table with rows.
#include "features/dashboard/presentation/pages/position_page.h"
#include "main/app_entry.h"
#include "process_clock.h"

#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QTimer>

#include <cstdio>

namespace {

class PositionsPaintWatcher : public QObject
{
public:
    double paintedMs = -1;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (paintedMs < 0 && event->type() == QEvent::Paint && watched->isWidgetType() && showsPositions(watched))
            paintedMs = millisecondsSinceProcessStart();
        return QObject::eventFilter(watched, event);
    }

private:
    static bool showsPositions(QObject *widget)
    {
        for (QObject *up = widget; up; up = up->parent()) {
            if (auto *page = qobject_cast<PositionPage *>(up))
                return !page->positions().isEmpty();
        }
        return false;
    }
};

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    PositionsPaintWatcher watcher;
    application.installEventFilter(&watcher);

    auto *window = new QMainWindow;
    window->setGeometry(10, 10, 1280, 720);
    if (vornic_app_main(window, 0, nullptr) != 0)
        return 1;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &application, [&] {
        if (watcher.paintedMs >= 0)
            QCoreApplication::exit(0);
    });
    poll.start(1);
    QTimer::singleShot(30000, &application, [] { QCoreApplication::exit(2); });
    const int code = application.exec();
    std::printf("positions_painted_ms=%.1f\n", watcher.paintedMs);
    return code;
}
