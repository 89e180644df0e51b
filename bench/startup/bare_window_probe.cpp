// The yardstick: a bare Qt Widgets window showing one Chinese label; prints when its label's first paint
// began and when that frame ended, in milliseconds since the process started. With --rss it stays a moment
// after that frame and prints its resident memory in kB instead (rss=...), the yardstick of the memory
// benchmark.
#include "first_frame_application.h"
#include "support/memory_figures.h"

#include <QLabel>
#include <QTimer>

#include <chrono>
#include <cstdio>

using namespace std::chrono_literals;

int main(int argc, char **argv)
{
    FirstFrameApplication application(argc, argv, [](const QWidget *) { return true; });
    const bool stayForMemory = application.arguments().contains(QStringLiteral("--rss"));
    QLabel label(QStringLiteral("沃尼手账"));
    label.resize(1280, 720);
    label.show();
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &application, [&] {
        if (application.frameEndMs() < 0)
            return;
        poll.stop();
        if (!stayForMemory) {
            QCoreApplication::exit(0);
            return;
        }
        QTimer::singleShot(500ms, &application, [] {
            std::printf("rss=%lld\n", MemoryFigures::residentKb());
            QCoreApplication::exit(0);
        });
    });
    poll.start(1);
    const int code = application.exec();
    if (!stayForMemory)
        std::printf("first_paint_ms=%.1f frame_end_ms=%.1f\n", application.firstPaintMs(), application.frameEndMs());
    return code;
}
