#pragma once

#include "core/utils/picture_memory.h"

#include <QByteArray>
#include <QImage>
#include <QCoro/QCoroTask>
#include <QString>

// What is sent for a recognition: the bytes and the format the server is told they are in.
struct UploadImage
{
    // Empty when the file could not be read.
    QByteArray bytes;
    // "jpeg", "png" or "webp".
    QString imageType;

    bool operator==(const UploadImage &) const = default;
};

// Shrinks a picked picture before it is uploaded as Base64: a large screenshot would otherwise make
// the upload slow without helping the recognition. Reads on a worker of the pictures' pool (WorkerPools);
// the size guard bounds the work.
class ImageUploadCompressor
{
public:
    static constexpr int maxLongSide = 1568;
    static constexpr int jpegQuality = 85;
    // A dropped picture passes no size check; it is read only when it is a regular file of at most
    // this many bytes, far above any screenshot.
    static constexpr qint64 maxFileBytes = 64 * 1048576;

    // Shrinks only when the remote configuration's automatic compression switch is on; read on a worker.
    // `stop` gives up the read while it waits for memory (the bytes then go as they are).
    static QCoro::Task<UploadImage> compressForUpload(QString path, PictureMemory::Stop stop = {});
    static UploadImage compress(const QString &path, bool autoCompress, const PictureMemory::Stop &stop = {});

    // "png" for a name ending in .png, "webp" for .webp, "jpeg" for every other name (case ignored).
    static QString typeByName(const QString &path);

    // JPEG of the given quality; empty when encoding fails. Transparent parts come out white.
    static QByteArray encodeJpeg(const QImage &image, int quality);
};
