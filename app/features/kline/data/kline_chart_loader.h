#pragma once

#include "domain/entities/trade_record.h"
#include "features/kline/data/kline_row_source.h"
#include "features/kline/data/kline_trade_pages.h"
#include "features/kline/domain/kline_series.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <chrono>
#include <optional>

// The data behind the k-line charts: the daily rows (from the local cache at once, else from
// the server) with the user's trades, the background comparison with the server after a cache hit,
// and the manual refresh. Results that arrive after the loader is gone are dropped, but what they
// bring is still written to the cache. A load reads the daily rows and the trades side by side, and each
// is handed on when it comes: a slow page of trades never holds the chart back, nor the chart the trades.
// The trades the server lists come a page at a time: the load reads the first (tradesReplaced), and the
// pages after it are read one after the other in the background, each handed on as it comes
// (tradesAdded), until the last; a load starts them again.
class KLineChartLoader : public QObject
{
    Q_OBJECT
public:
    struct Source
    {
        QString stockCode;
        QString stockName;
        qint64 accountId = 0;
        // The trades the opener holds, used as they are while not empty and no import has been made.
        std::optional<QList<TradeRecord>> handedTrades;
        // The compact chart shows no trades and takes only a longer or newer background answer.
        bool withTrades = true;
        KLineRowSource::UpdateRule updateRule = KLineRowSource::UpdateRule::TakeUnlessSameEnd;
    };

    explicit KLineChartLoader(Source source, QObject *parent = nullptr);

    // The pause between requests of a short answer.
    void setRetryDelay(std::chrono::milliseconds delay) { m_retryDelay = delay; }

    // Whether the daily rows of the load are still to come; the trades tell their own (tradeReading).
    bool isLoading() const { return m_loading; }
    // Set when the daily rows of the last load failed; empty otherwise.
    const QString &errorText() const { return m_errorText; }
    bool isRefreshing() const { return m_refreshing; }
    const KLineSeries &daily() const { return m_daily; }
    const QList<TradeRecord> &records() const { return m_records; }

    // How far the trades are read.
    enum class TradeReading {
        // Every trade of the stock is held: what is summed from records() covers them all.
        Complete,
        // Pages are under way (with the load, or after it in the background).
        Reading,
        // The last page asked failed (tradeFailure() says why); the trades held stay.
        Failed,
        // The reading ended before the server's last page (a page sent again, or the bound): more trades
        // exist than are held.
        Unread,
    };
    TradeReading tradeReading() const { return m_tradeReading; }
    // Why the last page failed, as the screens word an operation's error; empty otherwise.
    const QString &tradeFailure() const { return m_tradeFailure; }

    // Daily rows and trades side by side; the shown data stays until each comes.
    void load();
    // After a failed load: shows loading again and loads.
    void retry();
    // Forgets the cached rows and asks the server; ignored while one runs.
    void forceRefresh();
    // Trades were imported: from now on every load asks the server for them. Loads again.
    void reloadAfterImport();
    // After a failed page: reads it again, and the pages after it.
    void retryTrades();

signals:
    // Loading, the error text or the refresh flag changed.
    void stateChanged();
    // A new daily series replaced the shown one.
    void dataChanged();
    // The first trades of a load replaced those held (records()).
    void tradesReplaced();
    // A page added these trades (not held before) to records().
    void tradesAdded(const QList<TradeRecord> &added);
    // tradeReading() changed.
    void tradeReadingChanged();

private:
    QCoro::Task<> loadDaily(int generation);
    QCoro::Task<> loadTrades(int generation);
    QCoro::Task<> runSilentUpdate();
    QCoro::Task<> runRefresh();
    // The daily rows: from the cache unless `forceRefresh`, else from the server; `fromCache` tells.
    struct Fetched
    {
        KLineSeries series;
        bool fromCache = false;
    };
    QCoro::Task<std::expected<Fetched, QString>> fetchKLineData(bool forceRefresh);
    // The first trades with the reading of the pages after them, or why the first page failed.
    struct FirstTrades
    {
        QList<TradeRecord> records;
        KLineTradePages pages;
        std::optional<QString> failure;
    };
    QCoro::Task<FirstTrades> fetchTradeRecords();
    bool readsServerTrades() const;
    QCoro::Task<> readTradePages(int generation);
    void endTradeReading();
    void setTradeReading(TradeReading reading);

    Source m_source;
    bool m_serverTrades = false;
    std::chrono::milliseconds m_retryDelay;
    bool m_loading = true;
    QString m_errorText;
    bool m_refreshing = false;
    int m_generation = 0;
    KLineSeries m_daily;
    QList<TradeRecord> m_records;
    KLineTradePages m_pages = KLineTradePages::finished();
    TradeReading m_tradeReading = TradeReading::Complete;
    QString m_tradeFailure;
};
