// The quote chart (EastMoneyWebViewDialog) opened as a tap on a code opens it, in a 1280 x 800 window on the
// offscreen platform unless QT_QPA_PLATFORM says otherwise, against a chart page served on loopback: the
// first chart of the run (the web view's plugin and the engine are loaded and started) and a second one. For
// each, in milliseconds from the call: its return (the click's own handling, the dialog made and shown), the
// dialog's first paint (what the user first sees of the click), the engine's view made, the longest time the
// window's thread was held until the chart's page had loaded (measured by a timer that should fire every 2
// ms), that load, and the chart's first frame: the web view's first paint once its page has loaded.
//
// `first_chart_stall_ms` is the longest the window's thread was held between the first click of the run and
// the first chart's first frame: how long the window left input unanswered. The click and that frame are also
// given on the system's monotonic clock (`first_click_clock_ms`, `first_frame_clock_ms`), so that a watcher
// outside the process (bench_event_loop_watcher, under X) can measure the same span where the user sees it;
// run-quote-chart-bench runs both.
//
// The first chart's longest hold is also split into what the window's thread did in it: each event it
// delivered in that time that took a millisecond or more (`hold:` lines), with the thread's own scheduler
// figures for it (running, waiting for a CPU, the rest blocked) and the engine's pieces it made, and the time
// spent between deliveries (the event loop's own work).
//
// Where the engine's sandbox cannot start (as root, in a container), run it with
// QTWEBENGINE_DISABLE_SANDBOX=1 QTWEBENGINE_CHROMIUM_FLAGS="--no-sandbox --disable-gpu", as the tests do.
#include "core/config/app_config.h"
#include "features/dashboard/presentation/quote_chart/eastmoney_webview_dialog.h"
#include "support/app_look.h"
#include "support/fake_journal_server.h"
#include "support/threads_at_exit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMetaEnum>
#include <QOpenGLContext>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

const QString kBenchChartPath = QStringLiteral("/basic/h5chart-iframe.html");
constexpr qint64 kNsPerMs = 1'000'000;
// Deliveries shorter than this are left out of the split of the longest hold.
constexpr qint64 kSplitFromNs = kNsPerMs;

// The system's monotonic clock (CLOCK_MONOTONIC on Linux), which a watcher in another process reads too.
qint64 monotonicNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

qint64 monotonicMs()
{
    return monotonicNs() / kNsPerMs;
}

double ms(qint64 ns)
{
    return double(ns) / kNsPerMs;
}

// The window's thread's own scheduler figures: the time it ran and the time it waited for a CPU.
class ThreadSchedule
{
public:
    struct Figures
    {
        qint64 runningNs = 0;
        qint64 waitingNs = 0;
    };

    ThreadSchedule() : m_file(::open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC)) {}
    ~ThreadSchedule()
    {
        if (m_file >= 0)
            ::close(m_file);
    }
    ThreadSchedule(const ThreadSchedule &) = delete;
    ThreadSchedule &operator=(const ThreadSchedule &) = delete;

    Figures now() const
    {
        char text[96] = {};
        Figures figures;
        if (m_file < 0 || ::pread(m_file, text, sizeof text - 1, 0) <= 0)
            return figures;
        long long running = 0;
        long long waiting = 0;
        if (std::sscanf(text, "%lld %lld", &running, &waiting) == 2)
            figures = {running, waiting};
        return figures;
    }

private:
    int m_file;
};

// One event delivered on the window's thread, outside any other delivery.
struct Delivery
{
    qint64 startNs = 0;
    qint64 endNs = 0;
    ThreadSchedule::Figures spent;
    QString what;
};

// The receiver and up to two of its ancestors, each as its class and object name.
QString receiverPath(const QObject *receiver)
{
    QStringList path;
    for (const QObject *object = receiver; object && path.size() < 3; object = object->parent()) {
        QString name = QString::fromLatin1(object->metaObject()->className());
        if (!object->objectName().isEmpty())
            name += QLatin1Char('#') + object->objectName();
        path.append(name);
    }
    return path.join(QStringLiteral(" < "));
}

