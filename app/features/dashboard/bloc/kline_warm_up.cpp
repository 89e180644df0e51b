#include "features/dashboard/bloc/kline_warm_up.h"

#include "app_simple/services/api_service.h"
#include "core/platform/free_heap_pages.h"
#include "core/utils/clock.h"
#include "core/utils/storage_utils.h"

#include <QPointer>
#include <QTimer>

#include <utility>

KLineWarmUp::KLineWarmUp(std::chrono::milliseconds pauseAfterStore, QObject *parent)
    : QObject(parent), m_pause(pauseAfterStore)
{
}

void KLineWarmUp::preloadKLineForPositions(const QList<StockPosition> &positions)
{
    if (positions.isEmpty())
        return;
    QStringList codes;
    for (const StockPosition &position : positions)
        codes.append(position.stockCode);
    if (m_running) {
        m_pending = codes;
        return;
    }
    m_running = true;
    m_queue = codes;
    QTimer::singleShot(0, this, &KLineWarmUp::fetchNext);
}

void KLineWarmUp::fetchNext()
{
    const std::optional<QString> code = takeNextCode();
    if (!code) {
        m_running = false;
        // Each stored answer held up to ten thousand rows, parsed and then dropped once stored: their
        // memory is free now but would stay resident. A run whose codes all failed dropped nothing of
        // the kind, and a trim gives back all that the program freed since the last one, holding the
        // heap meanwhile: not worth it after every failed run of a reload.
        if (std::exchange(m_storedThisRun, false))
            releaseFreeHeapPages();
        return;
    }
    fetchAndStore(*code).then([guard = QPointer(this)](bool stored) {
        if (!guard)
            return;
        // A code that failed is dropped and the next one asked at once.
        if (stored) {
            guard->m_storedThisRun = true;
            QTimer::singleShot(guard->m_pause, guard, &KLineWarmUp::fetchNext);
        } else {
            guard->fetchNext();
        }
    });
}

std::optional<QString> KLineWarmUp::takeNextCode()
{
    for (;;) {
        while (!m_queue.isEmpty()) {
            const QString code = m_queue.takeFirst();
            if (m_storedOn.value(code) != Clock::today())
                return code;
        }
        if (!m_pending)
            return std::nullopt;
        m_queue = *std::exchange(m_pending, std::nullopt);
    }
}

QCoro::Task<bool> KLineWarmUp::fetchAndStore(QString code)
{
    QPointer guard(this);
    const ApiService api;
    const ApiResult<QList<QJsonObject>> rows = co_await api.getKLineData(code, rowLimit);
    if (!guard || !rows || rows->isEmpty())
        co_return false;
    co_await StorageUtils::saveKLineData(code, *rows);
    if (!guard)
        co_return false;
    m_storedOn.insert(code, Clock::today());
    co_return true;
}
