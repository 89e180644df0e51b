/*
 * Drives the tray service through its whole life on a desktop that may have no tray: set up,
 * flashing, clicks, menu choices and tearing down. Each case gets a new window attached to the
 * shared window manager and builds its own service with injected answers for tray presence and
 * exit. The cases then act through the real icon, menu and signals, and check the icon's pixels,
 * the tooltip, the window and the exit count. Preferences live in one store shared by all cases,
 * so what a case reads or changes there has to be cleared.
 */
#include "shared/window/tray_service.h"
#include "core/storage/preference_store.h"
#include "core/utils/storage_utils.h"
#include "shared/window/window_manager.h"
#include "support/test_main.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

#include <memory>

using namespace std::chrono_literals;

namespace {

// QIcon has no equality of its own, so icons are drawn at one fixed size and compared as pixels.
QImage iconImage(const QIcon &icon)
{
    return icon.pixmap(32, 32).toImage();
}

// Reads the icon from the assets folder beside the test program, so the expected picture is loaded
// apart from the service under test.
QImage assetImage(const QString &name)
{
    return iconImage(QIcon(QCoreApplication::applicationDirPath() + QStringLiteral("/assets/icons/") + name));
}

// Finds an entry by its exact visible text, and gives null when none matches. The service must be
// set up first, since the menu is reached through its icon.
QAction *menuEntry(TrayService &service, const QString &label)
{
    for (QAction *action : service.trayIcon()->contextMenu()->actions()) {
        if (action->text() == label)
            return action;
    }
    return nullptr;
}

} // namespace

// QtTest runs the private slots as cases, with initTestCase() once at the start and init() and
// cleanup() around each case.
class TestTrayService : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void headlessDesktopHasNoTray();
    void withoutATrayNothingIsSetUpAndFlashingDoesNothing();
    void missingIconsLeaveTheServiceNotSetUp();
    void setUpShowsTheIconTooltipAndMenu();
    void secondInitKeepsTheIconThatIsUp();
    void secondFlashingCallOnlyChangesTheText();
    void flashingAlternatesAndStopsOnTheNormalIcon();
    void leftClickBringsTheWindowBackOnScreen();
    void otherClicksLeaveTheWindowHidden();
    void menuShowBringsTheWindowBack();
    void menuExitRemovesIconSavesGeometryAndEnds();
    void menuExitEndsEvenWithCloseToTrayOn();
    void unknownMenuKeyDoesNothing();
    void destroyStopsFlashingAndAllowsANewSetUp();

private:
    std::unique_ptr<TrayService> service(bool trayAvailable = true);

    QTemporaryDir m_config;
    std::unique_ptr<QWidget> m_window;
    // Raised by the exitApp callback that service() installs, and set back to 0 before each case.
    int m_exits = 0;
};

// A preference file of this test's own, also when the suites run side by side.
void TestTrayService::initTestCase()
{
    QVERIFY(m_config.isValid());
    // Set before the storage starts, so that a configuration path looked up from then on leads
    // into the temporary folder.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
    // The storage starts as a coroutine; waiting here means no case begins before it has finished.
    QCoro::waitFor(StorageUtils::init());
}

void TestTrayService::init()
{
    m_exits = 0;
    m_window = std::make_unique<QWidget>();
    m_window->resize(900, 700);
    WindowManager::instance().attach(m_window.get());
    PreferenceStore &preferences = StorageUtils::preferences();
    // The store outlives a case. Without this, the exit case could read geometry left by an
    // earlier one and pass although nothing was saved.
    for (const char *key : {"window_width", "window_height", "window_x", "window_y", "window_maximized"})
        preferences.remove(QString::fromLatin1(key));
}

void TestTrayService::cleanup()
{
    // Detached while the window still exists, so the manager is not left attached to a destroyed
    // widget.
    WindowManager::instance().attach(nullptr);
    m_window.reset();
}

// The tray's presence is the platform's answer: a test stands in for a desktop that has one, with a
// short flash interval and an exit that only counts.
std::unique_ptr<TrayService> TestTrayService::service(bool trayAvailable)
{
    TrayService::Options options;
    options.flashInterval = 5ms;
    // Captured by value: the service calls this after service() has returned and its parameter is
    // gone.
    options.trayAvailable = [trayAvailable] { return trayAvailable; };
    options.exitApp = [this] { ++m_exits; };
    return std::make_unique<TrayService>(options);
}

void TestTrayService::headlessDesktopHasNoTray()
{
    TrayService real;

    real.init();

    QVERIFY(!QSystemTrayIcon::isSystemTrayAvailable());
    QVERIFY(!real.isInitialized());
    QVERIFY(!real.trayIcon());
}

