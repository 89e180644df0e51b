/*
 * Decides which bytes and which name a picture is uploaded under. The coroutines hand the decoding
 * and encoding to the pictures' pool and go on once the worker's future is done. A small picture
 * is only checked there, while a larger one is compressed once or twice. A refusal by the check or
 * by the first compression ends the preparation.
 */
#include "shared/rich_text/diary_image_compressor.h"

#include "core/utils/ends_at_exit.h"
#include "core/utils/image_upload_compressor.h"
#include "core/utils/worker_pools.h"

#include <QImage>
#include <QtConcurrent/QtConcurrentRun>

namespace {

using Refusal = PictureBytes::Refusal;

// A compression's outcome, held in a struct: a task of an expected whose value can be made from a null
// pointer (QByteArray) does not compile with libstdc++ 12.
struct Compressed
{
    std::expected<QByteArray, Refusal> bytes;
};

// The result is read from the future once it is done: a QFuture's result handed straight from co_await
// to co_return is freed twice with g++ 12 and QCoro 0.8.
QCoro::Task<Compressed> compressed(QByteArray bytes, int maxSide, int quality, PictureMemory::Stop stop)
{
    QFuture<std::expected<QByteArray, Refusal>> done
        = QtConcurrent::run(&WorkerPools::pictures(), &DiaryImageCompressor::compressImageSync,
                            DiaryCompressArgs{bytes, maxSide, quality, stop});
    co_await EndsAtExit::finished(done);
    const Compressed result{done.result()};
    co_return result;
}

QCoro::Task<std::optional<Refusal>> refusalOnWorker(QByteArray bytes, PictureMemory::Stop stop)
{
    QFuture<std::optional<Refusal>> done
        = QtConcurrent::run(&WorkerPools::pictures(), &PictureBytes::check, bytes, stop);
    co_await EndsAtExit::finished(done);
    const std::optional<Refusal> result = done.result();
    co_return result;
}

} // namespace

QCoro::Task<std::expected<DiaryUploadCandidate, Refusal>> DiaryImageCompressor::prepareUploadBytes(
    QByteArray bytes, QString name, PictureMemory::Stop stop)
{
    // The limit is inclusive: exactly 1048576 bytes are only checked, one byte more is compressed.
    if (bytes.size() <= uncompressedLimit) {
        if (const std::optional<Refusal> refusal = co_await refusalOnWorker(bytes, stop))
            co_return std::unexpected(*refusal);
        co_return DiaryUploadCandidate{bytes, name};
    }
    Compressed result = co_await compressed(bytes, firstMaxSide, firstQuality, stop);
    if (!result.bytes)
        co_return std::unexpected(result.bytes.error());
    if (result.bytes->size() > uncompressedLimit) {
        Compressed second = co_await compressed(bytes, secondMaxSide, secondQuality, stop);
        // A second pass that is refused leaves the first result in place, so `result` holds bytes
        // from here on.
        if (second.bytes)
            result = std::move(second);
    }
    // Must be strictly smaller: after a failed encoding compressImageSync hands back the picked
    // bytes, the sizes are equal, and the picture keeps its own name instead of a ".jpg" its bytes
    // may not match.
    if (result.bytes->size() < bytes.size())
        co_return DiaryUploadCandidate{*result.bytes, toJpgName(name)};
    co_return DiaryUploadCandidate{bytes, name};
}

std::expected<QByteArray, Refusal> DiaryImageCompressor::compressImageSync(const DiaryCompressArgs &args)
{
    // The bounds are a square, so the longer side is limited whichever way the picture lies.
    const std::expected<QImage, Refusal> image
        = PictureBytes::read(args.bytes, QSize(args.maxSide, args.maxSide), args.stop);
    if (!image)
        return std::unexpected(image.error());
    const QByteArray jpeg = ImageUploadCompressor::encodeJpeg(*image, args.quality);
    if (jpeg.isEmpty())
        return args.bytes;
    return jpeg;
}

QString DiaryImageCompressor::toJpgName(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    // Position 0 is left out as well as -1, so that a name that is nothing but an extension keeps
    // its text.
    if (dot > 0)
        return name.left(dot) + QStringLiteral(".jpg");
    return name + QStringLiteral(".jpg");
}
