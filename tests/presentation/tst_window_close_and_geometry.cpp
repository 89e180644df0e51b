#include "core/services/tray_service.h"
#include "core/utils/window_geometry_utils.h"
#include "core/utils/window_manager.h"
#include "presentation/shells/app_window_close_handler.h"
#include "support/storage_test_env.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QtTest>

#include <memory>

class WindowCloseAndGeometryTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_env = std::make_unique<StorageTestEnv>(std::chrono::milliseconds(500));
        m_env->start();
        m_window = std::make_unique<QMainWindow>();
        WindowManager::instance().attach(m_window.get());
        m_exits = 0;
        AppWindowCloseHandler::setExitApp([this] { ++m_exits; });
        AppWindowCloseHandler::install();
    }

    void cleanup()
    {
        m_window.reset();
        m_env.reset();
    }

    void noStoredGeometryOpensCentredAt1280By800()
    {
        await(WindowGeometryUtils::restore());

        QCOMPARE(m_window->size(), QSize(1280, 800));
        QVERIFY(!m_window->isMaximized());
        QCOMPARE(m_window->windowTitle(), QStringLiteral("沃尼手账"));
        QCOMPARE(m_window->minimumSize(), QSize(800, 600));
        const QPoint centre = QGuiApplication::primaryScreen()->availableGeometry().center();
        QVERIFY((m_window->frameGeometry().center() - centre).manhattanLength() <= 2);
    }

    void onlyAnXIsNotAPosition()
    {
        await(StorageUtils::setWindowSize(900, 650));
        StorageUtils::preferences().setValue(QStringLiteral("window_x"), 40.0);

        await(WindowGeometryUtils::restore());

        QCOMPARE(m_window->size(), QSize(900, 650));
        const QPoint centre = QGuiApplication::primaryScreen()->availableGeometry().center();
        QVERIFY((m_window->frameGeometry().center() - centre).manhattanLength() <= 2);
    }

    void aWindowLeftOffScreenComesBackToTheOrigin()
    {
        await(StorageUtils::setWindowSize(900, 650));
        await(StorageUtils::setWindowPosition(-300, 120));
        await(WindowGeometryUtils::restore());
        m_window->show();

        await(WindowGeometryUtils::ensureVisible());

        QCOMPARE(m_window->pos(), QPoint(0, 0));
    }

    void closingSavesTheGeometryAndEndsWithoutATray()
    {
        await(WindowGeometryUtils::restore());
        m_window->resize(1000, 700);
        m_window->move(30, 40);
        m_window->show();
        QVERIFY(StorageUtils::getCloseToTray());
        QVERIFY(!TrayService::instance().isInitialized());

        m_window->close();

        QVERIFY(!m_window->isVisible());
        QTRY_COMPARE(m_exits, 1);
        QCOMPARE(StorageUtils::getWindowWidth(), std::optional<double>(1000));
        QCOMPARE(StorageUtils::getWindowHeight(), std::optional<double>(700));
        QCOMPARE(StorageUtils::getWindowX(), std::optional<double>(30));
        QCOMPARE(StorageUtils::getWindowY(), std::optional<double>(40));
        QCOMPARE(StorageUtils::getWindowMaximized(), false);
    }

    void aMaximisedWindowIsMaximisedAgainAtTheNextStart()
    {
        await(WindowGeometryUtils::restore());
        m_window->show();
        m_window->showMaximized();
        QTRY_VERIFY(m_window->isMaximized());
        const QSize maximisedSize = m_window->size();

        m_window->close();
        QTRY_COMPARE(m_exits, 1);
        QCOMPARE(StorageUtils::getWindowMaximized(), true);

        QMainWindow next;
        WindowManager::instance().attach(&next);
        await(WindowGeometryUtils::restore());
        next.show();
        QTRY_VERIFY(next.isMaximized());
        QCOMPARE(StorageUtils::getWindowWidth(), std::optional<double>(maximisedSize.width()));
        WindowManager::instance().attach(m_window.get());
    }

private:
    std::unique_ptr<StorageTestEnv> m_env;
    std::unique_ptr<QMainWindow> m_window;
    int m_exits = 0;
};

QTEST_MAIN(WindowCloseAndGeometryTest)
#include "tst_window_close_and_geometry.moc"
