#pragma once

#include <QHeaderView>

// The header strip of a FluentTable: 40 high on a light grey strip with a 2-pixel bottom border;
// each cell its column's width, semi-bold 13 px grey text, accent blue on a light blue ground under the
// mouse. A sortable column shows a 16 px box after its title with an arrow on the sorted column.
class FluentTableHeader : public QHeaderView
{
    Q_OBJECT
public:
    explicit FluentTableHeader(QWidget *parent = nullptr);

    int hoveredSection() const { return m_hovered; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    void mouseMoveEvent(QMouseEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    void setHovered(int section);
    void paintSortArrow(QPainter *painter, const QRect &box, Qt::SortOrder order) const;

    int m_hovered = -1;
};
