#include "core/config/app_config.h"
#include "core/platform/web_engine_readiness.h"
#include "core/platform/web_view_loader.h"
#include "features/dashboard/presentation/quote_chart/eastmoney_webview_dialog.h"
#include "support/browser_stand_in.h"
#include "support/shown_widgets.h"
#include "support/test_main.h"

#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QTest>

#include <memory>

using Facts = WebEngineReadiness::Facts;
Q_DECLARE_METATYPE(WebEngineReadiness::Facts)

// Where the web engine cannot run, the quote chart still opens: in the browser, with a note that says why
// not in the window; where no browser opens either, the message says why the window could not show it and
// what to do. None of these cases may start the engine, which would end the process.
class QuoteChartFallbackTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        AppConfig config = AppConfig::defaults();
        config.quoteChartHost = QStringLiteral("quote.example.com");
        AppConfig::setCurrent(config);
        m_browser = std::make_unique<BrowserStandIn>();
        // As the other web view tests run: the sandbox is no reason here.
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        m_window = std::make_unique<QWidget>();
        m_window->resize(1280, 800);
        m_window->show();
    }

    void cleanup()
    {
        WebViewLoader::setPluginFile(QString());
        WebEngineReadiness::fixFacts(std::nullopt);
        qunsetenv("QTWEBENGINEPROCESS_PATH");
        qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
        m_window.reset();
        m_browser.reset();
    }

    void withoutTheWebViewPluginTheBrowserShowsTheChart()
    {
        WebViewLoader::setPluginFile(QStringLiteral("/nonexistent/libwebview.so"));

        openChart(QStringLiteral("hk00700"));

        QCOMPARE(m_browser->opened.size(), 1);
        QCOMPARE(
            m_browser->opened.first().toString(),
            QStringLiteral("https://quote.example.com/basic/h5chart-iframe.html?code=00700&market=&type=r"));
        QVERIFY(ShownWidgets::noteShown(
            QStringLiteral("窗口内无法显示行情图（网页组件无法加载），已在浏览器中打开")));
        QVERIFY(!chartDialog());
    }

    // The engine aborts the whole program when its helper is missing.
    void withoutTheEnginesHelperTheBrowserShowsTheChart()
    {
        qputenv("QTWEBENGINEPROCESS_PATH", "/nonexistent/QtWebEngineProcess");

        openChart(QStringLiteral("600519"));

        QCOMPARE(m_browser->opened.size(), 1);
        QCOMPARE(m_browser->opened.first().query(), QStringLiteral("code=600519&market=&type=r"));
        QVERIFY(ShownWidgets::noteShown(
            QStringLiteral("窗口内无法显示行情图（缺少网页组件的辅助程序），已在浏览器中打开")));
        QVERIFY(!chartDialog());
    }

    void withoutAQuoteChartHostTheUserIsTold()
    {
        AppConfig config = AppConfig::current();
        config.quoteChartHost.clear();
        AppConfig::setCurrent(config);

        openChart(QStringLiteral("600519"));

        QVERIFY(m_browser->opened.isEmpty());
        QVERIFY(!chartDialog());
        QTRY_VERIFY(errorShown(QStringLiteral("加载失败：未设置行情图地址")));
    }

    // No browser opens either: the message says why not in the window, and what to do.
    void withoutABrowserTheMessageSaysWhyAndWhatToDo_data()
    {
        QTest::addColumn<Facts>("facts");
        QTest::addColumn<bool>("pluginFound");
        QTest::addColumn<QString>("message");
        const QString prefix = QStringLiteral("加载失败：窗口内无法显示行情图（");
        const QString browser = QStringLiteral("，或为系统设置默认浏览器。");
        QTest::newRow("running as root")
            << Facts{.helperFound = true, .runningAsRoot = true, .userNamespaces = true} << true
            << prefix + "以 root 身份运行时网页组件无法启用沙箱），也无法打开浏览器。\n请以普通用户身份运行本程序"
                   + browser;
        QTest::newRow("no user namespaces")
            << Facts{.helperFound = true} << true
            << prefix + "系统不允许网页组件启用沙箱），也无法打开浏览器。\n请允许普通用户创建用户命名空间"
                   "（在容器中也可设置环境变量 QTWEBENGINE_DISABLE_SANDBOX=1 关闭沙箱，风险自负）" + browser;
        QTest::newRow("helper missing")
            << Facts{.sandboxDisabled = true} << true
            << prefix + "缺少网页组件的辅助程序），也无法打开浏览器。\n请安装网页组件的辅助程序 QtWebEngineProcess"
                   "（Debian 软件包 libqt6webenginecore6-bin）" + browser;
        QTest::newRow("web view missing")
            << Facts{.helperFound = true, .sandboxDisabled = true} << false
            << prefix + "网页组件无法加载），也无法打开浏览器。\n请重新安装本程序，并安装 Qt WebEngine"
                   "（Debian 软件包 libqt6webenginewidgets6）" + browser;
    }

    void withoutABrowserTheMessageSaysWhyAndWhatToDo()
    {
        QFETCH(Facts, facts);
        QFETCH(bool, pluginFound);
        QFETCH(QString, message);
        WebEngineReadiness::fixFacts(facts);
        if (!pluginFound)
            WebViewLoader::setPluginFile(QStringLiteral("/nonexistent/libwebview.so"));
        // The stand-in that opens lets go of the scheme first.
        m_browser.reset();
        m_browser = std::make_unique<BrowserStandIn>(QStringList{QStringLiteral("https")},
                                                     BrowserStandIn::Answer::Refuses);

        openChart(QStringLiteral("600519"));

        QTRY_VERIFY(errorShown(message));
        QVERIFY(!chartDialog());
        QVERIFY(m_browser->opened.isEmpty());
    }

private:
    // Waits until the opening has ended: with the chart handed to the browser, or the user told.
    void openChart(const QString &code)
    {
        bool completed = false;
        [](QWidget *context, QString code, bool *completed) -> QCoro::Task<> {
            co_await EastMoneyWebViewDialog::open(context, std::move(code), QStringLiteral("名称"));
            *completed = true;
        }(m_window.get(), code, &completed);
        QTRY_VERIFY(completed);
    }

    static QWidget *chartDialog()
    {
        return ShownWidgets::visibleDialog(QStringLiteral("eastMoneyWebViewDialog"));
    }

    static bool errorShown(const QString &text)
    {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (!qobject_cast<QDialog *>(widget) || !widget->isVisible())
                continue;
            for (QLabel *label : widget->findChildren<QLabel *>()) {
                if (label->text().contains(text))
                    return true;
            }
        }
        return false;
    }

    std::unique_ptr<QWidget> m_window;
    std::unique_ptr<BrowserStandIn> m_browser;
};

VORNIC_TEST_MAIN(QuoteChartFallbackTest)
#include "tst_quote_chart_fallback.moc"
