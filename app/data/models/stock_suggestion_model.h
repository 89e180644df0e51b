#pragma once

#include "domain/entities/stock_suggestion.h"

#include <QJsonObject>

// One stock of a review diary's plan as the server sends it.
class StockSuggestionModel
{
public:
    // Texts read as empty when missing or null; each indicator is taken in its text form.
    // Raises DataFormatError for a member of the wrong type.
    static StockSuggestion fromJson(const QJsonObject &json);
};
