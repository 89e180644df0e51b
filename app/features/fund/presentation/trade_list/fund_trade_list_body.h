#pragma once

#include "app_simple/services/trade_page_reading.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <optional>

class ComputedListModel;
class LoadStateView;
class QLabel;
class QListView;
class UnreadTradesNote;

// What a fund's trade list shows under its tabs ("全部交易", "进行中") and its kind chips ("全部", "加仓",
// "减仓", "定投", "转换"), for the wide list of a fund account's 调仓记录 and the compact one of a fund's
// 全部, which draw their controls and rows each in its own look. It reads every page of the trades
// (ApiService::getAllTradeRecords) and shows in one place the spinner while it reads, a failed read with
// "重试", the empty text of the tab or the kind, or the trades of the kind, newest first, in the screen's
// list view; above them, when the read stopped before the server's last page, that more exist. A page
// that fails after others were read keeps them on screen, with the failure and "重试" under them; the
// retry goes on from the failed page. A read belongs to the list: a newer read, or the list's closing,
// stops it.
class FundTradeListBody : public QWidget
{
    Q_OBJECT
public:
    // What a row shows of a record, by the list's delegate's roles.
    using RowData = std::function<QVariant(const QJsonObject &record, int role)>;
    struct Texts
    {
        // Where the chosen kind has no trade: "暂无调仓记录".
        QString empty;
        // Before a failed read's message: "加载失败: ".
        QString failure;
    };
    // The trades of one account, or of one fund of it.
    struct Source
    {
        qint64 accountId;
        std::optional<QString> fundCode;
    };

    // `list` paints the rows with its delegate; the body gives it their model.
    FundTradeListBody(Source source, QListView *list, RowData rowData, Texts texts,
                      QWidget *parent = nullptr);

    // Reads every trade again; the read under way, if any, stops and is dropped.
    QCoro::Task<> load();
    // What "重试" does: after a failure that came once trades were read, the read goes on from the failed
    // page, the trades read staying on screen; else every trade is read again.
    QCoro::Task<> retry();
    void selectTab(int tab);
    void selectKind(int kind);

    bool isLoading() const { return m_loading; }
    // Every record read, as the server sent them.
    const QList<QJsonObject> &records() const { return m_records; }
    // The records of the chosen kind, newest first (a day's in the server's order).
    QList<QJsonObject> shown() const;
    // The records of a kind by its chip's index: all, subscriptions, redemptions; none for 定投 and 转换.
    static QList<QJsonObject> ofKind(const QList<QJsonObject> &records, int kind);

private:
    QCoro::Task<> read(TradePageReading from, bool goingOn);
    void refresh();
    void showTail();

    Source m_source;
    RowData m_rowData;
    Texts m_texts;
    bool m_loading = true;
    // The read under way goes on from the trades shown.
    bool m_goingOn = false;
    std::optional<QString> m_loadError;
    // Where the last read stands: the trades it joined and the page it failed at, if it did.
    TradePageReading m_pages;
    bool m_complete = true;
    QList<QJsonObject> m_records;
    int m_tab = 0;
    int m_kind = 0;
    // The reader of the newest read: deleting it stops that read.
    QPointer<QObject> m_reading;

    UnreadTradesNote *m_unreadNote;
    LoadStateView *m_states;
    // Under the rows: the spinner of a read going on, or the failure of a later page with "重试".
    QWidget *m_tail;
    QLabel *m_emptyText;
    ComputedListModel *m_rows;
};
