#pragma once

#include "shared/widgets/table/fluent_table_base.h"
#include "shared/widgets/table/fluent_table_column.h"

#include <QList>

#include <functional>

// The desktop data table over a list of items of one type: fixed-width columns under a pinned header,
// rows of one height with a hover highlight, horizontal scrolling (also by dragging with the right
// mouse button) when the columns are wider than the space, optional detail blocks under expanded
// rows, and sorting by the columns that have a comparison.
//
//     auto *table = new FluentTable<Trade>({
//         {.header = QStringLiteral("股票代码"), .width = 120, .alignment = Qt::AlignCenter,
//          .cellBuilder = [](const Trade &trade, int) { return FluentTableCell{.text = trade.stockCode}; },
//          .lessThan = [](const Trade &a, const Trade &b) { return a.stockCode < b.stockCode; }},
//         {.header = QStringLiteral("操作"), .width = 160, .alignment = Qt::AlignCenter,
//          .cellWidgetBuilder = [this](const Trade &trade, int) { return actionButtons(trade); }},
//     }, 50);
//     table->setEmptyWidget(new QLabel(QStringLiteral("暂无交易记录")));
//     table->setItems(trades);        // keeps the scroll offsets
//
// Row indexes (cell builders, expanded rows, detail builder, rowHovered) are positions in the items
// list as given, whatever the sort shows.
template<typename T>
class FluentTable : public FluentTableBase
{
public:
    explicit FluentTable(QList<FluentTableColumn<T>> columns = {}, qreal rowHeight = 48,
                         QWidget *parent = nullptr)
        : FluentTableBase(rowHeight, parent)
    {
        connect(this, &FluentTableBase::rowHovered, this, [this](int row) {
            if (m_onRowHover && row >= 0 && row < m_items.size())
                m_onRowHover(m_items.at(row));
        });
        setColumns(std::move(columns));
    }

    void setColumns(QList<FluentTableColumn<T>> columns)
    {
        m_columns = std::move(columns);
        QList<FluentTableModel::Column> modelColumns;
        for (qsizetype index = 0; index < m_columns.size(); ++index)
            modelColumns.append(modelColumn(index));
        setModelColumns(std::move(modelColumns));
    }

    const QList<FluentTableColumn<T>> &columns() const { return m_columns; }

    void setItems(QList<T> items)
    {
        m_items = std::move(items);
        setItemCount(static_cast<int>(m_items.size()));
    }

    // The items and the rows expanded among them (as setExpandedRows takes them), with the details
    // made once.
    void setItems(QList<T> items, QHash<int, bool> expandedRows)
    {
        m_items = std::move(items);
        setItemCount(static_cast<int>(m_items.size()), std::move(expandedRows));
    }

    const QList<T> &items() const { return m_items; }

    // Called with a row's item when the mouse enters that row.
    void setOnRowHover(std::function<void(const T &item)> onRowHover)
    {
        m_onRowHover = std::move(onRowHover);
    }

private:
    FluentTableModel::Column modelColumn(qsizetype index) const
    {
        const FluentTableColumn<T> &column = m_columns.at(index);
        FluentTableModel::Column result;
        result.header = column.header;
        result.width = static_cast<int>(column.width + 0.5);
        result.alignment = column.alignment;
        if (column.cellBuilder) {
            result.cell = [this, index](int row) {
                return m_columns.at(index).cellBuilder(m_items.at(row), row);
            };
        }
        if (column.cellWidgetBuilder) {
            result.widget = [this, index](int row) {
                return m_columns.at(index).cellWidgetBuilder(m_items.at(row), row);
            };
        }
        if (column.cellPainter) {
            result.paint = [this, index](QPainter &painter, const QRect &box, int row) {
                m_columns.at(index).cellPainter(painter, box, m_items.at(row), row);
            };
        }
        if (column.lessThan) {
            result.lessThan = [this, index](int left, int right) {
                return m_columns.at(index).lessThan(m_items.at(left), m_items.at(right));
            };
        }
        return result;
    }

    QList<FluentTableColumn<T>> m_columns;
    QList<T> m_items;
    std::function<void(const T &)> m_onRowHover;
};
