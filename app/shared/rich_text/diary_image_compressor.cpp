#include "shared/rich_text/diary_image_compressor.h"

#include "core/utils/image_upload_compressor.h"

#include <QBuffer>
#include <QCoro/QCoroFuture>
#include <QImage>
#include <QImageReader>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// The result is read from the future once it is done: a QFuture's result handed straight from co_await
// to co_return is freed twice with g++ 12 and QCoro 0.8.
QCoro::Task<QByteArray> compressed(QByteArray bytes, int maxSide, int quality)
{
    QFuture<QByteArray> done = QtConcurrent::run(&DiaryImageCompressor::compressImageSync,
                                                 DiaryCompressArgs{bytes, maxSide, quality});
    co_await done;
    const QByteArray result = done.result();
    co_return result;
}

} // namespace

QCoro::Task<DiaryUploadCandidate> DiaryImageCompressor::prepareUploadBytes(QByteArray bytes, QString name)
{
    if (bytes.size() <= uncompressedLimit)
        co_return DiaryUploadCandidate{bytes, name};
    QByteArray result = co_await compressed(bytes, firstMaxSide, firstQuality);
    if (result.size() > uncompressedLimit)
        result = co_await compressed(bytes, secondMaxSide, secondQuality);
    if (result.size() < bytes.size())
        co_return DiaryUploadCandidate{result, toJpgName(name)};
    co_return DiaryUploadCandidate{bytes, name};
}

QByteArray DiaryImageCompressor::compressImageSync(const DiaryCompressArgs &args)
{
    QBuffer buffer;
    buffer.setData(args.bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull())
        return args.bytes;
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
