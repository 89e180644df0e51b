// The quote chart (EastMoneyWebViewDialog) opened as a tap on a code opens it, in a 1280 x 800 window on the
// offscreen platform, against a chart page served on loopback: the first chart of the run (the web view's
// plugin and the engine are loaded and started) and a second one. For each, in milliseconds from the call:
// its return (the click's own handling, the dialog made and shown), the dialog's first paint (what the user
// first sees of the click), the longest time the window's thread was held until the chart's page had
// loaded (measured by a timer that should fire every 2 ms), and that load.
//
// Where the engine's sandbox cannot start (as root, in a container), run it with
// QTWEBENGINE_DISABLE_SANDBOX=1 QTWEBENGINE_CHROMIUM_FLAGS="--no-sandbox --disable-gpu", as the tests do.
#include "core/config/app_config.h"
#include "features/dashboard/presentation/quote_chart/eastmoney_webview_dialog.h"
#include "support/app_look.h"
#include "support/fake_journal_server.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>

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

class ChartFirstPaint : public QObject
{
public:
    explicit ChartFirstPaint(const QElapsedTimer &clock) : m_clock(clock)
    {
        QApplication::instance()->installEventFilter(this);
    }
    ~ChartFirstPaint() override { QApplication::instance()->removeEventFilter(this); }

    qint64 atMs = -1;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (atMs < 0 && event->type() == QEvent::Paint
            && watched->objectName() == QLatin1String("eastMoneyWebViewDialog"))
            atMs = m_clock.elapsed();
        return false;
    }

private:
    const QElapsedTimer &m_clock;
};

EastMoneyWebViewDialog *shownChart()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget->objectName() == QLatin1String("eastMoneyWebViewDialog"))
            return qobject_cast<EastMoneyWebViewDialog *>(widget);
    }
    return nullptr;
}

bool openChart(QWidget *window, ThreadHold &hold, const char *which)
{
    QElapsedTimer clock;
    ChartFirstPaint firstPaint(clock);
    hold.restart();
    clock.start();
    EastMoneyWebViewDialog::open(window, QStringLiteral("600519"), QStringLiteral("贵州茅台"));
    const qint64 shownMs = clock.elapsed();
    qint64 viewMs = -1;
    const bool loaded = QTest::qWaitFor(
        [&] {
            const bool viewMade = shownChart() && shownChart()->findChild<QWidget *>("chartView");
            if (viewMade && viewMs < 0)
                viewMs = clock.elapsed();
            return viewMade && !shownChart()->isLoading();
        },
        60'000);
    const qint64 loadedMs = clock.elapsed();
    const qint64 held = hold.longestMs();
    if (!loaded || !shownChart()->errorText().isEmpty()) {
        std::fprintf(stderr, "%s chart: did not load\n", which);
        return false;
    }
    std::printf("%-6s chart: shown %5lld ms, first paint %5lld ms, view %5lld ms, window's thread held at most "
                "%5lld ms, loaded %5lld ms\n",
                which, static_cast<long long>(shownMs), static_cast<long long>(firstPaint.atMs),
                static_cast<long long>(viewMs), static_cast<long long>(held), static_cast<long long>(loadedMs));
    shownChart()->pop();
    return QTest::qWaitFor([] { return !shownChart(); }, 10'000);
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
    const bool measured = openChart(&window, hold, "first") && openChart(&window, hold, "second");
    return measured ? 0 : 1;
}
