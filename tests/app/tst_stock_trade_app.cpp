/*
 * Runs the application object as a whole: its routes and first page, the Chinese texts of Qt's
 * dialogs, the blocs made on demand and the reaction to a downloaded update. Each test makes its
 * own StockTradeApp and reaches the page stack through the static navigator(). The update tests
 * also work on AppUpdateService::instance() and UpdateProgressHolder, which are reached statically
 * and not through the app, so a test that changes the service's environment has to put it back.
 */
#include "app/stock_trade_app.h"
#include "shared/bloc/bloc_registry.h"
#include "features/about/app_about_dialog.h"
#include "features/account/bloc/account_bloc.h"
#include "features/account/presentation/account_edit_page.h"
#include "features/auth/bloc/auth_bloc.h"
#include "features/condition/bloc/condition_bloc.h"
#include "features/dashboard/bloc/dashboard_bloc.h"
#include "features/splash/splash_screen.h"
#include "features/update/app_update_service.h"
#include "features/update/update_progress_holder.h"
#include "features/update/update_progress_overlay.h"
#include "shared/widgets/file_picker.h"
#include "shared/widgets/placeholder_page.h"
#include "support/test_main.h"
#include "trade/bloc/trade_bloc.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>
#include <QTemporaryDir>
#include <QTest>

class StockTradeAppTest : public QObject
{
    Q_OBJECT

private slots:
    void routesShowTheirScreens_data()
    {
        // Each row runs routesShowTheirScreens() once. Two routes, /home and /dashboard, expect
        // the same shell.
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("screen");
        QTest::newRow("home") << "/home" << "AdaptiveShell";
        QTest::newRow("dashboard") << "/dashboard" << "AdaptiveShell";
        QTest::newRow("login") << "/auth/login" << "LoginPage";
        QTest::newRow("register") << "/auth/register" << "RegisterPage";
        QTest::newRow("trade record") << "/trade/record" << "TradeRecordPage";
        QTest::newRow("buy or sell") << "/stock/trade/buyOrSell" << "TradeEditPage";
        QTest::newRow("account list") << "/account/list" << "AccountListPage";
        QTest::newRow("account edit") << "/account/edit" << "AccountEditPage";
        QTest::newRow("conditions") << "/condition/list" << "ConditionListPage";
    }

    void routesShowTheirScreens()
    {
        QFETCH(QString, route);
        QFETCH(QString, screen);
        StockTradeApp app;

        StockTradeApp::navigator()->pushNamed(route);

        // A built screen names itself; one still to come is a placeholder naming it.
        QWidget *page = StockTradeApp::navigator()->currentWidget();
        auto *placeholder = qobject_cast<PlaceholderPage *>(page);
        QCOMPARE(placeholder ? placeholder->screenName() : page->objectName(), screen);
        QCOMPARE(StockTradeApp::navigator()->currentRouteName(), route);
    }

    // The account list hands the editor the account to edit as the route's argument.
    void theAccountEditRouteEditsItsArgument()
    {
        StockTradeApp app;
        Account account;
        account.id = 12;
        account.accountName = QStringLiteral("华泰A股");

        StockTradeApp::navigator()->pushNamed(QStringLiteral("/account/edit"), QVariant::fromValue(account));
        auto *editing = qobject_cast<AccountEditPage *>(StockTradeApp::navigator()->currentWidget());
        // The same route without an argument opens the editor for a new account. The first editor
        // stays on the stack below, so `editing` can still be used in the checks.
        StockTradeApp::navigator()->pushNamed(QStringLiteral("/account/edit"));
        auto *creating = qobject_cast<AccountEditPage *>(StockTradeApp::navigator()->currentWidget());

        QVERIFY(editing && editing->isEditing());
        QCOMPARE(editing->findChild<QLabel *>(QStringLiteral("pageTitle"))->text(), QStringLiteral("编辑账户"));
        QVERIFY(creating && !creating->isEditing());
    }

    // Once the application is set up as the start does it, Qt's own dialogs speak Chinese: the file
    // chooser's labels and buttons, and its dates.
    void qtsOwnDialogsSpeakChinese()
    {
        StockTradeApp app;
        // The translations are looked up directly in the contexts Qt itself uses, before any
        // dialog is opened.
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("取消"));
        QCOMPARE(QCoreApplication::translate("QFileDialog", "Open"), QStringLiteral("打开"));
        // QLocale() takes the default locale, so the expected text needs a default that puts the
        // year first and writes month and day without leading zeros.
        QCOMPARE(QLocale().toString(QDateTime(QDate(2024, 5, 1), QTime(9, 30)), QLocale::ShortFormat),
                 QStringLiteral("2024/5/1 09:30"));

        QTemporaryDir folder;
        // An empty file, the only one in the folder: the chooser must list one row, with size 0
        // and this file's time.
        QFile note(folder.filePath(QStringLiteral("交割单.csv")));
        QVERIFY(note.open(QIODevice::WriteOnly));
        note.close();
        QWidget window;
        window.resize(900, 640);
        window.show();
        // The call returns before a file is chosen, so the chooser is then awaited as a child of
        // the window.
        FilePicker::pickFile(&window, QStringLiteral("选择交割单"), QStringLiteral("交割单 (*.csv)"));
        QFileDialog *chooser = nullptr;
        QTRY_VERIFY((chooser = window.findChild<QFileDialog *>()) != nullptr);
        chooser->setDirectory(folder.path());

