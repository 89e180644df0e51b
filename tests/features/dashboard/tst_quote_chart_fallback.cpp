#include "core/config/app_config.h"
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

// Where the web engine cannot run, the quote chart still opens: in the browser, with a note that says why
// not in the window. None of these cases may start the engine, which would end the process.
class QuoteChartFallbackTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        AppConfig config = AppConfig::defaults();
        config.quoteChartHost = QStringLiteral("quote.example.com");
        AppConfig::setCurrent(config);
        m_browser.opened.clear();
        // As the other web view tests run: the sandbox is no reason here.
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        m_window = std::make_unique<QWidget>();
        m_window->resize(1280, 800);
        m_window->show();
    }

    void cleanup()
    {
        WebViewLoader::setPluginFile(QString());
        qunsetenv("QTWEBENGINEPROCESS_PATH");
        qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
        m_window.reset();
    }

    void withoutTheWebViewPluginTheBrowserShowsTheChart()
    {
        WebViewLoader::setPluginFile(QStringLiteral("/nonexistent/libwebview.so"));

        openChart(QStringLiteral("hk00700"));

        QCOMPARE(m_browser.opened.size(), 1);
        QCOMPARE(
            m_browser.opened.first().toString(),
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

        QCOMPARE(m_browser.opened.size(), 1);
        QCOMPARE(m_browser.opened.first().query(), QStringLiteral("code=600519&market=&type=r"));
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

        QVERIFY(m_browser.opened.isEmpty());
        QVERIFY(!chartDialog());
        QTRY_VERIFY(errorShown(QStringLiteral("加载失败：未设置行情图地址")));
    }

private:
    void openChart(const QString &code)
    {
        bool completed = false;
        [](QWidget *context, QString code, bool *completed) -> QCoro::Task<> {
            co_await EastMoneyWebViewDialog::open(context, std::move(code), QStringLiteral("名称"));
            *completed = true;
        }(m_window.get(), code, &completed);
        QVERIFY(completed);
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
    BrowserStandIn m_browser;
};

VORNIC_TEST_MAIN(QuoteChartFallbackTest)
#include "tst_quote_chart_fallback.moc"
