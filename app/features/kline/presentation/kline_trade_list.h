#pragma once

#include "domain/entities/trade_record.h"

#include <QList>
#include <QWidget>

class KLineTradeTable;
class QLabel;
class QScrollArea;
class QStackedLayout;

// The trade list of the chart dialog: the header "交易记录" with the import button, then the trades
// newest first, or "暂无交易记录".
class KLineTradeList : public QWidget
{
    Q_OBJECT
public:
    explicit KLineTradeList(QWidget *parent = nullptr);

    void setRecords(const QList<TradeRecord> &records);
    KLineTradeTable *table() const { return m_table; }

signals:
    void importClicked();

private:
    QWidget *buildColumnHeader();

    KLineTradeTable *m_table;
    QScrollArea *m_scroll;
    QLabel *m_empty;
    QWidget *m_listPage;
    QStackedLayout *m_pages;
};
