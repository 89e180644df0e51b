#pragma once

#include <QColor>
#include <QSet>
#include <QTableView>

#include <functional>

class FluentTableModel;
class FluentTableHeader;

// The scrolling part of a FluentTable: the pinned header, rows of a fixed height with a hover
// highlight across the table's whole width, detail blocks under expanded rows, and the cell widgets
// of the rows on screen. Only what is visible is painted or built, so thousands of rows stay cheap.
// A change of the rows (new items, sort, expansion) keeps both scroll offsets.
class FluentTableView : public QTableView
{
    Q_OBJECT
public:
    explicit FluentTableView(FluentTableModel *model, QWidget *parent = nullptr);

    void setDataRowHeight(int height);
    int dataRowHeight() const { return m_rowHeight; }
    void setDetailBuilder(std::function<QWidget *(int item)> builder);
    // Expanded rows on this ground, also under the mouse; an invalid colour for none (the default).
    void setExpandedRowGround(const QColor &ground);

    FluentTableHeader *header() const { return m_header; }
    // The view row under the mouse, -1 when none.
    int hoveredRow() const { return m_hoveredRow; }

signals:
    // The mouse entered the data row of this item.
    void rowEntered(int item);

protected:
    bool viewportEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void updateGeometries() override;

private:
    void rememberOffsets();
    void layOutRows();
    void addDetailBlock(int row);
    void syncCellWidgets();
    void dropCellWidgets(int row);
    void setHoveredRow(int row);
    void updateRow(int row);
    void paintRowBackgrounds(const QRect &dirty);

    FluentTableModel *m_model;
    FluentTableHeader *m_header;
    int m_rowHeight = 48;
    int m_hoveredRow = -1;
    QColor m_expandedRowGround;
    int m_savedHorizontal = 0;
    int m_savedVertical = 0;
    std::function<QWidget *(int item)> m_detailBuilder;
    QSet<int> m_widgetRows;
};
