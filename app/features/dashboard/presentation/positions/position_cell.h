#pragma once

#include "features/dashboard/presentation/positions/position_cell_content.h"

#include <QWidget>

#include <optional>

// A cell of the positions table, painted from its content. The mouse passes through it to the table, which
// keeps its row highlight and asks the cell for the tooltip under the pointer.
class PositionCell : public QWidget
{
    Q_OBJECT
public:
    explicit PositionCell(PositionCellContent content, QWidget *parent = nullptr);

    const PositionCellContent &content() const { return m_content; }
    // The marker's tooltip over a marker, else the cell's own (may be empty).
    QString toolTipAt(QPoint position) const;
    // Where each marker is drawn, in the content's order.
    QList<QRect> markerRects() const;
    // The first line with its markers: where the name of a position answers the pointer.
    QRect firstLineRect() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct Layout
    {
        QFont firstFont;
        QString firstText;
        QRect firstRect;
        QList<QRect> markerRects;
        QFont secondFont;
        QString secondText;
        QRect secondRect;
    };

    // Laid out once per size: measuring the texts is most of a cell's cost.
    const Layout &cachedLayout() const;
    Layout layOut() const;
    QFont fontOf(const PositionCellContent::Line &line) const;
    void paintLine(QPainter &painter, const PositionCellContent::Line &line, const QFont &font,
                   const QString &text, const QRect &rect) const;
    void paintMarker(QPainter &painter, const PositionCellContent::Marker &marker, const QRect &rect) const;

    PositionCellContent m_content;
    mutable std::optional<Layout> m_layout;
    mutable QSize m_layoutSize;
};
