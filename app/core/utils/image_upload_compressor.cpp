#include "core/utils/image_upload_compressor.h"

#include "core/platform/platform_paths.h"
#include "core/services/wp_config_service.h"
#include "core/utils/ends_at_exit.h"
#include "core/utils/picture_bytes.h"
#include "core/utils/worker_pools.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QtConcurrent/QtConcurrentRun>

#include <optional>

namespace {

// The raw file and the type its name suggests, between reading and compressing.
struct FileBytes
{
    QByteArray bytes;
    QString type;
};

std::optional<FileBytes> readBytes(const QString &path)
{
    const std::optional<QByteArray> bytes
        = PlatformPaths::readRegularFile(path, ImageUploadCompressor::maxFileBytes);
    if (!bytes)
        return std::nullopt;
    return FileBytes{*bytes, ImageUploadCompressor::typeByName(path)};
}

// What a picture's header says, read before anything of the picture itself.
struct PictureHeader
{
    QByteArray format;
    QSize size;
};

PictureHeader headerOf(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return {reader.format(), reader.size()};
}

// The server accepts these three formats; anything else is re-encoded so the bytes match their type.
std::optional<QString> uploadType(const QByteArray &decodedFormat)
{
    const QString format = QString::fromLatin1(decodedFormat).toLower();
    if (format == u"jpeg" || format == u"png" || format == u"webp")
        return format;
    return std::nullopt;
}

} // namespace

QByteArray ImageUploadCompressor::encodeJpeg(const QImage &image, int quality)
{
    QImage opaque = image;
    if (image.hasAlphaChannel()) {
        opaque = QImage(image.size(), QImage::Format_RGB32);
        opaque.fill(Qt::white);
        QPainter(&opaque).drawImage(0, 0, image);
    }
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    if (!writer.write(opaque))
        return {};
    return out;
}

QString ImageUploadCompressor::typeByName(const QString &path)
{
    const QString lower = path.toLower();
    if (lower.endsWith(u".png"))
        return QStringLiteral("png");
    if (lower.endsWith(u".webp"))
        return QStringLiteral("webp");
    return QStringLiteral("jpeg");
}

// Reading and shrinking a picture of tens of megapixels takes a second or more: a worker does it while the
// window turns.
QCoro::Task<UploadImage> ImageUploadCompressor::compressForUpload(QString path, PictureMemory::Stop stop)
{
    const bool autoCompress = WpConfigService::instance().aiImageAutoCompress();
    QFuture<UploadImage> done = QtConcurrent::run(&WorkerPools::pictures(), &ImageUploadCompressor::compress,
                                                  std::move(path), autoCompress, std::move(stop));
    co_await EndsAtExit::finished(done);
    co_return done.result();
}

UploadImage ImageUploadCompressor::compress(const QString &path, bool autoCompress,
                                            const PictureMemory::Stop &stop)
{
    const std::optional<FileBytes> file = readBytes(path);
    if (!file)
        return {{}, typeByName(path)};

    const PictureHeader header = headerOf(file->bytes);
    const std::optional<QString> declared = uploadType(header.format);
    if (declared && !autoCompress)
        return {file->bytes, *declared};
    const bool tooLarge = qMax(header.size.width(), header.size.height()) > maxLongSide;
    if (declared && !tooLarge)
        return {file->bytes, *declared};

    // A picture too large for Qt to hold whole is read straight at the size it is sent in.
    const QSize bounds = autoCompress ? QSize(maxLongSide, maxLongSide) : PictureBytes::anySize;
    const std::expected<QImage, PictureBytes::Refusal> image = PictureBytes::read(file->bytes, bounds, stop);
    if (!image)
        return {file->bytes, declared.value_or(file->type)};
    const QByteArray jpeg = encodeJpeg(*image, jpegQuality);
    if (jpeg.isEmpty())
        return {file->bytes, declared.value_or(file->type)};
    return {jpeg, QStringLiteral("jpeg")};
}
