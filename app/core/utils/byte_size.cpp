/*
 * Picks the unit by size and prints one decimal, except for plain bytes.
 */
#include "core/utils/byte_size.h"

QString ByteSize::text(qint64 bytes)
{
    constexpr double kib = 1024.0;
    // Negative counts also end here, as plain bytes.
    if (bytes < 1024)
        return QStringLiteral("%1 B").arg(bytes);
    if (bytes < 1024 * 1024)
        return QStringLiteral("%1 KB").arg(bytes / kib, 0, 'f', 1);
    if (bytes >= 1024LL * 1024 * 1024)
        return QStringLiteral("%1 GB").arg(bytes / (kib * kib * kib), 0, 'f', 1);
    return QStringLiteral("%1 MB").arg(bytes / (kib * kib), 0, 'f', 1);
}
