#include "features/dashboard/bloc/kline_warm_up.h"

#include "app_simple/services/api_service.h"
#include "core/utils/clock.h"
#include "core/utils/storage_utils.h"

#include <QCoro/QCoroTimer>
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
    QTimer::singleShot(0, this, [this, codes] { run(codes); });
}

QCoro::Task<> KLineWarmUp::run(QStringList codes)
{
    QPointer guard(this);
    std::optional<QStringList> next = std::move(codes);
    while (next) {
        for (const QString &code : std::as_const(*next)) {
            if (m_storedOn.value(code) == Clock::today())
                continue;
            const bool stored = co_await fetchAndStore(code);
            if (!guard)
                co_return;
            if (!stored)
                continue;
            co_await QCoro::sleepFor(m_pause);
            if (!guard)
                co_return;
        }
        next = std::exchange(m_pending, std::nullopt);
    }
    m_running = false;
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
