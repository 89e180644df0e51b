#pragma once

#include "core/utils/picture_memory.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QString>

#include <chrono>

// Loads the pictures that notes show, once per address for as long as it lives (a notebook keeps
// one while it is open). Only http and https addresses are fetched, without any credential; a
// picture is decoded at most 1080 pixels wide, which bounds the memory each one takes, and one
// larger than 20 MiB, or too large to decode (PictureBytes), counts as one that cannot be loaded.
// Pictures are decoded on a worker of the pictures' pool (WorkerPools) while the window turns: a picture
// keeps Loading until then. The reads of a loader that goes (its note or notebook closed) are given up,
// those still queued and those waiting for their share of memory (PictureMemory).
class DiaryImageLoader : public QObject
{
    Q_OBJECT
public:
    enum class Status { Loading, Loaded, Failed };

    struct Picture
    {
        Status status = Status::Loading;
        QImage image;
    };

    // The picture as it arrived, for the preview.
    struct FullPicture
    {
        QImage image; // null when it could not be loaded
    };

    static constexpr int decodeWidth = 1080;
    static constexpr qint64 maxBytes = 20 * 1024 * 1024;
    // The preview's picture is decoded at most this long on its longer side.
    static constexpr int previewLongSide = 4096;
    // A download that has not ended by then fails, however its bytes trickle in.
    static constexpr std::chrono::milliseconds defaultDeadline{300000};

    explicit DiaryImageLoader(QObject *parent = nullptr, std::chrono::milliseconds deadline = defaultDeadline);

    // The picture at `address`; the first look at an address starts its download.
    Picture picture(const QString &address);

    // Loads the picture again, for the preview, whose going gives up the read through `stop`.
    QCoro::Task<FullPicture> loadFull(QString address, PictureMemory::Stop stop = {});

    static bool isWebAddress(const QString &address);

signals:
    // A download has ended.
    void pictureChanged(const QString &address);

private:
    QCoro::Task<> fetch(QString address);

    std::chrono::milliseconds m_deadline;
    QHash<QString, Picture> m_pictures;
    const PictureMemory::Stop m_stop = PictureMemory::Stop::whenGone(this);
};
