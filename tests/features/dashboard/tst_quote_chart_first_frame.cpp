#include "core/config/app_config.h"
#include "features/dashboard/presentation/quote_chart/eastmoney_webview_dialog.h"
#include "support/browser_stand_in.h"
#include "support/fake_journal_server.h"
#include "support/shown_widgets.h"
#include "support/test_main.h"

#include <QApplication>
#include <QTest>

#include <dlfcn.h>

#include <memory>
#include <optional>

namespace {

const QString kFirstFrameChartPath = QStringLiteral("/basic/h5chart-iframe.html");
constexpr int kEngineStartTimeoutMs = 60'000;

// Whether the library is in the process, without loading it.
bool libraryLoaded(const char *name)
{
    void *handle = ::dlopen(name, RTLD_LAZY | RTLD_NOLOAD);
    if (handle)
        ::dlclose(handle);
    return handle != nullptr;
}

bool engineLoaded()
{
    return libraryLoaded("libQt6WebEngineCore.so.6") || libraryLoaded(VORNIC_BUILT_WEB_VIEW_PLUGIN);
}

// What the chart dialog held when it was first painted: the user's first sight of it.
class FirstChartPaint : public QObject
{
public:
    FirstChartPaint() { QApplication::instance()->installEventFilter(this); }
    ~FirstChartPaint() override { QApplication::instance()->removeEventFilter(this); }

    struct Seen
    {
        bool spinnerShown = false;
        bool viewMade = false;
        bool engineLoaded = false;
    };
    std::optional<Seen> seen;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (seen || event->type() != QEvent::Paint
            || watched->objectName() != QLatin1String("eastMoneyWebViewDialog"))
            return false;
        const auto *dialog = static_cast<QWidget *>(watched);
        const auto *spinner = dialog->findChild<QWidget *>(QStringLiteral("chartSpinner"));
        seen = Seen{.spinnerShown = spinner && spinner->isVisibleTo(dialog),
                    .viewMade = dialog->findChild<QWidget *>(QStringLiteral("chartView")) != nullptr,
                    .engineLoaded = engineLoaded()};
        return false;
    }
};

} // namespace

// A click on a code answers at once: the chart dialog is painted with its spinner before anything of the web
// engine is loaded or made, the first chart of the run as every later one, and the chart follows.
class QuoteChartFirstFrameTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_quotes = std::make_unique<FakeJournalServer>(FakeJournalServer::Scheme::Http);
        QVERIFY(m_quotes->listen());
        m_quotes->setReply("GET", kFirstFrameChartPath,
                           FakeReply::raw(200, "<html><body>chart</body></html>", "text/html"));
        AppConfig config = AppConfig::defaults();
        config.quoteChartHost = m_quotes->baseOrigin();
        AppConfig::setCurrent(config);
        m_window = std::make_unique<QWidget>();
        m_window->resize(1280, 800);
        m_window->show();
    }

    void cleanup()
    {
        m_window.reset();
        m_quotes.reset();
    }

    void theDialogIsPaintedBeforeTheEngineStarts()
    {
        QVERIFY(!engineLoaded());

        const std::optional<FirstChartPaint::Seen> first = openAndSeeFirstPaint();
        QVERIFY(first);
        QVERIFY(first->spinnerShown);
        QVERIFY(!first->viewMade);
        QVERIFY(!first->engineLoaded);

        // A later chart finds the engine running, and shows its spinner as well.
        const std::optional<FirstChartPaint::Seen> later = openAndSeeFirstPaint();
        QVERIFY(later);
        QVERIFY(later->spinnerShown);
    }

private:
    static EastMoneyWebViewDialog *shownChart()
    {
        return ShownWidgets::visibleDialog<EastMoneyWebViewDialog>(QStringLiteral("eastMoneyWebViewDialog"));
    }

    // Opens a chart as a tap on a code does and gives what its first paint showed, once the chart has
    // loaded and was closed again.
    std::optional<FirstChartPaint::Seen> openAndSeeFirstPaint()
    {
        const FirstChartPaint firstPaint;
        const qsizetype chartsBefore = m_quotes->requestsTo("GET", kFirstFrameChartPath).size();

        EastMoneyWebViewDialog::open(m_window.get(), QStringLiteral("600519"), QStringLiteral("贵州茅台"));

        const auto loaded = [&] {
            return shownChart() && shownChart()->findChild<QWidget *>("chartView")
                   && m_quotes->requestsTo("GET", kFirstFrameChartPath).size() == chartsBefore + 1
                   && !shownChart()->isLoading() && shownChart()->errorText().isEmpty();
        };
        if (!QTest::qWaitFor([&] { return firstPaint.seen.has_value(); }, TestWait::limitMs)) {
            qWarning("the chart dialog was never painted");
            return std::nullopt;
        }
        if (!QTest::qWaitFor(loaded, kEngineStartTimeoutMs) || !m_browser.opened.isEmpty()) {
            qWarning("the chart did not load in the window");
            return std::nullopt;
        }
        shownChart()->pop();
        if (!QTest::qWaitFor([] { return !shownChart(); }, TestWait::limitMs)) {
            qWarning("the chart dialog did not close");
            return std::nullopt;
        }
        return firstPaint.seen;
    }

    std::unique_ptr<FakeJournalServer> m_quotes;
    std::unique_ptr<QWidget> m_window;
    BrowserStandIn m_browser{{QStringLiteral("http"), QStringLiteral("https")}};
};

VORNIC_TEST_MAIN(QuoteChartFirstFrameTest)
#include "tst_quote_chart_first_frame.moc"
