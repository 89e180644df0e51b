/*
 * Drives the quote chart dialog with a real web engine against a local HTTP server that plays the
 * chart host. Each test sets the server's reply for the chart path, opens the dialog on a plain
 * window and watches its state through object names. The tests cover the loaded page, its size,
 * the spinner, failures, closing, and the hand-over to the browser when the render process dies.
 * The chart host travels through the global AppConfig, so it has to be set before the dialog
 * opens.
 */
#include "core/config/app_config.h"
#include "features/dashboard/presentation/quote_chart/eastmoney_webview_dialog.h"
#include "shared/widgets/load_state_view.h"
#include "support/browser_stand_in.h"
#include "support/journal_server_fixture.h"
#include "support/shown_widgets.h"
#include "support/test_main.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QToolButton>

#include <csignal>
#include <memory>

namespace {

const QString kChartPath = QStringLiteral("/basic/h5chart-iframe.html");

QByteArray chartPage(const QByteArray &inside = {})
{
    return "<!doctype html><html><head><meta charset=\"utf-8\"><title>chart</title></head>"
           "<body><h1>分时</h1>"
           + inside + "</body></html>";
}

FakeReply html(const QByteArray &body)
{
    return FakeReply::raw(200, body, "text/html; charset=utf-8");
}

// Looked up afresh on each call and null while no such dialog is visible, so tests wait for it
// with QTRY_VERIFY before using it.
EastMoneyWebViewDialog *shownChart()
{
    return ShownWidgets::visibleDialog<EastMoneyWebViewDialog>(QStringLiteral("eastMoneyWebViewDialog"));
}

// The engine's page object, which knows the process that draws it.
QObject *enginePage(QWidget *dialog)
{
    // Matched by class name at run time, which needs no web engine header here. The result is null
    // until the engine has made its page.
    for (QObject *child : dialog->findChildren<QObject *>()) {
        if (child->inherits("QWebEnginePage"))
            return child;
    }
    return nullptr;
}

} // namespace

class EastMoneyWebViewDialogTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // The server must be listening before its origin goes into the config, and the reply must
        // be in place before a test opens the dialog. A test that needs another answer replaces
        // this reply first.
        m_quotes = std::make_unique<FakeJournalServer>(FakeJournalServer::Scheme::Http);
        QVERIFY(m_quotes->listen());
        m_quotes->setReply("GET", kChartPath, html(chartPage()));
        useHost(m_quotes->baseOrigin());
        // QtTest runs all tests on one object, so addresses recorded by an earlier test would
        // still be in this list.
        m_browser.opened.clear();
        m_window = std::make_unique<QWidget>();
        m_window->resize(1280, 800);
        m_window->show();
    }

    void cleanup()
    {
        // The window serves as the context of the dialog, so it goes while the server it may still
        // be loading from is alive.
        m_window.reset();
        m_quotes.reset();
    }

    // --- The page shown ---------------------------------------------------------------------------

    void theChartOfTheStockLoadsUnderItsNameAndCode()
    {
        open(QStringLiteral("hk00700"), QStringLiteral("腾讯控股"));

        QTRY_VERIFY(shownChart());
        QCOMPARE(ShownWidgets::labelText(shownChart(), "quoteChartTitle"),
                 QStringLiteral("腾讯控股（hk00700）"));
        QTRY_COMPARE(m_quotes->requestsTo("GET", kChartPath).size(), 1);
        // The market prefix is dropped from the request while the title keeps it: hk00700 is asked
        // for as code=00700, with an empty market.
        QCOMPARE(m_quotes->requestsTo("GET", kChartPath).first().rawQuery,
                 QStringLiteral("code=00700&market=&type=r"));
        QTRY_VERIFY(!shownChart()->isLoading());
        QVERIFY(shownChart()->errorText().isEmpty());
        QVERIFY(shownChart()->findChild<QWidget *>("chartView")->isVisible());
    }

    void theDialogIsWideAndMostOfTheWindowHigh()
    {
        open(QStringLiteral("600519"), QStringLiteral("贵州茅台"));

        QTRY_VERIFY(shownChart());
        // The height is 78 percent of the window's in whole numbers: 800 * 78 / 100 = 624.
        QTRY_COMPARE(shownChart()->panel()->size(), QSize(920, 800 * 78 / 100));
        // A narrower window leaves the dialog's usual margin at both sides.
        m_window->resize(900, 700);
        // With a margin of 24 at each side the width is 900 - 48 = 852, and the height 700 * 78 /
        // 100 = 546.
        QTRY_COMPARE(shownChart()->panel()->size(), QSize(900 - 2 * 24, 700 * 78 / 100));
    }

    void aSpinnerStandsOverThePageWhileItLoads()
    {
        // The page comes once the spinner was seen.
        m_quotes->setReply("GET", kChartPath, html(chartPage()).heldBack());
        open(QStringLiteral("600519"), QStringLiteral("贵州茅台"));

        // A held request proves that the load has begun and cannot finish, so the checks below do
        // not race with the page.
        QTRY_COMPARE(m_quotes->heldCount(), 1);
        QVERIFY(shownChart()->isLoading());
        QVERIFY(shownChart()->findChild<QWidget *>("chartSpinner")->isVisible());
        m_quotes->releaseHeld();
        QTRY_VERIFY(!shownChart()->isLoading());
        QVERIFY(!shownChart()->findChild<QWidget *>("chartSpinner")->isVisible());
    }

    // A picture, a script and a frame inside the page that fail leave the chart as it is.
    void aFailingPartOfThePageKeepsTheChart()
    {
        // The script and the frame point to a port that refuses connections, while the picture is
        // asked of the running server, which was given no reply for it.
        const QByteArray dead
            = "http://127.0.0.1:" + QByteArray::number(JournalServerFixture::refusingPort());
        m_quotes->setReply(
            "GET", kChartPath,
            html(chartPage("<img src=\"/missing.png\"><script src=\"" + dead
                           + "/chart.js\"></script><iframe src=\"" + dead + "/frame.html\"></iframe>")));
        open(QStringLiteral("600519"), QStringLiteral("贵州茅台"));

        // The picture's request shows that the engine has read the page and tried its parts;
        // without this wait the checks could pass too early.
        QTRY_COMPARE(m_quotes->requestsTo("GET", QStringLiteral("/missing.png")).size(), 1);
        QTRY_VERIFY(!shownChart()->isLoading());
        QCOMPARE(shownChart()->errorText(), QString());
        QVERIFY(shownChart()->findChild<QWidget *>("chartView")->isVisible());
        QVERIFY(!shownChart()->findChild<QLabel *>("errorMessage"));
    }

    // --- The page failing -------------------------------------------------------------------------

    void aFailedPageShowsWhy_data()
    {
        QTest::addColumn<bool>("deadHost");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("shown");
        // The status of this row plays no part, because the request never reaches the server that
        // would answer with it.
        QTest::newRow("connection refused") << true << 200 << "加载失败：服务器拒绝连接";
        QTest::newRow("not found") << false << 404 << "加载失败：服务器返回错误（HTTP 404）";
        QTest::newRow("server error") << false << 500 << "加载失败：服务器返回错误（HTTP 500）";
    }

    void aFailedPageShowsWhy()
    {
        QFETCH(bool, deadHost);
        QFETCH(int, status);
        QFETCH(QString, shown);
        // Overrides the host that init() has set; init() puts the working one back before the next
        // test.
        if (deadHost)
            useHost(QStringLiteral("http://127.0.0.1:%1").arg(JournalServerFixture::refusingPort()));
        m_quotes->setReply("GET", kChartPath, FakeReply::raw(status, "<h1>error</h1>", "text/html"));
        open(QStringLiteral("600519"), QStringLiteral("贵州茅台"));

        // Both conditions are in one expression because it is tried again and again, and the
        // dialog may still be missing on the first tries.
        QTRY_VERIFY(shownChart() && shownChart()->findChild<QLabel *>("errorMessage"));
        QCOMPARE(shownChart()->findChild<QLabel *>("errorMessage")->text(), shown);
        // The page is gone for good: nothing offers to load it again.
        QCOMPARE(shownChart()->findChild<LoadStateView *>()->state(), LoadStateView::State::Error);
        QVERIFY(!shownChart()->findChild<QAbstractButton *>("retryButton"));
        QTRY_VERIFY(!shownChart()->findChild<QWidget *>("chartView")->isVisible());
        QVERIFY(!shownChart()->isLoading());
        QVERIFY(!shownChart()->findChild<QWidget *>("chartSpinner")->isVisible());
        // The dialog keeps its height around the short text.
        m_window->resize(1280, 700);
        QTRY_COMPARE(shownChart()->panel()->height(), 700 * 78 / 100);
    }

    // --- Closing ----------------------------------------------------------------------------------

    void theCloseIconClosesTheDialog()
    {
        bool completed = false;
        open(QStringLiteral("600519"), QStringLiteral("贵州茅台"), &completed);
        QTRY_VERIFY(shownChart());
        QTRY_VERIFY(!shownChart()->isLoading());
        // QPointer turns null when the dialog is destroyed, so the wait below proves deletion and
        // not mere hiding.
        const QPointer<EastMoneyWebViewDialog> dialog = shownChart();

        QTest::mouseClick(dialog->findChild<QToolButton *>("closeButton"), Qt::LeftButton);

        QTRY_VERIFY(!dialog);
        // The flag is set after the co_await in open(), so it shows that the awaiting caller was
        // resumed.
        QVERIFY(completed);
        QVERIFY(m_window->isVisible());
        QVERIFY(m_browser.opened.isEmpty());
    }

    void closingWhileThePageLoadsLeavesNothingBehind()
    {
        // The page never comes while the dialog is open.
        m_quotes->setReply("GET", kChartPath, html(chartPage()).heldBack());
        bool completed = false;
        open(QStringLiteral("600519"), QStringLiteral("贵州茅台"), &completed);
        QTRY_COMPARE(m_quotes->requestsTo("GET", kChartPath).size(), 1);
        const QPointer<EastMoneyWebViewDialog> dialog = shownChart();
        // The load must still be running here, or the test would only repeat the plain closing
        // above.
        QVERIFY(dialog && dialog->isLoading());
        const QPointer<QObject> page = enginePage(dialog);
        const QPointer<QWidget> view = dialog->findChild<QWidget *>("chartView");
        QVERIFY(page && view);

        QTest::mouseClick(dialog->findChild<QToolButton *>("closeButton"), Qt::LeftButton);

        QTRY_VERIFY(!dialog);
        // Checked without waiting: the view and the page must be gone by the time the dialog is.
        QVERIFY(!view);
        QVERIFY(!page);
        QVERIFY(completed);
        QVERIFY(!shownChart());
    }

    // --- The engine stopping ----------------------------------------------------------------------

    void theEngineStoppingHandsTheChartToTheBrowser()
    {
        // The page never comes: the engine stops while it waits.
        m_quotes->setReply("GET", kChartPath, html(chartPage()).heldBack());
        bool completed = false;
        open(QStringLiteral("sz000001"), QStringLiteral("平安银行"), &completed);
        QTRY_VERIFY(shownChart());
        const QPointer<EastMoneyWebViewDialog> dialog = shownChart();
        // The engine starts once the dialog has been painted.
        QTRY_VERIFY(enginePage(dialog));
        QObject *page = enginePage(dialog);
        // The process id has to be positive before the kill below: kill() with 0 would signal the
        // whole process group, this test included.
        QTRY_VERIFY(page->property("renderProcessPid").toLongLong() > 0);

        ::kill(static_cast<pid_t>(page->property("renderProcessPid").toLongLong()), SIGKILL);

        QTRY_VERIFY(!dialog);
        QVERIFY(completed);
        QCOMPARE(m_browser.opened.size(), 1);
        // The browser gets the same form of query as the dialog's own request: sz000001 becomes
        // code=000001.
        QCOMPARE(m_browser.opened.first().query(), QStringLiteral("code=000001&market=&type=r"));
        QVERIFY(ShownWidgets::noteShown(
            QStringLiteral("窗口内无法显示行情图（网页组件异常退出），已在浏览器中打开")));
    }

