#pragma once

#include "features/ai_prediction/bloc/pending_task.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QObject>
#include <QTimer>

#include <chrono>

// The forecast tasks the application follows, for the whole run and shared by every prediction dialog.
// A task whose dialog closed while it ran gets the background flag; one timer then polls those tasks in
// turn, stores a finished forecast as today's forecast of its stock, raises one notice
// "AI 形态分析完成" that leads back to the dialog and flashes the tray icon. The timer stops at the
// first tick that finds nothing left to follow. Everything runs on the UI thread.
class AiTaskTable : public QObject
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds defaultBackgroundInterval{15000};

    static AiTaskTable &instance();

    // "a:600519": the market, a colon and the stock code.
    static QString keyOf(const QString &market, const QString &stockCode);

    PendingTask *find(const QString &key);
    // Replaces any entry under the key.
    void put(const QString &key, PendingTask task);
    void remove(const QString &key);
    qsizetype size() const { return m_tasks.size(); }

    // Starts the background timer unless it runs.
    void startBackgroundPolling();
    bool isBackgroundPolling() const { return m_timer.isActive(); }
    // One tick of the background timer; exposed so that tests need not wait for the timer.
    QCoro::Task<> pollBackgroundTasks();

    // For tests: a shorter period, and an empty table without a timer.
    void setBackgroundInterval(std::chrono::milliseconds interval);
    void reset();

private:
    AiTaskTable();

    void notifyCompletion(const PendingTask &task);

    QHash<QString, PendingTask> m_tasks;
    QTimer m_timer;
};
