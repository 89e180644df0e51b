#include "core/network/shared_http_client.h"
#include "core/services/settings_sync_service.h"
#include "shared/window/tray_service.h"
#include "features/settings/settings_choice_row.h"
#include "features/settings/settings_page.h"
#include "shared/widgets/toggle_switch.h"
#include "support/login_token.h"
#include "support/storage_test_env.h"
#include "support/trusted_server.h"
#include "support/test_main.h"

#include <QApplication>
#include <QComboBox>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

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
        m_window.reset();
        m_tray.reset();
        m_storage.reset();
    }

    void opensWithTheStoredValuesAndStoresNothing()
    {
        QSettings &preferences = StorageUtils::preferences();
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

    void theDailyLimitKeepsTheLastValidEntry()
    {
        open();
        auto *field = child<QLineEdit>("dailyLimitField");
        field->clear();
        field->setFocus();

        QTest::keyClicks(field, "1");
        QTRY_COMPARE(pushes(), 1);
        QCOMPARE(StorageUtils::getStopLossDailyLimit(), 1);
        QTest::keyClicks(field, "2");
        QTRY_COMPARE(pushes(), 2);
        QCOMPARE(StorageUtils::getStopLossDailyLimit(), 12);
        QTest::keyClicks(field, "a");
        field->setText(QStringLiteral("-3"));
        QCOMPARE(field->text(), QStringLiteral("-3"));
        QCOMPARE(StorageUtils::getStopLossDailyLimit(), 12);

        QVERIFY(child<QLabel>("dailyLimitMessage")->isVisible());

        // The next valid entry is the third push: the refused ones sent nothing.
        field->setText(QStringLiteral(" 0 "));
        QVERIFY(!child<QLabel>("dailyLimitMessage")->isVisible());
        QTRY_COMPARE(pushes(), 3);
        QCOMPARE(StorageUtils::getStopLossDailyLimit(), 0);
        QCOMPARE(lastPushed().value("stop_loss_daily_limit").toInteger(), 0);
    }

    // The server applies each change when it has dealt with it, and takes its time over the first: it
    // keeps what this installation shows only when the second change leaves after the first is answered.
    void quickChangesLeaveTheLastOnTheServer()
    {
        auto applied = std::make_shared<QList<qint64>>();
        auto answered = std::make_shared<int>(0);
        m_rig.server.setHandler("PUT", kSettings, [this, applied, answered](const RecordedRequest &request) {
            const qint64 limit = settingsOf(request).value("stop_loss_daily_limit").toInteger();
            const int delay = (*answered)++ == 0 ? 1000 : 0;
            QTimer::singleShot(delay, Qt::PreciseTimer, &m_rig.server,
                               [applied, limit] { applied->append(limit); });
            return FakeReply::envelope(QJsonValue::Null).withDelay(delay);
        });
        open();
        auto *field = child<QLineEdit>("dailyLimitField");

        field->setText(QStringLiteral("5"));
        field->setText(QStringLiteral("7"));

        QTRY_COMPARE(applied->size(), 2);
        QCOMPARE(*applied, (QList<qint64>{5, 7}));
        QCOMPARE(StorageUtils::getStopLossDailyLimit(), 7);
    }

    void whatAFieldShowsIsStoredOrItSaysWhyNot_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("pushed");
        QTest::addColumn<QString>("message");
        const QString noLimit = QStringLiteral("请输入 0 到 9999 之间的整数，未保存");
        const QString noPercent = QStringLiteral("请输入大于 0 且小于 100 的数，最多两位小数，未保存");
        const QVariant none;

        QTest::newRow("limit 12") << "dailyLimit" << "12" << QVariant(12) << true << QString();
        QTest::newRow("limit 9999") << "dailyLimit" << "9999" << QVariant(9999) << true << QString();
        QTest::newRow("limit 1.5") << "dailyLimit" << "1.5" << QVariant(1) << true << noLimit;
        QTest::newRow("limit -1") << "dailyLimit" << "-1" << QVariant(10) << false << noLimit;
        QTest::newRow("limit abc") << "dailyLimit" << "abc" << QVariant(10) << false << noLimit;
        QTest::newRow("limit 10000") << "dailyLimit" << "10000" << QVariant(1000) << true
            << noLimit;
        QTest::newRow("drawdown 99.99") << "drawdown" << "99.99" << QVariant(99.99) << true
            << QString();
        QTest::newRow("drawdown 150") << "drawdown" << "150" << QVariant(15.0) << true << noPercent;
        QTest::newRow("drawdown 100") << "drawdown" << "100" << QVariant(10.0) << true << noPercent;
        QTest::newRow("drawdown 7.555") << "drawdown" << "7.555" << QVariant(7.55) << true
            << noPercent;
        QTest::newRow("drawdown 1e1") << "drawdown" << "1e1" << QVariant(1.0) << true << noPercent;
        QTest::newRow("drawdown abc") << "drawdown" << "abc" << none << false << noPercent;
    }

    // Given text typed key by key, then each keystroke stores what the field shows, or the field says
    // why it is not stored; the value stored before stays.
    void whatAFieldShowsIsStoredOrItSaysWhyNot()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QVariant, stored);
        QFETCH(bool, pushed);
        QFETCH(QString, message);
        open();
        auto *edit = child<QLineEdit>(qPrintable(field + QStringLiteral("Field")));
        edit->setFocus();
        edit->selectAll();

        QTest::keyClicks(edit, typed);

        QCOMPARE(edit->text(), typed);
        auto *shown = child<QLabel>(qPrintable(field + QStringLiteral("Message")));
        QCOMPARE(shown->isVisible(), !message.isEmpty());
        QCOMPARE(shown->text(), message);
        if (field == u"dailyLimit") {
            QCOMPARE(StorageUtils::getStopLossDailyLimit(), stored.toLongLong());
        } else {
            const std::optional<double> expected
                = stored.isValid() ? std::optional<double>(stored.toDouble()) : std::nullopt;
            QCOMPARE(StorageUtils::getAccountDrawdownAlertPct(), expected);
        }
        const QString member = field == u"dailyLimit" ? QStringLiteral("stop_loss_daily_limit")
                                                      : QStringLiteral("account_drawdown_pct");
        QTRY_COMPARE(lastPushedValue(member), pushed ? QJsonValue::fromVariant(stored) : QJsonValue());
    }

    void aFieldsMessageGoesWhenTheFieldChanges()
    {
        open();
        auto *field = child<QLineEdit>("drawdownField");
        auto *message = child<QLabel>("drawdownMessage");
        field->setText(QStringLiteral("abc"));
        QVERIFY(message->isVisible());

        field->setText(QStringLiteral("8"));
        QVERIFY(!message->isVisible());
        QTRY_COMPARE(StorageUtils::getAccountDrawdownAlertPct(), std::optional<double>(8));
        field->setText(QStringLiteral("8x"));
        QVERIFY(message->isVisible());
        field->clear();
        QVERIFY(!message->isVisible());
        QTRY_COMPARE(StorageUtils::getAccountDrawdownAlertPct(), std::nullopt);
    }

    void theDrawdownLiesStrictlyBetweenZeroAndHundredOrIsCleared()
    {
        open();
        auto *field = child<QLineEdit>("drawdownField");
        for (const char *ignored : {"0", "100", "abc", "-5", "nan"})
            field->setText(QString::fromLatin1(ignored));
        QCOMPARE(StorageUtils::getAccountDrawdownAlertPct(), std::nullopt);

        field->setText(QStringLiteral("99.5"));
        QTRY_COMPARE(pushes(), 1);
        QCOMPARE(StorageUtils::getAccountDrawdownAlertPct(), std::optional<double>(99.5));

        field->clear();
        QTRY_COMPARE(pushes(), 2);
        QCOMPARE(StorageUtils::getAccountDrawdownAlertPct(), std::nullopt);
        QVERIFY(!StorageUtils::preferences().contains("pc_setting_account_drawdown_pct"));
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

private:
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
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    template<typename T>
    T *child(const char *name) const
    {
        T *found = m_window->findChild<T *>(QLatin1String(name));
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
        });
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
};

VORNIC_TEST_MAIN(TestSettingsPage)
#include "tst_settings_page.moc"
