// vornic_demo_tour: starts the application as the host program does and walks the demo user through its
// main screens (DemoTour), for scripts/demo-session on a machine without a display. Prints each picture
// it saves; ends with 0 once all are saved, else with 1 and the step that did not finish.
#include "demo_tour.h"
#include "window_picture.h"

#include "main/app_entry.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QImage>
#include <QMainWindow>

#include <cstdio>

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#endif

namespace {

// The demo data's user (tests/support/demo/data/user.json), as the README names it.
const QString kDemoPhone = QStringLiteral("13800000000");
const QString kDemoPassword = QStringLiteral("demo1234");

// Under the sanitizers: the virtual display's software GL driver, which the web engine's window brings in,
// unloads itself at exit, before the leak check; the blocks it keeps for the process then look leaked, under
// no module's name. Kept loaded, they stay reachable from its own data, as they are in a normal run.
void keepSoftwareGlDriverLoaded()
{
#if defined(__SANITIZE_ADDRESS__)
    dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_LAZY | RTLD_NODELETE);
#endif
}

} // namespace

int main(int argc, char **argv)
{
    keepSoftwareGlDriverLoaded();
    // The tour runs in containers, often as root, where the web engine's sandbox cannot start; the
    // application itself never turns it off.
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QApplication application(argc, argv);
    QCoreApplication::setApplicationVersion(QStringLiteral(VORNIC_VERSION));
    application.setQuitOnLastWindowClosed(false);

    QCommandLineParser parser;
    parser.setApplicationDescription("Signs the demo user in and saves pictures of the main screens.");
    parser.addHelpOption();
    parser.addOption({"out", "Folder for the pictures (made when missing).", "DIR"});
    parser.addOption({"time-limit", "Seconds the whole tour may take.", "S", "180"});
    parser.process(application);
    const QString folder = parser.value("out");
    bool limitOk = false;
    const int limit = parser.value("time-limit").toInt(&limitOk);
    if (folder.isEmpty() || !limitOk || limit <= 0 || !QDir().mkpath(folder)) {
        std::fprintf(stderr,
                     "demo tour: give a folder it can write with --out and a positive --time-limit\n");
        return 2;
    }

    // The application gives the window its title, size and place, as it does under the host.
    auto *window = new QMainWindow;
    if (vornic_app_main(window, 0, nullptr) != 0) {
        std::fprintf(stderr, "demo tour: the application could not start\n");
        delete window;
        return 1;
    }
    DemoTour tour(window, {folder, kDemoPhone, kDemoPassword, limit});
    const bool done = tour.run();
    if (!done) {
        // What the window showed when the tour gave up, to see why.
        const QString stopped = QDir(folder).filePath(QStringLiteral("stopped-here.png"));
        WindowPicture::take(window).save(stopped);
        std::fprintf(stderr, "demo tour: %s (the window as it was: %s)\n", qPrintable(tour.failure()),
                     qPrintable(stopped));
    }
    delete window;
    return done ? 0 : 1;
}
