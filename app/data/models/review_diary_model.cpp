#include "data/models/review_diary_model.h"

#include "core/utils/json_values.h"

#include "data/models/data_format_error.h"
#include "data/models/json_object_reader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

namespace {

[[noreturn]] void failFormat(const QJsonValue &value)
{
    throw DataFormatError(QStringLiteral("Invalid stockSuggestions format: %1, value=%2")
                              .arg(JsonObjectReader::typeName(value), JsonValues::textForm(value)));
}

QList<StockSuggestion> suggestionsOf(const QJsonArray &array)
{
    QList<StockSuggestion> suggestions;
    suggestions.reserve(array.size());
    for (const QJsonValue &element : array) {
        if (!element.isObject())
            failFormat(element);
        suggestions.append(StockSuggestion::fromJson(element.toObject()));
    }
    return suggestions;
}

} // namespace

ReviewDiaryModel ReviewDiaryModel::fromJson(const QJsonObject &object)
{
    const JsonObjectReader json(object, "ReviewDiary");
    ReviewDiaryModel model;
    ReviewDiary &d = model.m_diary;
    d.id = json.requiredWhole("id");
    d.partitionKey = json.requiredWhole("partitionKey");
    d.userId = json.requiredWhole("userId");
    d.accountId = json.requiredWhole("accountId");
    d.reviewDate = json.requiredWhole("reviewDate");
    d.marketSentiment = json.requiredText("marketSentiment");
    d.isPublic = json.requiredBool("isPublic");
    d.stockSuggestions = stockSuggestionsFromJson(json.value("stockSuggestions"));
    d.reviewRemark = json.requiredText("reviewRemark");
    d.createTime = json.requiredWhole("createTime");
    d.updateTime = json.requiredWhole("updateTime");
    d.isDeleted = json.requiredWhole("isDeleted");
    return model;
}

QList<StockSuggestion> ReviewDiaryModel::stockSuggestionsFromJson(const QJsonValue &value)
{
    if (value.isUndefined() || value.isNull())
        return {};
    if (value.isArray())
        return suggestionsOf(value.toArray());
    if (!value.isString())
        failFormat(value);
    const QString text = value.toString().trimmed();
    if (text.isEmpty())
        return {};
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        throw DataFormatError(
            QStringLiteral("stockSuggestions 不是有效的 JSON：%1").arg(error.errorString()));
    if (!document.isArray())
        failFormat(value);
    return suggestionsOf(document.array());
}
