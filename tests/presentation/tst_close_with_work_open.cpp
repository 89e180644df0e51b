#include "app_simple/services/api_service.h"
#include "app_simple/widgets/position_snapshot_dialog.h"
#include "core/services/settings_sync_service.h"
#include "features/dashboard/tst_dashboard_page_rig.h"
#include "presentation/shells/app_window_close_handler.h"
#include "shared/window/tray_service.h"
#include "shared/window/window_manager.h"
#include "support/settled_click.h"
#include "support/test_main.h"
#include "support/window_manager_close.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QJsonDocument>
#include <QLineEdit>
#include <QSettings>
#include <QTest>

#include <algorithm>
#include <memory>
#include <optional>

namespace {

const QString kSettingsPath = JournalServerFixture::api(QStringLiteral("/settings"));

QJsonObject settingsOf(const RecordedRequest &put)
{
    const QString text = put.jsonBody().toObject().value("settingsJson").toString();
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

FakeReply settingsRecord(const QJsonObject &settings)
{
    const QString text = QString::fromUtf8(QJsonDocument(settings).toJson(QJsonDocument::Compact));
    return FakeReply::envelope(QJsonObject{{"settingsJson", text}});
}

} // namespace

// The window's close button, and the exit it leads to, while the user is in the middle of something:
// a dialog open over the main screen with an edit under way, or a change the settings pull of the start
// still keeps from the server.
class CloseWithWorkOpenTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_rig = std::make_unique<DashboardPageRig>();
        QVERIFY(m_rig->start());
        m_rig->server().setReply("GET", kSettingsPath, FakeReply::envelope(QJsonValue::Null));
        m_rig->server().setHandler("PUT", kSettingsPath, [this](const RecordedRequest &request) {
            m_record = settingsOf(request);
            return FakeReply::envelope(QJsonValue::Null);
        });
        m_record = QJsonObject();
        SettingsSyncService::instance().reset();
        await(SettingsSyncService::instance().pullSettings());
        QVERIFY(SettingsSyncService::instance().pullDone());
        m_rig->accounts = QJsonArray{DashboardPageRig::account(1, QStringLiteral("甲账户"))};
        m_exits = 0;
        m_recordAtExit = QJsonObject();
        AppWindowCloseHandler::install();
        AppWindowCloseHandler::setExitApp([this] {
            m_recordAtExit = m_record;
            ++m_exits;
        });
    }

    void cleanup()
    {
        AppWindowCloseHandler::setTray(nullptr);
        m_tray.reset();
        m_snapshot.reset();
        m_rig->stop();
        m_rig.reset();
        WindowManager::instance().setPreventClose(false);
        WindowManager::instance().attach(nullptr);
    }

    void theCloseButtonWorksOverADialog_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<bool>("toTray");
        QTest::newRow("设置中心 with a value typed, the program ends") << "设置中心" << false;
        QTest::newRow("设置中心 with a value typed, to the tray") << "设置中心" << true;
        QTest::newRow("录入持仓快照") << "录入持仓快照" << false;
        QTest::newRow("买入") << "买入" << false;
        QTest::newRow("转账") << "转账" << false;
        QTest::newRow("转账, to the tray") << "转账" << true;
    }

    // Given a dialog open over the main screen (the settings with "150" typed into a field that keeps
    // the focus), when the user clicks the window's close button, then the window goes as it does without
    // a dialog, to the tray or out of the program, and takes the dialog with it; the settings' typed value
    // is stored and on the server first, as closing the page stores it.
    void theCloseButtonWorksOverADialog()
    {
        QFETCH(QString, dialog);
        QFETCH(bool, toTray);
        await(StorageUtils::saveCloseToTray(toTray));
        if (toTray)
            standInTray();
        if (!openMainScreen())
            return;
        QWidget *shown = openDialog(dialog);
        if (!shown)
            return;
        if (dialog == u"设置中心") {
            auto *field = shown->findChild<QLineEdit *>(QStringLiteral("dailyLimitField"));
            field->setFocus();
            field->selectAll();
            QTest::keyClicks(field, QStringLiteral("150"));
            QVERIFY(field->hasFocus());
        }

        WindowManagerClose::click(m_rig->host->windowHandle());

        QTRY_VERIFY2(!m_rig->host->isVisible(), "the window gone");
        QTRY_VERIFY2(!shown->isVisible(), "the dialog gone with it");
        if (dialog == u"设置中心") {
            QTRY_VERIFY2(m_record.value("stop_loss_daily_limit") == QJsonValue(150), "the typed 150 on the server");
            QCOMPARE(StorageUtils::getStopLossDailyLimit(), 150);
            QCOMPARE(pushes(), 1);
        }
        if (toTray) {
            QCOMPARE(m_exits, 0);
            QVERIFY(m_tray->isInitialized());
            return;
        }
        QTRY_VERIFY2(m_exits == 1, "the program's exit");
        if (dialog == u"设置中心")
            QCOMPARE(m_recordAtExit.value("stop_loss_daily_limit"), QJsonValue(150));
    }

    // Given the pull of the start still waiting for a slow server, when the user sets the limit to 150
    // and closes the window before the pull has ended, then the program ends after its wait without
    // having pushed (the push waits for the pull), and the next start's pull, which brings the server's
    // older 10, keeps the 150, pushes it, and the page shows it.
    void aChangeMadeDuringASlowPullReachesTheServerAfterTheNextStart()
    {
        m_record = QJsonObject{{"stop_loss_daily_limit", 10}, {"close_to_tray", false}};
        auto slow = std::make_shared<bool>(true);
        m_rig->server().setHandler("GET", kSettingsPath, [this, slow](const RecordedRequest &) {
            FakeReply reply = settingsRecord(m_record);
            return *slow ? reply.heldBack() : reply;
        });
        await(StorageUtils::saveCloseToTray(false));
        SettingsSyncService::instance().reset();
        QCoro::Task<> slowPull = SettingsSyncService::instance().pullSettings();
        if (!openMainScreen())
            return;
        QWidget *settings = openDialog(QStringLiteral("设置中心"));
        if (!settings)
            return;
        auto *field = settings->findChild<QLineEdit *>(QStringLiteral("dailyLimitField"));
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, QStringLiteral("150"));
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(StorageUtils::getStopLossDailyLimit(), 150);

        m_rig->host->close();

        QTRY_VERIFY2(m_exits == 1, "the program's exit after the pull's wait");
        QCOMPARE(pushes(), 0);

        // The next start, against a server that answers at once.
        *slow = false;
        m_rig->fixture.newRun();
        SettingsSyncService::instance().reset();
        await(SettingsSyncService::instance().pullSettings());
        await(SettingsSyncService::instance().pushesEnded());
        QCOMPARE(m_record.value("stop_loss_daily_limit"), QJsonValue(150));
        QCOMPARE(pushes(), 1);
        QCOMPARE(StorageUtils::getStopLossDailyLimit(), 150);
        QCOMPARE(StorageUtils::getCloseToTray(), false);
        if (!openMainScreen())
            return;
        settings = openDialog(QStringLiteral("设置中心"));
        if (!settings)
            return;
        QCOMPARE(settings->findChild<QLineEdit *>(QStringLiteral("dailyLimitField"))->text(),
                 QStringLiteral("150"));

        // The first start's pull ends with the server gone, so that no request is on its way when the
        // program ends.
        m_rig->stop();
        await(std::move(slowPull));
    }

