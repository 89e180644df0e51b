#pragma once

#include "app_simple/services/api_service.h"
#include "data/models/trade_condition.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <optional>

class ElidedButton;
class IndicatorChipRun;
class QFrame;
class QVBoxLayout;

// The buy condition of a trade: a picker of the user's conditions and, for the chosen one, a
// checklist of its market and stock indicators that the user ticks for this trade. Ticks start
// empty at every choice and are never stored; the condition last picked is remembered.
class BuyConditionSection : public QWidget
{
    Q_OBJECT
public:
    BuyConditionSection(ApiService api, QWidget *parent = nullptr);

    // Fetches the conditions and chooses the remembered one when it is among them. A failure
    // leaves the list empty without a message.
    QCoro::Task<> loadConditions();

    std::optional<qint64> chosenId() const;
    QStringList tickedMarketIndicators() const;
    QStringList tickedStockIndicators() const;

signals:
    // The loading has ended, with or without conditions.
    void loadFinished();

private:
    QWidget *buildTitle();
    void openPicker();
    void onConditionComboSelected(qint64 id);
    void choose(qint64 id);
    void rebuildChecklist();
    void addGroup(QWidget *group);
    QWidget *buildGroup(const QString &title, const QStringList &indicators, const QColor &colour,
                        QList<QPointer<IndicatorChipRun>> &runs);
    const TradeCondition *chosen() const;

    ApiService m_api;
    QList<TradeCondition> m_conditions;
    std::optional<qint64> m_chosenId;
    ElidedButton *m_picker;
    QFrame *m_card;
    QVBoxLayout *m_cardLayout;
    QList<QPointer<IndicatorChipRun>> m_marketRuns;
    QList<QPointer<IndicatorChipRun>> m_stockRuns;
};