private:
    void useHost(const QString &host)
    {
        // Starts from the defaults, so only the chart host differs and nothing from an earlier
        // test remains.
        AppConfig config = AppConfig::defaults();
        config.quoteChartHost = host;
        AppConfig::setCurrent(config);
    }

    // Opens the chart as a stock tab does; `completed` is set when the opening finishes.
    void open(const QString &code, const QString &name, bool *completed = nullptr)
    {
        // The lambda captures nothing and takes its values as parameters, since these are copied
        // into the coroutine's frame while the lambda itself is gone after this statement. A QCoro
        // task starts at once and keeps running when its Task object is dropped. The flag behind
        // the pointer must outlive the coroutine, so tests that pass one wait for the dialog to go
        // before they return.
        [](QWidget *context, QString code, QString name, bool *completed) -> QCoro::Task<> {
            co_await EastMoneyWebViewDialog::open(context, std::move(code), std::move(name));
            if (completed)
                *completed = true;
        }(m_window.get(), code, name, completed);
    }

    std::unique_ptr<FakeJournalServer> m_quotes;
    std::unique_ptr<QWidget> m_window;
    // Takes the http and https addresses meant for the browser and keeps them in opened, where
    // tests check whether anything was handed over.
    BrowserStandIn m_browser{{QStringLiteral("http"), QStringLiteral("https")}};
};

VORNIC_TEST_MAIN(EastMoneyWebViewDialogTest)
#include "tst_eastmoney_webview_dialog.moc"