void TestTrayService::withoutATrayNothingIsSetUpAndFlashingDoesNothing()
{
    auto tray = service(false);

    tray->init();
    tray->startFlashing(QStringLiteral("止损提醒"));

    QVERIFY(!tray->isInitialized());
    QVERIFY(!tray->trayIcon());
    QVERIFY(!tray->isFlashing());
    // Stopping and destroying must also be harmless on a service that was never set up.
    tray->stopFlashing();
    tray->destroy();
    QVERIFY(!tray->isInitialized());
}

void TestTrayService::missingIconsLeaveTheServiceNotSetUp()
{
    QDir folder(QCoreApplication::applicationDirPath() + QStringLiteral("/assets"));
    QVERIFY(folder.rename(QStringLiteral("icons"), QStringLiteral("icons-away")));
    auto tray = service();

    tray->init();
    // The result is kept and the folder put back before it is checked: a failed QVERIFY leaves the
    // function at once, and the later cases would then find no icons.
    const bool initialized = tray->isInitialized();
    QVERIFY(folder.rename(QStringLiteral("icons-away"), QStringLiteral("icons")));

    QVERIFY(!initialized);
    // The same object is tried again, so a failed set up must not block a later one.
    tray->init();
    QVERIFY(tray->isInitialized());
}

void TestTrayService::setUpShowsTheIconTooltipAndMenu()
{
    auto tray = service();

    tray->init();

    QVERIFY(tray->isInitialized());
    QVERIFY(tray->trayIcon()->isVisible());
    QCOMPARE(tray->trayIcon()->toolTip(), QStringLiteral("沃尼手账"));
    QCOMPARE(iconImage(tray->trayIcon()->icon()), assetImage(QStringLiteral("app_icon.ico")));
    const auto actions = tray->trayIcon()->contextMenu()->actions();
    // The separator counts as an action, hence three for two entries.
    QCOMPARE(actions.size(), 3);
    QCOMPARE(actions.at(0)->text(), QStringLiteral("显示主界面"));
    QVERIFY(actions.at(1)->isSeparator());
    QCOMPARE(actions.at(2)->text(), QStringLiteral("退出"));
}

void TestTrayService::secondInitKeepsTheIconThatIsUp()
{
    auto tray = service();
    tray->init();
    QSystemTrayIcon *first = tray->trayIcon();

    tray->init();

    QCOMPARE(tray->trayIcon(), first);
}

void TestTrayService::secondFlashingCallOnlyChangesTheText()
{
    auto tray = service();
    tray->init();

    tray->startFlashing(QStringLiteral("止损提醒"));
    tray->startFlashing(QStringLiteral("AI 推演完成"));

    QVERIFY(tray->isFlashing());
    QCOMPARE(tray->trayIcon()->toolTip(), QStringLiteral("AI 推演完成"));

    // A stock's name from the server is shown as it is written, not as markup.
    const QString named = QStringLiteral("<b>x</b> & y 预测已完成");
    tray->startFlashing(named);
    // Reads the tooltip as rich text does. Unescaped, "<b>x</b> & y" would come back as "x & y"
    // with its tags lost; only an escaped text returns whole.
    QTextDocument shown;
    shown.setHtml(tray->trayIcon()->toolTip());
    QCOMPARE(shown.toPlainText(), named);
}

void TestTrayService::flashingAlternatesAndStopsOnTheNormalIcon()
{
    auto tray = service();
    tray->init();
    const QImage normal = assetImage(QStringLiteral("app_icon.ico"));
    const QImage alert = assetImage(QStringLiteral("tray_alert.ico"));

    tray->startFlashing(QStringLiteral("复盘提醒"));
    QTRY_VERIFY(tray->alertIconShown());
    // Compared in the same turn as the wait that just succeeded: the 5 ms timer cannot swap the
    // icon until the event loop runs again.
    QCOMPARE(iconImage(tray->trayIcon()->icon()), alert);
    QTRY_VERIFY(!tray->alertIconShown());
    QCOMPARE(iconImage(tray->trayIcon()->icon()), normal);
    // Waits for the alert icon once more, so that stopping has to put the normal one back rather
    // than finding it already there.
    QTRY_VERIFY(tray->alertIconShown());

    tray->stopFlashing();

    QVERIFY(!tray->isFlashing());
    QVERIFY(!tray->alertIconShown());
    QCOMPARE(iconImage(tray->trayIcon()->icon()), normal);
    QCOMPARE(tray->trayIcon()->toolTip(), QStringLiteral("沃尼手账"));
}

void TestTrayService::leftClickBringsTheWindowBackOnScreen()
{
    auto tray = service();
    tray->init();
    tray->startFlashing(QStringLiteral("止损提醒"));
    // Beyond the left and top edges of the screen; the click must bring the window to (0, 0) as
    // well as show it.
    m_window->move(-300, -20);

    // The signal is emitted by hand, as no real tray is there to click. Trigger is a plain single
    // click.
    emit tray->trayIcon()->activated(QSystemTrayIcon::Trigger);

    QTRY_VERIFY(m_window->isVisible());
    QCOMPARE(m_window->pos(), QPoint(0, 0));
    QVERIFY(!tray->isFlashing());
    QCOMPARE(tray->trayIcon()->toolTip(), QStringLiteral("沃尼手账"));
}

