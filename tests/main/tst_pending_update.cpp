#include "features/update/app_update_service.h"
#include "support/storage_test_env.h"
#include "support/test_main.h"
#include "support/test_zip.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

void write(const QString &path, const QByteArray &bytes = "x")
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray updateZip(const QByteArray &program = "new version")
{
    return TestZip().file("vornic_notes", program, S_IFREG | 0755).bytes();
}

// An archive as the download leaves it when it is ready: beside it the checksum it was verified with.
void writeReadyArchive(const QByteArray &zip = updateZip())
{
    write(AppUpdateService::archivePath(), zip);
    write(AppUpdateService::checksumPath(),
          QCryptographicHash::hash(zip, QCryptographicHash::Sha256).toHex());
}

} // namespace

// The hand-over to `updater` at start and on request. The installer here is a script that writes the
// arguments it was started with, so the test sees the real detached start.
class PendingUpdateTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_storage = std::make_unique<StorageTestEnv>();
        m_install = std::make_unique<QTemporaryDir>();
        m_ended = 0;
        AppUpdateService::Environment environment = AppUpdateService::defaultEnvironment();
        environment.installFolder = m_install->path();
        environment.hostExecutable = m_install->filePath(QStringLiteral("vornic_notes"));
        environment.endProcess = [this] { ++m_ended; };
        AppUpdateService::instance().setEnvironment(environment);
    }

    void cleanup()
    {
        AppUpdateService::instance().setEnvironment(AppUpdateService::defaultEnvironment());
        m_install.reset();
        m_storage.reset();
    }

    void noMarkerMeansNoUpdate()
    {
        write(AppUpdateService::archivePath());
        QCOMPARE(await(AppUpdateService::checkAndApplyPendingUpdate()), false);
        QVERIFY(QFile::exists(AppUpdateService::archivePath()));
        QCOMPARE(m_ended, 0);
    }

    void aMarkerWithoutArchiveIsRemoved()
    {
        write(AppUpdateService::markerPath());
        QCOMPARE(await(AppUpdateService::checkAndApplyPendingUpdate()), false);
        QVERIFY(!QFile::exists(AppUpdateService::markerPath()));
    }

    void aHandOverThatCannotStartKeepsTheArchive()
    {
        // No installer in the install folder's assets: the leftovers go, the archive stays.
        write(AppUpdateService::markerPath());
        writeReadyArchive();
        QVERIFY(QDir(m_install->path()).mkpath(QStringLiteral("update/sub")));
        write(m_install->filePath(QStringLiteral("update/sub/file")));
        write(m_install->filePath(QStringLiteral("update_restart.bat")));
        write(m_install->filePath(QStringLiteral("update_restart_hidden.vbs")));
        QVERIFY(AppUpdateService::instance().isUpdateReady());

        QCOMPARE(await(AppUpdateService::checkAndApplyPendingUpdate()), false);

        QVERIFY(!QFile::exists(AppUpdateService::markerPath()));
        QVERIFY(QFile::exists(AppUpdateService::archivePath()));
        QVERIFY(!QFile::exists(m_install->filePath(QStringLiteral("update"))));
        QVERIFY(!QFile::exists(m_install->filePath(QStringLiteral("update_restart.bat"))));
        QVERIFY(!QFile::exists(m_install->filePath(QStringLiteral("update_restart_hidden.vbs"))));
        QCOMPARE(m_ended, 0);
    }

    void aReadyUpdateIsHandedToTheInstallerAtStart()
    {
        const QString arguments = installFakeUpdater();
        write(AppUpdateService::markerPath());
        writeReadyArchive();

        QCOMPARE(await(AppUpdateService::checkAndApplyPendingUpdate()), true);

        QCOMPARE(m_ended, 1);
        QTRY_COMPARE(readAll(arguments),
                     (m_install->filePath(QStringLiteral("vornic_notes")) + '\n' + AppUpdateService::archivePath() + '\n')
                         .toUtf8());
        checkUpdaterCopy();
    }

    void installNowMarksTheUpdateAndHandsItOver()
    {
        const QString arguments = installFakeUpdater();
        writeReadyArchive();

        await(AppUpdateService::instance().restartWithUpdate());

        QCOMPARE(m_ended, 1);
        QVERIFY(QFile::exists(AppUpdateService::markerPath()));
        QTRY_VERIFY(readAll(arguments).endsWith(AppUpdateService::archivePath().toUtf8() + '\n'));
    }

    void installNowWithoutArchiveKeepsRunning()
    {
        installFakeUpdater();

        await(AppUpdateService::instance().restartWithUpdate());

        QCOMPARE(m_ended, 0);
        QVERIFY(!QFile::exists(AppUpdateService::markerPath()));
    }

    // Between the download and the hand-over the archive changed, or was never verified: it is checked
    // again right before `updater` would get it, and neither installed nor kept.
    void anArchiveThatIsNoLongerTheVerifiedOneIsNotHandedOver_data()
    {
        QTest::addColumn<QByteArray>("archive");
        QTest::addColumn<bool>("recorded");
        QTest::newRow("other bytes") << updateZip("other version") << true;
        QTest::newRow("cut short") << updateZip().chopped(10) << true;
        QTest::newRow("never verified") << updateZip() << false;
    }

    void anArchiveThatIsNoLongerTheVerifiedOneIsNotHandedOver()
    {
        QFETCH(QByteArray, archive);
        QFETCH(bool, recorded);
        installFakeUpdater();
        write(AppUpdateService::markerPath());
        writeReadyArchive();
        write(AppUpdateService::archivePath(), archive);
        if (!recorded)
            QVERIFY(QFile::remove(AppUpdateService::checksumPath()));

        QCOMPARE(await(AppUpdateService::checkAndApplyPendingUpdate()), false);

        QCOMPARE(m_ended, 0);
        QVERIFY(!QFile::exists(AppUpdateService::archivePath()));
        QVERIFY(!QFile::exists(AppUpdateService::markerPath()));
    }

    void installNowWithAChangedArchiveSaysSo()
    {
        installFakeUpdater();
        writeReadyArchive();
        write(AppUpdateService::archivePath(), updateZip("other version"));

        await(AppUpdateService::instance().restartWithUpdate());

        QCOMPARE(m_ended, 0);
        QVERIFY(!QFile::exists(AppUpdateService::archivePath()));
        QVERIFY(!QFile::exists(AppUpdateService::markerPath()));
        QCOMPARE(AppUpdateService::instance().lastError()->userMessage(),
                 QStringLiteral("下载失败：更新文件校验失败，已删除"));
    }

private:
    // Returns the file the script writes its arguments to, one a line.
    QString installFakeUpdater()
    {
        const QString output = m_install->filePath(QStringLiteral("arguments.txt"));
        const QString folder = m_install->filePath(QStringLiteral("assets/updater"));
        QDir().mkpath(folder);
        const QString script = folder + QStringLiteral("/updater");
        write(script, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + output.toUtf8() + "'\n");
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return output;
    }

    void checkUpdaterCopy()
    {
        const QString copy
            = QFileInfo(AppUpdateService::archivePath()).dir().filePath(QStringLiteral("../MardenoUpdater/updater"));
        QVERIFY(QFile::exists(copy));
        QCOMPARE(QFile::permissions(copy) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
        QVERIFY(QFile::permissions(copy) & QFileDevice::ExeOwner);
    }

    std::unique_ptr<StorageTestEnv> m_storage;
    std::unique_ptr<QTemporaryDir> m_install;
    int m_ended = 0;
};

VORNIC_TEST_MAIN(PendingUpdateTest)
#include "tst_pending_update.moc"
