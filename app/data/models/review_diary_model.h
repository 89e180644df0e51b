#pragma once

#include "domain/entities/review_diary.h"

#include <QJsonObject>
#include <QJsonValue>

// A review diary as the dashboard sends it. `stockSuggestions` comes as an array of objects or as a text
// holding such an array.
class ReviewDiaryModel
{
public:
    // Raises DataFormatError for a missing required member, a member of the wrong type or a
    // `stockSuggestions` value that is neither.
    static ReviewDiaryModel fromJson(const QJsonObject &json);

    ReviewDiary toEntity() const { return m_diary; }
    QJsonObject toJson() const { return m_diary.toJson(); }

private:
    static QList<StockSuggestion> stockSuggestionsFromJson(const QJsonValue &value);

    ReviewDiary m_diary;
};
