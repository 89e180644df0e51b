#include "initial_window_geometry.h"
#include "support/child_report.h"
#include "support/test_main.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <xcb/xcb.h>

#include <cstring>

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

    // Whether the host ends by itself with exit code `expected`; when not, its whole report is printed.
    bool ends(int expected, const QStringList &arguments, const QString &mode = {}, const QString &workingFolder = {})
    {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        start(process, arguments, mode, workingFolder);
        const bool ended = process.waitForFinished(TestWait::limitMs);
        const QByteArray output = process.readAll();
        if (ended && process.exitStatus() == QProcess::NormalExit && process.exitCode() == expected)
            return true;
        ChildReport::print(process, output,
                           ended ? QStringLiteral("did not end with exit code %1").arg(expected)
                                 : QStringLiteral("did not end in time"));
        return false;
    }

    // Starts the host offscreen, or on the X display given.
    void start(QProcess &process, const QStringList &arguments, const QString &mode = {},
               const QString &workingFolder = {}, const QString &display = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), display.isEmpty() ? QStringLiteral("offscreen")
                                                                        : QStringLiteral("xcb"));
        if (!display.isEmpty())
            env.insert(QStringLiteral("DISPLAY"), display);
        env.insert(QStringLiteral("VORNIC_PROBE_OUT"), report());
        env.insert(QStringLiteral("VORNIC_PROBE_MODE"), mode);
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(workingFolder.isEmpty() ? root.path() : workingFolder);
        process.start(host(), arguments);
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

// The desktop's settings portal on the test's session bus: it counts the colour-scheme questions and
// answers them only when told to, as a portal that must be started first answers late.
class FakeSettingsPortal : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    static constexpr const char *service = "org.freedesktop.portal.Desktop";

    bool registerOnBus()
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        return bus.isConnected()
            && bus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), this,
                                  QDBusConnection::ExportAllSlots)
            && bus.registerService(QString::fromLatin1(service));
    }

    ~FakeSettingsPortal() override
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        bus.unregisterService(QString::fromLatin1(service));
        bus.unregisterObject(QStringLiteral("/org/freedesktop/portal/desktop"));
    }

    int questions() const { return m_questions; }

    // Answers every question asked so far with the portal's value (1 dark, 2 light).
    void answer(uint value)
    {
        for (const QDBusMessage &question : std::as_const(m_held))
            QDBusConnection::sessionBus().send(
                question.createReply(QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusVariant(value))))));
        m_held.clear();
    }

public slots:
    QDBusVariant Read(const QString &space, const QString &key, const QDBusMessage &message)
    {
        if (space == QStringLiteral("org.freedesktop.appearance") && key == QStringLiteral("color-scheme")) {
            ++m_questions;
            message.setDelayedReply(true);
            m_held.append(message);
        }
        return QDBusVariant();
    }

private:
    int m_questions = 0;
    QList<QDBusMessage> m_held;
};

// A virtual X display of its own, as a desktop without a compositor has it.
class VirtualDisplay
{
public:
    ~VirtualDisplay()
    {
        if (m_server.state() != QProcess::NotRunning) {
            m_server.kill();
            m_server.waitForFinished();
        }
    }

    // ":N", or empty when Xvfb cannot be started here.
    QString start()
    {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (program.isEmpty())
            return {};
        // Xvfb picks a free display and writes its number to the descriptor given.
        m_server.start(program, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                                 QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                                 QStringLiteral("1280x800x24")});
        if (!m_server.waitForStarted())
            return {};
        QByteArray number;
        while (!number.endsWith('\n') && m_server.waitForReadyRead(10000))
            number += m_server.readAllStandardOutput();
        return number.trimmed().isEmpty() ? QString() : u':' + QString::fromLatin1(number.trimmed());
    }

private:
    QProcess m_server;
};

