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
// Where the engine's sandbox cannot start (as root, in a container), run it with
// QTWEBENGINE_DISABLE_SANDBOX=1 QTWEBENGINE_CHROMIUM_FLAGS="--no-sandbox --disable-gpu", as the tests do.
#include "core/config/app_config.h"
#include "features/dashboard/presentation/quote_chart/eastmoney_webview_dialog.h"
#include "support/app_look.h"
#include "support/fake_journal_server.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>

namespace {

const QString kBenchChartPath = QStringLiteral("/basic/h5chart-iframe.html");

// The longest gap between two turns of the window's thread, from when it is restarted.
class ThreadHold : public QObject
{
public:
    ThreadHold()
    {
        m_timer.setInterval(2);
        m_timer.setTimerType(Qt::PreciseTimer);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            m_longest = std::max(m_longest, m_sinceTick.restart());
        });
        m_sinceTick.start();
        m_timer.start();
    }

    void restart()
    {
        m_sinceTick.start();
        m_longest = 0;
    }
    qint64 longestMs() const { return std::max(m_longest, m_sinceTick.elapsed()); }

private:
    QTimer m_timer;
    QElapsedTimer m_sinceTick;
    qint64 m_longest = 0;
};

// The system's monotonic clock (CLOCK_MONOTONIC on Linux), which a watcher in another process reads too.
qint64 monotonicMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

EastMoneyWebViewDialog *shownChart()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget->objectName() == QLatin1String("eastMoneyWebViewDialog"))
            return qobject_cast<EastMoneyWebViewDialog *>(widget);
    }
    return nullptr;
}

// The engine's own view, which the chart's view holds once the engine has made it.
bool engineViewIn(QWidget *chart)
{
    const auto *view = chart->findChild<QWidget *>(QStringLiteral("chartView"));
    if (!view)
        return false;
    const QList<QWidget *> inside = view->findChildren<QWidget *>();
    return std::any_of(inside.begin(), inside.end(),
                       [](const QWidget *widget) { return widget->inherits("QWebEngineView"); });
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
    qint64 heldUntilFrameMs = -1;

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
            heldUntilFrameMs = m_hold.longestMs();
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
    hold.restart();
    const qint64 clickClockMs = monotonicMs();
    clock.start();
    EastMoneyWebViewDialog::open(window, QStringLiteral("600519"), QStringLiteral("贵州茅台"));
    const qint64 shownMs = clock.elapsed();
    qint64 viewMs = -1;
    qint64 loadedMs = -1;
    qint64 heldUntilLoadedMs = -1;
    const bool painted = runUntil(
        [&] {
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
    if (!painted || !shownChart()->errorText().isEmpty()) {
        std::fprintf(stderr, "%s chart: did not load and paint\n", which);
        return false;
    }
    std::printf("%-6s chart: shown %5lld ms, first paint %5lld ms, view %5lld ms, window's thread held at "
                "most %5lld ms, loaded %5lld ms, first frame %5lld ms\n",
                which, static_cast<long long>(shownMs), static_cast<long long>(paints.dialogAtMs),
                static_cast<long long>(viewMs), static_cast<long long>(heldUntilLoadedMs),
                static_cast<long long>(loadedMs), static_cast<long long>(paints.frameAtMs));
    if (first)
        std::printf("first_chart_stall_ms=%lld first_click_clock_ms=%lld first_frame_clock_ms=%lld\n",
                    static_cast<long long>(paints.heldUntilFrameMs), static_cast<long long>(clickClockMs),
                    static_cast<long long>(paints.frameClockMs));
    std::fflush(stdout);
    shownChart()->pop();
    return runUntil([] { return !shownChart(); }, 10'000);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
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

    QWidget window;
    window.resize(1280, 800);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    ThreadHold hold;
    QTest::qWait(100);
    const bool measured
        = openChart(&window, hold, "first", true) && openChart(&window, hold, "second", false);
    return measured ? 0 : 1;
}
