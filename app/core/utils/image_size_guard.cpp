#include "core/utils/image_size_guard.h"

#include "core/platform/platform_paths.h"

#include <QFileInfo>

std::optional<QString> ImageSizeGuard::check(const QString &path)
{
    const QFileInfo file(path);
    if (!file.exists())
        return std::nullopt;
    // Anything but a regular file reports a length of 0 and would pass the limit.
    if (!file.isFile())
        return notAPicture();
    const double megabytes = static_cast<double>(file.size()) / 1048576.0;
    if (megabytes <= maxMegabytes)
        return std::nullopt;
    return QStringLiteral("图片过大（%1MB，上限 %2MB），请压缩或裁剪后再上传")
        .arg(QString::number(megabytes, 'f', 1), QString::number(maxMegabytes, 'f', 1));
}

std::optional<QByteArray> ImageSizeGuard::read(const QString &path)
{
    return PlatformPaths::readRegularFile(path, maxBytes);
}

QString ImageSizeGuard::notAPicture()
{
    return QStringLiteral("所选的不是图片文件，请重新选择");
}

QString ImageSizeGuard::refusalText(PictureBytes::Refusal refusal)
{
    switch (refusal) {
    case PictureBytes::Refusal::TooLarge:
        return QStringLiteral("图片尺寸过大，请压缩或裁剪后再上传");
    case PictureBytes::Refusal::Incomplete:
        return QStringLiteral("图片文件不完整，请重新选择");
    case PictureBytes::Refusal::NotAPicture:
    // A read given up has gone with its screen: no one reads its words.
    case PictureBytes::Refusal::Stopped:
        break;
    }
    return notAPicture();
}
