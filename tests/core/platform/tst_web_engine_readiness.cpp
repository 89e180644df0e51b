/*
 * Checks the two halves of WebEngineReadiness separately. problem() is fed hand-made facts, so its
 * decisions can be tested for root or missing namespaces on any machine. ofThisMachine() is run
 * for real after changing environment variables or a helper file, and just the one field concerned
 * is compared, because the others depend on where the tests run. init() clears the three variables
 * first, since they last for the whole process.
 */
#include "core/platform/web_engine_readiness.h"
#include "support/test_main.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using Facts = WebEngineReadiness::Facts;
// Lets QTest carry Facts through addColumn and QFETCH, which store values by meta type.
Q_DECLARE_METATYPE(WebEngineReadiness::Facts)

namespace {

Facts machineFacts()
{
    return WebEngineReadiness::ofThisMachine(QCoreApplication::applicationDirPath());
}

} // namespace

class WebEngineReadinessTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // A value inherited from the shell or set by an earlier row would change the facts; the
        // "nothing set" row in particular needs all three gone.
        for (const char *name :
             {"QTWEBENGINEPROCESS_PATH", "QTWEBENGINE_DISABLE_SANDBOX", "QTWEBENGINE_CHROMIUM_FLAGS"})
            qunsetenv(name);
    }

    // The engine ends the process in each refused case: a missing helper aborts, root or a machine without
    // user namespaces cannot have the sandbox, unless the environment turns it off. Each refusal says what
    // to do about it.
    void theEngineStartsOnlyWhereItCan_data()
    {
        QTest::addColumn<Facts>("facts");
        QTest::addColumn<QString>("problem");
        QTest::addColumn<QString>("remedy");
        // The four flags are positional: helper found, sandbox off, root, user namespaces.
        // facts(true, false, false, true) is the ordinary user for whom nothing is wrong.
        const auto facts = [](bool helper, bool sandboxOff, bool root, bool namespaces) {
            return Facts{.helperFound = helper,
                         .sandboxDisabled = sandboxOff,
                         .runningAsRoot = root,
                         .userNamespaces = namespaces};
        };
        const QString installHelper = QStringLiteral(
            "请安装网页组件的辅助程序 QtWebEngineProcess（Debian 软件包 libqt6webenginecore6-bin）");
        const QString allowNamespaces = QStringLiteral(
            "请允许普通用户创建用户命名空间（在容器中也可设置环境变量 QTWEBENGINE_DISABLE_SANDBOX=1 "
            "关闭沙箱，风险自负）");
        QTest::newRow("a user with user namespaces") << facts(true, false, false, true) << "" << "";
        QTest::newRow("no helper")
            << facts(false, false, false, true) << "缺少网页组件的辅助程序" << installHelper;
        // Turning the sandbox off does not help here: the missing helper is reported ahead of root
        // and the missing namespaces.
        QTest::newRow("no helper, sandbox off")
            << facts(false, true, true, false) << "缺少网页组件的辅助程序" << installHelper;
        // Root is refused even though user namespaces are available, and the remedy is to change
        // the user.
        QTest::newRow("root") << facts(true, false, true, true) << "以 root 身份运行时网页组件无法启用沙箱"
                              << "请以普通用户身份运行本程序";
        // With the sandbox off, neither root nor missing namespaces matter any more.
        QTest::newRow("root, sandbox off") << facts(true, true, true, false) << "" << "";
        QTest::newRow("no user namespaces")
            << facts(true, false, false, false) << "系统不允许网页组件启用沙箱" << allowNamespaces;
        QTest::newRow("no user namespaces, sandbox off") << facts(true, true, false, false) << "" << "";
    }

    void theEngineStartsOnlyWhereItCan()
    {
        QFETCH(Facts, facts);
        QFETCH(QString, problem);
        QFETCH(QString, remedy);

        const std::optional<WebViewRefusal> refusal = WebEngineReadiness::problem(facts);

        // An empty problem text in the table means that no refusal is expected.
        QCOMPARE(refusal.has_value(), !problem.isEmpty());
        // value_or() supplies a default refusal, so rows without one compare empty texts instead
        // of reading an empty optional.
        QCOMPARE(refusal.value_or(WebViewRefusal()).reason, problem);
        QCOMPARE(refusal.value_or(WebViewRefusal()).remedy, remedy);
    }

    // Takes one path through three states: no file, a file without execute permission, and an
    // executable file. Only the last counts as a helper.
    void theHelperIsLookedForWhereTheEnvironmentSays()
    {
        QTemporaryDir folder;
        const QString helper = folder.filePath(QStringLiteral("QtWebEngineProcess"));
        qputenv("QTWEBENGINEPROCESS_PATH", helper.toLocal8Bit());
        QVERIFY(!machineFacts().helperFound);

        QFile file(helper);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // A file newly created by QFile has no execute bit, so mere existence is shown not to be
        // enough.
        QVERIFY(!machineFacts().helperFound);

        // setPermissions() replaces the whole set, leaving the owner read and execute.
        QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::ExeOwner));
        QVERIFY(machineFacts().helperFound);
    }

    // Set at all, even empty, the engine's variable turns the sandbox off; so does its flag.
    void theSandboxIsOffWhereTheEnvironmentSays_data()
    {
        QTest::addColumn<QByteArray>("variable");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("off");
        QTest::newRow("nothing set") << QByteArray() << QByteArray() << false;
        QTest::newRow("variable set") << QByteArray("QTWEBENGINE_DISABLE_SANDBOX") << QByteArray("1") << true;
        QTest::newRow("variable empty")
            << QByteArray("QTWEBENGINE_DISABLE_SANDBOX") << QByteArray("") << true;
        QTest::newRow("flag among others")
            << QByteArray("QTWEBENGINE_CHROMIUM_FLAGS") << QByteArray("--disable-gpu --no-sandbox") << true;
        // "--no-sandboxes" contains "--no-sandbox", so a plain substring search would wrongly
        // report the sandbox as off; the flag has to match as a whole word.
        QTest::newRow("other flags only") << QByteArray("QTWEBENGINE_CHROMIUM_FLAGS")
                                          << QByteArray("--disable-gpu --no-sandboxes") << false;
    }

    void theSandboxIsOffWhereTheEnvironmentSays()
    {
        QFETCH(QByteArray, variable);
        QFETCH(QByteArray, value);
        QFETCH(bool, off);
        // An empty name marks the row that sets nothing. An empty value is still passed on,
        // because a variable that is set but empty has its own expected result.
        if (!variable.isEmpty())
            qputenv(variable.constData(), value);

        QCOMPARE(machineFacts().sandboxDisabled, off);
    }
};

VORNIC_TEST_GUILESS_MAIN(WebEngineReadinessTest)
#include "tst_web_engine_readiness.moc"
