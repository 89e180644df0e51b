#include "features/update/app_update_service.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {
void touch(const QString &path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}
} // namespace

class PendingUpdateTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(m_temp.isValid());
        qputenv("TMPDIR", QFile::encodeName(m_temp.path()));
        QFile::remove(AppUpdateService::markerPath());
    }

    void cleanup()
    {
        QFile::remove(AppUpdateService::markerPath());
        QFile::remove(AppUpdateService::archivePath());
    }

    void noMarkerMeansNoUpdate()
    {
        touch(AppUpdateService::archivePath());
        QCOMPARE(QCoro::waitFor(AppUpdateService::checkAndApplyPendingUpdate()), false);
        QVERIFY(QFile::exists(AppUpdateService::archivePath()));
    }

    void aMarkerWithoutArchiveIsRemoved()
    {
        touch(AppUpdateService::markerPath());
        QCOMPARE(QCoro::waitFor(AppUpdateService::checkAndApplyPendingUpdate()), false);
        QVERIFY(!QFile::exists(AppUpdateService::markerPath()));
    }

    void aHandOverThatCannotStartRemovesTheFailedUpdate()
    {
        // No installer in this build folder's assets: the hand-over fails and the update is dropped.
        touch(AppUpdateService::markerPath());
        touch(AppUpdateService::archivePath());
        QVERIFY(AppUpdateService::instance().isUpdateReady());

        QCOMPARE(QCoro::waitFor(AppUpdateService::checkAndApplyPendingUpdate()), false);

        QVERIFY(!QFile::exists(AppUpdateService::markerPath()));
        QVERIFY(!QFile::exists(AppUpdateService::archivePath()));
    }

private:
    QTemporaryDir m_temp;
};

QTEST_MAIN(PendingUpdateTest)
#include "tst_pending_update.moc"
