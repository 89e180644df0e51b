#include "features/kline/data/kline_chart_loader.h"

#include "app_simple/services/api_service.h"
#include "core/utils/storage_utils.h"
#include "features/kline/data/kline_trade_rows.h"

#include <QPointer>

KLineChartLoader::KLineChartLoader(Source source, QObject *parent)
    : QObject(parent), m_source(std::move(source)), m_retryDelay(KLineRowSource::defaultRetryDelay)
{
}

// The trades the load brings start their pages again: none is read meanwhile, and what is summed from the
// trades held waits for them.
void KLineChartLoader::load()
{
    const int generation = ++m_generation;
    m_pages = KLineTradePages::finished();
    m_tradeFailure.clear();
    setTradeReading(readsServerTrades() ? TradeReading::Reading : TradeReading::Complete);
    QPointer guard(this);
    loadTrades(generation);
    if (guard && generation == m_generation)
        loadDaily(generation);
}

void KLineChartLoader::retry()
{
    m_loading = true;
    m_errorText.clear();
    emit stateChanged();
    load();
}

void KLineChartLoader::forceRefresh()
{
    if (m_refreshing)
        return;
    runRefresh();
}

void KLineChartLoader::reloadAfterImport()
{
    m_serverTrades = true;
    load();
}

// A failed first page of trades does not fail the chart, and the chart's failure leaves the trades be.
QCoro::Task<> KLineChartLoader::loadDaily(int generation)
{
    QPointer guard(this);
    QCoro::Task<std::expected<Fetched, QString>> rows = fetchKLineData(false);
    std::expected<Fetched, QString> fetched = co_await std::move(rows);
    if (!guard || generation != m_generation)
        co_return;
    m_loading = false;
    if (!fetched) {
        m_errorText = fetched.error();
        emit stateChanged();
        co_return;
    }
    m_daily = std::move(fetched->series);
    m_errorText.clear();
    emit dataChanged();
    emit stateChanged();
    if (guard && fetched->fromCache)
        runSilentUpdate();
}

// The first page replaces the trades held, and the pages after it follow in the background.
QCoro::Task<> KLineChartLoader::loadTrades(int generation)
{
    QPointer guard(this);
    QCoro::Task<FirstTrades> trades = fetchTradeRecords();
    FirstTrades first = co_await std::move(trades);
    if (!guard || generation != m_generation)
        co_return;
    m_records = std::move(first.records);
    m_pages = std::move(first.pages);
    emit tradesReplaced();
    if (!guard || generation != m_generation)
        co_return;
    if (first.failure) {
        m_tradeFailure = *first.failure;
        setTradeReading(TradeReading::Failed);
    } else if (m_pages.isComplete()) {
        endTradeReading();
    } else {
        readTradePages(generation);
    }
}

QCoro::Task<std::expected<KLineChartLoader::Fetched, QString>> KLineChartLoader::fetchKLineData(bool forceRefresh)
{
    const QString code = m_source.stockCode;
    if (!forceRefresh) {
        const std::optional<QList<QJsonObject>> cached = StorageUtils::getKLineData(code);
        if (cached && !cached->isEmpty()) {
            std::expected<KLineSeries, QString> series = KLineSeries::fromRows(*cached);
            if (!series)
                co_return std::unexpected(series.error());
            co_return Fetched{std::move(*series), true};
        }
    }
    // Every task here is made in a statement of its own before it is awaited: g++ 12 destroys the
    // temporaries of a co_await's full expression twice.
    const QPointer guard(this);
    const std::function<bool()> stillWanted = [guard] { return !guard.isNull(); };
    QCoro::Task<ApiResult<QList<QJsonObject>>> request
        = KLineRowSource::fetchFromServer(code, m_retryDelay, stillWanted);
    const ApiResult<QList<QJsonObject>> answer = co_await std::move(request);
    if (!answer)
        co_return std::unexpected(answer.error().printed());
    std::expected<KLineSeries, QString> series = KLineSeries::fromRows(*answer);
    if (!series)
        co_return std::unexpected(series.error());
    co_return Fetched{std::move(*series), false};
}

