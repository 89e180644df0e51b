#pragma once

#include "domain/entities/stock_suggestion.h"

#include <QStringList>
#include <QWidget>

class QVBoxLayout;
class ReviewBatchedFlow;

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

    QString m_code;
    QStringList m_inactive;
    QVBoxLayout *m_layout = nullptr;
    // The indicator row: the impulse mark (m_lead of them) and the plain indicators, a batch at a time.
    ReviewBatchedFlow *m_marks = nullptr;
    qsizetype m_lead = 0;
};
