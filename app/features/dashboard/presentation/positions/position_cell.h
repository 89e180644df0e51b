#pragma once

#include "features/dashboard/presentation/positions/position_cell_content.h"

#include <QFont>
#include <QList>
#include <QRect>

class QPainter;

// A cell of the positions table: its content laid out in a box (the cell less its inner space), in the
// coordinates the box is given in, and painted there. The table paints cells of this kind for the rows on
// screen, so that a start with thousands of positions makes no widget per cell; the page lays out the
// same cell again to tell where the name and the markers are and which tooltip is under the pointer.
class PositionCell
{
public:
    PositionCell(PositionCellContent content, const QRect &box);

    const PositionCellContent &content() const { return m_content; }
    // The marker's tooltip over a marker, else the cell's own (may be empty).
    QString toolTipAt(QPoint position) const;
    // Where each marker is drawn, in the content's order.
    const QList<QRect> &markerRects() const { return m_markerRects; }
    // The first line with its markers: where the name of a position answers the pointer.
    QRect firstLineRect() const;

    // Markers that find no room run past the box: the table clips every painted cell to its box.
    void paint(QPainter &painter) const;

private:
    void layOut();
    static QFont fontOf(const PositionCellContent::Line &line);
    static void paintLine(QPainter &painter, const PositionCellContent::Line &line, const QFont &font,
                          const QString &text, const QRect &rect);
    static void paintMarker(QPainter &painter, const PositionCellContent::Marker &marker, const QRect &rect);

    PositionCellContent m_content;
    QRect m_box;
    // Measuring the texts is most of a cell's cost: done once, when the cell is made.
    QFont m_firstFont;
    QString m_firstText;
    QRect m_firstRect;
    QList<QRect> m_markerRects;
    QFont m_secondFont;
    QString m_secondText;
    QRect m_secondRect;
};
