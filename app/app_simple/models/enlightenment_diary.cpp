/*
 * Maps a notebook note between JSON and EnlightenmentDiary. Reading shares one JsonReader, whose
 * result() gives the diary or the error. Writing produces the members a save carries, so id,
 * dateStr and isPinned stay out of the body.
 */
#include "app_simple/models/enlightenment_diary.h"

#include "core/utils/json_values.h"
#include "data/models/json_reader.h"

#include <QJsonArray>

namespace {

// Unlike the reader's checks, this reports no error: true, 1 and -1 pin the note, while null, a
// missing member or the text "1" leaves it unpinned.
bool pinnedFlag(const QJsonValue &value)
{
    if (value.isBool())
        return value.toBool();
    return value.isDouble() && value.toDouble() != 0;
}

} // namespace

std::expected<EnlightenmentDiary, ReadError> EnlightenmentDiary::fromJson(const QJsonObject &json)
{
    JsonReader reader(json);
    EnlightenmentDiary diary;
    diary.id = reader.optionalInteger("id");
    diary.directoryId = reader.optionalInteger("directoryId");
    diary.title = reader.textOr("title", QString());
    diary.content = reader.textOr("content", QString());
    diary.diaryDate = reader.optionalInteger("diaryDate").value_or(0);
    diary.dateStr = reader.textOr("dateStr", QString());
    const QJsonValue stocks = reader.value("stocks");
    if (stocks.isArray()) {
        for (const QJsonValue &stock : stocks.toArray())
            diary.stocks.append(JsonValues::textForm(stock));
    } else if (!reader.isMissingOrNull("stocks")) {
        // A missing or null member leaves the list empty, but a lone text such as "600000" is an
        // error, not a list of one.
        reader.fail("stocks", "列表");
    }
    diary.isPinned = pinnedFlag(json.value(QStringLiteral("isPinned")));
    reader.optionalInteger("accountId");
    reader.optionalInteger("createTime");
    reader.optionalInteger("updateTime");
    return reader.result(diary);
}

OrderedJsonObject EnlightenmentDiary::toSaveJson() const
{
    OrderedJsonObject json;
    json.addOrNull(QStringLiteral("directoryId"), directoryId)
        .add(QStringLiteral("title"), title)
        .add(QStringLiteral("content"), content)
        .add(QStringLiteral("diaryDate"), diaryDate)
        .add(QStringLiteral("stocks"), stocks);
    return json;
}
