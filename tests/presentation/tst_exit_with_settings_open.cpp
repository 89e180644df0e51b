#include "core/services/settings_sync_service.h"
#include "core/storage/preference_store.h"
#include "features/dashboard/tst_dashboard_page_rig.h"
#include "presentation/shells/app_window_close_handler.h"
#include "shared/window/tray_service.h"
#include "shared/window/window_manager.h"
#include "support/child_report.h"
#include "support/settled_click.h"
#include "support/test_main.h"

#include <QAction>
#include <QAbstractButton>
#include <QJsonDocument>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QTest>

#include <algorithm>
#include <memory>

namespace {

const QString kExitSettingsPath = JournalServerFixture::api(QStringLiteral("/settings"));
// As long as a step may take on a loaded machine under the sanitizers.
constexpr int kExitStepLimitMs = 60000;
// Programs of this test that end at once, each after its exits with the page open.
constexpr int kProgramsAtOnce = 4;

} // namespace

// The program ending while the settings page is open over the main screen, with a value typed into one
// of its fields: through the window's close path or the tray's "退出", each ending in the exit.
class ExitWithSettingsOpenTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_rig = std::make_unique<DashboardPageRig>();
        QVERIFY(m_rig->start());
        m_rig->server().setReply("GET", kExitSettingsPath, FakeReply::envelope(QJsonValue::Null));
        m_rig->server().setReply("PUT", kExitSettingsPath, FakeReply::envelope(QJsonValue::Null));
        SettingsSyncService::instance().reset();
        await(SettingsSyncService::instance().pullSettings());
        QVERIFY(SettingsSyncService::instance().pullDone());
        m_rig->accounts = QJsonArray{DashboardPageRig::account(1, QStringLiteral("甲账户"))};
        m_exits = 0;
        m_pushedAtExit = QJsonValue();
        AppWindowCloseHandler::install();
    }

    void cleanup()
    {
        AppWindowCloseHandler::setTray(nullptr);
        m_tray.reset();
        m_rig->stop();
        m_rig.reset();
        WindowManager::instance().attach(nullptr);
    }

    void aTypedValueIsStoredAndPushedBeforeTheProgramEnds_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("member");
        QTest::addColumn<QJsonValue>("stored");
        QTest::addColumn<QString>("way");
        const QString limit = QStringLiteral("stop_loss_daily_limit");
        const QString drawdown = QStringLiteral("account_drawdown_pct");
        QTest::newRow("count, the window closed")
            << "dailyLimitField" << "150" << limit << QJsonValue(150) << "window";
        QTest::newRow("percentage, the window closed")
            << "drawdownField" << "12.5" << drawdown << QJsonValue(12.5) << "window";
        QTest::newRow("count, the tray's exit")
            << "dailyLimitField" << "150" << limit << QJsonValue(150) << "tray";
        QTest::newRow("percentage, the tray's exit")
            << "drawdownField" << "12.5" << drawdown << QJsonValue(12.5) << "tray";
    }

    // Given the settings page opened from the main screen's top bar and a value typed into a field,
    // when the program ends without the field having lost the focus, then the value is stored and the
    // server has it before the process ends, so that the next start's pull brings it back.
    void aTypedValueIsStoredAndPushedBeforeTheProgramEnds()
    {
        QFETCH(QString, field);
        QFETCH(QString, input);
        QFETCH(QString, member);
        QFETCH(QJsonValue, stored);
        QFETCH(QString, way);
        const auto exit = [this, member] {
            m_pushedAtExit = lastPushedValue(member);
            ++m_exits;
        };
        AppWindowCloseHandler::setExitApp(exit);
        if (way == u"tray")
            standInTray(exit);
        QLineEdit *typedInto = openSettingsAndType(field, input);
        if (!typedInto)
            return;
        QVERIFY(typedInto->hasFocus());
        QCOMPARE(pushes(), 0);

        if (way == u"window")
            m_rig->host->close();
        else
            trayExit()->trigger();

        QTRY_VERIFY2_WITH_TIMEOUT(m_exits == 1, "the program's exit", kExitStepLimitMs);
        QCOMPARE(storedValue(SettingsSyncService::preferenceKey(member)), stored);
        QCOMPARE(m_pushedAtExit, stored);
        QCOMPARE(pushes(), 1);
    }

    // The exits above, in several programs of this test that run and end at the same time: each ends cleanly,
    // however busy the machine they make together. A network manager's thread that ran on past the
    // application object used globals that had gone at exit: Qt warned of a connection made to a null
    // object, and the program crashed on that thread. The test runner fails a program whose threads outlive
    // its application object (support/threads_at_exit.h), which shows that fault on a quiet machine too.
    void severalProgramsEndCleanlyAtOnce()
    {
        QList<QProcess *> programs;
        for (int started = 0; started < kProgramsAtOnce; ++started) {
            auto *program = new QProcess(this);
            program->setProcessChannelMode(QProcess::MergedChannels);
            program->start(QCoreApplication::applicationFilePath(),
                           {QStringLiteral("tst_exit_with_settings_open"),
                            QStringLiteral("aTypedValueIsStoredAndPushedBeforeTheProgramEnds")});
            programs.append(program);
        }

        QTRY_VERIFY_WITH_TIMEOUT(std::ranges::all_of(programs, [](const QProcess *program) {
                                     return program->state() == QProcess::NotRunning;
                                 }),
                                 4 * kExitStepLimitMs);
        for (QProcess *program : programs) {
            const QByteArray output = program->readAll();
            QVERIFY2(ChildReport::endedWell(*program, output), ChildReport::seeAbove);
            QVERIFY2(ChildReport::neverTells(*program, output, QStringLiteral("invalid nullptr parameter")),
                     ChildReport::seeAbove);
        }
    }

