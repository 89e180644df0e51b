/*
 * Starts the application inside a window the host makes: the constructor copies the arguments, and
 * start() builds the window, loads the library and calls its entry point. Both failures delete the
 * window and return false.
 */
#include "host_program.h"

#include "frame_theme.h"
#include "initial_window_geometry.h"

#include <QApplication>
#include <QMainWindow>
#include <QScreen>

#include <cstdio>
#include <optional>

namespace {

std::optional<int> availableDesktopHeight()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return std::nullopt;
    return screen->availableGeometry().height();
}

} // namespace

HostProgram::HostProgram(int argc, char **argv)
{
    // Index 0, the program's name, is left out: `prog --x` yields just "--x".
    for (int i = 1; i < argc; ++i)
        m_arguments.emplace_back(argv[i]);
}

bool HostProgram::start(const QString &installationFolder)
{
    // The application may keep running in the tray with its window hidden.
    QApplication::setQuitOnLastWindowClosed(false);

    auto *window = new QMainWindow;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(QStringLiteral("沃尼手账"));
    window->setGeometry(InitialWindowGeometry::compute(availableDesktopHeight()));
    FrameTheme::apply(window);

    AppLibrary &library = m_library.emplace(installationFolder);
    if (!library.load()) {
        std::fprintf(stderr, "vornic_notes: cannot load the application: %s\n", qPrintable(library.errorString()));
        delete window;
        return false;
    }
    // Quitting on the last closed window is off, so the window's destruction is what ends the
    // event loop.
    QObject::connect(window, &QObject::destroyed, qApp, [] { QCoreApplication::exit(0); });

    // The pointers borrow from m_arguments, and the array itself lives only until start() returns.
    std::vector<const char *> argvForApp;
    for (const std::string &argument : m_arguments)
        argvForApp.push_back(argument.c_str());
    if (library.entryPoint()(window, static_cast<int>(argvForApp.size()), argvForApp.data()) != 0) {
        std::fprintf(stderr, "vornic_notes: the application could not start\n");
        delete window;
        return false;
    }
    return true;
}
