#pragma once

#include "core/network/ordered_json_object.h"
#include "data/models/read_error.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <expected>
#include <optional>

// A note of the notebook; `content` is the JSON text of the note's list of Delta operations.
struct EnlightenmentDiary
{
    std::optional<qint64> id;
    std::optional<qint64> directoryId; // none: in no directory
    QString title;
    QString content;
    qint64 diaryDate = 0; // the note's day, milliseconds since 1970-01-01 UTC
    QString dateStr; // "yyyy-MM-dd"
    QStringList stocks;
    bool isPinned = false;

    // `isPinned`: a number other than 0, or the truth value true; `accountId`, `createTime` and
    // `updateTime` must be integers or null and are not kept.
    static std::expected<EnlightenmentDiary, ReadError> fromJson(const QJsonObject &json);

    // {directoryId (null when none), title, content, diaryDate, stocks}.
    OrderedJsonObject toSaveJson() const;
};
