#pragma once

#include "domain/entities/stock_suggestion.h"

#include <QStringList>
#include <QWidget>

class FlowLayout;
class QVBoxLayout;
class ReviewMoreButton;

// One stock's plan on a review card: the plan in its colour ("—" for none), the stock's name (the code
// without one) with the code after it, the current buy indicators of the stock (the impulse mark first,
// the others grey where the review switched them off) and the additional description. The indicators
// are the user's own choice for the stock, so every one is in reach: the first tagBatch are made, and
// "加载更多" makes the next ones.
class ReviewSuggestionChip : public QWidget
{
    Q_OBJECT
public:
    // A condition's editor takes at most 3 + 5 indicators: a stock's tags fit in the first batch.
    static constexpr qsizetype tagBatch = 20;

    // `indicators`: the stock's buy indicators now; `impulse`: its position was bought on impulse.
    ReviewSuggestionChip(const StockSuggestion &suggestion, const QStringList &indicators, bool impulse,
                         QWidget *parent = nullptr);

    const QString &stockCode() const { return m_code; }
    // The stock's marks as they are now, in place of those shown, with as many tags as were made.
    void setMarks(const QStringList &indicators, bool impulse);

    // The chips' looks, a part of the review cards' sheet.
    static QString listStyleSheet();

private:
    void showMarks(const QStringList &indicators, bool impulse, qsizetype tags);
    void addTags(qsizetype count);

    QString m_code;
    QStringList m_inactive;
    QVBoxLayout *m_layout = nullptr;
    // The indicator row, its tags made so far of the plain indicators and the button for more.
    QWidget *m_marks = nullptr;
    FlowLayout *m_tagFlow = nullptr;
    QStringList m_plain;
    qsizetype m_tagsMade = 0;
    ReviewMoreButton *m_moreTags = nullptr;
};
