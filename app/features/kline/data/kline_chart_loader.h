#pragma once

#include "domain/entities/trade_record.h"
#include "features/kline/data/kline_row_source.h"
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
// bring is still written to the cache.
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

    // Daily rows and trades together; the shown data stays until it succeeds.
    void load();
    // After a failed load: shows loading again and loads.
    void retry();
    // Forgets the cached rows and asks the server; ignored while one runs.
    void forceRefresh();
    // Trades were imported: from now on every load asks the server for them. Loads again.
    void reloadAfterImport();

signals:
    // Loading, the error text or the refresh flag changed.
    void stateChanged();
    // A new daily series (and, after a load, new trades) replaced the shown one.
    void dataChanged();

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
    QCoro::Task<QList<TradeRecord>> fetchTradeRecords();

    Source m_source;
    bool m_serverTrades = false;
    std::chrono::milliseconds m_retryDelay;
    bool m_loading = true;
    QString m_errorText;
    bool m_refreshing = false;
    int m_generation = 0;
    KLineSeries m_daily;
    QList<TradeRecord> m_records;
};