QString eventName(const QEvent *event)
{
    const char *name = QMetaEnum::fromType<QEvent::Type>().valueToKey(event->type());
    return name ? QString::fromLatin1(name) : QString::number(event->type());
}

// The application of the benchmark: while recording, it times every delivery of an event on the window's
// thread that is not inside another one, and notes which of the engine's pieces a delivery of a millisecond
// or more made.
class TimedApplication : public QApplication
{
public:
    using Pieces = std::function<QStringList()>;

    TimedApplication(int &argc, char **argv, Pieces pieces)
        : QApplication(argc, argv),
          m_pieces(std::move(pieces))
    {
    }

    void record(bool on)
    {
        m_recording = on;
        if (!on)
            return;
        m_deliveries.clear();
        m_known = m_pieces();
    }
    const std::vector<Delivery> &deliveries() const { return m_deliveries; }
    // Between deliveries: what stands now was not made by the next one.
    void lookAtPieces()
    {
        if (m_recording)
            m_known = m_pieces();
    }

    bool notify(QObject *receiver, QEvent *event) override
    {
        if (!m_recording || m_depth > 0 || QThread::currentThread() != thread())
            return QApplication::notify(receiver, event);
        const ThreadSchedule::Figures before = m_schedule.now();
        const qint64 startNs = monotonicNs();
        // Read before the delivery: the receiver may be gone after it.
        const QString what = eventName(event) + QStringLiteral(" to ") + receiverPath(receiver);
        const bool sharedContext = QOpenGLContext::globalShareContext();
        ++m_depth;
        const bool handled = QApplication::notify(receiver, event);
        --m_depth;
        const qint64 endNs = monotonicNs();
        if (endNs - startNs >= kSplitFromNs) {
            const ThreadSchedule::Figures after = m_schedule.now();
            m_deliveries.push_back({startNs, endNs,
                                    {after.runningNs - before.runningNs, after.waitingNs - before.waitingNs},
                                    what + madeSinceKnown(sharedContext)});
        }
        return handled;
    }

private:
    QString madeSinceKnown(bool sharedContextBefore)
    {
        const QStringList now = m_pieces();
        QStringList made;
        if (!sharedContextBefore && QOpenGLContext::globalShareContext())
            made.append(QStringLiteral("the shared OpenGL context"));
        for (const QString &piece : now) {
            if (!m_known.contains(piece))
                made.append(piece);
        }
        m_known = now;
        return made.isEmpty() ? QString() : QStringLiteral("; made ") + made.join(QStringLiteral(", "));
    }

    Pieces m_pieces;
    QStringList m_known;
    ThreadSchedule m_schedule;
    std::vector<Delivery> m_deliveries;
    bool m_recording = false;
    int m_depth = 0;
};

TimedApplication *timedApp()
{
    return static_cast<TimedApplication *>(QCoreApplication::instance());
}

// The longest gap between two turns of the window's thread, from when it is restarted.
class ThreadHold : public QObject
{
public:
    // On the monotonic clock.
    struct Gap
    {
        qint64 fromNs = 0;
        qint64 toNs = 0;
        qint64 ms() const { return (toNs - fromNs) / kNsPerMs; }
    };

    ThreadHold()
    {
        m_timer.setInterval(2);
        m_timer.setTimerType(Qt::PreciseTimer);
        connect(&m_timer, &QTimer::timeout, this, [this] { tick(); });
        restart();
        m_timer.start();
    }

    void restart()
    {
        m_lastTickNs = monotonicNs();
        m_longest = {m_lastTickNs, m_lastTickNs};
    }
    // The one that has not ended yet counts too.
    Gap longest() const
    {
        const Gap open{m_lastTickNs, monotonicNs()};
        return open.toNs - open.fromNs > m_longest.toNs - m_longest.fromNs ? open : m_longest;
    }
    qint64 longestMs() const { return longest().ms(); }

private:
    void tick()
    {
        m_longest = longest();
        m_lastTickNs = monotonicNs();
    }

