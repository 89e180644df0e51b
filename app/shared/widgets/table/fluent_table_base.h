#pragma once

#include "shared/widgets/table/fluent_table_model.h"

#include <QHash>
#include <QWidget>

#include <functional>

class FluentTableView;
class QStackedLayout;

// What FluentTable<T> has that does not depend on its item type: the empty view, the row height, the
// expanded rows with their detail blocks, the column sort and the signals. Rows are known here by
// their item's index in the items list.
class FluentTableBase : public QWidget
{
    Q_OBJECT
public:
    explicit FluentTableBase(qreal rowHeight, QWidget *parent = nullptr);

    void setRowHeight(qreal height);
    qreal rowHeight() const;

    // Shown instead of the table when there are no items; the centred text "暂无数据" when none is given.
    // The table takes ownership.
    void setEmptyWidget(QWidget *emptyWidget);

    // Detail blocks are shown only when a builder is given, under each row whose index maps to true.
    void setExpandedRows(QHash<int, bool> expandedRows);
    const QHash<int, bool> &expandedRows() const;
    void setDetailBuilder(std::function<QWidget *(int row)> detailBuilder);

    // The sort column (-1 for the items' own order) and direction. A click on a sortable header goes
    // descending, then ascending, then back to the items' own order.
    void setSort(int column, Qt::SortOrder order);
    int sortColumn() const;
    Qt::SortOrder sortOrder() const;
    // For a page that orders its items itself (and keeps their indexes as display positions): the header
    // still cycles and shows the sort and tells sortChanged, but the rows stay in the items' order.
    void setSortedByCaller(bool sortedByCaller);

    // A control over a header cell in place of its title (a "select all" box): kept on that column
    // as the table scrolls. The table takes ownership; a later widget for the column replaces it.
    void setHeaderWidget(int column, QWidget *widget);
    QWidget *headerWidget(int column) const { return m_headerWidgets.value(column); }

    FluentTableView *view() const { return m_view; }

signals:
    // The mouse entered the row of the item at this index.
    void rowHovered(int row);
    void sortChanged(int column, Qt::SortOrder order);

protected:
    void setModelColumns(QList<FluentTableModel::Column> columns);
    void setItemCount(int count);
    void setItemCount(int count, QHash<int, bool> expandedRows);

private:
    void onHeaderClicked(int column);
    void showTableOrEmpty();
    void placeHeaderWidgets();

    FluentTableModel *m_model;
    FluentTableView *m_view;
    QStackedLayout *m_stack;
    QWidget *m_emptyWidget = nullptr;
    QHash<int, QWidget *> m_headerWidgets;
};
