#pragma once

#include "domain/entities/stock_suggestion.h"

#include <QStringList>
#include <QWidget>

// One stock's plan on a review card: the plan in its colour ("—" for none), the stock's name (the code
// without one) with the code after it, the current buy indicators of the stock (the impulse mark first,
// the others grey where the review switched them off; the first maxTags, then a line naming how many
// more there are) and the additional description.
class ReviewSuggestionChip : public QWidget
{
    Q_OBJECT
public:
    // A condition's editor takes at most 3 + 5 indicators.
    static constexpr qsizetype maxTags = 20;

    // `indicators`: the stock's buy indicators now; `impulse`: its position was bought on impulse.
    ReviewSuggestionChip(const StockSuggestion &suggestion, const QStringList &indicators, bool impulse,
                         QWidget *parent = nullptr);

    // The chips' looks, a part of the review cards' sheet.
    static QString listStyleSheet();
};
