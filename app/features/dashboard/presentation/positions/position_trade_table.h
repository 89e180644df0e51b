#pragma once

#include "domain/entities/trade_record.h"

#include <QList>
#include <QStringList>
#include <QWidget>

#include <optional>
#include <utility>

// The trades of one position under its expanded row of the positions tab: a header and one row per
// trade in the order received, ten columns, the row under the pointer on a light blue ground. The
// condition cells show their whole list in a tooltip, one entry per line.
class PositionTradeTable : public QWidget
{
    Q_OBJECT
public:
    static constexpr int headerHeight = 32;
    static constexpr int rowHeight = 36;

    explicit PositionTradeTable(QList<TradeRecord> records, QWidget *parent = nullptr);

    static QStringList headers();
    // What a cell shows.
    static QString cellText(const TradeRecord &record, int column);
    // The tooltip of a cell; empty for cells without one.
    static QString cellToolTip(const TradeRecord &record, int column);

    const QList<TradeRecord> &records() const { return m_records; }
    int hoveredRow() const { return m_hoveredRow; }
    // The cell under a point of this widget: row (-1 on the header) and column, or none.
    std::optional<std::pair<int, int>> cellAt(QPoint position) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QColor cellColour(const TradeRecord &record, int column) const;
    void setHoveredRow(int row);

    QList<TradeRecord> m_records;
    int m_hoveredRow = -1;
};