void TestTrayService::otherClicksLeaveTheWindowHidden()
{
    auto tray = service();
    tray->init();
    tray->startFlashing(QStringLiteral("止损提醒"));

    emit tray->trayIcon()->activated(QSystemTrayIcon::Context);
    emit tray->trayIcon()->activated(QSystemTrayIcon::MiddleClick);
    // Lets queued work run first; otherwise the window could still be hidden merely because its
    // showing had not had its turn.
    QCoreApplication::processEvents();

    QVERIFY(!m_window->isVisible());
    QVERIFY(tray->isFlashing());
}

void TestTrayService::menuShowBringsTheWindowBack()
{
    auto tray = service();
    tray->init();
    tray->startFlashing(QStringLiteral("止损提醒"));

    menuEntry(*tray, QStringLiteral("显示主界面"))->trigger();

    QTRY_VERIFY(m_window->isVisible());
    QVERIFY(!tray->isFlashing());
    QCOMPARE(m_exits, 0);
}

void TestTrayService::menuExitRemovesIconSavesGeometryAndEnds()
{
    auto tray = service();
    tray->init();
    m_window->setGeometry(120, 80, 1024, 720);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // Read back once the window is exposed instead of reusing the numbers asked for, which the
    // window system may adjust.
    const QRect geometry = m_window->geometry();
    // The frame's position, which is what the next start moves the window to.
    const QPoint position = m_window->pos();

    menuEntry(*tray, QStringLiteral("退出"))->trigger();

    QTRY_COMPARE(m_exits, 1);
    QVERIFY(!m_window->isVisible());
    QVERIFY(!tray->isInitialized());
    QVERIFY(!tray->trayIcon());
    PreferenceStore &preferences = StorageUtils::preferences();
    // Size comes from geometry(), which leaves the frame out, and position from pos(), which
    // includes it; the two differ where windows have frames.
    QCOMPARE(preferences.value(QStringLiteral("window_width")).toInt(), geometry.width());
    QCOMPARE(preferences.value(QStringLiteral("window_height")).toInt(), geometry.height());
    QCOMPARE(preferences.value(QStringLiteral("window_x")).toInt(), position.x());
    QCOMPARE(preferences.value(QStringLiteral("window_y")).toInt(), position.y());
    QCOMPARE(preferences.value(QStringLiteral("window_maximized")).toBool(), false);
}

void TestTrayService::menuExitEndsEvenWithCloseToTrayOn()
{
    StorageUtils::preferences().setValue(QStringLiteral("setting_close_to_tray"), true);
    auto tray = service();
    tray->init();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));

    // Calls the menu handler by key and waits for its coroutine, where the case above goes through
    // the menu entry.
    QCoro::waitFor(tray->onTrayMenuItemClick(QStringLiteral("exit")));

    QTRY_COMPARE(m_exits, 1);
    QVERIFY(!tray->isInitialized());
    // init() clears just the geometry keys, so this setting is taken out here to keep it from the
    // later cases.
    StorageUtils::preferences().remove(QStringLiteral("setting_close_to_tray"));
}

void TestTrayService::unknownMenuKeyDoesNothing()
{
    auto tray = service();
    tray->init();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));

    QCoro::waitFor(tray->onTrayMenuItemClick(QStringLiteral("settings")));
    // Gives a wrongly queued hide or exit the chance to happen before the checks.
    QCoreApplication::processEvents();

    QVERIFY(m_window->isVisible());
    QVERIFY(tray->isInitialized());
    QCOMPARE(m_exits, 0);
}

void TestTrayService::destroyStopsFlashingAndAllowsANewSetUp()
{
    auto tray = service();
    tray->init();
    tray->startFlashing(QStringLiteral("止损提醒"));

    tray->destroy();

    QVERIFY(!tray->isInitialized());
    QVERIFY(!tray->isFlashing());
    QVERIFY(!tray->trayIcon());
    // After destroy() there is no icon to flash, so the call must be ignored as it is before a set
    // up.
    tray->startFlashing(QStringLiteral("止损提醒"));
    QVERIFY(!tray->isFlashing());

    tray->init();
    QVERIFY(tray->isInitialized());
    // The normal tooltip shows that the alert text from before destroy() did not carry over into
    // the new icon.
    QCOMPARE(tray->trayIcon()->toolTip(), QStringLiteral("沃尼手账"));
}

VORNIC_TEST_MAIN(TestTrayService)
#include "tst_tray_service.moc"
