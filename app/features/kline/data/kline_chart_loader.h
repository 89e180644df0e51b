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
// bring is still written to the cache. The trades the server lists come a page at a time: the load reads
// the first, and each further page is read when asked (readMoreTrades); a load starts them again.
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

    bool isLoading() const { return m_loading; }
    // Set when the last load failed; empty otherwise.
    const QString &errorText() const { return m_errorText; }
    bool isRefreshing() const { return m_refreshing; }
    const KLineSeries &daily() const { return m_daily; }
    const QList<TradeRecord> &records() const { return m_records; }

    // How far the trades are read.
    enum class TradeReading {
        // Every trade is held.
        Complete,
        // More pages are left to read.
        More,
        // A page is under way.
        Reading,
        // The last page asked failed; the trades held stay.
        Failed,
    };
    TradeReading tradeReading() const { return m_tradeReading; }

    // Daily rows and trades together; the shown data stays until it succeeds.
    void load();
    // After a failed load: shows loading again and loads.
    void retry();
    // Forgets the cached rows and asks the server; ignored while one runs.
    void forceRefresh();
    // Trades were imported: from now on every load asks the server for them. Loads again.
    void reloadAfterImport();
    // Reads the next page of trades while more are left and none is under way (not after a failure).
    void readMoreTrades();
    // After a failed page: reads it again.
    void retryTrades();

signals:
    // Loading, the error text or the refresh flag changed.
    void stateChanged();
    // A new daily series (and, after a load, new trades) replaced the shown one.
    void dataChanged();
    // A page added these trades (not held before) to records().
    void tradesAdded(const QList<TradeRecord> &added);
    // tradeReading() changed.
    void tradeReadingChanged();

private:
    QCoro::Task<> runLoad(int generation);
    QCoro::Task<> runSilentUpdate();
    QCoro::Task<> runRefresh();
    // The daily rows: from the cache unless `forceRefresh`, else from the server; `fromCache` tells.
    struct Fetched
    {
        KLineSeries series;
        bool fromCache = false;
    };
    QCoro::Task<std::expected<Fetched, QString>> fetchKLineData(bool forceRefresh);
    // The first trades with the reading of the pages after them.
    struct FirstTrades
    {
        QList<TradeRecord> records;
        KLineTradePages pages;
    };
    QCoro::Task<FirstTrades> fetchTradeRecords();
    QCoro::Task<> runTradePage(int generation);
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
};
