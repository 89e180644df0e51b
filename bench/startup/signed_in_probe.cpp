// Runs the application's start-up as the host does with a stored sign-in, and prints, in milliseconds
// since the process started, when the main screen first painted its positions table with rows.
#include "loaded_app.h"
#include "process_clock.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QTimer>

#include <cstdio>

namespace {

// The library is loaded as a user's is, so its classes are known here by name only: the positions
// tab is the widget of class PositionPage, and its table has rows once its item view does.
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
            if (qstrcmp(up->metaObject()->className(), "PositionPage") != 0)
                continue;
            const auto *view = up->findChild<QAbstractItemView *>();
            return view && view->model() && view->model()->rowCount() > 0;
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
    if (!startLoadedApp(window))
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
