// vornic_notes: makes the hidden top-level window, loads the application from data/ and runs the
// event loop until the window is gone. Everything the user sees is the application's doing.
#include "app_library.h"
#include "frame_theme.h"
#include "initial_window_geometry.h"

#include <QApplication>
#include <QMainWindow>
#include <QScreen>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

// Taken before QApplication, which strips the options it knows from argv.
std::vector<std::string> argumentsWithoutProgram(int argc, char **argv)
{
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.emplace_back(argv[i]);
    return arguments;
}

std::optional<int> availableDesktopHeight()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return std::nullopt;
    return screen->availableGeometry().height();
}

} // namespace

int main(int argc, char **argv)
{
    const std::vector<std::string> arguments = argumentsWithoutProgram(argc, argv);
    QApplication application(argc, argv);
    QCoreApplication::setApplicationVersion(QStringLiteral(VORNIC_VERSION));
    // The application may keep running in the tray with its window hidden.
    application.setQuitOnLastWindowClosed(false);

    auto *window = new QMainWindow;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(QStringLiteral("沃尼手账"));
    window->setGeometry(InitialWindowGeometry::compute(availableDesktopHeight()));
    FrameTheme::apply(window);

    AppLibrary library(QCoreApplication::applicationDirPath());
    if (!library.load()) {
        std::fprintf(stderr, "vornic_notes: cannot load the application: %s\n", qPrintable(library.errorString()));
        delete window;
        return 1;
    }
    QObject::connect(window, &QObject::destroyed, &application, [] { QCoreApplication::exit(0); });

    std::vector<const char *> argvForApp;
    for (const std::string &argument : arguments)
        argvForApp.push_back(argument.c_str());
    const int started = library.entryPoint()(window, static_cast<int>(argvForApp.size()), argvForApp.data());
    if (started != 0) {
        std::fprintf(stderr, "vornic_notes: the application could not start\n");
        delete window;
        return 1;
    }
    return application.exec();
}