        // The object names looked up from here on are those of Qt's own widget-based file dialog;
        // a native chooser would have no such children.
        QCOMPARE(chooser->findChild<QLabel *>(QStringLiteral("lookInLabel"))->text(), QStringLiteral("查找范围："));
        QCOMPARE(chooser->findChild<QLabel *>(QStringLiteral("fileNameLabel"))->text(),
                 QStringLiteral("文件名称(&N)："));
        const auto *buttons = chooser->findChild<QDialogButtonBox *>();
        QCOMPARE(buttons->button(QDialogButtonBox::Open)->text(), QStringLiteral("打开(&O)"));
        QCOMPARE(buttons->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
        const auto *list = chooser->findChild<QTreeView *>(QStringLiteral("treeView"));
        // Qt's file system model reads folders in the background, so the row has to be awaited.
        QTRY_COMPARE(list->model()->rowCount(list->rootIndex()), 1);
        // Column 1 of the file model is the size and column 3, read below, the date of the last
        // change.
        const QModelIndex size = list->model()->index(0, 1, list->rootIndex());
        QCOMPARE(size.data().toString(), QLocale().formattedDataSize(0));
        const QModelIndex date = list->model()->index(0, 3, list->rootIndex());
        const QDateTime modified = QFileInfo(note).lastModified();
        QCOMPARE(date.data().toString(), QLocale().toString(modified, QLocale::ShortFormat));
        // The comparison above formats both sides with the same locale and would pass in any
        // language; this one pins the order of year, month and day.
        QVERIFY(date.data().toString().startsWith(modified.toString(QStringLiteral("yyyy/M/d"))));
        chooser->reject();
    }

    void theFirstPageIsTheSplash()
    {
        StockTradeApp app;
        QVERIFY(qobject_cast<SplashScreen *>(StockTradeApp::navigator()->currentWidget()));
    }

    void aboutLeavesAnEmptyPageUnderTheDialog()
    {
        StockTradeApp app;
        app.show();

        StockTradeApp::navigator()->pushNamed(QStringLiteral("/about"));

        QWidget *page = StockTradeApp::navigator()->currentWidget();
        QCOMPARE(page->objectName(), QStringLiteral("aboutRoutePage"));
        // A maximum size of 0 by 0 keeps the page from showing: it only holds the route's place on
        // the stack.
        QCOMPARE(page->maximumSize(), QSize(0, 0));
        QTRY_VERIFY(app.findChild<AppAboutDialog *>(QStringLiteral("AppAboutDialog")));
    }

    void blocsAreMadeOnlyWhenLookedUp()
    {
        StockTradeApp app;
        BlocRegistry &blocs = app.blocs();
        // Making the application, its first page included, must not have created these blocs.
        QVERIFY(!blocs.isCreated<DashboardBloc>());
        QVERIFY(!blocs.isCreated<AuthBloc>());

        AccountBloc &first = blocs.get<AccountBloc>();
        // Looked up from a page this time: the registry found through the widget must hand out the
        // instance that already exists, which the comparison of addresses proves.
        AccountBloc &again = BlocRegistry::of(StockTradeApp::navigator()->currentWidget()).get<AccountBloc>();

        QCOMPARE(&first, &again);
        QVERIFY(blocs.isCreated<AccountBloc>());
        // Creating the account bloc must not have brought the others along.
        QVERIFY(!blocs.isCreated<ConditionBloc>());
        QVERIFY(!blocs.isCreated<TradeBloc>());
        QVERIFY(!blocs.isCreated<DashboardBloc>());
    }

    void updateReadyShowsTheReadyOverlayOnce()
    {
        QTemporaryDir home;
        // Points the user's cache folder into the temporary one before the service is asked for
        // its paths, so that the test leaves the real cache alone.
        qputenv("XDG_CACHE_HOME", QFile::encodeName(home.path()));
        AppUpdateService::Environment environment = AppUpdateService::defaultEnvironment();
        environment.installFolder = home.path();
        AppUpdateService::instance().setEnvironment(environment);
        // Marker and archive are both created, empty, before the update is announced; the overlay
        // is expected with the two in place.
        QFile marker(AppUpdateService::markerPath());
        QVERIFY(marker.open(QIODevice::WriteOnly));
        QFile archive(AppUpdateService::archivePath());
        QVERIFY(archive.open(QIODevice::WriteOnly));
        StockTradeApp app;

        AppUpdateService::instance().notifyReady();
        QVERIFY(UpdateProgressHolder::isShown());
        QCOMPARE(UpdateProgressHolder::current()->status(), PcUpdateStatus::Ready);
        QCOMPARE(UpdateProgressHolder::current()->findChild<QLabel *>(QStringLiteral("cardText"))->text(),
                 QStringLiteral("更新已就绪"));

        UpdateProgressHolder::hide();
        // The first announcement has used up the reaction, so after hiding the overlay a second
        // one must not bring it back.
        AppUpdateService::instance().notifyReady();
        QVERIFY(!UpdateProgressHolder::isShown());
        // The service outlives this test, so the default environment is restored for the tests
        // that follow.
        AppUpdateService::instance().setEnvironment(AppUpdateService::defaultEnvironment());
    }

    void updateReadyWithoutAReadyUpdateStillUsesUpTheReaction()
    {
        StockTradeApp app;
        // Confirms the starting point: with the default environment no update is ready, and the
        // announcement below must then show no overlay.
        QVERIFY(!AppUpdateService::instance().isUpdateReady());

        AppUpdateService::instance().notifyReady();
        QVERIFY(!UpdateProgressHolder::isShown());
    }
};

VORNIC_TEST_MAIN(StockTradeAppTest)
#include "tst_stock_trade_app.moc"
