// Resident memory of the signed-in main screen, and whether it grows while a user opens and closes the
// k-line chart, the account overview, the notebook and a fund's detail page again and again.
//
// The application is loaded from data/libapp.so as the host loads it, so its classes are known here by
// their names only: the probe finds buttons by object name, table columns by their header texts, and a
// table cell that opens something by the pointing hand it shows when the pointer rests on it.
//
// Prints, in kB: main_rss (the main screen once it has settled), then for each cycle of the four screens
// the resident size the program holds (after malloc_trim) and the heap in use after it (cycle=N rss=...
// heap=...). With VORNIC_BENCH_OBJECTS it also lists, on standard error, the classes whose number of
// live QObjects changed from the first cycle to the last; with VORNIC_BENCH_SMAPS naming a file, it writes
// its mappings (/proc/self/smaps) there when it measures the main screen. Exits 2 when a screen cannot be
// driven.
// Arguments: [cycles (21)] [stock account] [fund account], the account tabs' names in the demo data.
#include "live_objects.h"
#include "loaded_app.h"
#include "support/memory_figures.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QMouseEvent>
#include <QSet>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <utility>

namespace {

using namespace std::chrono_literals;

// The start-up and every screen load over the network: the probe waits until no queued call (a reply,
// a resumed coroutine) has come for a while, which is when a user would see the screen finished.
class Quietness : public QObject
{
public:
    QElapsedTimer sinceLastCall;

    Quietness() { sinceLastCall.start(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MetaCall)
            sinceLastCall.restart();
        return QObject::eventFilter(watched, event);
    }
};

Quietness *quietness = nullptr;

// One turn of the event loop as the application's own loop makes it. The probe drives the screens from
// main() rather than from inside the loop, where processEvents() leaves the objects given to
// deleteLater() alone: they are deleted here, as the running loop would.
void turn()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void settle(std::chrono::milliseconds quiet = 400ms, std::chrono::milliseconds limit = 8s)
{
    const QDeadlineTimer deadline(limit);
    do {
        turn();
    } while (quietness->sinceLastCall.elapsed() < quiet.count() && !deadline.hasExpired());
}

bool waitFor(const std::function<bool()> &condition, std::chrono::milliseconds limit = 10s)
{
    const QDeadlineTimer deadline(limit);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        turn();
    }
    return true;
}

QList<QWidget *> shownWidgets()
{
    QList<QWidget *> shown;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible())
            shown.append(window);
    }
    return shown;
}

template<typename T> T *findShown(const std::function<bool(T *)> &matches)
{
    for (QWidget *window : shownWidgets()) {
        for (T *widget : window->findChildren<T *>()) {
            if (widget->isVisible() && matches(widget))
                return widget;
        }
    }
    return nullptr;
}

QAbstractButton *shownButton(const QString &objectName)
{
    return findShown<QAbstractButton>([&](QAbstractButton *button) { return button->objectName() == objectName; });
}

QWidget *shownWidgetOfClass(const char *className)
{
    return findShown<QWidget>([&](QWidget *widget) { return qstrcmp(widget->metaObject()->className(), className) == 0; });
}

const QString kReminder = QStringLiteral("reminderAlertDialog");

// The dialogs the probe opened; a reminder the application raises on its own is not one of them.
int openDialogs()
{
    int count = 0;
    for (QWidget *window : shownWidgets())
        count += qobject_cast<QDialog *>(window) != nullptr && window->objectName() != kReminder;
    return count;
}

// A reminder comes a while after the start; the user silences it for the day, as one who is busy would.
void dismissReminders()
{
    for (QWidget *window : shownWidgets()) {
        if (window->objectName() != kReminder)
            continue;
        for (QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
            if (button->text() == QStringLiteral("今日不再提醒"))
                button->click();
        }
    }
}

