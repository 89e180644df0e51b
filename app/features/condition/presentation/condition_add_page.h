#pragma once

#include "data/models/trade_condition.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>

class BusyButton;
class ConditionBloc;
class ConditionRowsCard;
class QLabel;
class QLineEdit;

// "新增买卖条件" / "编辑买卖条件": a condition's name, one to three market signals and one to five
// stock requirements (a stored condition with more keeps them all, with rows for the first
// ConditionRowsCard::maxRows of each). Texts are sent trimmed and blank rows dropped; the page closes
// itself once the bloc reports the save.
class ConditionAddPage : public QWidget
{
    Q_OBJECT
public:
    static constexpr int maxMarketSignals = 3;
    static constexpr int maxStockRequirements = 5;

    // Without a bloc the page finds the application's one when it is first shown.
    explicit ConditionAddPage(std::optional<TradeCondition> condition, ConditionBloc *bloc = nullptr,
                              QWidget *parent = nullptr);

    bool isEditing() const { return m_condition.has_value(); }
    ConditionRowsCard *marketCard() const { return m_market; }
    ConditionRowsCard *stockCard() const { return m_stock; }
    QLineEdit *nameEdit() const { return m_name; }
    QString nameError() const;
    BusyButton *saveButton() const { return m_save; }


private:
    QWidget *buildNameCard();
    void attach(ConditionBloc &bloc);
    void onConditionState();
    void applyBusy(bool busy);
    void submit();
    void leave();

    std::optional<TradeCondition> m_condition;
    QPointer<ConditionBloc> m_bloc;
    // A save of this page waits for its answer.
    bool m_saving = false;
    QLineEdit *m_name = nullptr;
    QLabel *m_nameError = nullptr;
    ConditionRowsCard *m_market = nullptr;
    ConditionRowsCard *m_stock = nullptr;
    BusyButton *m_save = nullptr;
};
