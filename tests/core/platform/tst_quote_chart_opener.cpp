/*
 * Checks the chart address that QuoteChartOpener builds from a stock code and the configured host,
 * and what open() does with it. Before each test init() puts a known host into the shared
 * AppConfig; tests that need another one copy the current configuration, change the host and set
 * it again. Opened addresses are collected in m_browser, while a failure is looked for in the
 * dialogs on screen.
 */
#include "core/config/app_config.h"
#include "core/platform/quote_chart_opener.h"
#include "support/browser_stand_in.h"
#include "support/open_dialogs.h"
#include "support/test_main.h"

#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QTest>

class QuoteChartOpenerTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        AppConfig config = AppConfig::defaults();
        config.quoteChartHost = QStringLiteral("quote.example.com");
        AppConfig::setCurrent(config);
        m_browser.opened.clear();
    }

    // shownText() searches all top-level widgets, so a dialog left open by one test could satisfy
    // the next.
    void cleanup()
    {
        OpenDialogs::closeAllBut(nullptr);
    }

    void theAddressCarriesTheCodesFirstDigits_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("query");
        QTest::newRow("plain") << "600519" << "code=600519&market=&type=r";
        QTest::newRow("exchange prefix") << "sh600519" << "code=600519&market=&type=r";
        // The digits are kept as text: 00700 must not shrink to 700.
        QTest::newRow("Hong Kong") << "hk00700" << "code=00700&market=&type=r";
        // A code without digits still gives an address, with the code parameter left empty.
        QTest::newRow("letters only") << "AAPL" << "code=&market=&type=r";
        // The run ends at the "b", so 12 is taken and 34 is dropped.
        QTest::newRow("first run of digits only") << "a12b34" << "code=12&market=&type=r";
    }

    void theAddressCarriesTheCodesFirstDigits()
    {
        QFETCH(QString, code);
        QFETCH(QString, query);

        const QUrl url = QuoteChartOpener::chartUrl(code);

        QCOMPARE(url.toString(), "https://quote.example.com/basic/h5chart-iframe.html?" + query);
    }

    // The host may be written with or without its scheme; the page is asked for over HTTPS, plain http
    // only on this machine (the demo's chart page), as downloads are.
    void theHostSettingMayCarryASchemeAndPort_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("origin");
        QTest::newRow("bare host") << "quote.example.com" << "https://quote.example.com";
        // The trailing slash has to go, or the address would contain "//basic".
        QTest::newRow("with https and a slash") << "https://quote.example.com/" << "https://quote.example.com";
        QTest::newRow("with a port") << "quote.example.com:8443" << "https://quote.example.com:8443";
        QTest::newRow("plain http becomes https") << "http://quote.example.com" << "https://quote.example.com";
        QTest::newRow("another scheme becomes https") << "ftp://quote.example.com"
                                                      << "https://quote.example.com";
        QTest::newRow("plain http on loopback") << "http://127.0.0.1:8080/"
                                                << "http://127.0.0.1:8080";
        QTest::newRow("plain http on localhost") << "http://localhost:8080"
                                                 << "http://localhost:8080";
        // The name begins like the loopback address but is an ordinary domain, so the whole host
        // must be compared, not its beginning.
        QTest::newRow("loopback-looking name") << "http://127.0.0.1.example.com"
                                               << "https://127.0.0.1.example.com";
    }

    void theHostSettingMayCarryASchemeAndPort()
    {
        QFETCH(QString, setting);
        QFETCH(QString, origin);
        // Starts from the current configuration so that only the host differs from what init()
        // set.
        AppConfig config = AppConfig::current();
        config.quoteChartHost = setting;
        AppConfig::setCurrent(config);

        QCOMPARE(QuoteChartOpener::chartUrl(QStringLiteral("600519")).toString(),
                 origin + "/basic/h5chart-iframe.html?code=600519&market=&type=r");
    }

    void openingHandsTheAddressToTheBrowser()
    {
        QWidget context;
        context.show();

        QVERIFY(QuoteChartOpener::open(&context, QStringLiteral("hk00700")));

        QCOMPARE(m_browser.opened.size(), 1);
        QCOMPARE(m_browser.opened.first().query(), QStringLiteral("code=00700&market=&type=r"));
    }

    void withoutAHostTheUserIsToldAndNothingOpens()
    {
        AppConfig config = AppConfig::current();
        config.quoteChartHost.clear();
        AppConfig::setCurrent(config);
        QWidget context;
        context.resize(600, 400);
        context.show();

        // False means that nothing was handed to the browser; the next check confirms it.
        QVERIFY(!QuoteChartOpener::open(&context, QStringLiteral("600519")));

        QVERIFY(m_browser.opened.isEmpty());
        // QTRY_VERIFY keeps processing events and asks again until its timeout, so the dialog need
        // not be visible as soon as open() returns.
        QTRY_VERIFY(shownText().startsWith(QStringLiteral("加载失败：")));
    }

private:
    // Finds the failure text in a visible dialog's label. It returns an empty string while there
    // is none, which lets the QTRY_VERIFY above keep trying.
    static QString shownText()
    {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (!qobject_cast<QDialog *>(widget) || !widget->isVisible())
                continue;
            for (QLabel *label : widget->findChildren<QLabel *>()) {
                // Anything before the marker is cut off, so the caller can use startsWith() even
                // if the label puts other text or markup in front.
                if (label->text().contains(QStringLiteral("加载失败")))
                    return label->text().mid(label->text().indexOf(QStringLiteral("加载失败")));
            }
        }
        return {};
    }

    BrowserStandIn m_browser;
};

VORNIC_TEST_MAIN(QuoteChartOpenerTest)
#include "tst_quote_chart_opener.moc"
