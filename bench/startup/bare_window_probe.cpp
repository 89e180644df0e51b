// The yardstick: a bare Qt Widgets window showing one Chinese label; prints when it first painted, in
// milliseconds since the process started. With --rss it stays a moment after that paint and prints its
// resident memory in kB instead (rss=...), the yardstick of the memory benchmark.
#include "process_clock.h"
#include "support/memory_figures.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QTimer>

#include <chrono>
#include <cstdio>

namespace {

using namespace std::chrono_literals;

class FirstPaint : public QLabel
{
public:
    using QLabel::QLabel;
    double firstPaintMs = -1;
    bool stayForMemory = false;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QLabel::paintEvent(event);
        if (firstPaintMs >= 0)
            return;
        firstPaintMs = millisecondsSinceProcessStart();
        if (!stayForMemory) {
            QMetaObject::invokeMethod(qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
            return;
        }
        QTimer::singleShot(500ms, qApp, [] {
            std::printf("rss=%lld\n", MemoryFigures::residentKb());
            QCoreApplication::exit(0);
        });
    }
};

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    FirstPaint label(QStringLiteral("沃尼手账"));
    label.stayForMemory = application.arguments().contains(QStringLiteral("--rss"));
    label.resize(1280, 720);
    label.show();
    const int code = application.exec();
    if (!label.stayForMemory)
        std::printf("first_paint_ms=%.1f\n", label.firstPaintMs);
    return code;
}