private:
    // The main screen in the window, its settings opened from the top bar, the text typed key by key
    // into the field, which keeps the focus. Null, with the step that stalled failed, when a step does not
    // come.
    QLineEdit *openSettingsAndType(const QString &field, const QString &input)
    {
        DashboardPage *page = m_rig->open();
        WindowManager::instance().attach(m_rig->host.get());
        WindowManager::instance().setPreventClose(true);
        if (!TestWait::until("the main screen's account selected",
                             [page] { return page->selectedAccountId() == std::optional<qint64>(1); },
                             kExitStepLimitMs))
            return nullptr;
        QAbstractButton *settings = nullptr;
        if (!TestWait::until("the top bar's 设置 shown", [page, &settings] {
                const auto buttons = page->findChildren<QAbstractButton *>(QStringLiteral("settingsButton"));
                const auto shown = std::ranges::find_if(buttons, &QWidget::isVisible);
                settings = shown == buttons.end() ? nullptr : *shown;
                return settings != nullptr;
            }, kExitStepLimitMs))
            return nullptr;
        if (!SettledClick::clickWhenSettled(settings, "a click on the top bar's 设置"))
            return nullptr;
        QLineEdit *edit = nullptr;
        const bool shown = TestWait::until(
            "the settings page's field shown",
            [this, field, &edit] {
                edit = m_rig->host->findChild<QLineEdit *>(field);
                return edit && edit->isVisible();
            },
            kExitStepLimitMs);
        if (!shown)
            return nullptr;
        edit->window()->activateWindow();
        if (!TestWait::until("the settings' window active", [edit] { return edit->isActiveWindow(); },
                             kExitStepLimitMs))
            return nullptr;
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, input);
        return edit;
    }

    // A desktop with a tray, whose menu's "退出" ends in `exit`.
    void standInTray(std::function<void()> exit)
    {
        TrayService::Options options;
        options.trayAvailable = [] { return true; };
        options.exitApp = std::move(exit);
        m_tray = std::make_unique<TrayService>(options);
        m_tray->init();
        QVERIFY(m_tray->isInitialized());
        AppWindowCloseHandler::setTray(m_tray.get());
    }

    QAction *trayExit() const
    {
        for (QAction *action : m_tray->trayIcon()->contextMenu()->actions()) {
            if (action->text() == u"退出")
                return action;
        }
        qFatal("no 退出 in the tray's menu");
    }

    static QJsonValue storedValue(const QString &key)
    {
        const PreferenceStore &preferences = StorageUtils::preferences();
        return preferences.contains(key) ? QJsonValue::fromVariant(preferences.value(key))
                                         : QJsonValue(QJsonValue::Undefined);
    }

    int pushes() const { return m_rig->fixture.server->requestsTo("PUT", kExitSettingsPath).size(); }

    // The member in the newest push, null before any.
    QJsonValue lastPushedValue(const QString &member) const
    {
        const QList<RecordedRequest> puts = m_rig->fixture.server->requestsTo("PUT", kExitSettingsPath);
        if (puts.isEmpty())
            return QJsonValue();
        const QString text = puts.last().jsonBody().toObject().value("settingsJson").toString();
        return QJsonDocument::fromJson(text.toUtf8()).object().value(member);
    }

    std::unique_ptr<DashboardPageRig> m_rig;
    std::unique_ptr<TrayService> m_tray;
    int m_exits = 0;
    QJsonValue m_pushedAtExit;
};

VORNIC_TEST_MAIN(ExitWithSettingsOpenTest)
#include "tst_exit_with_settings_open.moc"