// The first page of the trades the server lists, or why it failed.
QCoro::Task<KLineChartLoader::FirstTrades> KLineChartLoader::fetchTradeRecords()
{
    if (!m_source.withTrades)
        co_return FirstTrades{{}, KLineTradePages::finished(), std::nullopt};
    if (!readsServerTrades())
        co_return FirstTrades{*m_source.handedTrades, KLineTradePages::finished(), std::nullopt};
    KLineTradePages pages({m_source.accountId, m_source.stockCode, m_source.stockName});
    QCoro::Task<ApiResult<QList<QJsonObject>>> request
        = KLineTradeRows::fetchPage(*this, pages.owner(), pages.nextPage());
    const ApiResult<QList<QJsonObject>> rows = co_await std::move(request);
    if (!rows)
        co_return FirstTrades{{}, std::move(pages), rows.error().printed()};
    QCoro::Task<QList<TradeRecord>> reading = KLineTradeRows::readRecords(pages.take(*rows), pages.owner());
    QList<TradeRecord> records = co_await std::move(reading);
    co_return FirstTrades{std::move(records), std::move(pages), std::nullopt};
}

// The trades the opener handed over are used as they are until an import; without them the server lists them.
bool KLineChartLoader::readsServerTrades() const
{
    if (!m_source.withTrades)
        return false;
    return m_serverTrades || !m_source.handedTrades || m_source.handedTrades->isEmpty();
}

void KLineChartLoader::retryTrades()
{
    if (m_tradeReading != TradeReading::Failed)
        return;
    readTradePages(m_generation);
}

// The pages left, one after the other, each handed on as it comes. A page that comes after a new load began
// belongs to trades read before it and is dropped, and so are the pages after it.
QCoro::Task<> KLineChartLoader::readTradePages(int generation)
{
    QPointer guard(this);
    m_tradeFailure.clear();
    setTradeReading(TradeReading::Reading);
    while (!m_pages.isComplete()) {
        QCoro::Task<ApiResult<QList<QJsonObject>>> request
            = KLineTradeRows::fetchPage(*this, m_pages.owner(), m_pages.nextPage());
        const ApiResult<QList<QJsonObject>> rows = co_await std::move(request);
        if (!guard || generation != m_generation)
            co_return;
        if (!rows) {
            m_tradeFailure = rows.error().printed();
            setTradeReading(TradeReading::Failed);
            co_return;
        }
        QCoro::Task<QList<TradeRecord>> reading
            = KLineTradeRows::readRecords(m_pages.take(*rows), m_pages.owner());
        const QList<TradeRecord> added = co_await std::move(reading);
        if (!guard || generation != m_generation)
            co_return;
        m_records.append(added);
        emit tradesAdded(added);
        if (!guard || generation != m_generation)
            co_return;
    }
    endTradeReading();
}

void KLineChartLoader::endTradeReading()
{
    setTradeReading(m_pages.holdsEveryTrade() ? TradeReading::Complete : TradeReading::Unread);
}

void KLineChartLoader::setTradeReading(TradeReading reading)
{
    if (reading == m_tradeReading)
        return;
    m_tradeReading = reading;
    emit tradeReadingChanged();
}

// One request after a cache hit. What it brings is stored even when the chart has been closed
// meanwhile; only a chart still shown takes it. So everything read after the answer is copied
// before the request: the loader may be gone by then.
QCoro::Task<> KLineChartLoader::runSilentUpdate()
{
    QPointer guard(this);
    const QString code = m_source.stockCode;
    const KLineRowSource::UpdateRule rule = m_source.updateRule;
    const KLineSeries shownAtStart = m_daily;
    QCoro::Task<ApiResult<QList<QJsonObject>>> request = ApiService().getKLineData(code, KLineRowSource::rowLimit);
    const ApiResult<QList<QJsonObject>> answer = co_await std::move(request);
    if (!answer)
        co_return;
    const KLineSeries shown = guard ? m_daily : shownAtStart;
    const std::optional<QList<QJsonObject>> rows = KLineRowSource::silentResult(
        *answer, shown, rule,
        [code] { return StorageUtils::getKLineData(code).value_or(QList<QJsonObject>()); });
    if (!rows)
        co_return;
    std::expected<KLineSeries, QString> series = KLineSeries::fromRows(*rows);
    if (!series)
        co_return;
    QCoro::Task<> save = StorageUtils::saveKLineData(code, *rows);
    co_await std::move(save);
    if (!guard || series->isEmpty())
        co_return;
    m_daily = std::move(*series);
    emit dataChanged();
}

QCoro::Task<> KLineChartLoader::runRefresh()
{
    QPointer guard(this);
    m_refreshing = true;
    emit stateChanged();
    QCoro::Task<> clear = StorageUtils::clearKLineData(m_source.stockCode);
    co_await std::move(clear);
    if (!guard)
        co_return;
    std::expected<Fetched, QString> fetched = co_await fetchKLineData(true);
    if (!guard)
        co_return;
    m_refreshing = false;
    if (fetched) {
        m_daily = std::move(fetched->series);
        emit dataChanged();
    }
    emit stateChanged();
}
