/*
 * Tests where the main window first opens, where it returns at a later start, and what closing it
 * leads to. Geometry goes through storage: a test writes a size and position, lets restore() apply
 * them to the window attached to WindowManager, shows it, and then lets ensureVisible() correct a
 * place the user could not reach. The close tests run the other way, from a window on screen to
 * stored numbers, and end either in the tray or in the exit callback, which here only counts. The
 * preferences, the attached window and the close handler's tray are shared through singletons or
 * static calls, so init() and cleanup() set them up around the tests.
 */
#include "core/services/reminder_service.h"
#include "shared/window/tray_service.h"
#include "shared/window/window_geometry_utils.h"
#include "shared/window/window_manager.h"
#include "presentation/shells/app_window_close_handler.h"
#include "support/storage_test_env.h"
#include "support/test_main.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QTest>

#include <memory>

class WindowCloseAndGeometryTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // The storage environment starts before the window is made and attached, and cleanup()
        // drops it last, so the window and the tray live entirely within it.
        m_env = std::make_unique<StorageTestEnv>();
        m_env->start();
        m_window = std::make_unique<QMainWindow>();
        WindowManager::instance().attach(m_window.get());
        m_exits = 0;
        // Counting in place of ending the process lets a test go on after the exit and compare
        // what was stored by then.
        AppWindowCloseHandler::setExitApp([this] { ++m_exits; });
        AppWindowCloseHandler::install();
    }

    void cleanup()
    {
        // The handler was given a bare pointer to the tray that m_tray owns, so it has to let go
        // before the tray is destroyed.
        AppWindowCloseHandler::setTray(nullptr);
        m_tray.reset();
        m_window.reset();
        m_env.reset();
    }

    // The rows follow one rule: 1280 × 800, cut to the available width less 16 and height less 48,
    // but never under the 800 × 600 minimum. For 1366 × 728 that gives min(1280, 1350) = 1280 and
    // min(800, 680) = 680. For 800 × 600 the cut gives 784 × 552, which the minimum raises back to
    // 800 × 600.
    void theFirstSizeFitsTheScreen_data()
    {
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QSize>("size");
        QTest::newRow("1920 × 1080 with a panel") << QRect(0, 0, 1920, 1040) << QSize(1280, 800);
        QTest::newRow("1440 × 900 with a panel") << QRect(0, 0, 1440, 860) << QSize(1280, 800);
        QTest::newRow("1366 × 768 with a panel") << QRect(0, 0, 1366, 728) << QSize(1280, 680);
        QTest::newRow("1280 × 800 without a panel") << QRect(0, 0, 1280, 800) << QSize(1264, 752);
        QTest::newRow("1024 × 700") << QRect(0, 0, 1024, 700) << QSize(1008, 652);
        // Only the extent of the screen counts: an origin at x = 1920 gives the same size as the
        // row at 0.
        QTest::newRow("a second screen at the right") << QRect(1920, 0, 1366, 728) << QSize(1280, 680);
        QTest::newRow("a portrait screen") << QRect(0, 0, 900, 1560) << QSize(884, 800);
        QTest::newRow("just the minimum and its frame") << QRect(0, 0, 816, 648) << QSize(800, 600);
        QTest::newRow("800 × 600") << QRect(0, 0, 800, 600) << QSize(800, 600);
        QTest::newRow("smaller than the minimum") << QRect(0, 0, 640, 480) << QSize(800, 600);
    }

    void theFirstSizeFitsTheScreen()
    {
        QFETCH(QRect, available);
        QFETCH(QSize, size);
        QCOMPARE(WindowGeometryUtils::firstSize(available, QSize(800, 600)), size);
    }

    void noStoredGeometryOpensCentredAtTheFirstSize()
    {
        await(WindowGeometryUtils::restore());

        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        QCOMPARE(m_window->size(), WindowGeometryUtils::firstSize(available, QSize(800, 600)));
        QVERIFY(!m_window->isMaximized());
        QCOMPARE(m_window->windowTitle(), QStringLiteral("沃尼手账"));
        QCOMPARE(m_window->minimumSize(), QSize(800, 600));
        const QPoint centre = QGuiApplication::primaryScreen()->availableGeometry().center();
        // Centres are rounded to whole pixels, so a distance of up to 2, x and y added together,
        // still counts as centred.
        QVERIFY((m_window->frameGeometry().center() - centre).manhattanLength() <= 2);
    }

    void onlyAnXIsNotAPosition()
    {
        await(StorageUtils::setWindowSize(900, 650));
        // setWindowPosition() takes both coordinates, so the lone x is written straight to its
        // key. The stored size must still apply, while the position falls back to the centre.
        StorageUtils::preferences().setValue(QStringLiteral("window_x"), 40.0);

        await(WindowGeometryUtils::restore());

        QCOMPARE(m_window->size(), QSize(900, 650));
        const QPoint centre = QGuiApplication::primaryScreen()->availableGeometry().center();
        QVERIFY((m_window->frameGeometry().center() - centre).manhattanLength() <= 2);
    }

    // At x = -300 a window 900 wide still has 600 columns right of x = 0, yet it is expected at
    // the origin: a left edge this far out is enough to move it.
    void aWindowLeftOffScreenComesBackToTheOrigin()
    {
        await(StorageUtils::setWindowSize(900, 650));
        await(StorageUtils::setWindowPosition(-300, 120));
        await(WindowGeometryUtils::restore());
        m_window->show();

        await(WindowGeometryUtils::ensureVisible());

        QCOMPARE(m_window->pos(), QPoint(0, 0));
    }

    void aWindowSavedOnAMissingScreenComesBackOntoThePrimaryScreen_data()
    {
        QTest::addColumn<QPoint>("saved");
        QTest::addColumn<QSize>("size");
        // Positions are derived from the real primary screen, so the rows hold at whatever size
        // the test platform gives it.
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        const QPoint beyond = screen.bottomRight();
        QTest::newRow("right of the primary screen") << QPoint(beyond.x() + 1920, 100) << QSize(900, 650);
        QTest::newRow("below the primary screen") << QPoint(100, beyond.y() + 1080) << QSize(900, 650);
        // bottomRight() is the last pixel inside the screen, so adding (1, 1) gives the first one
        // beyond both edges.
        QTest::newRow("right and below") << beyond + QPoint(1, 1) << QSize(820, 620);
        QTest::newRow("larger than the primary screen") << QPoint(beyond.x() + 1, 0) << QSize(2560, 1440);
        // 99 pixels of the width left on the screen are too few to grab the title bar.
        QTest::newRow("a sliver on screen") << QPoint(beyond.x() + 1 - 99, 100) << QSize(900, 650);
    }

    void aWindowSavedOnAMissingScreenComesBackOntoThePrimaryScreen()
    {
        QFETCH(QPoint, saved);
        QFETCH(QSize, size);
        await(StorageUtils::setWindowSize(size.width(), size.height()));
        await(StorageUtils::setWindowPosition(saved.x(), saved.y()));
        await(WindowGeometryUtils::restore());
        m_window->show();

        await(WindowGeometryUtils::ensureVisible());

        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY2(available.contains(m_window->frameGeometry().topLeft()),
                 qPrintable(QStringLiteral("window at %1,%2").arg(m_window->x()).arg(m_window->y())));
        // The minimum width wins over a narrower screen, so the limit is the larger of the two.
        QVERIFY(m_window->width() <= qMax(available.width(), m_window->minimumWidth()));
    }

    // Paired with the 99-pixel row above, this pins the limit at 100. QRect::right() is the last
    // column inside, hence the + 1: with right() at 1919 the window starts at 1820 and covers
    // columns 1820 to 1919, exactly 100.
    void aWindowWithItsTitleBarReachableStaysWhereItWas()
    {
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        // 100 pixels of its width still lie on the screen, at the right edge.
        const QPoint saved(available.right() + 1 - 100, available.top() + 50);
        await(StorageUtils::setWindowSize(900, 650));
        await(StorageUtils::setWindowPosition(saved.x(), saved.y()));
        await(WindowGeometryUtils::restore());
        m_window->show();

        await(WindowGeometryUtils::ensureVisible());

        QCOMPARE(m_window->pos(), saved);
    }

    void closePath_data()
    {
        QTest::addColumn<bool>("closeToTray");
        QTest::addColumn<bool>("trayUp");
        QTest::addColumn<bool>("trayGoneSince");
        QTest::addColumn<bool>("staysInTray");
        QTest::newRow("close to tray with the icon up") << true << true << false << true;
        QTest::newRow("close to tray but no icon") << true << false << false << false;
        // Hidden with the icon set up but no tray to show it, the window would have no way back.
        QTest::newRow("close to tray, the tray gone since the start") << true << true << true << false;
        QTest::newRow("close to tray off, icon up") << false << true << false << false;
        QTest::newRow("close to tray off, no icon") << false << false << false << false;
    }

    void closePath()
    {
        QFETCH(bool, closeToTray);
        QFETCH(bool, trayUp);
        QFETCH(bool, trayGoneSince);
        QFETCH(bool, staysInTray);
        await(StorageUtils::saveCloseToTray(closeToTray));
        standInTray(trayUp);
        // Flipped only after standInTray() has initialised the service, so the icon counts as set
        // up while the desktop no longer offers a tray.
        if (trayGoneSince)
            *m_trayShown = false;
        // Started here so that the checks at the end can tell a service left running in the tray
        // from one stopped by the exit.
        ReminderService::instance().start();
        await(WindowGeometryUtils::restore());
        // Set after restore(), which would otherwise replace these values with its own size and
        // place.
        m_window->resize(1000, 700);
        m_window->move(30, 40);
        m_window->show();

        m_window->close();

        // The window goes at once, and its geometry is saved whatever follows.
        QVERIFY(!m_window->isVisible());
        // The save finishes some time after close() returns, so the test waits for y. The other
        // three are then compared without waiting, which relies on their being stored by the time
        // y is.
        QTRY_COMPARE(StorageUtils::getWindowY(), std::optional<double>(40));
        QCOMPARE(StorageUtils::getWindowX(), std::optional<double>(30));
        QCOMPARE(StorageUtils::getWindowWidth(), std::optional<double>(1000));
        QCOMPARE(StorageUtils::getWindowHeight(), std::optional<double>(700));
        if (staysInTray) {
            QTRY_VERIFY(m_tray->isInitialized());
            QCOMPARE(m_exits, 0);
            QVERIFY(ReminderService::instance().isRunning());
            return;
        }
        QTRY_COMPARE(m_exits, 1);
        QVERIFY(!m_tray->isInitialized());
        QVERIFY(!ReminderService::instance().isRunning());
    }

    void aMaximisedWindowIsMaximisedAgainAtTheNextStart()
    {
        await(WindowGeometryUtils::restore());
        m_window->show();
        m_window->showMaximized();
        QTRY_VERIFY(m_window->isMaximized());
        const QSize maximisedSize = m_window->size();

        m_window->close();
        // No tray is set in this test, so the close ends in the exit. Waiting for it comes before
        // reading the stored flag, as the geometry is saved on the way there.
        QTRY_COMPARE(m_exits, 1);
        QCOMPARE(StorageUtils::getWindowMaximized(), true);

        // A second window stands for the next start and reads the same storage, so its maximised
        // state can come only from what the first one saved.
        QMainWindow next;
        WindowManager::instance().attach(&next);
        await(WindowGeometryUtils::restore());
        next.show();
        QTRY_VERIFY(next.isMaximized());
        QCOMPARE(StorageUtils::getWindowWidth(), std::optional<double>(maximisedSize.width()));
        // `next` is destroyed when this function returns, so the manager is pointed back at the
        // window that lives until cleanup().
        WindowManager::instance().attach(m_window.get());
    }

private:
    // A desktop with a tray stands in for the headless one when `up`; its icons come from the build.
    void standInTray(bool up)
    {
        m_trayShown = std::make_shared<bool>(up);
        TrayService::Options options;
        // The callback shares the flag instead of copying its value, so a later change through
        // m_trayShown shows in the next answer.
        options.trayAvailable = [shown = m_trayShown] { return *shown; };
        m_tray = std::make_unique<TrayService>(options);
        m_tray->init();
        QCOMPARE(m_tray->isInitialized(), up);
        AppWindowCloseHandler::setTray(m_tray.get());
    }

    std::unique_ptr<TrayService> m_tray;
    // Whether the stand-in desktop shows a tray.
    std::shared_ptr<bool> m_trayShown;
    std::unique_ptr<StorageTestEnv> m_env;
    std::unique_ptr<QMainWindow> m_window;
    int m_exits = 0;
};

VORNIC_TEST_MAIN(WindowCloseAndGeometryTest)
#include "tst_window_close_and_geometry.moc"