    QTimer m_timer;
    qint64 m_lastTickNs = 0;
    Gap m_longest;
};

EastMoneyWebViewDialog *shownChart()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget->objectName() == QLatin1String("eastMoneyWebViewDialog"))
            return qobject_cast<EastMoneyWebViewDialog *>(widget);
    }
    return nullptr;
}

bool holds(const QObject *chart, const char *className)
{
    const QList<QObject *> inside = chart->findChildren<QObject *>();
    return std::any_of(inside.begin(), inside.end(),
                       [className](const QObject *object) { return object->inherits(className); });
}

// The engine's own view, which the chart's view holds once the engine has made it.
bool engineViewIn(QWidget *chart)
{
    const auto *view = chart->findChild<QWidget *>(QStringLiteral("chartView"));
    return view && holds(view, "QWebEngineView");
}

// Which of the engine's pieces stand in the chart: its profile, page and view.
QStringList enginePieces()
{
    QStringList pieces;
    EastMoneyWebViewDialog *chart = shownChart();
    if (!chart)
        return pieces;
    for (const char *className : {"QWebEngineProfile", "QWebEnginePage", "QWebEngineView"}) {
        if (holds(chart, className))
            pieces.append(QString::fromLatin1(className));
    }
    return pieces;
}

// The longest hold, split into the deliveries that took a millisecond or more in it and the rest.
void printHoldSplit(const ThreadHold::Gap &hold, qint64 clickNs)
{
    const qint64 fromNs = hold.fromNs;
    const qint64 toNs = hold.toNs;
    std::printf("hold: the longest, %.1f ms, from %.1f to %.1f ms after the click\n", ms(toNs - fromNs),
                ms(fromNs - clickNs), ms(toNs - clickNs));
    qint64 deliveredNs = 0;
    for (const Delivery &delivery : timedApp()->deliveries()) {
        const qint64 startNs = std::max(delivery.startNs, fromNs);
        const qint64 endNs = std::min(delivery.endNs, toNs);
        if (endNs <= startNs)
            continue;
        const qint64 tookNs = delivery.endNs - delivery.startNs;
        deliveredNs += endNs - startNs;
        const qint64 blockedNs = tookNs - delivery.spent.runningNs - delivery.spent.waitingNs;
        std::printf("hold:   at %7.1f ms %7.1f ms (running %.1f, waiting for a CPU %.1f, blocked %.1f): %s\n",
                    ms(delivery.startNs - clickNs), ms(tookNs), ms(delivery.spent.runningNs),
                    ms(delivery.spent.waitingNs), ms(std::max<qint64>(blockedNs, 0)),
                    qPrintable(delivery.what));
    }
    std::printf("hold:   between and in shorter deliveries %.1f ms\n", ms(toNs - fromNs - deliveredNs));
}

// The dialog's first paint, and the chart's first frame: the first paint inside the web view after its page
// has loaded (the engine hands its frames to a widget inside the view, which paints each one).
class ChartPaints : public QObject
{
public:
    ChartPaints(const QElapsedTimer &clock, ThreadHold &hold) : m_clock(clock), m_hold(hold)
    {
        QApplication::instance()->installEventFilter(this);
    }
    ~ChartPaints() override { QApplication::instance()->removeEventFilter(this); }

    qint64 dialogAtMs = -1;
    qint64 frameAtMs = -1;
    qint64 frameClockMs = -1;
    ThreadHold::Gap heldUntilFrame;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint)
            return false;
        if (dialogAtMs < 0 && watched->objectName() == QLatin1String("eastMoneyWebViewDialog"))
            dialogAtMs = m_clock.elapsed();
        if (frameAtMs < 0 && isChartFrame(watched)) {
            frameAtMs = m_clock.elapsed();
            frameClockMs = monotonicMs();
            heldUntilFrame = m_hold.longest();
        }
        return false;
    }

