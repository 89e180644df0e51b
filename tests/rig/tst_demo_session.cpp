#include "support/child_report.h"
#include "support/test_main.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

namespace {

const QString kMarkName = QStringLiteral("VORNIC_DEMO_SESSION_MARK");

// The processes that carry `mark` in their environment: every process the session started inherits it.
QStringList processesMarked(const QByteArray &mark)
{
    const QByteArray entry = kMarkName.toLatin1() + '=' + mark;
    QStringList found;
    for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile environment(QStringLiteral("/proc/%1/environ").arg(pid));
        if (!environment.open(QIODevice::ReadOnly))
            continue;
        if (environment.readAll().split('\0').contains(entry)) {
            QFile name(QStringLiteral("/proc/%1/comm").arg(pid));
            found.append(
                pid + ' '
                + (name.open(QIODevice::ReadOnly) ? QString::fromUtf8(name.readAll().trimmed()) : QString()));
        }
    }
    return found;
}

} // namespace

// scripts/demo-session where there is no display, as `scripts/run-demo` runs it on a fresh machine.
class TestDemoSession : public QObject
{
    Q_OBJECT

private slots:
    void withoutADisplay_savesEveryMainScreenAndLeavesNothingRunning()
    {
        QTemporaryDir scratch;
        const QString folder = scratch.filePath(QStringLiteral("screens"));
        const QByteArray mark = QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.insert(kMarkName, QString::fromLatin1(mark));
        QProcess session;
        session.setProcessEnvironment(environment);
        session.setProcessChannelMode(QProcess::MergedChannels);

        session.start(QStringLiteral(VORNIC_SOURCE_DIR "/scripts/demo-session"), {VORNIC_BUILD_DIR, folder});
        QVERIFY2(session.waitForStarted(10000), qPrintable(session.errorString()));
        // The tour has a time limit of its own and ends the session when it runs out.
        QTRY_VERIFY_WITH_TIMEOUT(session.state() == QProcess::NotRunning, 270000);

        const QByteArray output = session.readAll();
        QVERIFY2(ChildReport::endedWell(session, output), ChildReport::seeAbove);
        QVERIFY2(ChildReport::tells(session, output, QStringLiteral("there is no display")), ChildReport::seeAbove);
        QVERIFY2(ChildReport::tells(session, output, QDir(folder).absolutePath()), ChildReport::seeAbove);
        const QStringList screens{"1-main-screen.png", "2-kline.png",           "3-quote-chart.png",
                                  "4-overview.png",    "5-notebook-recent.png", "5-notebook.png",
                                  "6-fund-detail.png"};
        QCOMPARE(QDir(folder).entryList(QDir::Files, QDir::Name), screens);
        for (const QString &screen : screens) {
            const QImage picture(QDir(folder).filePath(screen));
            QVERIFY2(picture.width() >= 720 && picture.height() >= 400, qPrintable(screen));
        }
        // The demo server, the session bus, the keyring and the virtual display end with the session.
        QTRY_COMPARE(processesMarked(mark), QStringList());
    }
};

VORNIC_TEST_MAIN(TestDemoSession)
#include "tst_demo_session.moc"
