/*
 * Turns a number of items and a list of columns into view rows. The setters store their value and
 * call rebuild, which takes the items from displayOrder and fills m_rows inside a model reset. The
 * queries by row go back through m_rows to the item index before a column's function is called.
 * Row numbers therefore hold only until the next reset, and code that needs to keep hold of an
 * entry should keep the item index.
 */
#include "shared/widgets/table/fluent_table_model.h"

#include "shared/theme/app_theme.h"
#include "shared/widgets/tool_tip_text.h"

#include <algorithm>
#include <numeric>

FluentTableModel::FluentTableModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

void FluentTableModel::setColumns(QList<Column> columns)
{
    m_columns = std::move(columns);
    // A sort column that is gone or no longer has a lessThan falls back to the items' own order;
    // the direction is kept.
    if (!isSortable(m_sortColumn))
        m_sortColumn = -1;
    rebuild();
}

int FluentTableModel::totalWidth() const
{
    return std::accumulate(m_columns.cbegin(), m_columns.cend(), 0,
                           [](int sum, const Column &column) { return sum + column.width; });
}

bool FluentTableModel::hasWidgetColumns() const
{
    return std::any_of(m_columns.cbegin(), m_columns.cend(),
                       [](const Column &column) { return static_cast<bool>(column.widget); });
}

void FluentTableModel::setItemCount(int count)
{
    m_itemCount = std::max(0, count);
    rebuild();
}

void FluentTableModel::setExpandedRows(QHash<int, bool> expandedRows)
{
    // Keys are item indexes, so an expanded item stays expanded wherever the sort puts it. Keys
    // outside the item count are never looked up.
    m_expandedRows = std::move(expandedRows);
    rebuild();
}

void FluentTableModel::setItemCount(int count, QHash<int, bool> expandedRows)
{
    m_itemCount = std::max(0, count);
    m_expandedRows = std::move(expandedRows);
    rebuild();
}

void FluentTableModel::setDetailsEnabled(bool enabled)
{
    m_detailsEnabled = enabled;
    rebuild();
}

void FluentTableModel::setSort(int column, Qt::SortOrder order)
{
    // A column that cannot be sorted counts as -1, yet the direction is stored all the same.
    m_sortColumn = isSortable(column) ? column : -1;
    m_sortOrder = order;
    rebuild();
}

void FluentTableModel::setSortedByCaller(bool sortedByCaller)
{
    m_sortedByCaller = sortedByCaller;
    rebuild();
}

bool FluentTableModel::isSortable(int column) const
{
    return column >= 0 && column < m_columns.size() && m_columns.at(column).lessThan;
}

int FluentTableModel::itemAt(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows.at(row).item : -1;
}

bool FluentTableModel::isDetailRow(int row) const
{
    return row >= 0 && row < m_rows.size() && m_rows.at(row).detail;
}

int FluentTableModel::rowOfItem(int item) const
{
    // Searches from the top, as sorting and detail rows leave no fixed relation between item and
    // row. An expanded item has two rows, and the data row is the one returned.
    for (int row = 0; row < m_rows.size(); ++row) {
        if (m_rows.at(row).item == item && !m_rows.at(row).detail)
            return row;
    }
    return -1;
}

std::optional<FluentTableCell> FluentTableModel::cell(const QModelIndex &index) const
{
    // No value means there is no text to show at all: a detail row, or a column without a cell
    // function, such as one made of widgets.
    if (!index.isValid() || isDetailRow(index.row()))
        return std::nullopt;
    const Column &column = m_columns.at(index.column());
    if (!column.cell)
        return std::nullopt;
    return column.cell(itemAt(index.row()));
}

int FluentTableModel::rowCount(const QModelIndex &parent) const
{
    // A table's cells have no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int FluentTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QVariant FluentTableModel::data(const QModelIndex &index, int role) const
{
    if (role == Qt::TextAlignmentRole && index.isValid())
        return QVariant::fromValue(m_columns.at(index.column()).alignment);
    // Views ask for many roles per cell; the others are turned away here, before cell() runs the
    // column's function.
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole && role != Qt::ForegroundRole)
        return {};
    const auto content = cell(index);
    if (!content)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return content->text;
    case Qt::ToolTipRole:
        return content->toolTip.isEmpty() ? QVariant() : QVariant(ToolTipText::plain(content->toolTip));
    // Only the foreground role can get here, as the check above lets three roles through.
    default:
        return content->color.isValid() ? content->color : AppTheme::textColor(AppTheme::TextStyle::Body);
    }
}

QVariant FluentTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return m_columns.at(section).header;
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(m_columns.at(section).alignment);
    case SortableRole:
        return isSortable(section);
    default:
        return {};
    }
}

// Equal items keep the order they were given in.
QList<int> FluentTableModel::displayOrder() const
{
    QList<int> order(m_itemCount);
    std::iota(order.begin(), order.end(), 0);
    if (m_sortedByCaller || !isSortable(m_sortColumn) || m_itemCount < 2)
        return order;
    const auto &lessThan = m_columns.at(m_sortColumn).lessThan;
    const bool ascending = m_sortOrder == Qt::AscendingOrder;
    // Descending swaps the arguments instead of reversing the result, which keeps equal items in
    // their given order both ways. Values 5, 7, 5 give items 0, 2, 1 ascending and 1, 0, 2
    // descending.
    std::stable_sort(order.begin(), order.end(), [&](int left, int right) {
        return ascending ? lessThan(left, right) : lessThan(right, left);
    });
    return order;
}

void FluentTableModel::rebuild()
{
    // The view saves its scroll offsets on the signal sent here, so this must come before m_rows
    // changes. With three items and item 1 expanded, the rows become 0, 1, detail of 1, 2; with
    // details disabled, just 0, 1, 2.
    beginResetModel();
    m_rows.clear();
    for (int item : displayOrder()) {
        m_rows.append({item, false});
        if (m_detailsEnabled && m_expandedRows.value(item, false))
            m_rows.append({item, true});
    }
    endResetModel();
}
