/*
 * Drives the about dialog as a user would, against a local server that plays the remote
 * configuration document. A test sets the installed version and the server's reply, calls open(),
 * clicks a row, and then reads the outcome from the floating notes, the update dialog or the row's
 * subtitle. The server runs for the whole class, while storage and window are made anew for each
 * test. Replies arrive through the event loop, so outcomes are awaited with QTRY_VERIFY before
 * anything else is compared.
 */
#include "shared/widgets/floating_note.h"
#include "core/services/wp_config_service.h"
#include "core/utils/clock.h"
#include "features/about/app_about_dialog.h"
#include "features/about/product_contacts.h"
#include "support/storage_test_env.h"
#include "support/trusted_server.h"
#include "support/test_main.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

const QString kDocument = QStringLiteral("/wp-json/dedeziver/v1/config");

// Searches below every top-level widget, since a note may hang under the window or under a dialog.
// A note can be listed twice when one top-level widget is a child of another, so use this to look
// for a text or for none, not to count.
QStringList notes()
{
    QStringList texts;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        for (FloatingNote *note : top->findChildren<FloatingNote *>())
            texts << note->text();
    }
    return texts;
}

// Hidden dialogs are passed over, so null means that no update dialog is on screen.
QDialog *updateDialog()
{
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (top->objectName() == QLatin1String("updateDialog") && top->isVisible())
            return qobject_cast<QDialog *>(top);
    }
    return nullptr;
}

} // namespace

class TestAppAboutDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_rig.start());
    }

    // The version and the storage are in place before the service is initialised, so it starts
    // from both. The recorded requests are cleared first, so that a test counts only its own.
    void init()
    {
        QCoreApplication::setApplicationVersion(QStringLiteral("2.0.5"));
        m_storage = std::make_unique<StorageTestEnv>();
        m_storage->start();
        m_rig.server.clearRoutes();
        m_rig.server.clearRequests();
        await(WpConfigService::instance().init());
    }

    // Top-level dialogs are only marked for deletion here; those that belong to the window go with
    // it, which also cancels their pending delete. The window goes before the storage it was
    // opened over.
    void cleanup()
    {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (qobject_cast<QDialog *>(top))
                top->deleteLater();
        }
        m_window.reset();
        m_storage.reset();
        Clock::reset();
    }

    void theCheckAnswersByTheRemoteVersion_data()
    {
        QTest::addColumn<QString>("installed");
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonObject>("document");
        QTest::addColumn<QString>("latestLine");
        QTest::addColumn<QString>("message");

        const QJsonObject same{{"app_version", "2.0.5"}};
        QTest::newRow("same version") << "2.0.5" << 200 << same << "最新版本 2.0.5" << "已是最新版本";
        // A document without a version counts as up to date, and the line keeps its label with
        // nothing after it.
        QTest::newRow("no version key") << "2.0.5" << 200 << QJsonObject{} << "最新版本 " << "已是最新版本";
        // The body still carries a version, but with status 500 it must not reach the line.
        QTest::newRow("server error") << "2.0.5" << 500 << same << "最新版本 " << "检查更新失败，请检查网络后重试";
        // The remote version is shown, yet with no installed version to compare it to the check
        // reports a failure and offers no update.
        QTest::newRow("installed version unknown")
            << "" << 200 << QJsonObject{{"app_version", "2.1.0"}} << "最新版本 2.1.0" << "检查更新失败，请检查网络后重试";
    }

    void theCheckAnswersByTheRemoteVersion()
    {
        QFETCH(QString, installed);
        QFETCH(int, status);
        QFETCH(QJsonObject, document);
        QFETCH(QString, latestLine);
        QFETCH(QString, message);
        QCoreApplication::setApplicationVersion(installed);
        // init() has already initialised the service with 2.0.5, so it is initialised again after
        // the version changes.
        await(WpConfigService::instance().init());
        m_rig.server.setReply("GET", kDocument, FakeReply::envelope(document).withStatus(status));
        open();

        QTest::mouseClick(m_dialog->findChild<QPushButton *>("checkUpdateRow"), Qt::LeftButton);

        QTRY_VERIFY(notes().contains(message));
        QCOMPARE(latestVersionLine(), latestLine);
        QVERIFY(!updateDialog());
        // One request means that neither the service's start nor opening the dialog fetched the
        // document; only the click did.
        QCOMPARE(m_rig.server.requestsTo("GET", kDocument).size(), 1);
    }

    void aForcedNewerVersionOpensTheForcedUpdateDialog()
    {
        m_rig.server.setReply("GET", kDocument,
                              FakeReply::envelope(QJsonObject{{"app_version", "2.1.0"},
                                                              {"app_force_update", true},
                                                              {"app_update_notes", "修复若干问题"}}));
        open();

        QTest::mouseClick(m_dialog->findChild<QPushButton *>("checkUpdateRow"), Qt::LeftButton);

        QTRY_VERIFY(updateDialog());
        QDialog *dialog = updateDialog();
        QCOMPARE(dialog->findChild<QLabel *>("updateTitle")->text(), QStringLiteral("必须更新"));
        QVERIFY(dialog->findChild<QLabel *>("versionBadge")->text().contains(QStringLiteral("v2.1.0")));
        QCOMPARE(dialog->findChild<QLabel *>("updateNotes")->text(), QStringLiteral("修复若干问题"));
        QCOMPARE(latestVersionLine(), QStringLiteral("最新版本 2.1.0"));
        // With a newer version the dialog is the whole answer, and no note appears beside it.
        QVERIFY(notes().isEmpty());
    }

    void theVersionLineAndTheCopyrightYear()
    {
        Clock::setFixed(QDateTime(QDate(2031, 5, 6), QTime(9, 0)));
        QCoreApplication::setApplicationVersion(QString());
        await(WpConfigService::instance().init());
        open();

        // An empty application version is shown as v1.0.0.
        QCOMPARE(m_dialog->findChild<QLabel *>("installedVersion")->text(), QStringLiteral("v1.0.0"));
        const auto *copyright = m_dialog->findChild<QWidget *>("copyrightRow");
        QVERIFY(copyright->findChild<QLabel *>("rowSubtitle")->text().contains(QStringLiteral("2031")));
    }

    void theBusinessRowCopiesTheAddressOnly()
    {
        open();
        QTest::mouseClick(m_dialog->findChild<QPushButton *>("emailRow"), Qt::LeftButton);

        // The clipboard must equal the address exactly, with none of the row's other text.
        QCOMPARE(QGuiApplication::clipboard()->text(), ProductContacts::current().email);
        QTRY_VERIFY(notes().contains(QStringLiteral("商务合作 已复制")));
    }

private:
    void open()
    {
        m_window = std::make_unique<QWidget>();
        m_window->resize(1000, 800);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        AppAboutDialog::open(m_window.get());
        // The search is repeated on each try, because the dialog may appear only after the event
        // loop has run.
        QTRY_VERIFY((m_dialog = findAbout()) && m_dialog->isVisible());
    }

    static AppAboutDialog *findAbout()
    {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (auto *about = top->findChild<AppAboutDialog *>())
                return about;
        }
        return nullptr;
    }

    // Reads the subtitle inside the check row, where the remote version is shown.
    QString latestVersionLine() const
    {
        return m_dialog->findChild<QPushButton *>("checkUpdateRow")->findChild<QLabel *>("rowSubtitle")->text();
    }

    // Members are destroyed in reverse order, so the window goes before the storage and the server
    // last.
    TrustedServer m_rig;
    std::unique_ptr<StorageTestEnv> m_storage;
    std::unique_ptr<QWidget> m_window;
    // Becomes null by itself when the dialog is deleted.
    QPointer<AppAboutDialog> m_dialog;
};

VORNIC_TEST_MAIN(TestAppAboutDialog)
#include "tst_app_about_dialog.moc"
