// Stands in for the application library in the host's tests: writes what it was given to the file
// named by VORNIC_PROBE_OUT, then closes the window or refuses to start, as VORNIC_PROBE_MODE says
// ("stay" keeps the window and adds its native id, "window <id>", for the test to look at).
#include <QFile>
#include <QTimer>
#include <QWidget>

extern "C" Q_DECL_EXPORT int vornic_app_main(QWidget *window, int argc, const char *const *argv)
{
    const QString mode = qEnvironmentVariable("VORNIC_PROBE_MODE");
    QFile out(qEnvironmentVariable("VORNIC_PROBE_OUT"));
    if (out.open(QIODevice::WriteOnly)) {
        out.write(window && window->isVisible() ? "visible\n" : "hidden\n");
        for (int i = 0; i < argc; ++i)
            out.write(QByteArray(argv[i]) + '\n');
        if (mode == QStringLiteral("stay"))
            out.write("window " + QByteArray::number(window->winId()) + '\n');
    }
    if (mode == QStringLiteral("fail"))
        return 1;
    if (mode != QStringLiteral("stay"))
        QTimer::singleShot(0, window, [window] { window->close(); });
    return 0;
}
