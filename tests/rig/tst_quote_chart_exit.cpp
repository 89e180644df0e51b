#include "support/child_report.h"
#include "support/test_main.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The line the demo server prints for `key` (DEMO_ORIGIN=...) once it listens; empty when it never does.
QString announced(QProcess &server, const QString &key)
{
    const QString prefix = key + u'=';
    while (server.canReadLine() || server.waitForReadyRead(10000)) {
        if (!server.canReadLine())
            continue;
        const QString line = QString::fromUtf8(server.readLine()).trimmed();
        if (line.startsWith(prefix))
            return line.mid(prefix.size());
    }
    return {};
}

} // namespace

// The program as a user ends it with a quote chart open, or just closed: every way out ends it cleanly, the
// chart's web page gone before the application and its web engine.
class TestQuoteChartExit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_server.start(QStringLiteral(VORNIC_DEMO_SERVER_PATH), {"--port", "0"});
        QVERIFY2(m_server.waitForStarted(10000), qPrintable(m_server.errorString()));
        m_origin = announced(m_server, QStringLiteral("DEMO_ORIGIN"));
        QVERIFY2(!m_origin.isEmpty(), "the demo server did not say where it listens");
        m_pushOrigin = announced(m_server, QStringLiteral("DEMO_PUSH_ORIGIN"));
        QVERIFY2(!m_pushOrigin.isEmpty(), "the demo server did not say where its push channel listens");
    }

    void cleanupTestCase()
    {
        m_server.terminate();
        m_server.waitForFinished(10000);
    }

    void endingTheProgram_withAQuoteChart_endsItCleanly_data()
    {
        QTest::addColumn<QString>("chart");
        QTest::addColumn<QString>("endBy");
        QTest::newRow("shown chart, window closed") << "shown" << "close";
        QTest::newRow("shown chart, session ended") << "shown" << "quit";
        QTest::newRow("loading chart, window closed") << "loading" << "close";
        QTest::newRow("loading chart, session ended") << "loading" << "quit";
        QTest::newRow("chart just closed, window closed") << "closing" << "close";
        QTest::newRow("chart just closed, session ended") << "closing" << "quit";
    }

    void endingTheProgram_withAQuoteChart_endsItCleanly()
    {
        QFETCH(QString, chart);
        QFETCH(QString, endBy);
        // A session of its own, as the user's desktop gives: its own HOME for the settings and caches, and its own
        // session bus and keyring, which keep the sign-in of this run only.
        QTemporaryDir home;
        QVERIFY(home.isValid());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XDG_CONFIG_HOME",
                                 "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
            environment.remove(QString::fromLatin1(name));
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("run")));
        environment.insert(QStringLiteral("VORNIC_SERVER_ORIGIN"), m_origin);
        environment.insert(QStringLiteral("VORNIC_CONFIG_ORIGIN"), m_origin);
        environment.insert(QStringLiteral("VORNIC_AI_BASE_URL"), m_origin + QStringLiteral("/ai"));
        environment.insert(QStringLiteral("VORNIC_PUSH_ORIGIN"), m_pushOrigin);
        environment.insert(QStringLiteral("VORNIC_QUOTE_CHART_HOST"), m_origin);
        QProcess program;
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::MergedChannels);

        program.start(QStringLiteral("dbus-run-session"),
                      {"--", QStringLiteral(VORNIC_SOURCE_DIR "/scripts/with-keyring"),
                       QStringLiteral(VORNIC_DEMO_EXIT_PATH), "--chart", chart, "--end-by", endBy, "--time-limit",
                       "60"});
        QVERIFY2(program.waitForStarted(10000), qPrintable(program.errorString()));
        // The program gives up on its own when the way to the chart takes longer than its time limit.
        QVERIFY2(program.waitForFinished(90000), "the program did not end");

        const QByteArray output = program.readAll();
        QVERIFY2(ChildReport::tells(program, output, QStringLiteral("ending the program by ") + endBy),
                 ChildReport::seeAbove);
        QVERIFY2(ChildReport::endedWell(program, output), ChildReport::seeAbove);
    }

private:
    QProcess m_server;
    QString m_origin;
    QString m_pushOrigin;
};

VORNIC_TEST_MAIN(TestQuoteChartExit)
#include "tst_quote_chart_exit.moc"
