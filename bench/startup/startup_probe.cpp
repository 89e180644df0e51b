// Runs the host's start and prints, in milliseconds since the process started, when the window's first
// paint began, when that frame ended and when "正在进入App..." was reported. The window stays hidden
// until the desktop-window step, so its first paint comes near the end of the start-up.
#include "first_frame_application.h"
#include "host_program.h"
#include "init_report_watch.h"
#include "loaded_app.h"

#include <QTimer>

#include <cstdio>
#include <optional>

int main(int argc, char **argv)
{
    std::optional<InitReportWatch> steps(std::in_place, "正在进入App...");
    HostProgram host(argc, argv);
    FirstFrameApplication application(argc, argv, [](const QWidget *) { return true; });
    if (!host.start(benchAppFolder()))
        return 1;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &application, [&] {
        if (steps->reportedMs() >= 0 && application.frameEndMs() >= 0)
            QCoreApplication::exit(0);
    });
    poll.start(1);
    QTimer::singleShot(20000, &application, [] { QCoreApplication::exit(2); });
    const int code = application.exec();
    const double enteredMs = steps->reportedMs();
    steps.reset();
    std::printf("first_paint_ms=%.1f frame_end_ms=%.1f entered_ms=%.1f\n", application.firstPaintMs(),
                application.frameEndMs(), enteredMs);
    return code;
}
