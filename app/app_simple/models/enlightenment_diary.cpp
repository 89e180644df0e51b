#include "app_simple/models/enlightenment_diary.h"

#include "app_simple/services/api_json.h"
#include "data/models/json_reader.h"

#include <QJsonArray>

namespace {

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
    diary.id = reader.optionalInteger(QStringLiteral("id"));
    diary.directoryId = reader.optionalInteger(QStringLiteral("directoryId"));
    diary.title = reader.textOr(QStringLiteral("title"), QString());
    diary.content = reader.textOr(QStringLiteral("content"), QString());
    diary.diaryDate = reader.optionalInteger(QStringLiteral("diaryDate")).value_or(0);
    diary.dateStr = reader.textOr(QStringLiteral("dateStr"), QString());
    const QJsonValue stocks = json.value(QStringLiteral("stocks"));
    if (stocks.isArray()) {
        for (const QJsonValue &stock : stocks.toArray())
            diary.stocks.append(ApiJson::textForm(stock));
    } else if (!reader.isMissingOrNull(QStringLiteral("stocks"))) {
        reader.fail(QStringLiteral("stocks"), QStringLiteral("列表"));
    }
    diary.isPinned = pinnedFlag(json.value(QStringLiteral("isPinned")));
    reader.optionalInteger(QStringLiteral("accountId"));
    reader.optionalInteger(QStringLiteral("createTime"));
    reader.optionalInteger(QStringLiteral("updateTime"));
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
