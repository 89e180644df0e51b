#include "initial_window_geometry.h"
#include "support/test_main.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// An installation as a user has it: the host program with data/libapp.so beside it.
struct Installation
{
    QTemporaryDir root;
    QString host() const { return root.filePath(QStringLiteral("vornic_notes")); }
    QString report() const { return root.filePath(QStringLiteral("probe.txt")); }

    bool make(bool withLibrary = true)
    {
        if (!QFile::copy(QStringLiteral(HOST_BINARY), host()))
            return false;
        if (!withLibrary)
            return true;
        return QDir(root.path()).mkpath(QStringLiteral("data"))
            && QFile::copy(QStringLiteral(PROBE_LIBRARY), root.filePath(QStringLiteral("data/libapp.so")));
    }

    int run(const QStringList &arguments, const QString &mode = {}, const QString &workingFolder = {})
    {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("VORNIC_PROBE_OUT"), report());
        env.insert(QStringLiteral("VORNIC_PROBE_MODE"), mode);
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(workingFolder.isEmpty() ? root.path() : workingFolder);
        process.start(host(), arguments);
        if (!process.waitForFinished(30000))
            return -1;
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    }

    QStringList reportLines() const
    {
        QFile file(report());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
        lines.removeLast();
        return lines;
    }
};

} // namespace

class HostTest : public QObject
{
    Q_OBJECT

private slots:
    void handsOverTheArgumentsWithoutTheProgramPath_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("none") << QStringList{};
        QTest::newRow("quoted with blanks") << QStringList{QStringLiteral("two words"), QStringLiteral("x")};
        QTest::newRow("chinese") << QStringList{QStringLiteral("沃尼手账"), QStringLiteral("--flag=1")};
        QTest::newRow("empty argument keeps its place") << QStringList{QString(), QStringLiteral("b")};
    }

    void handsOverTheArgumentsWithoutTheProgramPath()
    {
        QFETCH(QStringList, arguments);
        Installation installation;
        QVERIFY(installation.make());

        QCOMPARE(installation.run(arguments), 0);

        const QStringList lines = installation.reportLines();
        QVERIFY(!lines.isEmpty());
        QCOMPARE(lines.first(), QStringLiteral("hidden"));
        QCOMPARE(lines.mid(1), arguments);
    }

    void endsWithOneWhenTheApplicationCannotStart()
    {
        Installation installation;
        QVERIFY(installation.make());
        QCOMPARE(installation.run({}, QStringLiteral("fail")), 1);
    }

    void neverLoadsALibraryFromTheWorkingFolder()
    {
        Installation installation;
        QVERIFY(installation.make(false));
        QTemporaryDir working;
        QVERIFY(QDir(working.path()).mkpath(QStringLiteral("data")));
        QVERIFY(QFile::copy(QStringLiteral(PROBE_LIBRARY), working.filePath(QStringLiteral("data/libapp.so"))));
        QVERIFY(QFile::copy(QStringLiteral(PROBE_LIBRARY), working.filePath(QStringLiteral("libapp.so"))));

        QCOMPARE(installation.run({}, {}, working.path()), 1);
        QVERIFY(!QFile::exists(installation.report()));
    }

    void initialHeight_data()
    {
        QTest::addColumn<std::optional<int>>("available");
        QTest::addColumn<QRect>("expected");
        QTest::newRow("tall desktop") << std::optional<int>(1040) << QRect(10, 10, 1280, 900);
        QTest::newRow("short desktop") << std::optional<int>(700) << QRect(10, 10, 1280, 700);
        QTest::newRow("unknown") << std::optional<int>() << QRect(10, 10, 1280, 720);
    }

    void initialHeight()
    {
        QFETCH(std::optional<int>, available);
        QFETCH(QRect, expected);
        QCOMPARE(InitialWindowGeometry::compute(available), expected);
    }
};

VORNIC_TEST_MAIN(HostTest)
#include "tst_host.moc"
