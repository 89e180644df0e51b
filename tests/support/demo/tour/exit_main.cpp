// vornic_demo_exit: runs the application as the host program does (a window deleted on close, its event loop
// until the application ends), signs the demo user in, opens the first position's quote chart and leaves it open,
// then ends the program as a user does. Ends with what the event loop returned, once the application object is
// gone; with 1 and the step that did not finish when the chart did not open; with 3 when a page of the chart
// outlived the application and its web engine.
//
//   --chart shown     the chart has loaded its page
//   --chart loading   the chart has made its page, which may still be loading
//   --chart closing   the chart has loaded its page and the user has just pressed its close button
//   --end-by close    the window's close button, with nothing that keeps the program in the tray
//   --end-by quit     the desktop session ends: it asks the application to quit
#include "demo_tour.h"

#include "main/app_entry.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <cstdio>

namespace {

// The demo data's user (tests/support/demo/data/user.json), as the README names it.
const QString kDemoPhone = QStringLiteral("13800000000");
const QString kDemoPassword = QStringLiteral("demo1234");

// The web engine's pages in the application's windows. Found by class name: the engine's library is the web view
// plugin's alone.
QList<QPointer<QObject>> enginePages()
{
    QList<QPointer<QObject>> pages;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        for (QObject *object : window->findChildren<QObject *>()) {
            if (qstrcmp(object->metaObject()->className(), "QWebEnginePage") == 0)
                pages.append(object);
        }
    }
    return pages;
}

// As the user ends the program: the window's own close, as its title bar's button asks for it, or the session's
// request to quit, which closes the application's windows.
void endBy(const QString &way, QWidget *window)
{
    std::printf("demo exit: ending the program by %s\n", qPrintable(way));
    std::fflush(stdout);
    if (way == QLatin1String("close"))
        window->windowHandle()->close();
    else
        QCoreApplication::quit();
}

} // namespace

int main(int argc, char **argv)
{
    // As for the tour: in containers, often as root, the web engine's sandbox cannot start.
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QList<QPointer<QObject>> pages;
    int status = 0;
    {
        QApplication application(argc, argv);
        QCoreApplication::setApplicationVersion(QStringLiteral(VORNIC_VERSION));
        QCommandLineParser parser;
        parser.setApplicationDescription("Opens a quote chart and ends the program as a user does.");
        parser.addHelpOption();
        parser.addOption({"chart", "How far the chart gets: shown, loading or closing.", "STEP", "shown"});
        parser.addOption({"end-by", "How the program ends: close or quit.", "WAY", "close"});
        parser.addOption({"time-limit", "Seconds the way to the chart may take.", "S", "120"});
        parser.process(application);
        const QString chart = parser.value("chart");
        const QString way = parser.value("end-by");
        const int limit = parser.value("time-limit").toInt();
        const QStringList steps{QStringLiteral("shown"), QStringLiteral("loading"), QStringLiteral("closing")};
        if (!steps.contains(chart) || (way != QLatin1String("close") && way != QLatin1String("quit")) || limit <= 0) {
            std::fprintf(stderr,
                         "demo exit: --chart shown|loading|closing, --end-by close|quit, a positive --time-limit\n");
            return 2;
        }

        // The host's window and end: the program runs until the window is gone or the application is told to end.
        QApplication::setQuitOnLastWindowClosed(false);
        auto *window = new QMainWindow;
        window->setAttribute(Qt::WA_DeleteOnClose);
        QObject::connect(window, &QObject::destroyed, qApp, [] { QCoreApplication::exit(0); });
        if (vornic_app_main(window, 0, nullptr) != 0) {
            std::fprintf(stderr, "demo exit: the application could not start\n");
            return 1;
        }
        DemoTour tour(window, {QString(), kDemoPhone, kDemoPassword, limit});
        const bool opened = tour.startQuoteChart()
                            && (chart == QLatin1String("loading")
                                    ? tour.waitFor([] { return !enginePages().isEmpty(); },
                                                   QStringLiteral("the quote chart's page"))
                                    : tour.quoteChartLoaded());
        pages = enginePages();
        if (!opened || (chart == QLatin1String("closing") && !tour.pressQuoteChartClose())) {
            std::fprintf(stderr, "demo exit: %s\n", qPrintable(tour.failure()));
            return 1;
        }
        std::printf("demo exit: the quote chart is %s\n", qPrintable(chart));
        QTimer::singleShot(0, window, [way, window] { endBy(way, window); });
        status = application.exec();
    }
    for (const QPointer<QObject> &page : pages) {
        if (page) {
            std::fprintf(stderr, "demo exit: a page of the quote chart outlived the application and its web engine\n");
            return 3;
        }
    }
    return status;
}
