/*
 * Clicks through the update progress overlay and the update dialog and checks their texts, buttons
 * and results. The overlay is reached through UpdateProgressHolder and listens to the update
 * service, so tests either emit the service's signals by hand or let it download from a loopback
 * server. The dialog is a top-level window found by updateDialog(), and its result arrives through
 * the task that UpdateDialog::show returns. Showing the overlay and starting a download are
 * separate steps, and some tests need just one of them. cleanup closes whatever a test left open,
 * since the lookups would find it again in the next one.
 */
#include "core/utils/clock.h"
#include "features/update/update_dialog.h"
#include "features/update/update_progress_holder.h"
#include "features/update/update_progress_overlay.h"
#include "support/fake_journal_server.h"
#include "update_test_env.h"
#include "support/test_main.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

namespace {

const QString kScreensPath = QStringLiteral("/download/vornic_update.zip");

// Asked for anew at each use, because a second show replaces the overlay and a kept pointer would
// go stale.
UpdateProgressOverlay *overlay()
{
    return UpdateProgressHolder::current();
}

QString labelText(const char *name)
{
    auto *label = overlay()->findChild<QLabel *>(QLatin1String(name));
    return label ? label->text() : QStringLiteral("<none>");
}

// Looks for QAbstractButton so that any kind of button matches, and names the missing one when
// there is none.
void click(const char *name)
{
    auto *button = overlay()->findChild<QAbstractButton *>(QLatin1String(name));
    QVERIFY2(button, name);
    QTest::mouseClick(button, Qt::LeftButton);
}

// What the dialog's await gave, once it gave anything.
using UpdateChoice = std::optional<bool>;

// The outer optional stays empty while the dialog is open. Once it ends, the outer one is filled
// even if the inner one is empty, which tells "ended without a choice" from "not ended yet". The
// target of outcome must live until then.
QCoro::Task<> recordUpdateChoice(QWidget *window, bool forced, std::optional<UpdateChoice> *outcome)
{
    *outcome = co_await UpdateDialog::show(window, forced, QStringLiteral("2.1.0"), QString());
}

// Hidden dialogs are passed over, so one that has closed but is not deleted yet already counts as
// gone.
UpdateDialog *updateDialog()
{
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<UpdateDialog *>(top); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

} // namespace

// The update progress overlay and the update dialog, driven as the user would, with the update
// service downloading from a loopback server.
class TestUpdateScreens : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_env = std::make_unique<UpdateTestEnv>();
        m_server = std::make_unique<FakeJournalServer>(FakeJournalServer::Scheme::Http);
        QVERIFY(m_server->listen());
        m_window = std::make_unique<QWidget>();
        m_window->resize(1000, 700);
        m_window->show();
        // Overlay positions and mouse clicks need a window that is really on screen.
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void cleanup()
    {
        UpdateProgressHolder::hide();
        // A forced dialog stays open at the end of its test, and the next test's updateDialog()
        // would pick it up.
        if (UpdateDialog *dialog = updateDialog())
            delete dialog;
        m_window.reset();
        m_env.reset();
        m_server.reset();
        Clock::reset();
    }

    void percentagesRoundHalvesAway_data()
    {
        QTest::addColumn<double>("fraction");
        QTest::addColumn<QString>("text");
        // Values outside 0 to 1 are clamped before they are written.
        QTest::newRow("below zero") << -0.2 << "0%";
        QTest::newRow("zero") << 0.0 << "0%";
        QTest::newRow("0.426") << 0.426 << "43%";
        // 0.125 is 12.5 percent and goes up to 13; rounding halves to even would give 12.
        QTest::newRow("half") << 0.125 << "13%";
        QTest::newRow("0.005") << 0.005 << "1%";
        QTest::newRow("one") << 1.0 << "100%";
        QTest::newRow("above one") << 1.3 << "100%";
    }

    void percentagesRoundHalvesAway()
    {
        QFETCH(double, fraction);
        QFETCH(QString, text);
        QCOMPARE(UpdateProgressOverlay::percentText(fraction), text);
    }

