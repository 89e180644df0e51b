#pragma once

#include <QJsonObject>
#include "features/fund/presentation/widgets/fund_card_button.h"

// One plan of the plan list: its title and state, the total invested and the periods paid, the rule
// and the next pay date (grey and struck through while the plan is paused). A click anywhere on it
// is the card's clicked().
class DipPlanCard : public FundCardButton
{
    Q_OBJECT
public:
    DipPlanCard(const QJsonObject &plan, bool oneFund, int index, QWidget *parent = nullptr);

    const QJsonObject &plan() const { return m_plan; }

private:
    QJsonObject m_plan;
};