private:
    static bool isChartFrame(QObject *watched)
    {
        EastMoneyWebViewDialog *chart = shownChart();
        if (!chart || chart->isLoading() || !watched->isWidgetType())
            return false;
        const auto *view = chart->findChild<QWidget *>(QStringLiteral("chartView"));
        return view && view->isAncestorOf(static_cast<QWidget *>(watched));
    }

    const QElapsedTimer &m_clock;
    ThreadHold &m_hold;
};

// Runs the event loop until `done` holds: unlike QTest::qWaitFor, which sleeps between its turns, the
// window's thread is never held by the wait itself.
bool runUntil(const std::function<bool()> &done, int timeoutMs)
{
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    check.start(1);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    if (!done())
        loop.exec();
    return done();
}

bool openChart(QWidget *window, ThreadHold &hold, const char *which, bool first)
{
    QElapsedTimer clock;
    ChartPaints paints(clock, hold);
    timedApp()->record(first);
    hold.restart();
    const qint64 clickClockNs = monotonicNs();
    clock.start();
    EastMoneyWebViewDialog::open(window, QStringLiteral("600519"), QStringLiteral("贵州茅台"));
    const qint64 shownMs = clock.elapsed();
    qint64 viewMs = -1;
    qint64 loadedMs = -1;
    qint64 heldUntilLoadedMs = -1;
    const bool painted = runUntil(
        [&] {
            timedApp()->lookAtPieces();
            const bool viewMade = shownChart() && engineViewIn(shownChart());
            if (viewMade && viewMs < 0)
                viewMs = clock.elapsed();
            if (viewMade && loadedMs < 0 && !shownChart()->isLoading()) {
                loadedMs = clock.elapsed();
                heldUntilLoadedMs = hold.longestMs();
            }
            return loadedMs >= 0 && paints.frameAtMs >= 0;
        },
        60'000);
    timedApp()->record(false);
    if (!painted || !shownChart()->errorText().isEmpty()) {
        std::fprintf(stderr, "%s chart: did not load and paint\n", which);
        return false;
    }
    std::printf("%-6s chart: shown %5lld ms, first paint %5lld ms, view %5lld ms, window's thread held at "
                "most %5lld ms, loaded %5lld ms, first frame %5lld ms\n",
                which, static_cast<long long>(shownMs), static_cast<long long>(paints.dialogAtMs),
                static_cast<long long>(viewMs), static_cast<long long>(heldUntilLoadedMs),
                static_cast<long long>(loadedMs), static_cast<long long>(paints.frameAtMs));
    if (first) {
        std::printf("first_chart_stall_ms=%lld first_click_clock_ms=%lld first_frame_clock_ms=%lld\n",
                    static_cast<long long>(paints.heldUntilFrame.ms()),
                    static_cast<long long>(clickClockNs / kNsPerMs),
                    static_cast<long long>(paints.frameClockMs));
        printHoldSplit(paints.heldUntilFrame, clickClockNs);
    }
    std::fflush(stdout);
    shownChart()->pop();
    return runUntil([] { return !shownChart(); }, 10'000);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TimedApplication app(argc, argv, enginePieces);
    ThreadsAtExit::watch();
    AppLook::install();

    FakeJournalServer quotes(FakeJournalServer::Scheme::Http);
    if (!quotes.listen())
        return 1;
    quotes.setReply("GET", kBenchChartPath,
                    FakeReply::raw(200, "<!doctype html><html><body><h1>分时</h1></body></html>",
                                   "text/html; charset=utf-8"));
    AppConfig config = AppConfig::defaults();
    config.quoteChartHost = quotes.baseOrigin();
    AppConfig::setCurrent(config);

    bool measured = false;
    {
        QWidget window;
        window.resize(1280, 800);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            return 1;
        ThreadHold hold;
        QTest::qWait(100);
        measured = openChart(&window, hold, "first", true) && openChart(&window, hold, "second", false);
    }
    // The engine's views, which the window's charts hand to deleteLater as they go, go while the application
    // and the engine are whole: deleted by the application's own clean-up, after the engine's, a view's render
    // control met a window already gone and the run crashed at its end.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return measured ? 0 : 1;
}
