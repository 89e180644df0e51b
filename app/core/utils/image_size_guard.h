#pragma once

#include <QString>

#include <optional>

// Refuses a picked picture that is too large to send for recognition, before anything is read.
class ImageSizeGuard
{
public:
    static constexpr double maxMegabytes = 5.0;

    // The message to show for a file over the limit; none when the file may be used or its length
    // cannot be read (the reading step reports that later).
    static std::optional<QString> check(const QString &path);
};
