// Runs the host's start with a stored sign-in, and prints, in milliseconds since the process started, when
// the main screen's positions table with rows began its first paint and when that frame ended.
#include "first_frame_application.h"
#include "host_program.h"
#include "loaded_app.h"

#include <QAbstractItemView>
#include <QTimer>

#include <cstdio>

namespace {

// The library is loaded as a user's is, so its classes are known here by name only: the positions
// tab is the widget of class PositionPage, and its table has rows once its item view does.
bool showsPositions(const QWidget *widget)
{
    for (const QObject *up = widget; up; up = up->parent()) {
        if (qstrcmp(up->metaObject()->className(), "PositionPage") != 0)
            continue;
        const auto *view = up->findChild<QAbstractItemView *>();
        return view && view->model() && view->model()->rowCount() > 0;
    }
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    HostProgram host(argc, argv);
    FirstFrameApplication application(argc, argv, showsPositions);
    if (!host.start(benchAppFolder()))
        return 1;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &application, [&] {
        if (application.frameEndMs() >= 0)
            QCoreApplication::exit(0);
    });
    poll.start(1);
    QTimer::singleShot(30000, &application, [] { QCoreApplication::exit(2); });
    const int code = application.exec();
    std::printf("positions_painted_ms=%.1f frame_end_ms=%.1f\n", application.firstPaintMs(), application.frameEndMs());
    return code;
}
