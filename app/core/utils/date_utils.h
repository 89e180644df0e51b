#pragma once

#include <QString>

// Date texts of the stock tables.
class DateUtils
{
public:
    // The local date and time of an instant given in milliseconds since the epoch, as
    // "yyyy-MM-dd HH:mm:ss"; "无效时间" for an instant beyond 8.64e15 milliseconds either side of the epoch.
    static QString formatUnixTimestamp(qint64 milliseconds);
};
