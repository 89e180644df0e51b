#include "core/platform/web_engine_readiness.h"
#include "support/test_main.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using Facts = WebEngineReadiness::Facts;
Q_DECLARE_METATYPE(WebEngineReadiness::Facts)

class WebEngineReadinessTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        for (const char *name :
             {"QTWEBENGINEPROCESS_PATH", "QTWEBENGINE_DISABLE_SANDBOX", "QTWEBENGINE_CHROMIUM_FLAGS"})
            qunsetenv(name);
    }

    // The engine ends the process in each refused case: a missing helper aborts, root or a machine without
    // user namespaces cannot have the sandbox, unless the environment turns it off.
    void theEngineStartsOnlyWhereItCan_data()
    {
        QTest::addColumn<Facts>("facts");
        QTest::addColumn<QString>("problem");
        const auto facts = [](bool helper, bool sandboxOff, bool root, bool namespaces) {
            return Facts{.helperFound = helper,
                         .sandboxDisabled = sandboxOff,
                         .runningAsRoot = root,
                         .userNamespaces = namespaces};
        };
        QTest::newRow("a user with user namespaces") << facts(true, false, false, true) << "";
        QTest::newRow("no helper") << facts(false, false, false, true) << "缺少网页组件的辅助程序";
        QTest::newRow("no helper, sandbox off")
            << facts(false, true, true, false) << "缺少网页组件的辅助程序";
        QTest::newRow("root") << facts(true, false, true, true) << "以 root 身份运行时网页组件无法启用沙箱";
        QTest::newRow("root, sandbox off") << facts(true, true, true, false) << "";
        QTest::newRow("no user namespaces")
            << facts(true, false, false, false) << "系统不允许网页组件启用沙箱";
        QTest::newRow("no user namespaces, sandbox off") << facts(true, true, false, false) << "";
    }

    void theEngineStartsOnlyWhereItCan()
    {
        QFETCH(Facts, facts);
        QFETCH(QString, problem);

        QCOMPARE(WebEngineReadiness::problem(facts), problem);
    }

    void theHelperIsLookedForWhereTheEnvironmentSays()
    {
        QTemporaryDir folder;
        const QString helper = folder.filePath(QStringLiteral("QtWebEngineProcess"));
        qputenv("QTWEBENGINEPROCESS_PATH", helper.toLocal8Bit());
        QVERIFY(!WebEngineReadiness::ofThisMachine().helperFound);

        QFile file(helper);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QVERIFY(!WebEngineReadiness::ofThisMachine().helperFound);

        QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::ExeOwner));
        QVERIFY(WebEngineReadiness::ofThisMachine().helperFound);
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
        QTest::newRow("other flags only") << QByteArray("QTWEBENGINE_CHROMIUM_FLAGS")
                                          << QByteArray("--disable-gpu --no-sandboxes") << false;
    }

    void theSandboxIsOffWhereTheEnvironmentSays()
    {
        QFETCH(QByteArray, variable);
        QFETCH(QByteArray, value);
        QFETCH(bool, off);
        if (!variable.isEmpty())
            qputenv(variable.constData(), value);

        QCOMPARE(WebEngineReadiness::ofThisMachine().sandboxDisabled, off);
    }
};

VORNIC_TEST_GUILESS_MAIN(WebEngineReadinessTest)
#include "tst_web_engine_readiness.moc"
