#include "shared/rich_text/diary_image_compressor.h"

#include "core/utils/ends_at_exit.h"
#include "core/utils/image_upload_compressor.h"
#include "core/utils/picture_bytes.h"

#include <QImage>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// The result is read from the future once it is done: a QFuture's result handed straight from co_await
// to co_return is freed twice with g++ 12 and QCoro 0.8.
QCoro::Task<std::optional<QByteArray>> compressed(QByteArray bytes, int maxSide, int quality)
{
    QFuture<std::optional<QByteArray>> done = QtConcurrent::run(&DiaryImageCompressor::compressImageSync,
                                                                DiaryCompressArgs{bytes, maxSide, quality});
    co_await EndsAtExit::finished(done);
    const std::optional<QByteArray> result = done.result();
    co_return result;
}

QCoro::Task<bool> decodesOnWorker(QByteArray bytes)
{
    QFuture<bool> done = QtConcurrent::run(&PictureBytes::isPicture, bytes);
    co_await EndsAtExit::finished(done);
    const bool result = done.result();
    co_return result;
}

} // namespace

QCoro::Task<std::optional<DiaryUploadCandidate>> DiaryImageCompressor::prepareUploadBytes(QByteArray bytes,
                                                                                          QString name)
{
    if (bytes.size() <= uncompressedLimit) {
        if (!co_await decodesOnWorker(bytes))
            co_return std::nullopt;
        co_return DiaryUploadCandidate{bytes, name};
    }
    std::optional<QByteArray> result = co_await compressed(bytes, firstMaxSide, firstQuality);
    if (!result)
        co_return std::nullopt;
    if (result->size() > uncompressedLimit) {
        std::optional<QByteArray> second = co_await compressed(bytes, secondMaxSide, secondQuality);
        if (second)
            result = std::move(second);
    }
    if (result->size() < bytes.size())
        co_return DiaryUploadCandidate{*result, toJpgName(name)};
    co_return DiaryUploadCandidate{bytes, name};
}

std::optional<QByteArray> DiaryImageCompressor::compressImageSync(const DiaryCompressArgs &args)
{
    QImage image = PictureBytes::decode(args.bytes);
    if (image.isNull())
        return std::nullopt;
    if (std::max(image.width(), image.height()) > args.maxSide)
        image = image.scaled(ImageUploadCompressor::fitted(image.size(), args.maxSide), Qt::IgnoreAspectRatio,
                             Qt::SmoothTransformation);
    const QByteArray jpeg = ImageUploadCompressor::encodeJpeg(image, args.quality);
    return jpeg.isEmpty() ? args.bytes : jpeg;
}

QString DiaryImageCompressor::toJpgName(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot > 0)
        return name.left(dot) + QStringLiteral(".jpg");
    return name + QStringLiteral(".jpg");
}
