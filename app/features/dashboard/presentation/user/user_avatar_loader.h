#pragma once

#include <QCoro/QCoroTask>
#include <QHash>
#include <QObject>
#include <QPixmap>
#include <QString>

// Downloads the avatar pictures of the user centre, once per address, for every avatar that shows
// them. Only http and https addresses are fetched, without any credential, and a picture larger
// than 5 MiB counts as one that cannot be loaded.
class UserAvatarLoader : public QObject
{
    Q_OBJECT
public:
    enum class Status { Loading, Loaded, Failed };

    struct Picture
    {
        Status status = Status::Loading;
        QPixmap pixmap;
    };

    static constexpr qint64 maxBytes = 5 * 1024 * 1024;

    explicit UserAvatarLoader(QObject *parent = nullptr);

    // The picture at `url`; the first look at an address starts its download.
    Picture picture(const QString &url);

signals:
    // A download has ended.
    void changed();

private:
    QCoro::Task<> fetch(QString url);
    void settle(const QString &url, Picture picture);

    QHash<QString, Picture> m_pictures;
};
