#include "shared/widgets/screenshot_picture.h"

#include "core/platform/platform_paths.h"
#include "core/utils/image_size_guard.h"
#include "core/utils/image_upload_compressor.h"
#include "core/utils/picture_bytes.h"

#include <QPainter>
#include <QPainterPath>

namespace {

std::optional<QByteArray> screenshotBytes(const QString &path, bool sizeGuarded)
{
    if (sizeGuarded)
        return ImageSizeGuard::read(path);
    return PlatformPaths::readRegularFile(path, ImageUploadCompressor::maxFileBytes);
}

// The picture at the preview's bounds, with its corners rounded when asked.
QImage screenshotPreview(const QImage &picture, const ScreenshotPicture::Rules &rules)
{
    const QImage scaled = picture.scaled(rules.previewBounds, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (rules.cornerRadius <= 0 || scaled.isNull())
        return scaled;
    QImage rounded(scaled.size(), QImage::Format_ARGB32_Premultiplied);
    rounded.fill(Qt::transparent);
    QPainter painter(&rounded);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rounded.rect()), rules.cornerRadius, rules.cornerRadius);
    painter.setClipPath(clip);
    painter.drawImage(0, 0, scaled);
    return rounded;
}

} // namespace

// The picture is decoded once, at the preview's bounds: that tells it from other bytes as well, and a
// second decode only to check it took as long again.
ScreenshotPicture::Reading ScreenshotPicture::read(const QString &path, const Rules &rules,
                                                   const PictureMemory::Stop &stop)
{
    if (rules.sizeGuarded) {
        if (std::optional<QString> refusal = ImageSizeGuard::check(path))
            return {.refusal = std::move(refusal)};
    }
    const std::optional<QByteArray> bytes = screenshotBytes(path, rules.sizeGuarded);
    if (!bytes) {
        if (rules.unreadableTaken)
            return {};
        return {.refusal = QStringLiteral("无法读取图片，请重新选择")};
    }
    const std::expected<QImage, PictureBytes::Refusal> picture
        = PictureBytes::read(*bytes, rules.previewBounds, stop);
    if (!picture)
        return {.refusal = ImageSizeGuard::refusalText(picture.error())};
    return {.bytes = *bytes, .preview = screenshotPreview(*picture, rules)};
}
