#include "core/config/app_config.h"
#include "features/dashboard/presentation/quote_chart/eastmoney_webview_dialog.h"
#include "support/browser_stand_in.h"
#include "support/fake_journal_server.h"
#include "support/shown_widgets.h"
#include "support/test_main.h"

#include <QMutex>
#include <QMutexLocker>
#include <QOpenGLContext>
#include <QStringList>
#include <QTest>

namespace {

const QString kSharingChartPath = QStringLiteral("/basic/h5chart-iframe.html");
constexpr int kSharingEngineStartMs = 60'000;

EastMoneyWebViewDialog *sharingChart()
{
    return ShownWidgets::visibleDialog<EastMoneyWebViewDialog>(QStringLiteral("eastMoneyWebViewDialog"));
}

// Every message Qt and the engine log while it is installed, from any thread (the engine's library is loaded
// on a worker), passed on to the handler before it.
class LoggedMessages
{
public:
    LoggedMessages() : m_previous(qInstallMessageHandler(&LoggedMessages::keep)) { s_current = this; }
    ~LoggedMessages()
    {
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
    }
    LoggedMessages(const LoggedMessages &) = delete;
    LoggedMessages &operator=(const LoggedMessages &) = delete;

    QStringList containing(const QString &text) const
    {
        QMutexLocker lock(&m_mutex);
        return m_messages.filter(text);
    }

private:
    static void keep(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        LoggedMessages *self = s_current;
        {
            QMutexLocker lock(&self->m_mutex);
            self->m_messages.append(message);
        }
        self->m_previous(type, context, message);
    }

    static inline LoggedMessages *s_current = nullptr;
    QtMessageHandler m_previous;
    mutable QMutex m_mutex;
    QStringList m_messages;
};

} // namespace

// The web engine draws in an OpenGL context that every later one shares with. Qt makes it with the
// application object when asked to before that, which a start that opens no page must not pay; the program
// makes it before it loads the engine instead, where the engine finds it as its library is loaded, and the
// first chart starts the engine without Qt's warnings that the sharing was not asked for before the
// application object.
class QuoteChartOpenGlSharingTest : public QObject
{
    Q_OBJECT

private slots:
    void theFirstChartStartsTheEngineWithItsSharedContextAndNoWarning()
    {
        FakeJournalServer quotes(FakeJournalServer::Scheme::Http);
        QVERIFY(quotes.listen());
        quotes.setReply("GET", kSharingChartPath,
                        FakeReply::raw(200, "<html><body>chart</body></html>", "text/html"));
        AppConfig config = AppConfig::defaults();
        config.quoteChartHost = quotes.baseOrigin();
        AppConfig::setCurrent(config);
        QWidget window;
        window.resize(1280, 800);
        window.show();
        BrowserStandIn browser{{QStringLiteral("http"), QStringLiteral("https")}};
        LoggedMessages logged;
        QVERIFY(!QOpenGLContext::globalShareContext());

        EastMoneyWebViewDialog::open(&window, QStringLiteral("600519"), QStringLiteral("贵州茅台"));

        QTRY_VERIFY_WITH_TIMEOUT(sharingChart() && quotes.requestsTo("GET", kSharingChartPath).size() == 1
                                     && !sharingChart()->isLoading(),
                                 kSharingEngineStartMs);
        QVERIFY(browser.opened.isEmpty());
        QVERIFY(sharingChart()->errorText().isEmpty());
        QVERIFY(QOpenGLContext::globalShareContext());
        QCOMPARE(logged.containing(QStringLiteral("AA_ShareOpenGLContexts")), QStringList());
    }
};

VORNIC_TEST_MAIN(QuoteChartOpenGlSharingTest)
#include "tst_quote_chart_open_gl_sharing.moc"