    void theOverlayFollowsTheDownloadInBothForms()
    {
        // No download runs here. The overlay is told of one by the signals emitted below.
        UpdateProgressHolder::show(m_window.get(), PcUpdateStatus::Downloading, url());
        emit UpdateTestEnv::service().pcProgressChanged(0.426);
        emit UpdateTestEnv::service().pcProgressTextChanged(QStringLiteral("426 B / 1000 B"));

        QVERIFY(overlay()->isFloating());
        QCOMPARE(labelText("cardText"), QStringLiteral("下载更新 43%..."));
        QCOMPARE(overlay()->width(), 260);
        // QRect's bottomRight lies one pixel inside the real edge, so 21 means a margin of 20:
        // with a width of 260 the card starts at x = 720 and ends at 980 of 1000.
        QCOMPARE(overlay()->geometry().bottomRight() + QPoint(21, 21), QPoint(1000, 700));
        QCOMPARE(overlay()->findChild<QProgressBar *>("progressBar")->maximum(), 1000);

        click("expandButton");
        // The same overlay changes its form, and the progress received while it floated must show
        // up in the panel as well.
        QVERIFY(!overlay()->isFloating());
        QCOMPARE(overlay()->width(), 400);
        QCOMPARE(labelText("panelTitle"), QStringLiteral("正在下载更新..."));
        QCOMPARE(labelText("percentLabel"), QStringLiteral("43%"));
        QCOMPARE(labelText("progressText"), QStringLiteral("426 B / 1000 B"));

        click("backgroundButton");
        QVERIFY(overlay()->isFloating());

        // After a cancellation the panel keeps the download title and a running bar, without "后台运行".
        click("expandButton");
        emit UpdateTestEnv::service().pcProgressChanged(0);
        emit UpdateTestEnv::service().pcStatusChanged(PcUpdateStatus::Idle);
        QCOMPARE(labelText("panelTitle"), QStringLiteral("正在下载更新..."));
        QVERIFY(!overlay()->findChild<QAbstractButton *>("backgroundButton"));
        // A QProgressBar with a maximum of 0 runs without showing a share; with known progress it
        // was 1000 above.
        QCOMPARE(overlay()->findChild<QProgressBar *>("progressBar")->maximum(), 0);
    }

    void aFailedDownloadShowsItsReasonAndRetries()
    {
        // A refused HEAD does not end the download, it only leaves the length unknown, so the GET
        // decides the outcome.
        m_server->setReply("HEAD", kScreensPath, FakeReply::raw(405));
        m_server->setReply("GET", kScreensPath, FakeReply::raw(404, "nope"));
        UpdateProgressHolder::show(m_window.get(), PcUpdateStatus::Downloading, url());
        // show only displays the overlay. The download has to be started on its own.
        UpdateTestEnv::service().downloadUpdateInBackground(url());
        QTRY_COMPARE(overlay()->status(), PcUpdateStatus::Failed);
        QCOMPARE(labelText("cardText"), QStringLiteral("下载失败"));

        click("expandButton");
        QCOMPARE(labelText("panelTitle"), QStringLiteral("下载失败"));
        QCOMPARE(labelText("failureText"), QStringLiteral("服务器返回错误 (404)"));

        // Swapped before the click, since the retry asks for the same address again.
        m_server->setReply("GET", kScreensPath, FakeReply::raw(200, UpdateTestEnv::updateArchive()));
        click("actionButton");
        QTRY_COMPARE(overlay()->status(), PcUpdateStatus::Ready);
        // One GET failed and one came from the retry, so the button started exactly one new
        // download.
        QCOMPARE(m_server->requestsTo("GET", kScreensPath).size(), 2);
        QCOMPARE(labelText("panelTitle"), QStringLiteral("更新已就绪"));

        click("dismissButton");
        QTRY_VERIFY(!UpdateProgressHolder::isShown());
    }

    void withoutAnAddressRetryOnlyDeletesTheArchive()
    {
        UpdateTestEnv::writeArchive("partial");
        // No address is passed, so the retry button has nothing to download.
        UpdateProgressHolder::show(m_window.get(), PcUpdateStatus::Failed);
        QCOMPARE(labelText("cardText"), QStringLiteral("下载失败"));

        click("actionButton");

        QVERIFY(!QFile::exists(AppUpdateService::archivePath()));
        QVERIFY(!UpdateTestEnv::service().isDownloading());
        // With no download started, no signal comes to move the overlay on from Failed.
        QCOMPARE(overlay()->status(), PcUpdateStatus::Failed);
    }