// The _GTK_THEME_VARIANT of a window on `display`; empty when it has none.
QByteArray themeVariantOf(const QString &display, quint32 window)
{
    xcb_connection_t *connection = xcb_connect(display.toLatin1().constData(), nullptr);
    QByteArray value;
    if (!xcb_connection_has_error(connection)) {
        const char name[] = "_GTK_THEME_VARIANT";
        xcb_intern_atom_reply_t *atom
            = xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr);
        if (atom) {
            xcb_get_property_reply_t *property = xcb_get_property_reply(
                connection, xcb_get_property(connection, 0, window, atom->atom, XCB_ATOM_ANY, 0, 64), nullptr);
            if (property) {
                value = QByteArray(static_cast<const char *>(xcb_get_property_value(property)),
                                   xcb_get_property_value_length(property));
                free(property);
            }
            free(atom);
        }
    }
    xcb_disconnect(connection);
    return value;
}

// The native id the probe wrote for its window, once it has written it.
std::optional<quint32> probedWindow(const QStringList &lines)
{
    for (const QString &line : lines) {
        if (line.startsWith(QStringLiteral("window ")))
            return line.mid(7).toUInt();
    }
    return std::nullopt;
}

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

        QVERIFY2(installation.ends(0, arguments), ChildReport::seeAbove);

        const QStringList lines = installation.reportLines();
        QVERIFY(!lines.isEmpty());
        QCOMPARE(lines.first(), QStringLiteral("hidden"));
        QCOMPARE(lines.mid(1), arguments);
    }

    void endsWithOneWhenTheApplicationCannotStart()
    {
        Installation installation;
        QVERIFY(installation.make());
        QVERIFY2(installation.ends(1, {}, QStringLiteral("fail")), ChildReport::seeAbove);
    }

    void neverLoadsALibraryFromTheWorkingFolder()
    {
        Installation installation;
        QVERIFY(installation.make(false));
        QTemporaryDir working;
        QVERIFY(QDir(working.path()).mkpath(QStringLiteral("data")));
        QVERIFY(QFile::copy(QStringLiteral(PROBE_LIBRARY), working.filePath(QStringLiteral("data/libapp.so"))));
        QVERIFY(QFile::copy(QStringLiteral(PROBE_LIBRARY), working.filePath(QStringLiteral("libapp.so"))));

        QVERIFY2(installation.ends(1, {}, {}, working.path()), ChildReport::seeAbove);
        QVERIFY(!QFile::exists(installation.report()));
    }

    // Offscreen (and on Wayland) nobody reads the frame's hint: the desktop is not asked at all.
    void asksNoDesktopSettingsWhereNothingReadsThem()
    {
        FakeSettingsPortal portal;
        if (!portal.registerOnBus())
            QSKIP("no session bus of the test's own");
        Installation installation;
        QVERIFY(installation.make());
        QProcess host;
        host.setProcessChannelMode(QProcess::MergedChannels);

        installation.start(host, {});
        QTRY_VERIFY_WITH_TIMEOUT(host.state() == QProcess::NotRunning, 30000);

        QVERIFY2(ChildReport::endedWell(host, host.readAll()), ChildReport::seeAbove);
        // A round trip to the bus: any question the host sent has reached the portal by its answer.
        QVERIFY(QDBusConnection::sessionBus().interface()->isServiceRegistered(
            QString::fromLatin1(FakeSettingsPortal::service)));
        QCoreApplication::processEvents();
        QCOMPARE(portal.questions(), 0);
    }

    // On X11 the application starts while the portal has not answered yet; the answer, when it comes,
    // still reaches the frame.
    void theFrameFollowsALateAnswerWithoutWaitingForIt()
    {
        FakeSettingsPortal portal;
        if (!portal.registerOnBus())
            QSKIP("no session bus of the test's own");
        VirtualDisplay display;
        const QString name = display.start();
        if (name.isEmpty())
            VORNIC_SKIP_LACKING("a virtual X display (Xvfb)");
        Installation installation;
        QVERIFY(installation.make());
        QProcess host;

        // Given a portal that holds its answer, when the host starts on X11
        installation.start(host, {}, QStringLiteral("stay"), {}, name);

        // Then it asks once and hands over to the application before any answer
        QTRY_COMPARE_WITH_TIMEOUT(portal.questions(), 1, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(probedWindow(installation.reportLines()).has_value(), 30000);
        const quint32 window = *probedWindow(installation.reportLines());
        QCOMPARE(themeVariantOf(name, window), QByteArray());

        // And the answer that comes later makes the frame dark
        portal.answer(1);
        QTRY_COMPARE(themeVariantOf(name, window), QByteArray("dark"));
        host.kill();
        host.waitForFinished();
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
