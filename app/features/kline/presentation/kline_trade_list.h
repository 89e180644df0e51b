#pragma once

#include "domain/entities/trade_record.h"

#include <QList>
#include <QWidget>

class KLineTradeTable;
class QLabel;
class QPushButton;
class QScrollArea;
class QStackedLayout;

// The trade list of the chart dialog: the header "交易记录" with the import button, then the trades
// newest first, or "暂无交易记录". The trades may come a page at a time: the list says at its end that more
// are being read, or that reading them failed with a button to read them again, and tells when it is
// scrolled near its end.
class KLineTradeList : public QWidget
{
    Q_OBJECT
public:
    // What the end of the list says about trades not read yet.
    enum class More {
        Nothing,
        Loading,
        Failed,
    };

    explicit KLineTradeList(QWidget *parent = nullptr);

    void setRecords(const QList<TradeRecord> &records);
    // Trades read after those shown, put in their places.
    void addRecords(const QList<TradeRecord> &records);
    void setMore(More more);
    KLineTradeTable *table() const { return m_table; }

signals:
    void importClicked();
    // The list was scrolled to within a screen of its end.
    void endReached();
    // "加载失败，点击重试" was clicked.
    void retryClicked();

private:
    QWidget *buildColumnHeader();
    QWidget *buildEnd();
    void showPage();
    void checkEnd();

    KLineTradeTable *m_table;
    QScrollArea *m_scroll;
    QLabel *m_empty;
    QWidget *m_listPage;
    QStackedLayout *m_pages;
    QWidget *m_loadingMore = nullptr;
    QPushButton *m_retry = nullptr;
};
