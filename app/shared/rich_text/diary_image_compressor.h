#pragma once

#include "core/utils/picture_bytes.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>

#include <expected>

// What is uploaded for a picture: its bytes and its file name.
struct DiaryUploadCandidate
{
    QByteArray bytes;
    QString name;

    bool operator==(const DiaryUploadCandidate &) const = default;
};

// One compression: the picture as picked or pasted, the longest side allowed and the JPEG quality, and
// what lets its read go when its note has gone.
struct DiaryCompressArgs
{
    QByteArray bytes;
    int maxSide = 0;
    int quality = 0;
    PictureMemory::Stop stop{};
};

// Makes a note's picture small enough to upload. Pictures up to 1 MiB go as they are; larger ones
// are made JPEG on a worker thread (longest side 1920, quality 80, and when that is still over 1 MiB
// again from the original with 1600 and 65), and the result is used only when it is smaller than the
// original, under the original's name with the extension ".jpg". Bytes that do not decode as a picture
// (a file named like one, data pasted under a picture's format) are never uploaded: they would go in as
// a broken picture; nor is a picture too large to decode (PictureBytes), which no one could look at. A
// picture too large to decode whole is read straight at the size it is compressed to. The reads run on
// the pictures' pool (WorkerPools); one whose `stop` came before it was read gives Refusal::Stopped.
class DiaryImageCompressor
{
public:
    static constexpr qsizetype uncompressedLimit = 1048576;
    static constexpr int firstMaxSide = 1920;
    static constexpr int firstQuality = 80;
    static constexpr int secondMaxSide = 1600;
    static constexpr int secondQuality = 65;

    // Why the bytes are not uploaded when they are no picture, or one too large; every picture is
    // decoded once on a worker to tell.
    static QCoro::Task<std::expected<DiaryUploadCandidate, PictureBytes::Refusal>> prepareUploadBytes(
        QByteArray bytes, QString name, PictureMemory::Stop stop = {});

    // Runs on the worker: decodes a picture (PictureBytes) at most the longest side allowed and encodes
    // it as JPEG; the refusal for bytes it cannot decode, the bytes unchanged when it cannot encode.
    static std::expected<QByteArray, PictureBytes::Refusal> compressImageSync(const DiaryCompressArgs &args);

    // "a.b.png" gives "a.b.jpg", "photo" gives "photo.jpg", ".png" gives ".png.jpg".
    static QString toJpgName(const QString &name);
};
