// The yardstick: a bare Qt Widgets window; prints when it first painted, in milliseconds since the
// process started.
#include "process_clock.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>

#include <cstdio>

namespace {

class FirstPaint : public QLabel
{
public:
    using QLabel::QLabel;
    double firstPaintMs = -1;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        if (firstPaintMs < 0)
            firstPaintMs = millisecondsSinceProcessStart();
        QLabel::paintEvent(event);
        QMetaObject::invokeMethod(qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    }
};

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    FirstPaint label(QStringLiteral("沃尼手账"));
    label.resize(1280, 720);
    label.show();
    const int code = application.exec();
    std::printf("first_paint_ms=%.1f\n", label.firstPaintMs);
    return code;
}
