#pragma once

#include "data/models/trade_condition.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <QString>

#include <optional>

class ConditionBloc;
class ConditionChipStrip;
class LoadStateView;
class PlatformButton;
class QScrollArea;

// "买卖条件": the user's buy and sell checklists, one shown at a time and chosen by a row of name
// chips with a search (ConditionChipStrip), with edit, delete and "新增条件". The page follows the
// application's ConditionBloc and asks the server only when the bloc holds no list yet, and on the "重试"
// of a failure; after every successful change it shows the message and reloads, and shows the condition
// just added, or after an edit or a delete the first. Every condition and every indicator is in reach:
// the chips are a view that paints those in view, the indicator cards are made as the user scrolls.
class ConditionListPage : public QWidget
{
    Q_OBJECT
public:
    // Without a bloc the page finds the application's one when it is first shown.
    explicit ConditionListPage(ConditionBloc *bloc = nullptr, QWidget *parent = nullptr);

    std::optional<qint64> selectedId() const { return m_selectedId; }
    PlatformButton *addButton() const { return m_add; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void attach(ConditionBloc &bloc);
    void onConditionState();
    void redraw();
    void showLoaded(const QList<TradeCondition> &conditions);
    QWidget *buildLoaded();
    QWidget *buildPanel(const TradeCondition &condition);
    QWidget *buildEmpty();
    void placeAddButton();
    void select(qint64 id);

    QCoro::Task<> openEditor(std::optional<TradeCondition> condition);
    QCoro::Task<> confirmDelete(TradeCondition condition);

    QPointer<ConditionBloc> m_bloc;
    std::optional<qint64> m_selectedId;
    // The message of a list that did not load, shown until a list loads.
    std::optional<QString> m_listError;
    // A list was loaded, and whether it held no condition: what the page shows after a change's answer.
    bool m_listed = false;
    bool m_listEmpty = false;
    // A delete of this page's waits for its answer.
    bool m_deleting = false;
    // The conditions the chips show, as last loaded.
    QList<TradeCondition> m_conditions;
    LoadStateView *m_body;
    PlatformButton *m_add;
    // The view of a loaded list, kept while the body shows it; null until then.
    QPointer<QWidget> m_loadedView;
    QPointer<ConditionChipStrip> m_chips;
    QPointer<QScrollArea> m_panelScroll;
};
