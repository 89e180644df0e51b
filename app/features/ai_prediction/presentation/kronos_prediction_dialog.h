#pragma once

#include "features/ai_prediction/bloc/pending_task.h"
#include "features/ai_prediction/presentation/prediction_candles.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <optional>

struct AiServiceError;
class LoadStateView;
class PredictionChartView;
class QLabel;
class QPushButton;
class Spinner;

// The AI price forecast of one held stock. It shows today's stored forecast at once; otherwise it looks
// for one in the service's cache, by a batch lookup and among the tasks already followed before it asks
// the service for a new task, which it then polls while it shows the queue. Closing it while its task
// runs leaves the task to the background poll of AiTaskTable; "取消预测" drops the task instead. Answers
// that come after the dialog has gone are still stored but touch no widget and start nothing further.
class KronosPredictionDialog : public QWidget
{
    Q_OBJECT
public:
    enum class View { Connecting, Queue, Error, Chart };

    struct Timing
    {
        std::chrono::milliseconds poll{10000};
        std::chrono::milliseconds maxPoll{120000};
    };
    static constexpr int kLineRowLimit = 5000;
    static constexpr QSize dialogSize{960, 620};

    KronosPredictionDialog(QString stockCode, QString stockName, QString market, QWidget *parent = nullptr);
    ~KronosPredictionDialog() override;

    // Shows the dialog over the context's window, modal; a click outside closes it. Completes when it closed.
    static QCoro::Task<> open(QWidget *context, QString stockCode, QString stockName, QString market);
    // For tests: shorter poll periods for the dialogs created afterwards.
    static void setTiming(Timing timing);

    const QString &stockCode() const { return m_stockCode; }
    const QString &market() const { return m_market; }
    View view() const;
    QString errorText() const { return m_error.value_or(QString()); }
    QString taskStatus() const { return m_status; }
    QString taskId() const { return m_taskId; }
    std::chrono::milliseconds pollInterval() const { return m_pollInterval; }
    bool isPolling() const { return m_pollTimer.isActive(); }
    const std::optional<QJsonObject> &forecast() const { return m_payload; }
    const PredictionSeries &series() const { return m_series; }
    PredictionChartView *chartView() const { return m_chartView; }
    // The queue card's title and subtitle as shown.
    QStringList queueTexts() const;

    void refresh();
    void retry();
    void cancel();
    void requestClose();

signals:
    void closeRequested();

private:
    QWidget *buildHeader();
    QWidget *buildQueueCard();
    void render();
    void renderQueue();
    bool taskRunning() const;
    // An entry of the task table for this dialog's stock, both flags clear.
    PendingTask newTask() const;

    void showForecast(const QJsonObject &payload);
    void rebuildCandles();
    void onKLinesRefreshed();
    void fail(const AiServiceError &error);

    QCoro::Task<> refreshKLines();
    QCoro::Task<> findForecast();
    QCoro::Task<> requestTask(bool force);
    QCoro::Task<> loadFinished();
    QCoro::Task<> fetchSync();
    void startPolling();
    void stopPolling();
    QCoro::Task<> pollTask();
    void backOff();

    const QString m_stockCode;
    const QString m_stockName;
    const QString m_market;
    const QString m_symbol;
    const QString m_key;
    const Timing m_timing;

    bool m_loading = true;
    std::optional<QString> m_error;
    std::optional<QJsonObject> m_payload;
    PredictionSeries m_series;
    bool m_openedWithForecast = false;
    QString m_taskId;
    QString m_status;
    qint64 m_queuePosition = 0;
    qint64 m_totalPending = 0;
    QStringList m_processing;
    QTimer m_pollTimer;
    std::chrono::milliseconds m_pollInterval;
    // Counts each start and stop of the polling: a poll's answer belongs to the round that sent it.
    quint64 m_pollRound = 0;

    LoadStateView *m_body = nullptr;
    QWidget *m_queueCard = nullptr;
    PredictionChartView *m_chartView = nullptr;
    Spinner *m_spinner = nullptr;
    QLabel *m_positionBadge = nullptr;
    QLabel *m_queueTitle = nullptr;
    QLabel *m_queueSubtitle = nullptr;
    QWidget *m_queueBox = nullptr;
    QLabel *m_queueTotal = nullptr;
    QWidget *m_processingRow = nullptr;
    QLabel *m_processingText = nullptr;
};
