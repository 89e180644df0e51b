/*
 * Builds a ReviewDiary from JSON, with special handling for the suggestions list. Plain members go
 * through a JsonReader, which stores its first error until result() is asked. The suggestions are
 * decoded separately by code that throws at once, whether they arrive as an array or as text to be
 * parsed, and both forms end in suggestionsOf().
 */
#include "data/models/review_diary_model.h"

#include "core/utils/json_values.h"

#include "data/models/data_format_error.h"
#include "data/models/json_reader.h"
#include "data/models/stock_suggestion_model.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

namespace {

[[noreturn]] void failFormat(const QJsonValue &value)
{
    throw DataFormatError(QStringLiteral("Invalid stockSuggestions format: %1, value=%2")
                              .arg(JsonReader::typeName(value), JsonValues::textForm(value)));
}

// One element that is not an object fails the whole list, and the error shows that element, not
// the array.
QList<StockSuggestion> suggestionsOf(const QJsonArray &array)
{
    QList<StockSuggestion> suggestions;
    suggestions.reserve(array.size());
    for (const QJsonValue &element : array) {
        if (!element.isObject())
            failFormat(element);
        suggestions.append(StockSuggestionModel::fromJson(element.toObject()));
    }
    return suggestions;
}

} // namespace

ReviewDiaryModel ReviewDiaryModel::fromJson(const QJsonObject &object)
{
    JsonReader json(object, "ReviewDiary");
    ReviewDiaryModel model;
    ReviewDiary &d = model.m_diary;
    d.id = json.whole("id");
    d.partitionKey = json.whole("partitionKey");
    d.userId = json.whole("userId");
    d.accountId = json.whole("accountId");
    d.reviewDate = json.whole("reviewDate");
    d.marketSentiment = json.text("marketSentiment");
    d.isPublic = json.boolean("isPublic");
    // The raw value bypasses the reader's type checks. A bad value throws here, ahead of any error
    // the reader has already kept for an earlier member.
    d.stockSuggestions = stockSuggestionsFromJson(json.value("stockSuggestions"));
    d.reviewRemark = json.text("reviewRemark");
    d.createTime = json.whole("createTime");
    d.updateTime = json.whole("updateTime");
    d.isDeleted = json.whole("isDeleted");
    return DataFormatError::valueOf(json.result(std::move(model)));
}

QList<StockSuggestion> ReviewDiaryModel::stockSuggestionsFromJson(const QJsonValue &value)
{
    if (value.isUndefined() || value.isNull())
        return {};
    if (value.isArray())
        return suggestionsOf(value.toArray());
    if (!value.isString())
        failFormat(value);
    // Blank text counts as no suggestions. It has to be caught before parsing, because the JSON
    // parser reports an error for empty input.
    const QString text = value.toString().trimmed();
    if (text.isEmpty())
        return {};
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        throw DataFormatError(
            QStringLiteral("stockSuggestions 不是有效的 JSON：%1").arg(error.errorString()));
    // Text can be valid JSON and still not a list, such as "{}". The error then describes the
    // outer value, so it names the type as 文本 and not 对象.
    if (!document.isArray())
        failFormat(value);
    return suggestionsOf(document.array());
}
