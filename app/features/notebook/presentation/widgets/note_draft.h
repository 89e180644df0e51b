#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

// What the editor holds besides the body: the title as typed, the stock keys, the note's date and
// time (the journal's, JournalTime), and its folder (none for unfiled).
struct NoteDraft
{
    QString title;
    QStringList stocks;
    QDateTime date;
    std::optional<qint64> directoryId;
};
