#pragma once

#include "shared/widgets/table/fluent_table_cell.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>

#include <functional>
#include <optional>

class QPainter;

// The rows of a FluentTable in display order: every item (sorted when a sort column is set), each
// followed by its detail row when it is expanded. Items are known only by their index; the table's
// template front-end turns an index into its item.
class FluentTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Role { SortableRole = Qt::UserRole + 1 };

    struct Column
    {
        QString header;
        int width = 100;
        Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
        std::function<FluentTableCell(int item)> cell;
        std::function<QWidget *(int item)> widget;
        std::function<bool(int left, int right)> lessThan;
        std::function<void(QPainter &painter, const QRect &box, int item)> paint;
    };

    explicit FluentTableModel(QObject *parent = nullptr);

    void setColumns(QList<Column> columns);
    const QList<Column> &columns() const { return m_columns; }
    int totalWidth() const;
    bool hasWidgetColumns() const;

    void setItemCount(int count);
    int itemCount() const { return m_itemCount; }

    void setExpandedRows(QHash<int, bool> expandedRows);
    // Both at once, with one reset: each reset makes every expanded row's detail anew.
    void setItemCount(int count, QHash<int, bool> expandedRows);
    const QHash<int, bool> &expandedRows() const { return m_expandedRows; }
    void setDetailsEnabled(bool enabled);

    // column -1: the items' own order.
    void setSort(int column, Qt::SortOrder order);
    int sortColumn() const { return m_sortColumn; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }
    bool isSortable(int column) const;
    // The items come in display order: the sort column is only shown.
    void setSortedByCaller(bool sortedByCaller);

    // The item shown in a row (-1 when none) and whether the row is that item's detail row.
    int itemAt(int row) const;
    bool isDetailRow(int row) const;
    int rowOfItem(int item) const;

    std::optional<FluentTableCell> cell(const QModelIndex &index) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    struct Row
    {
        int item;
        bool detail;
    };

    void rebuild();
    QList<int> displayOrder() const;

    QList<Column> m_columns;
    QList<Row> m_rows;
    int m_itemCount = 0;
    QHash<int, bool> m_expandedRows;
    bool m_detailsEnabled = false;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::DescendingOrder;
    bool m_sortedByCaller = false;
};
