#pragma once

#include <QString>

// How the notebook writes a note's day ("yyyy-MM-dd" as the server gives it).
class NoteDates
{
public:
    // 2025年3月5日, without leading zeros; a text that is no date comes back unchanged.
    static QString fmtCn(const QString &dateText);
};
