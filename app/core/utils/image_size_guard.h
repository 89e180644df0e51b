#pragma once

#include "core/utils/picture_bytes.h"

#include <QByteArray>
#include <QString>

#include <optional>

// Refuses a picked picture that is too large to send for recognition, or that is no regular file (a
// pipe or a link to a device named like a picture), before anything is read; and reads one within
// the same bounds; bytes read that give no picture are refused with refusalText.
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
    // What every picture sent for recognition is refused with when it is none.
    static QString notAPicture();
    // What a picture sent for recognition is refused with when it gives no picture (PictureBytes).
    static QString refusalText(PictureBytes::Refusal refusal);
};
