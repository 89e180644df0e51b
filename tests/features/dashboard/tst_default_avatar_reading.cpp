#include "features/dashboard/presentation/user/user_avatar.h"
#include "support/test_main.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The image-format plugins mapped into this process (Qt's imageformats folder: gif, jpeg, svg, webp ...).
QStringList mappedImageFormatPlugins()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        qFatal("/proc/self/maps cannot be read");
    static const QRegularExpression plugin(QStringLiteral("/imageformats/[^/\\s]+\\.so\\S*"));
    QSet<QString> found;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const QRegularExpressionMatch match = plugin.match(QString::fromUtf8(line));
        if (match.hasMatch())
            found.insert(match.captured());
    }
    QStringList names(found.cbegin(), found.cend());
    names.sort();
    return names;
}

} // namespace

class TestDefaultAvatarReading : public QObject
{
    Q_OBJECT

private slots:
    // The default avatar is part of the first screen: reading it loads no image-format plugin, since
    // Qt reads a PNG itself.
    void theDefaultAvatarLoadsNoImageFormatPlugin()
    {
        QCOMPARE(mappedImageFormatPlugins(), QStringList());

        const QPixmap avatar = UserAvatar::readPngAsset(QStringLiteral(VORNIC_DEFAULT_AVATAR));

        QCOMPARE(avatar.size(), QSize(128, 128));
        QCOMPARE(mappedImageFormatPlugins(), QStringList());
    }

    // A file that is no PNG is not a picture for it, rather than one another plugin is asked to read.
    void aFileThatIsNoPngGivesNoPicture()
    {
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("default_avatar.png"));
        QFile gif(file);
        QVERIFY(gif.open(QIODevice::WriteOnly));
        gif.write(QByteArray::fromBase64("R0lGODlhAQABAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAAAIBRAA7"));
        gif.close();

        QVERIFY(UserAvatar::readPngAsset(file).isNull());
        QCOMPARE(mappedImageFormatPlugins(), QStringList());
    }
};

VORNIC_TEST_MAIN(TestDefaultAvatarReading)
#include "tst_default_avatar_reading.moc"
