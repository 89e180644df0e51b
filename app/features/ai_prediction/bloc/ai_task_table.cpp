/*
 * Keeps the followed tasks in a hash and, on a repeating timer, asks the service about those in
 * the background that are still queued or running. Each answer goes back into the task's entry; a
 * finished forecast is stored and then announced. Other code may change the table during any wait,
 * so no pointer into it is used after a co_await.
 */
#include "features/ai_prediction/bloc/ai_task_table.h"

#include "core/services/notification_center.h"
#include "shared/window/tray_service.h"
#include "core/utils/storage_utils.h"
#include "features/ai_prediction/data/ai_prediction_client.h"

#include <QJsonObject>

AiTaskTable &AiTaskTable::instance()
{
    static AiTaskTable table;
    return table;
}

AiTaskTable::AiTaskTable()
{
    m_timer.setInterval(defaultBackgroundInterval);
    // The tick's task is not awaited and runs on by itself. A slow tick can therefore overlap the
    // next one, and the notified flag keeps the second from announcing the same task again.
    connect(&m_timer, &QTimer::timeout, this, [this] { pollBackgroundTasks(); });
}

QString AiTaskTable::keyOf(const QString &market, const QString &stockCode)
{
    return market + u':' + stockCode;
}

// The pointer leads into the hash and holds only until the table next changes.
PendingTask *AiTaskTable::find(const QString &key)
{
    const auto found = m_tasks.find(key);
    return found == m_tasks.end() ? nullptr : &found.value();
}

void AiTaskTable::put(const QString &key, PendingTask task)
{
    m_tasks.insert(key, std::move(task));
}

void AiTaskTable::remove(const QString &key)
{
    m_tasks.remove(key);
}

void AiTaskTable::startBackgroundPolling()
{
    // Starting a running timer would begin its interval anew, so frequent calls could put the next
    // tick off again and again.
    if (!m_timer.isActive())
        m_timer.start();
}

void AiTaskTable::setBackgroundInterval(std::chrono::milliseconds interval)
{
    m_timer.setInterval(interval);
}

void AiTaskTable::reset()
{
    m_timer.stop();
    m_timer.setInterval(defaultBackgroundInterval);
    m_tasks.clear();
}

// The keys are taken at the start: entries that change during the tick are seen at the next one. An
// entry may be replaced or removed while its poll waits, so it is looked up again by key and task id.
QCoro::Task<> AiTaskTable::pollBackgroundTasks()
{
    QList<std::pair<QString, QString>> followed;
    for (auto it = m_tasks.cbegin(); it != m_tasks.cend(); ++it) {
        if (it->isActive() && it->background)
            followed.append({it.key(), it->taskId});
    }
    if (followed.isEmpty()) {
        m_timer.stop();
        co_return;
    }
    const AiPredictionClient client;
    for (const auto &[key, taskId] : followed) {
        const AiResult<AiPredictionClient::TaskState> reply = co_await client.taskStatus(taskId);
        PendingTask *task = find(key);
        // A failed query leaves the entry as it was, so the next tick asks again.
        if (!reply || !task || task->taskId != taskId)
            continue;
        task->status = reply->status;
        if (task->isFailed()) {
            task->message = QStringLiteral("推演失败: ") + reply->error;
            continue;
        }
        if (!task->isDone() || task->notified)
            continue;
        task->notified = true;
        // The save below waits, and the entry may be gone afterwards, so the rest works on a copy.
        const PendingTask done = *task;
        if (!reply->predictionResult.isUndefined()) {
            // The store takes an object, so any other value is wrapped: 42 becomes {"data": 42}.
            const QJsonObject forecast = reply->predictionResult.isObject()
                                             ? reply->predictionResult.toObject()
                                             : QJsonObject{{QStringLiteral("data"), reply->predictionResult}};
            co_await StorageUtils::savePrediction(done.stockCode, forecast);
        }
        notifyCompletion(done);
    }
}

void AiTaskTable::notifyCompletion(const PendingTask &task)
{
    const QJsonObject payload{{QStringLiteral("route"), QStringLiteral("ai_prediction")},
                              {QStringLiteral("stockCode"), task.stockCode},
                              {QStringLiteral("stockName"), task.stockName},
                              {QStringLiteral("market"), task.market}};
    NotificationCenter::instance().add(
        QStringLiteral("%1(%2) AI 形态分析已完成，点击查看").arg(task.stockName, task.stockCode),
        QStringLiteral("AI 形态分析完成"), NotifType::system, payload);
    TrayService::instance().startFlashing(task.stockName + QStringLiteral(" 预测已完成"));
}
