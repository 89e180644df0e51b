#include "core/network/shared_http_client.h"
#include "core/services/settings_sync_service.h"
#include "core/storage/preference_store.h"
#include "core/utils/storage_utils.h"
#include "shared/window/tray_service.h"
#include "features/settings/settings_choice_row.h"
#include "features/settings/settings_page.h"
#include "shared/notifications/reminder_alert_dialog.h"
#include "shared/theme/app_style.h"
#include "shared/theme/app_theme.h"
#include "shared/widgets/push_page_or_dialog.h"
#include "shared/widgets/toggle_switch.h"
#include "support/blocked_folder.h"
#include "support/client_replies.h"
#include "support/login_token.h"
#include "support/posted_work.h"
#include "support/scroll_bar_look.h"
#include "support/storage_test_env.h"
#include "support/trusted_server.h"
#include "support/test_main.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleFactory>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>
#include <optional>

namespace {

const QString kSettings = QStringLiteral("/api-trade/settings");

template<typename T>
T *findAnywhere(const QString &name)
{
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (top->objectName() == name && qobject_cast<T *>(top))
            return qobject_cast<T *>(top);
        if (T *found = top->findChild<T *>(name))
            return found;
    }
    return nullptr;
}

QPushButton *settingsButtonWithText(QWidget *root, const QString &text)
{
    for (QPushButton *button : root->findChildren<QPushButton *>()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

} // namespace

class TestSettingsPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_rig.start());
        SharedHttpClient::resetClient(SharedHttpClient::defaultOptions());
    }

    void init()
    {
        m_storage = std::make_unique<StorageTestEnv>();
        m_storage->start();
        await(StorageUtils::saveToken(loginToken(QStringLiteral("tok"))));
        m_rig.server.clearRoutes();
        m_rig.server.clearRequests();
        m_rig.server.setReply("GET", kSettings, FakeReply::envelope(QJsonValue::Null));
        m_rig.server.setReply("PUT", kSettings, FakeReply::envelope(QJsonValue::Null));
        SettingsSyncService::instance().reset();
        await(SettingsSyncService::instance().pullSettings());
        QVERIFY(SettingsSyncService::instance().pullDone());
    }

    void cleanup()
    {
        closeThePage();
        m_tray.reset();
        m_storage.reset();
    }

    void opensWithTheStoredValuesAndStoresNothing()
    {
        PreferenceStore &preferences = StorageUtils::preferences();
        preferences.setValue("setting_close_to_tray", false);
        preferences.setValue("pc_setting_review_reminder_enabled", true);
        preferences.setValue("pc_setting_review_reminder_time", "9:5");
        preferences.setValue("pc_setting_stop_loss_time_start", "x:30");
        preferences.setValue("pc_setting_account_drawdown_pct", 7.5);

        open();

        QVERIFY(!child<SettingsChoiceRow>("closeToTrayChoice")->isChosen());
        QVERIFY(child<SettingsChoiceRow>("closeToQuitChoice")->isChosen());
        QVERIFY(child<ToggleSwitch>("reviewReminderSwitch")->isChecked());
        QVERIFY(child<QPushButton>("reviewTimeChip")->isVisible());
        QCOMPARE(child<QPushButton>("reviewTimeChip")->text(), QStringLiteral("09:05"));
        QCOMPARE(child<QPushButton>("stopLossStartChip")->text(), QStringLiteral("开始  09:30"));
        QCOMPARE(child<QPushButton>("stopLossEndChip")->text(), QStringLiteral("结束  15:00"));
        QCOMPARE(child<QLineEdit>("drawdownField")->text(), QStringLiteral("7.50"));
        QCOMPARE(child<QLineEdit>("dailyLimitField")->text(), QStringLiteral("10"));
        QCOMPARE(StorageUtils::getReviewReminderTime(), QStringLiteral("9:5"));
        QCOMPARE(StorageUtils::getAccountDrawdownAlertPct(), std::optional<double>(7.5));
        QCOMPARE(pushes(), 0);
    }

    // Without a tray a hidden window has no way back: closing ends the program, and the page says so.
    void withoutATrayOnlyClosingIsOffered()
    {
        QVERIFY(StorageUtils::getCloseToTray());
        open(false);
        auto *trayChoice = child<SettingsChoiceRow>("closeToTrayChoice");
        QVERIFY(!trayChoice->isEnabled());
        QVERIFY(!trayChoice->isChosen());
        QVERIFY(child<SettingsChoiceRow>("closeToQuitChoice")->isChosen());
        auto *why = child<QLabel>("trayUnavailableNote");
        QVERIFY(why->isVisible());
        QCOMPARE(why->text(), QStringLiteral("当前桌面无法显示托盘图标，点击关闭按钮时将直接关闭软件"));
        QCOMPARE(child<QLabel>("stopLossInfoText")->text(),
                 QStringLiteral("在\"账户持仓\"页面，右键点击股票并选择\"设置止损提醒\"，"
                                "即可设置该股票的止损价格、止损比例；触发后将弹窗提醒。"));

        QTest::mouseClick(child<SettingsChoiceRow>("closeToQuitChoice"), Qt::LeftButton);
        QTRY_COMPARE(pushes(), 1);
        QCOMPARE(StorageUtils::getCloseToTray(), false);

        QTest::mouseClick(trayChoice, Qt::LeftButton);
        QCOMPARE(StorageUtils::getCloseToTray(), false);
        QVERIFY(child<SettingsChoiceRow>("closeToQuitChoice")->isChosen());
    }

    // The hint tells what happens on this desktop, not on a phone or on another system.
    void withATrayTheNoteIsAbsent()
    {
        open();
        QVERIFY(child<SettingsChoiceRow>("closeToTrayChoice")->isEnabled());
        QVERIFY(!m_window->findChild<QLabel *>("trayUnavailableNote"));
        QCOMPARE(child<QLabel>("stopLossInfoText")->text(),
                 QStringLiteral("在\"账户持仓\"页面，右键点击股票并选择\"设置止损提醒\"，"
                                "即可设置该股票的止损价格、止损比例；触发后将弹窗提醒，同时托盘图标闪动。"));
    }

    void theNotesSayHowRemindersComeOnThisDesktop_data()
    {
        QTest::addColumn<bool>("trayShown");
        QTest::addColumn<QStringList>("notes");
        QTest::newRow("tray") << true
                              << QStringList{"程序在电脑右下角托盘图标继续运行，复盘/止损提醒可通过托盘闪动提示",
                                             "退出后将无法接收托盘提醒",
                                             "到达提醒时间仍未写复盘日记时，托盘图标闪动提示\"今日未复盘\"",
                                             "持仓中未设置止损位的股票，托盘图标闪动提示"};
        QTest::newRow("no tray") << false
                                 << QStringList{"需要桌面显示托盘图标，当前桌面不支持",
                                                "退出后将不再收到复盘/止损提醒",
                                                "到达提醒时间仍未写复盘日记时，弹出提醒窗口并记入消息通知",
                                                "持仓中未设置止损位的股票，弹出提醒窗口并记入消息通知"};
    }

    // Given a desktop where the program found no tray, then no note promises its icon: a reminder
    // opens its alert in the window and is kept in the notifications, and closing ends the program.
    void theNotesSayHowRemindersComeOnThisDesktop()
    {
        QFETCH(bool, trayShown);
        QFETCH(QStringList, notes);

        open(trayShown);

        QStringList shown;
        for (const QLabel *label : m_window->findChildren<QLabel *>())
            shown.append(label->text());
        for (const QString &note : notes)
            QVERIFY2(shown.contains(note), qPrintable(note));
        for (const QString &text : shown) {
            const bool promisesTheTray = text.contains(QStringLiteral("闪动"))
                                         || text.contains(QStringLiteral("右下角"))
                                         || text.contains(QStringLiteral("托盘提醒"));
            QVERIFY2(trayShown || !promisesTheTray, qPrintable(text));
        }
    }

    void eachCloseChoiceIsStoredAndPushedOnce()
    {
        open();
        QVERIFY(child<SettingsChoiceRow>("closeToTrayChoice")->isChosen());

        QTest::mouseClick(child<SettingsChoiceRow>("closeToQuitChoice"), Qt::LeftButton);
        QTRY_COMPARE(pushes(), 1);
        QCOMPARE(StorageUtils::getCloseToTray(), false);
        QCOMPARE(lastPushed().value("close_to_tray"), QJsonValue(false));
        QVERIFY(child<SettingsChoiceRow>("closeToQuitChoice")->isChosen());

        // The row already chosen stores and pushes the same value again.
        QTest::mouseClick(child<SettingsChoiceRow>("closeToQuitChoice"), Qt::LeftButton);
        QTRY_COMPARE(pushes(), 2);
        QTest::mouseClick(child<SettingsChoiceRow>("closeToTrayChoice"), Qt::LeftButton);
        QTRY_COMPARE(pushes(), 3);
        QCOMPARE(StorageUtils::getCloseToTray(), true);
    }

    void aFinishedEditIsStoredAndPushedOnceOrSaysWhyNot_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("finish");
        QTest::addColumn<QString>("member");
        QTest::addColumn<QJsonValue>("stored");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("reopened");
        const QString noLimit = QStringLiteral("请输入 0 到 9999 之间的整数，未保存");
        const QString noPercent = QStringLiteral("请输入大于 0 且小于 100 的数，最多两位小数，未保存");
        const QString noWindow = QStringLiteral("开始时间需早于结束时间，否则止损提醒不会触发");
        const QString drawdown = QStringLiteral("account_drawdown_pct");
        const QString limit = QStringLiteral("stop_loss_daily_limit");
        const QJsonValue none = QJsonValue::Undefined;

        QTest::newRow("percentage 12.5, Enter")
            << "drawdownField" << "12.5" << "enter" << drawdown << QJsonValue(12.5) << "" << "12.50";
        QTest::newRow("percentage 12.5, Tab")
            << "drawdownField" << "12.5" << "tab" << drawdown << QJsonValue(12.5) << "" << "12.50";
        QTest::newRow("percentage 12.5, page closed")
            << "drawdownField" << "12.5" << "close" << drawdown << QJsonValue(12.5) << "" << "12.50";
        QTest::newRow("percentage 12.5, Escape")
            << "drawdownField" << "12.5" << "escape" << drawdown << QJsonValue(12.5) << "" << "12.50";
        QTest::newRow("percentage 100") << "drawdownField" << "100" << "enter" << drawdown << none
                                        << noPercent << "";
        QTest::newRow("percentage 150") << "drawdownField" << "150" << "tab" << drawdown << none
                                        << noPercent << "";
        QTest::newRow("percentage 7.555") << "drawdownField" << "7.555" << "enter" << drawdown << none
                                          << noPercent << "";
        QTest::newRow("percentage 1e1") << "drawdownField" << "1e1" << "enter" << drawdown << none
                                        << noPercent << "";
        QTest::newRow("count 150, Enter")
            << "dailyLimitField" << "150" << "enter" << limit << QJsonValue(150) << "" << "150";
        QTest::newRow("count 150, Tab")
            << "dailyLimitField" << "150" << "tab" << limit << QJsonValue(150) << "" << "150";
        QTest::newRow("count 150, page closed")
            << "dailyLimitField" << "150" << "close" << limit << QJsonValue(150) << "" << "150";
        QTest::newRow("count 0") << "dailyLimitField" << "0" << "enter" << limit << QJsonValue(0) << ""
                                 << "0";
        QTest::newRow("count 1.5") << "dailyLimitField" << "1.5" << "enter" << limit << none << noLimit
                                   << "10";
        QTest::newRow("count 10000") << "dailyLimitField" << "10000" << "tab" << limit << none << noLimit
                                     << "10";
        QTest::newRow("count -1") << "dailyLimitField" << "-1" << "enter" << limit << none << noLimit
                                  << "10";
        QTest::newRow("count abc") << "dailyLimitField" << "abc" << "enter" << limit << none << noLimit
                                   << "10";
        QTest::newRow("window start 10:30") << "stopLossStartChip" << "10:30" << "pick"
                                            << "stop_loss_time_start" << QJsonValue("10:30") << "" << "";
        QTest::newRow("window start 16:00, after its end") << "stopLossStartChip" << "16:00" << "pick"
                                                           << "stop_loss_time_start" << none << noWindow
                                                           << "";
        QTest::newRow("switch") << "unsetStopLossSwitch" << "" << "click"
                                << "unset_stop_loss_reminder_enabled" << QJsonValue(true) << "" << "";
    }

    // Given a user who types into a field key by key, then finishes (Enter, Tab to the next field,
    // closing the page), picks a time or flips a switch, then nothing is stored on the way, and the
    // finished value is stored and pushed once, or the field says why it is not stored. Another
    // change pushed afterwards shows that no other push came before it; a restart shows what was
    // stored.
    void aFinishedEditIsStoredAndPushedOnceOrSaysWhyNot()
    {
        QFETCH(QString, control);
        QFETCH(QString, input);
        QFETCH(QString, finish);
        QFETCH(QString, member);
        QFETCH(QJsonValue, stored);
        QFETCH(QString, message);
        QFETCH(QString, reopened);
        openAsTheDashboardDoes();
        const QString key = SettingsSyncService::preferenceKey(member);

        if (auto *field = qobject_cast<QLineEdit *>(child<QWidget>(qPrintable(control)))) {
            typeInto(field, input);
            QVERIFY(field->hasFocus());
            QCOMPARE(storedValue(key), QJsonValue(QJsonValue::Undefined));
            if (finish == u"enter")
                QTest::keyClick(field, Qt::Key_Return);
            else if (finish == u"tab")
                QTest::keyClick(field, Qt::Key_Tab);
            else if (finish == u"escape")
                QTest::keyClick(field, Qt::Key_Escape);
            else
                QTest::mouseClick(child<QToolButton>("appBarClose"), Qt::LeftButton);
            if (finish == u"tab")
                QVERIFY(!field->hasFocus());
        } else if (finish == u"pick") {
            pick(child<QPushButton>(qPrintable(control)), input.left(2).toInt(), input.right(2).toInt());
        } else {
            QTest::mouseClick(child<QWidget>(qPrintable(control)), Qt::LeftButton);
        }
        if (message.isEmpty())
            QTRY_COMPARE(storedValue(key), stored);
        else
            QTRY_COMPARE(child<QLabel>(qPrintable(messageOf(control)))->text(), message);
        if (finish != u"close" && finish != u"escape" && !messageOf(control).isEmpty())
            QCOMPARE(child<QLabel>(qPrintable(messageOf(control)))->isVisible(), !message.isEmpty());
        // A stored value is pushed once the file has taken it.
        if (!stored.isUndefined())
            QTRY_COMPARE(m_rig.server.requestsTo("PUT", kSettings).size(), 1);

        await(StorageUtils::saveReviewReminderEnabled(true));
        SettingsSyncService::instance().pushSettings();
        QTRY_COMPARE(lastPushedValue("review_reminder_enabled"), QJsonValue(true));
        const QList<RecordedRequest> puts = m_rig.server.requestsTo("PUT", kSettings);
        QCOMPARE(puts.size(), stored.isUndefined() ? 1 : 2);
        QCOMPARE(settingsOf(puts.first()).value(member), stored);
        QCOMPARE(storedValue(key), stored);

        if (reopened.isEmpty())
            return;
        closeThePage();
        m_storage->start();
        open();
        QCOMPARE(child<QLineEdit>(qPrintable(control))->text(), reopened);
    }

    // The server applies each change when it has dealt with it, and takes its time over the first (its answer
    // held back): it keeps what this installation shows only when the second change leaves after the first is
    // answered.
    void quickChangesLeaveTheLastOnTheServer()
    {
        auto answered = std::make_shared<int>(0);
        m_rig.server.setHandler("PUT", kSettings, [answered](const RecordedRequest &) {
            const FakeReply reply = FakeReply::envelope(QJsonValue::Null);
            return (*answered)++ == 0 ? FakeReply(reply).heldBack() : reply;
        });
        open();
        auto *field = child<QLineEdit>("dailyLimitField");
        const ClientReplies replies;

        typeInto(field, QStringLiteral("5"));
        QTest::keyClick(field, Qt::Key_Return);
        QTRY_COMPARE(m_rig.server.heldCount(), 1);
        typeInto(field, QStringLiteral("7"));
        QTest::keyClick(field, Qt::Key_Return);

        // The page asks for its push once the file has taken the change.
        QVERIFY(await(StorageUtils::preferences().written()));
        QVERIFY(PostedWork::run());
        QCOMPARE(replies.madeTo("PUT", kSettings), 1);
        m_rig.server.releaseHeld();
        QTRY_COMPARE(m_rig.server.requestsTo("PUT", kSettings).size(), 2);
        QList<qint64> applied;
        for (const RecordedRequest &request : m_rig.server.requestsTo("PUT", kSettings))
            applied.append(settingsOf(request).value("stop_loss_daily_limit").toInteger());
        QCOMPARE(applied, (QList<qint64>{5, 7}));
        QCOMPARE(StorageUtils::getStopLossDailyLimit(), 7);
    }

    // The message waits while the user types, and says why at the end of each edit that is refused.
    void aFieldsMessageGoesWhileTheUserTypesAgain()
    {
        open();
        auto *field = child<QLineEdit>("drawdownField");
        auto *message = child<QLabel>("drawdownMessage");
        typeInto(field, QStringLiteral("abc"));
        QVERIFY(!message->isVisible());
        QTest::keyClick(field, Qt::Key_Return);
        QVERIFY(message->isVisible());

        QTest::keyClick(field, Qt::Key_Backspace);
        QVERIFY(!message->isVisible());
        typeInto(field, QStringLiteral("8"));
        QTest::keyClick(field, Qt::Key_Return);
        QVERIFY(!message->isVisible());
        QCOMPARE(field->text(), QStringLiteral("8.00"));
        QCOMPARE(StorageUtils::getAccountDrawdownAlertPct(), std::optional<double>(8));
        typeInto(field, QStringLiteral("8x"));
        QTest::keyClick(field, Qt::Key_Return);
        QVERIFY(message->isVisible());
        QCOMPARE(StorageUtils::getAccountDrawdownAlertPct(), std::optional<double>(8));
    }

    // An emptied field switches the alert off; an edit that ends where it began stores and pushes nothing.
    void theDrawdownIsClearedByEmptyingTheField()
    {
        open();
        auto *field = child<QLineEdit>("drawdownField");
        typeInto(field, QStringLiteral("99.5"));
        QTest::keyClick(field, Qt::Key_Return);
        QTRY_COMPARE(pushes(), 1);
        QCOMPARE(StorageUtils::getAccountDrawdownAlertPct(), std::optional<double>(99.5));

        typeInto(field, QStringLiteral("99.50"));
        QTest::keyClick(field, Qt::Key_Return);
        typeInto(field, QString());
        QTest::keyClick(field, Qt::Key_Return);
        QTRY_COMPARE(lastPushedValue("account_drawdown_pct"), QJsonValue(QJsonValue::Undefined));
        QCOMPARE(pushes(), 2);
        QCOMPARE(StorageUtils::getAccountDrawdownAlertPct(), std::nullopt);
        QVERIFY(!StorageUtils::preferences().contains("pc_setting_account_drawdown_pct"));
        QVERIFY(!child<QLabel>("drawdownMessage")->isVisible());
    }

    void theReviewTimeIsPickedWhileTheReminderIsOn()
    {
        open();
        auto *chip = child<QPushButton>("reviewTimeChip");
        QVERIFY(!chip->isVisible());

        QTest::mouseClick(child<ToggleSwitch>("reviewReminderSwitch"), Qt::LeftButton);
        QTRY_COMPARE(pushes(), 1);
        QVERIFY(StorageUtils::getReviewReminderEnabled());
        QVERIFY(chip->isVisible());
        QCOMPARE(chip->text(), QStringLiteral("15:30"));

        pick(chip, 16, 45);
        QTRY_COMPARE(chip->text(), QStringLiteral("16:45"));
        QTRY_COMPARE(pushes(), 2);
        QCOMPARE(StorageUtils::getReviewReminderTime(), QStringLiteral("16:45"));

        cancelPick(chip);
        QCOMPARE(chip->text(), QStringLiteral("16:45"));

        QTest::mouseClick(child<ToggleSwitch>("reviewReminderSwitch"), Qt::LeftButton);
        QTRY_COMPARE(pushes(), 3);
        QVERIFY(!chip->isVisible());
        QVERIFY(!StorageUtils::getReviewReminderEnabled());
        QCOMPARE(StorageUtils::getReviewReminderTime(), QStringLiteral("16:45"));
    }

    // No check falls in a window that ends before it starts: such a pick is not taken, and the page says
    // why; the chips keep showing the stored window.
    void aWindowThatWouldEndBeforeItStartsIsRefused()
    {
        open();
        auto *start = child<QPushButton>("stopLossStartChip");
        auto *end = child<QPushButton>("stopLossEndChip");
        auto *message = child<QLabel>("stopLossWindowMessage");
        QVERIFY(!message->isVisible());

        pick(start, 16, 0);
        QTRY_VERIFY(message->isVisible());
        QCOMPARE(message->text(), QStringLiteral("开始时间需早于结束时间，否则止损提醒不会触发"));
        QCOMPARE(start->text(), QStringLiteral("开始  09:00"));
        pick(end, 15, 0);
        QTRY_VERIFY(!message->isVisible());
        QTRY_COMPARE(pushes(), 1);
        QCOMPARE(StorageUtils::getStopLossTimeStart(), QStringLiteral("09:00"));

        pick(end, 20, 0);
        QTRY_COMPARE(pushes(), 2);
        pick(start, 16, 0);
        QTRY_COMPARE(pushes(), 3);
        QVERIFY(!message->isVisible());
        QCOMPARE(start->text(), QStringLiteral("开始  16:00"));
        QCOMPARE(StorageUtils::getStopLossTimeStart(), QStringLiteral("16:00"));
        QCOMPARE(StorageUtils::getStopLossTimeEnd(), QStringLiteral("20:00"));
        QCOMPARE(lastPushed().value("stop_loss_time_start"), QJsonValue("16:00"));

        pick(end, 16, 0);
        QTRY_VERIFY(message->isVisible());
        QCOMPARE(end->text(), QStringLiteral("结束  20:00"));
        QCOMPARE(StorageUtils::getStopLossTimeEnd(), QStringLiteral("20:00"));
    }

    // A window stored by an older version, or on another installation, is shown as it is, with why it
    // never fires.
    void aStoredWindowThatNeverFiresSaysSo()
    {
        StorageUtils::preferences().setValue("pc_setting_stop_loss_time_start", "16:00");
        StorageUtils::preferences().setValue("pc_setting_stop_loss_time_end", "15:00");
        open();
        QCOMPARE(child<QPushButton>("stopLossStartChip")->text(), QStringLiteral("开始  16:00"));
        QVERIFY(child<QLabel>("stopLossWindowMessage")->isVisible());
        QCOMPARE(pushes(), 0);
    }

    void aChangeDuringThePullIsKeptAndPushedAfterIt_data()
    {
        QTest::addColumn<bool>("pullFails");
        QTest::newRow("slow pull") << false;
        QTest::newRow("failing pull") << true;
    }

    // Given the settings page open while the pull of a start or a sign-in waits for the server, which
    // holds a limit of 4, and the user setting the limit to 9 meanwhile, then the 9 stays stored and
    // shown once the pull has ended, however it ended, and reaches the server, so that the next start
    // finds it there too. The page shows what the pull stored beside it.
    void aChangeDuringThePullIsKeptAndPushedAfterIt()
    {
        QFETCH(bool, pullFails);
        auto record = std::make_shared<QJsonObject>(
            QJsonObject{{"stop_loss_daily_limit", 4}, {"unset_stop_loss_reminder_enabled", true}});
        auto serverDown = std::make_shared<bool>(pullFails);
        m_rig.server.setHandler("PUT", kSettings, [record](const RecordedRequest &request) {
            *record = settingsOf(request);
            return FakeReply::envelope(QJsonValue::Null);
        });
        m_rig.server.setHandler("GET", kSettings, [this, record, serverDown](const RecordedRequest &) {
            if (auto *field = m_window ? m_window->findChild<QLineEdit *>("dailyLimitField") : nullptr;
                field && !SettingsSyncService::instance().pullDone()) {
                typeInto(field, QStringLiteral("9"));
                QTest::keyClick(field, Qt::Key_Return);
            }
            if (*serverDown)
                return FakeReply::json(QJsonObject{{"msg", "busy"}}, 500);
            const QString text = QString::fromUtf8(QJsonDocument(*record).toJson(QJsonDocument::Compact));
            return FakeReply::envelope(QJsonObject{{"settingsJson", text}});
        });
        SettingsSyncService::instance().reset();
        open();

        SettingsSyncService::instance().pullSettings();

        QTRY_COMPARE(record->value("stop_loss_daily_limit"), QJsonValue(9));
        // The page pushes once the file has taken the 9, which may come before or after the pull's end has
        // pushed it: every push carries the 9.
        QVERIFY(await(StorageUtils::preferences().written()));
        QVERIFY(PostedWork::run());
        await(SettingsSyncService::instance().pushesEnded());
        for (const RecordedRequest &push : m_rig.server.requestsTo("PUT", kSettings))
            QCOMPARE(settingsOf(push).value("stop_loss_daily_limit"), QJsonValue(9));
        QCOMPARE(StorageUtils::getStopLossDailyLimit(), 9);
        QCOMPARE(child<QLineEdit>("dailyLimitField")->text(), QStringLiteral("9"));
        QCOMPARE(StorageUtils::getUnsetStopLossReminderEnabled(), !pullFails);
        QCOMPARE(child<ToggleSwitch>("unsetStopLossSwitch")->isChecked(), !pullFails);
        QCOMPARE(record->value("unset_stop_loss_reminder_enabled").toBool(), !pullFails);

        // The next start pulls from a server that answers.
        closeThePage();
        *serverDown = false;
        m_storage->start();
        SettingsSyncService::instance().reset();
        await(SettingsSyncService::instance().pullSettings());
        open();
        QCOMPARE(StorageUtils::getStopLossDailyLimit(), 9);
        QCOMPARE(child<QLineEdit>("dailyLimitField")->text(), QStringLiteral("9"));
    }

    // Given a pull that stores the server's values while the user is typing into a field, then the
    // other fields show what was stored, and the one being edited keeps what was typed until the
    // edit is finished.
    void aPullWhileTheUserTypesLeavesTheTypedText()
    {
        open();
        auto *limit = child<QLineEdit>("dailyLimitField");
        typeInto(limit, QStringLiteral("1"));
        m_rig.server.setReply(
            "GET", kSettings,
            FakeReply::envelope(QJsonObject{
                {"settingsJson", R"({"stop_loss_daily_limit":4,"account_drawdown_pct":7.5})"}}));
        SettingsSyncService::instance().reset();

        await(SettingsSyncService::instance().pullSettings());

        QCOMPARE(child<QLineEdit>("drawdownField")->text(), QStringLiteral("7.50"));
        QCOMPARE(limit->text(), QStringLiteral("1"));
        QCOMPARE(StorageUtils::getStopLossDailyLimit(), 4);
        QTest::keyClicks(limit, QStringLiteral("2"));
        QTest::keyClick(limit, Qt::Key_Return);
        QCOMPARE(StorageUtils::getStopLossDailyLimit(), 12);
        QTRY_COMPARE(lastPushedValue("stop_loss_daily_limit"), QJsonValue(12));
    }

    void aWindowOverThePageLeavesTheEditAsItIs_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("over");
        QTest::addColumn<QString>("member");
        QTest::addColumn<QJsonValue>("stored");
        const QString drawdown = QStringLiteral("account_drawdown_pct");
        const QString limit = QStringLiteral("stop_loss_daily_limit");
        QTest::newRow("percentage, a reminder's alert")
            << "drawdownField" << "alert" << drawdown << QJsonValue(15.0);
        QTest::newRow("percentage, another window")
            << "drawdownField" << "window" << drawdown << QJsonValue(15.0);
        QTest::newRow("count, a reminder's alert") << "dailyLimitField" << "alert" << limit << QJsonValue(15);
        QTest::newRow("count, another window") << "dailyLimitField" << "window" << limit << QJsonValue(15);
    }

    // Given "1" typed into a field of the page, when a reminder's alert opens over it or another window
    // takes the focus, then nothing is stored or pushed: the user has not finished. Once the page has
    // the focus again the user types on and finishes with Enter, and only that value is stored and
    // pushed, once.
    void aWindowOverThePageLeavesTheEditAsItIs()
    {
        QFETCH(QString, control);
        QFETCH(QString, over);
        QFETCH(QString, member);
        QFETCH(QJsonValue, stored);
        openAsTheDashboardDoes();
        auto *field = child<QLineEdit>(qPrintable(control));
        const QString key = SettingsSyncService::preferenceKey(member);
        typeInto(field, QStringLiteral("1"));

        std::unique_ptr<QWidget> other;
        if (over == u"alert") {
            ReminderAlertDialog().open(m_window.get(), QStringLiteral("止损提醒"),
                                       {QStringLiteral("五粮液 已跌破止损价")}, [] {});
        } else {
            other = std::make_unique<QWidget>();
            other->show();
            other->activateWindow();
        }
        QTRY_VERIFY(!field->window()->isActiveWindow());
        QCoreApplication::processEvents();
        QCOMPARE(storedValue(key), QJsonValue(QJsonValue::Undefined));
        QCOMPARE(pushes(), 0);
        QCOMPARE(field->text(), QStringLiteral("1"));

        if (over == u"alert")
            QTest::mouseClick(settingsButtonWithText(findAnywhere<QWidget>("reminderAlertDialog"),
                                                     QStringLiteral("下次再说")),
                              Qt::LeftButton);
        else
            other.reset();
        field->window()->activateWindow();
        QTRY_VERIFY(field->hasFocus());
        QCOMPARE(storedValue(key), QJsonValue(QJsonValue::Undefined));
        QTest::keyClicks(field, QStringLiteral("5"));
        QTest::keyClick(field, Qt::Key_Return);

        QTRY_COMPARE(lastPushedValue(member), stored);
        QCOMPARE(storedValue(key), stored);
        QCOMPARE(pushes(), 1);
    }

    // Given the time picker open over the page, when a reminder's alert comes over both and is dismissed,
    // then nothing was picked or stored; the time the user then picks is stored and pushed, once.
    void aReminderAlertOverTheTimePickerPicksNothing()
    {
        openAsTheDashboardDoes();
        QComboBox *hours = openPicker(child<QPushButton>("stopLossStartChip"));
        QVERIFY(hours);
        hours->setCurrentIndex(10);

        ReminderAlertDialog().open(m_window.get(), QStringLiteral("止损提醒"),
                                   {QStringLiteral("五粮液 已跌破止损价")}, [] {});
        QWidget *alert = nullptr;
        QTRY_VERIFY((alert = findAnywhere<QWidget>("reminderAlertDialog")) && alert->isVisible());
        QTest::mouseClick(settingsButtonWithText(alert, QStringLiteral("下次再说")), Qt::LeftButton);
        QTRY_VERIFY(!findAnywhere<QWidget>("reminderAlertDialog") || !alert->isVisible());

        QVERIFY(hours->isVisible());
        QCOMPARE(pushes(), 0);
        QCOMPARE(StorageUtils::getStopLossTimeStart(), QStringLiteral("09:00"));
        QWidget *picker = hours->window();
        picker->findChild<QComboBox *>(QStringLiteral("timePickMinute"))->setCurrentIndex(30);
        QTest::mouseClick(settingsButtonWithText(picker, QStringLiteral("确定")), Qt::LeftButton);
        QTRY_COMPARE(lastPushedValue("stop_loss_time_start"), QJsonValue("10:30"));
        QCOMPARE(pushes(), 1);
        QCOMPARE(StorageUtils::getStopLossTimeStart(), QStringLiteral("10:30"));
    }

    void closingThePageWithARefusedValueSaysItWasNotSaved_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("note");
        QTest::newRow("percentage 150")
            << "drawdownField" << "150"
            << "总账户回撤提醒未保存：请输入大于 0 且小于 100 的数，最多两位小数";
        QTest::newRow("count abc")
            << "dailyLimitField" << "abc" << "每日提醒次数上限未保存：请输入 0 到 9999 之间的整数";
    }

    // Given a value the field does not take, typed and left unfinished or finished with Enter, when the
    // page is closed, then the window it was opened over says that it was not saved, and nothing was.
    void closingThePageWithARefusedValueSaysItWasNotSaved()
    {
        QFETCH(QString, control);
        QFETCH(QString, input);
        QFETCH(QString, note);
        for (const bool enter : {false, true}) {
            openAsTheDashboardDoes();
            auto *field = child<QLineEdit>(qPrintable(control));
            typeInto(field, input);
            if (enter)
                QTest::keyClick(field, Qt::Key_Return);

            QTest::mouseClick(child<QToolButton>("appBarClose"), Qt::LeftButton);

            QTRY_COMPARE(shownNotes(m_window.get()), QStringList{note});
            QCOMPARE(pushes(), 0);
            QCOMPARE(StorageUtils::getAccountDrawdownAlertPct(), std::nullopt);
            QCOMPARE(StorageUtils::getStopLossDailyLimit(), 10);
            closeThePage();
        }
    }

    void aChangeThePreferenceFileDoesNotTakeIsUndoneAndNotPushed_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("member");
        QTest::addColumn<QJsonValue>("changed");
        QTest::newRow("percentage")
            << "drawdownField" << "12.5" << "account_drawdown_pct" << QJsonValue(12.5);
        QTest::newRow("count") << "dailyLimitField" << "150" << "stop_loss_daily_limit" << QJsonValue(150);
        QTest::newRow("switch") << "unsetStopLossSwitch" << "" << "unset_stop_loss_reminder_enabled"
                                << QJsonValue(true);
        QTest::newRow("close choice") << "closeToQuitChoice" << "" << "close_to_tray" << QJsonValue(false);
        QTest::newRow("window start") << "stopLossStartChip" << "10:30" << "stop_loss_time_start"
                                      << QJsonValue("10:30");
    }

    // Given a preference folder that has become a file (a disk that takes no more writes behaves the
    // same), when the user changes a setting, then the page goes back to what is stored and says that
    // the change was not stored here and not sent to the server, naming the folder; nothing is pushed.
    // Once the folder is mended the same change is stored and pushed.
    void aChangeThePreferenceFileDoesNotTakeIsUndoneAndNotPushed()
    {
        QFETCH(QString, control);
        QFETCH(QString, input);
        QFETCH(QString, member);
        QFETCH(QJsonValue, changed);
        openAsTheDashboardDoes();
        const QString key = SettingsSyncService::preferenceKey(member);
        const QJsonValue before = storedValue(key);
        const QString folder = QFileInfo(m_storage->preferencesFile()).absolutePath();
        BlockedFolder blocked(folder);
        QVERIFY(blocked.blocked());
        const QString message = QStringLiteral("未能保存到本机：%1 不是文件夹。设置未更改，也未同步到服务器").arg(folder);

        change(control, input);

        QTRY_COMPARE(shownNotes(child<QWidget>(qPrintable(control))->window()), QStringList{message});
        QCOMPARE(storedValue(key), before);
        QCOMPARE(shownValue(control), shownValueOf(before, control));
        if (control.endsWith(u"Field"))
            QCOMPARE(child<QLabel>(qPrintable(messageOf(control)))->text(), message);
        QCOMPARE(pushes(), 0);

        QVERIFY(blocked.putBack());
        change(control, input);
        QTRY_COMPARE(lastPushedValue(member), changed);
        QCOMPARE(storedValue(key), changed);
        QCOMPARE(pushes(), 1);
        closeThePage();
        m_storage->start();
        QCOMPARE(storedValue(key), changed);
    }

    void enterInAFieldPressesNoButton_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("member");
        QTest::addColumn<QJsonValue>("stored");
        QTest::newRow("count") << "dailyLimitField" << "stop_loss_daily_limit" << QJsonValue(6);
        QTest::newRow("percentage") << "drawdownField" << "account_drawdown_pct" << QJsonValue(6.0);
    }

    // Given the page in its dialog, when a field is finished with Enter, then its value is stored and no
    // button of the dialog is pressed: the folded AI card stays folded, also at a second Enter.
    void enterInAFieldPressesNoButton()
    {
        QFETCH(QString, control);
        QFETCH(QString, member);
        QFETCH(QJsonValue, stored);
        openAsTheDashboardDoes();
        QVERIFY(!child<QWidget>("mcpSwitch")->isVisible());
        auto *field = child<QLineEdit>(qPrintable(control));

        typeInto(field, QStringLiteral("6"));
        for (int enter = 1; enter <= 2; ++enter) {
            QTest::keyClick(field, Qt::Key_Return);
            QTRY_COMPARE(storedValue(SettingsSyncService::preferenceKey(member)), stored);
            // A press would have come within the key's own delivery.
            QVERIFY2(!child<QWidget>("mcpSwitch")->isVisible(), qPrintable(QString::number(enter)));
            QCOMPARE(child<QLabel>("mcpArrow")->text(), QStringLiteral("▼"));
            QVERIFY(!StorageUtils::getMcpExpanded());
            QVERIFY(field->window()->isVisible());
        }
    }

    // Under the desktop's style as the program sets it, the dialog's scroll bar reads the right way up: its
    // handle darker than its track, the theme's thumb laid over it.
    void theScrollBarHandleIsDarkerThanItsTrack()
    {
        const QString style = QApplication::style()->name();
        const auto restore = qScopeGuard([style] { QApplication::setStyle(style); });
        QApplication::setStyle(new AppStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
        openAsTheDashboardDoes(QSize(900, 600));
        QScrollBar *bar = child<QWidget>("mcpCard")->window()->findChild<QScrollArea *>()->verticalScrollBar();
        QTRY_VERIFY(bar->isVisible() && bar->maximum() > 0);

        ScrollBarLook::verifyHandleOnTrack(bar);
    }

private:
    // The stored value, undefined when none is.
    static QJsonValue storedValue(const QString &key)
    {
        const PreferenceStore &preferences = StorageUtils::preferences();
        return preferences.contains(key) ? QJsonValue::fromVariant(preferences.value(key))
                                         : QJsonValue(QJsonValue::Undefined);
    }

    static QString messageOf(const QString &control)
    {
        if (control.endsWith(u"Field"))
            return control.chopped(5) + QStringLiteral("Message");
        if (control.startsWith(u"stopLoss"))
            return QStringLiteral("stopLossWindowMessage");
        return QString();
    }

    // The texts of the notes shown over `window` now.
    static QStringList shownNotes(QWidget *window)
    {
        QStringList texts;
        for (QLabel *note : window->findChildren<QLabel *>(QStringLiteral("floatingNote"))) {
            if (note->isVisible())
                texts.append(note->text());
        }
        return texts;
    }

    // A change as the user makes it: typed and finished with Enter, a time picked, a row clicked.
    void change(const QString &control, const QString &input)
    {
        if (auto *field = qobject_cast<QLineEdit *>(child<QWidget>(qPrintable(control)))) {
            typeInto(field, input);
            QTest::keyClick(field, Qt::Key_Return);
        } else if (!input.isEmpty()) {
            pick(child<QPushButton>(qPrintable(control)), input.left(2).toInt(), input.right(2).toInt());
        } else {
            QTest::mouseClick(child<QWidget>(qPrintable(control)), Qt::LeftButton);
        }
    }

    // What the control shows: a field's text, a switch's or a choice's state, a chip's text.
    QString shownValue(const QString &control) const
    {
        const auto yesNo = [](bool on) { return on ? QStringLiteral("true") : QStringLiteral("false"); };
        QWidget *widget = child<QWidget>(qPrintable(control));
        if (auto *field = qobject_cast<QLineEdit *>(widget))
            return field->text();
        if (auto *choice = qobject_cast<SettingsChoiceRow *>(widget))
            return yesNo(choice->isChosen());
        if (auto *toggle = qobject_cast<ToggleSwitch *>(widget))
            return yesNo(toggle->isChecked());
        return qobject_cast<QPushButton *>(widget)->text();
    }

    // What the control shows for a stored value (the defaults where none is stored).
    static QString shownValueOf(const QJsonValue &stored, const QString &control)
    {
        if (control == u"drawdownField")
            return stored.isUndefined() ? QString() : QString::number(stored.toDouble(), 'f', 2);
        if (control == u"dailyLimitField")
            return QString::number(stored.isUndefined() ? 10 : stored.toInteger());
        if (control == u"stopLossStartChip")
            return QStringLiteral("开始  ") + stored.toString(QStringLiteral("09:00"));
        if (control == u"closeToQuitChoice")
            return stored.toBool(true) ? QStringLiteral("false") : QStringLiteral("true");
        return stored.toBool(false) ? QStringLiteral("true") : QStringLiteral("false");
    }

    // As a user does: into the field, its text selected, then the keys one after the other.
    static void typeInto(QLineEdit *field, const QString &text)
    {
        field->setFocus();
        field->selectAll();
        if (text.isEmpty())
            QTest::keyClick(field, Qt::Key_Backspace);
        else
            QTest::keyClicks(field, text);
    }

    // The page in its dialog over a window of `windowSize`, as the main screen opens it.
    void openAsTheDashboardDoes(QSize windowSize = QSize(1000, 900))
    {
        TrayService::Options options;
        options.trayAvailable = [] { return true; };
        m_tray = std::make_unique<TrayService>(options);
        m_tray->init();
        m_window = std::make_unique<QWidget>();
        m_window->resize(windowSize);
        m_window->show();
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        auto *page = new SettingsPage(m_tray.get());
        m_shown.emplace(pushPageOrDialog(m_window.get(), page));
        QTRY_VERIFY(page->isVisible() && page->window() != m_window.get());
        page->window()->activateWindow();
        QTRY_VERIFY(page->isActiveWindow());
    }

    void closeThePage()
    {
        m_window.reset();
        m_shown.reset();
    }

    // The page on a desktop that shows a tray (`trayShown`) or none.
    void open(bool trayShown = true)
    {
        TrayService::Options options;
        options.trayAvailable = [trayShown] { return trayShown; };
        m_tray = std::make_unique<TrayService>(options);
        m_tray->init();
        QCOMPARE(m_tray->isInitialized(), trayShown);
        m_window = std::make_unique<QWidget>();
        m_window->resize(900, 900);
        auto *layout = new QVBoxLayout(m_window.get());
        layout->addWidget(new SettingsPage(m_tray.get()));
        m_window->show();
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    }

    // On the page, in the window or in the dialog over it.
    template<typename T>
    T *child(const char *name) const
    {
        T *found = m_window->findChild<T *>(QLatin1String(name));
        if (!found)
            found = findAnywhere<T>(QLatin1String(name));
        if (!found)
            qFatal("no %s", name);
        return found;
    }

    static QComboBox *openPicker(QPushButton *chip)
    {
        QTest::mouseClick(chip, Qt::LeftButton);
        QComboBox *hours = nullptr;
        const bool shown = QTest::qWaitFor([&hours] {
            hours = findAnywhere<QComboBox>(QStringLiteral("timePickHour"));
            return hours && hours->isVisible();
        }, TestWait::limitMs);
        return shown ? hours : nullptr;
    }

    void pick(QPushButton *chip, int hour, int minute)
    {
        QComboBox *hours = openPicker(chip);
        QVERIFY(hours);
        hours->setCurrentIndex(hour);
        QWidget *dialog = hours->window();
        dialog->findChild<QComboBox *>(QStringLiteral("timePickMinute"))->setCurrentIndex(minute);
        QTest::mouseClick(settingsButtonWithText(dialog, QStringLiteral("确定")), Qt::LeftButton);
        QTRY_VERIFY(!findAnywhere<QComboBox>(QStringLiteral("timePickHour")));
    }

    void cancelPick(QPushButton *chip)
    {
        QComboBox *hours = openPicker(chip);
        QVERIFY(hours);
        hours->setCurrentIndex(3);
        QTest::mouseClick(settingsButtonWithText(hours->window(), QStringLiteral("取消")), Qt::LeftButton);
        QTRY_VERIFY(!findAnywhere<QComboBox>(QStringLiteral("timePickHour")));
    }

    int pushes() const { return m_rig.server.requestsTo("PUT", kSettings).size(); }

    QJsonObject lastPushed() const { return settingsOf(m_rig.server.requestsTo("PUT", kSettings).last()); }

    // The member in the newest push, null before any.
    QJsonValue lastPushedValue(const QString &member) const
    {
        const QList<RecordedRequest> puts = m_rig.server.requestsTo("PUT", kSettings);
        return puts.isEmpty() ? QJsonValue() : settingsOf(puts.last()).value(member);
    }

    static QJsonObject settingsOf(const RecordedRequest &put)
    {
        return QJsonDocument::fromJson(put.jsonBody().toObject().value("settingsJson").toString().toUtf8()).object();
    }

    TrustedServer m_rig;
    std::unique_ptr<StorageTestEnv> m_storage;
    std::unique_ptr<TrayService> m_tray;
    std::unique_ptr<QWidget> m_window;
    std::optional<QCoro::Task<QVariant>> m_shown;
};

VORNIC_TEST_MAIN(TestSettingsPage)
#include "tst_settings_page.moc"