    void onlyOneOverlayIsShown()
    {
        UpdateProgressHolder::show(m_window.get(), PcUpdateStatus::Downloading, url());
        UpdateProgressHolder::show(m_window.get(), PcUpdateStatus::Ready);
        // Waited for, because the replaced overlay may be deleted only in a later turn of the
        // event loop.
        QTRY_COMPARE(m_window->findChildren<UpdateProgressOverlay *>().size(), 1);
        QCOMPARE(labelText("cardText"), QStringLiteral("更新已就绪"));

        // "下次启动" leaves the update for the next start.
        click("dismissButton");
        QTRY_VERIFY(!UpdateProgressHolder::isShown());
    }

    void backgroundUpdateStartsTheDownloadUnderTheOverlay()
    {
        // The address makes the dialog's main button usable, and the hash must be that of the
        // served archive for the download to reach Ready.
        UpdateTestEnv::useConfig({{"app_download_url_windows", url()},
                                  {"app_download_sha256_windows", QString::fromLatin1(UpdateTestEnv::sha256(
                                                                      UpdateTestEnv::updateArchive()))}});
        m_server->setReply("HEAD", kScreensPath, FakeReply::raw(405));
        m_server->setReply("GET", kScreensPath, FakeReply::raw(200, UpdateTestEnv::updateArchive()));
        // The returned task is not kept. The dialog opens and acts on its buttons without anyone
        // awaiting it.
        UpdateDialog::show(m_window.get(), false, QStringLiteral("2.1.0"), QString());
        QTRY_VERIFY(updateDialog());
        QVERIFY(updateDialog()->findChild<QLabel *>("downloadHint"));

        QTest::mouseClick(updateDialog()->findChild<QPushButton *>("updateMainButton"), Qt::LeftButton);

        QTRY_VERIFY(!updateDialog());
        QVERIFY(UpdateProgressHolder::isShown());
        QTRY_COMPARE(overlay()->status(), PcUpdateStatus::Ready);
        QCOMPARE(UpdateTestEnv::archive(), UpdateTestEnv::updateArchive());
    }

    void skipTodayStoresTheDayKey()
    {
        // A fixed clock makes the stored key predictable: 5 March 2026 becomes "20260305".
        Clock::setFixed(QDateTime(QDate(2026, 3, 5), QTime(10, 0)));
        UpdateDialog::show(m_window.get(), false, QStringLiteral("2.1.0"), QString());
        QTRY_VERIFY(updateDialog());
        // Without a configured address the hint is missing and the main button says that there is
        // no link.
        QVERIFY(!updateDialog()->findChild<QLabel *>("downloadHint"));
        QCOMPARE(updateDialog()->findChild<QPushButton *>("updateMainButton")->text(), QStringLiteral("暂无下载链接"));

        QTest::mouseClick(buttonWithText("今天不再提醒"), Qt::LeftButton);

        QTRY_VERIFY(!updateDialog());
        QCOMPARE(StorageUtils::getUpdateSkipToday(), std::optional(QStringLiteral("20260305")));
    }

    // Whoever awaits the dialog (the start-up above all) goes on whichever way the dialog ends.
    void everyWayOutEndsTheAwait_data()
    {
        QTest::addColumn<bool>("forced");
        QTest::addColumn<QString>("wayOut");
        QTest::addColumn<UpdateChoice>("choice");
        // True stands for updating, false for skipping today, and an empty choice for a dialog
        // that ended without either.
        QTest::newRow("optional, 后台更新") << false << "后台更新" << UpdateChoice(true);
        QTest::newRow("optional, 今天不再提醒") << false << "今天不再提醒" << UpdateChoice(false);
        QTest::newRow("optional, Escape") << false << "Escape" << UpdateChoice();
        QTest::newRow("optional, closed") << false << "close" << UpdateChoice();
        QTest::newRow("forced, 后台更新") << true << "后台更新" << UpdateChoice(true);
        QTest::newRow("forced, its window destroyed") << true << "window destroyed" << UpdateChoice();
    }

