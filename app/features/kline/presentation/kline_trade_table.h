#pragma once

#include "features/kline/domain/trade_list_row.h"

#include <QList>
#include <QWidget>

// The painted rows of the chart dialog's trade list: a type chip, day, price, amount, quantity and fee,
// rows alternating white and light grey. Column widths are columnWidths, the fee takes the rest.
class KLineTradeTable : public QWidget
{
    Q_OBJECT
public:
    static constexpr int rowHeight = 28;
    static constexpr int columnWidths[] = {40, 100, 80, 80, 60};
    static constexpr int sidePadding = 12;

    explicit KLineTradeTable(QWidget *parent = nullptr);

    void setRows(QList<TradeListRow> rows);
    // The rows of more trades among those shown, in the list's order.
    void addRecords(const QList<TradeRecord> &records);
    const QList<TradeListRow> &rows() const { return m_rows; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<TradeListRow> m_rows;
};
