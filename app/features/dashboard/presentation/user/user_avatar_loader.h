#pragma once

#include "core/utils/picture_memory.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QObject>
#include <QPixmap>
#include <QString>

#include <chrono>

// Downloads the avatar pictures of the user centre, once per address, for every avatar that shows
// them. Only http and https addresses are fetched, without any credential, and a picture larger
// than 5 MiB, or too large to decode (PictureBytes), counts as one that cannot be loaded. A picture
// is decoded at most decodeSide pixels each way (the largest avatar is 48 pixels across), on a worker
// of the pictures' pool (WorkerPools) while the window turns: a picture keeps Loading until then. A
// loader that goes gives up its reads still queued or waiting for memory (PictureMemory).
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
    static constexpr int decodeSide = 256;
    // A download that has not ended by then fails, however its bytes trickle in.
    static constexpr std::chrono::milliseconds defaultDeadline{120000};

    explicit UserAvatarLoader(QObject *parent = nullptr, std::chrono::milliseconds deadline = defaultDeadline);

    // The picture at `url`; the first look at an address starts its download.
    Picture picture(const QString &url);

signals:
    // A download has ended.
    void changed();

private:
    QCoro::Task<> fetch(QString url);
    void settle(const QString &url, Picture picture);

    std::chrono::milliseconds m_deadline;
    QHash<QString, Picture> m_pictures;
    const PictureMemory::Stop m_stop = PictureMemory::Stop::whenGone(this);
};
