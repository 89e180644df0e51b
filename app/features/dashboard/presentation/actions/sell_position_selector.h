#pragma once

#include "domain/entities/stock_position.h"
#include "shared/widgets/overlay_dialog.h"

#include <QCoro/QCoroTask>
#include <QList>

#include <optional>

class ComputedListModel;
class QListView;
class QModelIndex;
class QSortFilterProxyModel;
class SearchBox;

// "请选择要卖出的股票", under it the account the sale goes to: a search by name or code over a list of
// every held stock, its name and code over its held quantity. The list is a view over a model (the server
// may list tens of thousands), so every holding is reached by scrolling or by the search. A click on a row, or Enter in the search for the
// first one found, closes the selector with that position; "取消", Escape or a click outside close it
// with none.
class SellPositionSelector : public OverlayDialog
{
    Q_OBJECT
public:
    static constexpr int listWidth = 400;

    SellPositionSelector(QList<StockPosition> positions, const QString &accountName, QWidget *context);

    static QCoro::Task<std::optional<StockPosition>> choose(QWidget *context, QList<StockPosition> positions,
                                                            QString accountName);

    SearchBox *search() const { return m_search; }
    QListView *list() const { return m_list; }

private:
    QWidget *buildPanel(const QString &accountName);
    QListView *buildList();
    void filter(const QString &text);
    void pick(const QModelIndex &index);

    QList<StockPosition> m_positions;
    ComputedListModel *m_model;
    QSortFilterProxyModel *m_filtered;
    SearchBox *m_search = nullptr;
    QListView *m_list = nullptr;
};
