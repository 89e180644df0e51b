#pragma once

#include "domain/entities/trade_record.h"

#include <QAbstractScrollArea>
#include <QList>
#include <QStringList>

#include <optional>
#include <utility>

// The trades of one position under its expanded row of the positions tab: a header and one row per
// trade in the order received, ten columns, the row under the pointer on a light blue ground. The
// condition cells show their whole list in a tooltip, one entry per line. It is as tall as its trades up to
// maxShownRows of them; more scroll under the header, so that a stock of thousands of trades keeps the
// positions below it near and every trade in reach. Only the rows in view are painted.
class PositionTradeTable : public QAbstractScrollArea
{
    Q_OBJECT
public:
    static constexpr int headerHeight = 32;
    static constexpr int rowHeight = 36;
    static constexpr int maxShownRows = 10;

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
    // Where a row's cell lies in this widget as the rows are scrolled now (outside the rows' view when
    // scrolled away); empty for a row or column the table does not have.
    QRect cellRect(int row, int column) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    bool event(QEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    QColor cellColour(const TradeRecord &record, int column) const;
    void paintFrame();
    void setHoveredRow(int row);
    void updateRow(int row);
    void updateBar();
    // The top of a row in the viewport, as the rows are scrolled now.
    int rowTop(int row) const;

    QList<TradeRecord> m_records;
    int m_hoveredRow = -1;
};