    void everyWayOutEndsTheAwait()
    {
        QFETCH(bool, forced);
        QFETCH(QString, wayOut);
        QFETCH(UpdateChoice, choice);
        // The address is needed for 后台更新 to be clickable. No checksum is published, so the
        // download it starts cannot succeed, but only the choice is checked here.
        UpdateTestEnv::useConfig({{"app_download_url_windows", url()}});
        m_server->setReply("HEAD", kScreensPath, FakeReply::raw(405));
        m_server->setReply("GET", kScreensPath, FakeReply::raw(200, QByteArray(10, 'z')));
        std::optional<UpdateChoice> outcome;
        // The coroutine runs on by itself and writes to outcome, which is why the test waits for
        // the value before it returns.
        recordUpdateChoice(m_window.get(), forced, &outcome);
        QTRY_VERIFY(updateDialog());

        if (wayOut == QStringLiteral("Escape"))
            QTest::keyClick(updateDialog(), Qt::Key_Escape);
        else if (wayOut == QStringLiteral("close"))
            updateDialog()->close();
        else if (wayOut == QStringLiteral("window destroyed"))
            m_window.reset();
        else
            QTest::mouseClick(buttonWithText(wayOut), Qt::LeftButton);

        QTRY_VERIFY(outcome.has_value());
        QCOMPARE(*outcome, choice);
        QTRY_VERIFY(!updateDialog());
    }

    // A dialog that goes with its window never finishes; whoever waits for it still gets an answer (no
    // choice) instead of waiting for the rest of the run.
    void aDialogGoneWithItsWindowEndsTheWait()
    {
        // The task is kept here, so the test can ask it directly whether the wait has ended.
        QCoro::Task<std::optional<bool>> shown
            = UpdateDialog::show(m_window.get(), false, QStringLiteral("2.1.0"), QString());
        QTRY_VERIFY(updateDialog());

        m_window.reset();

        // Checked first with a time limit, because waitFor on a task that never finishes would
        // block the whole run.
        QTRY_VERIFY(shown.isReady());
        QCOMPARE(QCoro::waitFor(std::move(shown)), std::optional<bool>());
    }

    void aForcedUpdateWithoutAddressOffersQuitAndStaysOpen()
    {
        UpdateDialog::show(m_window.get(), true, QStringLiteral("2.1.0"), QString());
        QTRY_VERIFY(updateDialog());
        UpdateDialog *dialog = updateDialog();
        QVERIFY(dialog->findChild<QPushButton *>("quitButton"));
        QVERIFY(!buttonWithText("今天不再提醒"));
        // The button is there but disabled, which leaves quitting as the way on.
        QVERIFY(!dialog->findChild<QPushButton *>("updateMainButton")->isEnabled());

        QTest::keyClick(dialog, Qt::Key_Escape);
        QVERIFY(dialog->isVisible());
    }

    void escapeOnAForcedUpdateStopsTheDownload()
    {
        m_server->setReply("HEAD", kScreensPath, FakeReply::raw(405));
        // Held back so that the download is still running when Escape arrives.
        m_server->setReply("GET", kScreensPath, FakeReply::raw(200, QByteArray(10, 'z')).heldBack());
        UpdateDialog::show(m_window.get(), true, QStringLiteral("2.1.0"), QString());
        QTRY_VERIFY(updateDialog());
        // Started through the service and not through the dialog's button, so the dialog stays
        // open with a download under way.
        UpdateTestEnv::service().downloadUpdateInBackground(url());
        QTRY_VERIFY(!m_server->requestsTo("GET", kScreensPath).isEmpty());

        QTest::keyClick(updateDialog(), Qt::Key_Escape);

        // On a forced update Escape cancels the transfer but not the dialog, and the status falls
        // back to Idle as after any cancellation.
        QVERIFY(updateDialog());
        QVERIFY(!UpdateTestEnv::service().isDownloading());
        QCOMPARE(m_env->statuses.last(), PcUpdateStatus::Idle);
    }

private:
    QString url() const { return m_server->url(kScreensPath).toString(); }

    // Needs an open dialog and matches the whole text. A null result is used as proof that a
    // button is missing.
    static QPushButton *buttonWithText(const QString &text)
    {
        for (QPushButton *button : updateDialog()->findChildren<QPushButton *>()) {
            if (button->text() == text)
                return button;
        }
        return nullptr;
    }

    std::unique_ptr<UpdateTestEnv> m_env;
    std::unique_ptr<FakeJournalServer> m_server;
    std::unique_ptr<QWidget> m_window;
};

VORNIC_TEST_MAIN(TestUpdateScreens)
#include "tst_update_screens.moc"
