#pragma once

#include "domain/entities/trade_record.h"

#include <QList>
#include <QString>
#include <QWidget>

class KLineTradeTable;
class LoadStateView;
class UnreadTradesNote;
class QScrollArea;

// The trade list of the chart dialog: the header "交易记录" with the import button, then the trades
// newest first, or "暂无交易记录" when the server has none. The trades may come a page at a time: while
// pages are read the list's end says so, a failed page is said there with "重试" (a failed first page in
// the list's place, never as an empty list), and a reading that ended before the server's last page is said
// above the trades.
class KLineTradeList : public QWidget
{
    Q_OBJECT
public:
    // What the list says about trades not read yet.
    enum class More {
        // Every trade is read.
        Nothing,
        // Pages are under way.
        Loading,
        // The last page asked failed, for the reason given.
        Failed,
        // The reading ended before the server's last page: more trades exist than are listed.
        Unread,
    };

    explicit KLineTradeList(QWidget *parent = nullptr);

    void setRecords(const QList<TradeRecord> &records);
    // Trades read after those shown, put in their places.
    void addRecords(const QList<TradeRecord> &records);
    // `failure` is the message shown for More::Failed.
    void setMore(More more, const QString &failure = {});
    KLineTradeTable *table() const { return m_table; }

signals:
    void importClicked();
    // "重试" under a failed page was clicked.
    void retryClicked();

private:
    QWidget *buildHeader();
    QWidget *buildColumnHeader();
    LoadStateView *buildEnd();
    void showState();

    KLineTradeTable *m_table;
    QScrollArea *m_scroll;
    LoadStateView *m_body;
    LoadStateView *m_end;
    UnreadTradesNote *m_unread;
    More m_more = More::Nothing;
    QString m_failure;
};
