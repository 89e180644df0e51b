#include "features/update/app_update_service.h"
#include "support/storage_test_env.h"
#include "support/test_main.h"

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
        write(AppUpdateService::archivePath());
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
        write(AppUpdateService::archivePath());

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
        write(AppUpdateService::archivePath());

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
