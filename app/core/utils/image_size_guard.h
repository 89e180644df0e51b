#pragma once

#include "core/utils/picture_bytes.h"

#include <QByteArray>
#include <QString>

#include <expected>
#include <optional>

// Refuses a picked picture that is too large to send for recognition, or that is no regular file (a
// pipe or a link to a device named like a picture), before anything is read; and reads one within
// the same bounds, refusing bytes that are no picture.
class ImageSizeGuard
{
public:
    static constexpr double maxMegabytes = 5.0;
    static constexpr qint64 maxBytes = qint64(maxMegabytes * 1048576);

    // The message to show for a file over the limit or one that is no regular file; none when the
    // file may be used or does not exist (the reading step reports that later).
    static std::optional<QString> check(const QString &path);
    // The bytes of a regular file of at most maxBytes; none for anything else.
    static std::optional<QByteArray> read(const QString &path);
    // Both in turn, as a picture chosen for recognition is taken: its bytes, or the message to show
    // (check's, "无法读取图片，请重新选择" when it cannot be read, refusalText when it reads as no
    // picture or as one too large to decode).
    static std::expected<QByteArray, QString> readChecked(const QString &path);
    // What every picture sent for recognition is refused with when it is none.
    static QString notAPicture();
    // What a picture sent for recognition is refused with when it gives no picture (PictureBytes).
    static QString refusalText(PictureBytes::Refusal refusal);
};
