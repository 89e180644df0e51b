#include "core/utils/image_size_guard.h"

#include <QFileInfo>

std::optional<QString> ImageSizeGuard::check(const QString &path)
{
    const QFileInfo file(path);
    if (!file.exists())
        return std::nullopt;
    const double megabytes = static_cast<double>(file.size()) / 1048576.0;
    if (megabytes <= maxMegabytes)
        return std::nullopt;
    return QStringLiteral("图片过大（%1MB，上限 %2MB），请压缩或裁剪后再上传")
        .arg(QString::number(megabytes, 'f', 1), QString::number(maxMegabytes, 'f', 1));
}
