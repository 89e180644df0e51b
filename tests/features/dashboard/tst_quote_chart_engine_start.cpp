#include "core/config/app_config.h"
#include "features/dashboard/presentation/quote_chart/eastmoney_webview_dialog.h"
#include "support/browser_stand_in.h"
#include "support/fake_journal_server.h"
#include "support/shown_widgets.h"
#include "support/test_main.h"

#include <QApplication>
#include <QEventLoop>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

const QString kEngineStartChartPath = QStringLiteral("/basic/h5chart-iframe.html");
constexpr int kEngineStartWaitMs = 60'000;

EastMoneyWebViewDialog *startingChart()
{
    return ShownWidgets::visibleDialog<EastMoneyWebViewDialog>(QStringLiteral("eastMoneyWebViewDialog"));
}

// Counts the turns of the window's event loop (a timer due at every turn) and notes the turn at which each
// piece of the engine first stood in the chart: its profile, its page and its view.
class EngineStartTurns : public QObject
{
public:
    EngineStartTurns()
    {
        connect(&m_everyTurn, &QTimer::timeout, this, [this] { look(); });
        m_everyTurn.start(0);
    }

    int profileTurn = -1;
    int pageTurn = -1;
    int viewTurn = -1;

    // Runs the event loop until `done` holds at a turn (QTest::qWaitFor would never see a turn end, with a
    // timer due at every one); false when it did not within the time.
    bool waitFor(std::function<bool()> done)
    {
        m_done = std::move(done);
        QTimer::singleShot(kEngineStartWaitMs, &m_loop, &QEventLoop::quit);
        m_loop.exec();
        return m_done();
    }

private:
    void look()
    {
        ++m_turn;
        if (EastMoneyWebViewDialog *chart = startingChart()) {
            noteFirst(profileTurn, chart, "QWebEngineProfile");
            noteFirst(pageTurn, chart, "QWebEnginePage");
            noteFirst(viewTurn, chart, "QWebEngineView");
        }
        if (m_done && m_done())
            m_loop.quit();
    }

    void noteFirst(int &turn, QObject *chart, const char *className) const
    {
        if (turn >= 0)
            return;
        for (QObject *object : chart->findChildren<QObject *>()) {
            if (object->inherits(className)) {
                turn = m_turn;
                return;
            }
        }
    }

    QTimer m_everyTurn;
    int m_turn = 0;
    QEventLoop m_loop;
    std::function<bool()> m_done;
};

} // namespace

// The first chart of a run starts the web engine, which takes the window's thread for hundreds of
// milliseconds when done in one go: the window then answers no input and its spinner stands still. The
// engine's pieces are made in turns of their own, and the window's other work is served between them.
class QuoteChartEngineStartTest : public QObject
{
    Q_OBJECT

private slots:
    void theWindowIsServedBetweenThePiecesOfTheEngine()
    {
        FakeJournalServer quotes(FakeJournalServer::Scheme::Http);
        QVERIFY(quotes.listen());
        quotes.setReply("GET", kEngineStartChartPath,
                        FakeReply::raw(200, "<html><body>chart</body></html>", "text/html"));
        AppConfig config = AppConfig::defaults();
        config.quoteChartHost = quotes.baseOrigin();
        AppConfig::setCurrent(config);
        QWidget window;
        window.resize(1280, 800);
        window.show();
        BrowserStandIn browser{{QStringLiteral("http"), QStringLiteral("https")}};
        EngineStartTurns turns;

        EastMoneyWebViewDialog::open(&window, QStringLiteral("600519"), QStringLiteral("贵州茅台"));

        QVERIFY(turns.waitFor([&] {
            return startingChart() && quotes.requestsTo("GET", kEngineStartChartPath).size() == 1
                   && !startingChart()->isLoading() && turns.viewTurn >= 0;
        }));
        QVERIFY(browser.opened.isEmpty());
        QVERIFY(startingChart()->errorText().isEmpty());
        QVERIFY(turns.profileTurn >= 0);
        QCOMPARE_GT(turns.pageTurn, turns.profileTurn);
        QCOMPARE_GT(turns.viewTurn, turns.pageTurn);
    }
};

VORNIC_TEST_MAIN(QuoteChartEngineStartTest)
#include "tst_quote_chart_engine_start.moc"