void sendMouse(QWidget *widget, QEvent::Type type, QPoint position, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, position, widget->mapToGlobal(position), Qt::LeftButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

void click(QWidget *widget, QPoint position)
{
    sendMouse(widget, QEvent::MouseButtonPress, position, Qt::LeftButton);
    sendMouse(widget, QEvent::MouseButtonRelease, position, Qt::NoButton);
}

bool clickButton(const QString &objectName)
{
    QAbstractButton *button = shownButton(objectName);
    if (!button)
        return false;
    button->click();
    return true;
}

// The first row's cell under the column headed `header` of the shown table inside a widget of class
// `pageClass`, clicked where the pointer turns into a pointing hand, as a user finds the link.
bool clickLinkInColumn(const char *pageClass, const QString &header)
{
    QWidget *page = shownWidgetOfClass(pageClass);
    if (!page)
        return false;
    auto *view = page->findChild<QAbstractItemView *>();
    if (!view || !view->model() || view->model()->rowCount() == 0)
        return false;
    int column = -1;
    for (int index = 0; index < view->model()->columnCount(); ++index) {
        if (view->model()->headerData(index, Qt::Horizontal).toString() == header)
            column = index;
    }
    if (column < 0)
        return false;
    QWidget *viewport = view->viewport();
    const QRect cell = view->visualRect(view->model()->index(0, column));
    for (int y = cell.top() + 2; y < cell.bottom(); y += 3) {
        for (int x = cell.left() + 2; x < cell.right(); x += 6) {
            sendMouse(viewport, QEvent::MouseMove, QPoint(x, y), Qt::NoButton);
            if (viewport->cursor().shape() == Qt::PointingHandCursor) {
                click(viewport, QPoint(x, y));
                return true;
            }
        }
    }
    return false;
}

QAbstractButton *accountTab(const QString &accountName)
{
    return findShown<QAbstractButton>([&](QAbstractButton *button) {
        return button->objectName() == QLatin1String("accountTab") && button->toolTip() == accountName;
    });
}

bool selectAccount(const QString &accountName, const char *positionsPageClass)
{
    QAbstractButton *tab = accountTab(accountName);
    if (!tab)
        return false;
    tab->click();
    const bool shown = waitFor([&] {
        QWidget *page = shownWidgetOfClass(positionsPageClass);
        auto *view = page ? page->findChild<QAbstractItemView *>() : nullptr;
        return view && view->model() && view->model()->rowCount() > 0;
    });
    settle();
    return shown;
}

// Opens a dialog with `open`, lets it load, and closes it with the button named `close`.
bool openAndCloseDialog(const std::function<bool()> &open, const QString &close)
{
    const int before = openDialogs();
    if (!open() || !waitFor([&] { return openDialogs() > before; }))
        return false;
    settle();
    if (!clickButton(close))
        return false;
    if (!waitFor([&] { return openDialogs() == before; }))
        return false;
    settle();
    return true;
}

bool kLineChart()
{
    return openAndCloseDialog([] { return clickLinkInColumn("PositionPage", QStringLiteral("市值")); },
                              QStringLiteral("closeButton"));
}

// The overview takes the main screen's place until an account tab is clicked.
bool accountOverview(const QString &backTo)
{
    if (!clickButton(QStringLiteral("overviewTab"))
        || !waitFor([] { return shownWidgetOfClass("AccountOverviewPage") != nullptr; }))
        return false;
    settle();
    return selectAccount(backTo, "PositionPage") && !shownWidgetOfClass("AccountOverviewPage");
}

bool notebook()
{
    return openAndCloseDialog([] { return clickButton(QStringLiteral("notebookButton")); },
                              QStringLiteral("closeNotebookButton"));
}

bool fundDetail(const QString &fundAccount, const QString &backTo)
{
    if (!selectAccount(fundAccount, "FundPositionPage"))
        return false;
    const bool shown = openAndCloseDialog(
        [] { return clickLinkInColumn("FundPositionPage", QStringLiteral("名称")); },
        QStringLiteral("fundDetailClose"));
    return shown && selectAccount(backTo, "PositionPage");
}

} // namespace

// VORNIC_BENCH_OBJECTS: the classes whose number of live objects changed from the first cycle to the
// last, on standard error.
void printObjectGrowth(const QMap<QString, int> &first, const QMap<QString, int> &last)
{
    QSet<QString> classes(first.keyBegin(), first.keyEnd());
    classes.unite(QSet<QString>(last.keyBegin(), last.keyEnd()));
    for (const QString &name : classes) {
        const int change = last.value(name) - first.value(name);
        if (change != 0)
            std::fprintf(stderr, "objects %+d %s (%d)\n", change, qPrintable(name), last.value(name));
    }
}

int main(int argc, char **argv)
{
    const bool countObjects = qEnvironmentVariableIsSet("VORNIC_BENCH_OBJECTS");
    if (countObjects)
        LiveObjects::install();
    QApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    const int cycles = arguments.size() > 1 ? arguments.at(1).toInt() : 21;
    const QString stockAccount = arguments.size() > 2 ? arguments.at(2) : QStringLiteral("华泰A股");
    const QString fundAccount = arguments.size() > 3 ? arguments.at(3) : QStringLiteral("天天基金");
    Quietness quiet;
    quietness = &quiet;
    application.installEventFilter(&quiet);

    auto *window = new QMainWindow;
    window->setGeometry(10, 10, 1280, 720);
    if (!startLoadedApp(window))
        return 1;
    if (!waitFor([] {
            QWidget *page = shownWidgetOfClass("PositionPage");
            auto *view = page ? page->findChild<QAbstractItemView *>() : nullptr;
            return view && view->model() && view->model()->rowCount() > 0;
        }, 30s))
        return 2;
    // The main screen as a user has it a moment after it appeared: its warm-ups and the held-back
    // channels have run.
    settle(1500ms, 15s);
    std::printf("main_rss=%lld\n", MemoryFigures::residentKb());
    std::fflush(stdout);
    if (qEnvironmentVariableIsSet("VORNIC_BENCH_SMAPS")) {
        QFile in(QStringLiteral("/proc/self/smaps"));
        QFile out(qEnvironmentVariable("VORNIC_BENCH_SMAPS"));
        if (in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly))
            out.write(in.readAll());
    }

    if (cycles == 0)
        std::_Exit(0);
    QMap<QString, int> objectsAfterFirst;
    for (int cycle = 1; cycle <= cycles; ++cycle) {
        const std::pair<const char *, std::function<bool()>> screens[] = {
            {"k-line chart", kLineChart},
            {"account overview", [&] { return accountOverview(stockAccount); }},
            {"notebook", notebook},
            {"fund detail", [&] { return fundDetail(fundAccount, stockAccount); }},
        };
        for (const auto &[name, drive] : screens) {
            dismissReminders();
            if (!drive()) {
                std::fprintf(stderr, "cycle %d: the %s could not be opened and closed\n", cycle, name);
                return 2;
            }
        }
        std::printf("cycle=%d rss=%lld heap=%lld\n", cycle, MemoryFigures::heldResidentKb(),
                    MemoryFigures::heapInUseKb());
        std::fflush(stdout);
        if (countObjects && cycle == 1)
            objectsAfterFirst = LiveObjects::countByClass();
        if (countObjects && cycle == cycles && cycle > 1)
            printObjectGrowth(objectsAfterFirst, LiveObjects::countByClass());
    }
    // Ends without tearing anything down, so that a heap profiler sees what the running application held.
    std::_Exit(0);
}