private:
    // The main screen in the window whose close button the program takes, with its account selected. False,
    // with the step that stalled failed, when it does not come.
    [[nodiscard]] bool openMainScreen()
    {
        DashboardPage *page = m_rig->open();
        WindowManager::instance().attach(m_rig->host.get());
        WindowManager::instance().setPreventClose(true);
        if (!TestWait::until("the main screen's account selected",
                             [page] { return page->selectedAccountId() == std::optional<qint64>(1); }))
            return false;
        m_rig->host->activateWindow();
        return TestWait::until("the main window active", [this] { return m_rig->host->isActiveWindow(); });
    }

    // Opens the dialog as the user does (the top bar's "设置", the action bar's buttons, the import's
    // snapshot) and gives it once it is shown and has the keys; null, with the step that stalled failed,
    // when it does not come.
    QWidget *openDialog(const QString &name)
    {
        DashboardPage *page = m_rig->page;
        bool clicked = true;
        if (name == u"设置中心")
            clicked = clickShown(page, QStringLiteral("settingsButton"));
        else if (name == u"买入")
            clicked = clickShown(page, QStringLiteral("actionButton0"));
        else if (name == u"转账")
            clicked = clickShown(page, QStringLiteral("actionButton2"));
        else
            m_snapshot.emplace(PositionSnapshotDialog::run(
                ApiService(), {.accountId = 1, .accountName = QStringLiteral("甲账户")}, page));
        if (!clicked)
            return nullptr;
        QWidget *dialog = nullptr;
        const bool shown = TestWait::until("the dialog shown over the window", [this, &dialog] {
            dialog = dialogOverTheWindow();
            return dialog != nullptr;
        });
        if (!shown)
            return nullptr;
        dialog->activateWindow();
        // A dialog counts as active for Qt while the window it is drawn over is.
        const bool active
            = TestWait::until("the dialog active", [dialog] { return QApplication::activeWindow() == dialog; });
        return active ? dialog : nullptr;
    }

    // A click on the shown button of that name, once the page around it is laid out.
    static bool clickShown(QWidget *page, const QString &name)
    {
        QAbstractButton *shown = nullptr;
        const QByteArray step = "the button " + name.toUtf8() + " shown";
        if (!TestWait::until(step.constData(), [page, name, &shown] {
                const QList<QAbstractButton *> buttons = page->findChildren<QAbstractButton *>(name);
                const auto found = std::ranges::find_if(buttons, &QWidget::isVisible);
                shown = found == buttons.end() ? nullptr : *found;
                return shown != nullptr;
            }))
            return false;
        return SettledClick::clickWhenSettled(shown, ("a click on " + name.toUtf8()).constData());
    }

    QWidget *dialogOverTheWindow() const
    {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            auto *dialog = qobject_cast<QDialog *>(top);
            if (dialog && dialog->isVisible() && dialog->parentWidget()
                && dialog->parentWidget()->window() == m_rig->host.get())
                return dialog;
        }
        return nullptr;
    }

    // A desktop with a tray.
    void standInTray()
    {
        TrayService::Options options;
        options.trayAvailable = [] { return true; };
        options.exitApp = [this] { ++m_exits; };
        m_tray = std::make_unique<TrayService>(options);
        m_tray->init();
        QVERIFY(m_tray->isInitialized());
        AppWindowCloseHandler::setTray(m_tray.get());
    }

    int pushes() const { return int(m_rig->fixture.server->requestsTo("PUT", kSettingsPath).size()); }

    std::unique_ptr<DashboardPageRig> m_rig;
    std::unique_ptr<TrayService> m_tray;
    std::optional<QCoro::Task<bool>> m_snapshot;
    QJsonObject m_record;
    QJsonObject m_recordAtExit;
    int m_exits = 0;
};

VORNIC_TEST_MAIN(CloseWithWorkOpenTest)
#include "tst_close_with_work_open.moc"
