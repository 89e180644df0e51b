#pragma once

#include "core/utils/observable_value.h"

#include <QObject>

#include <chrono>

class QTimer;

// The one process-wide refresh tick: every period `tick` grows by one and pages that show live
// figures reload on it. Each page that starts the tick restarts the one timer, so the next tick
// comes a full period after the most recent start. There is no stop.
class RefreshScheduler : public QObject
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds defaultPeriod{300'000};

    static RefreshScheduler &instance();

    void start();
    ObservableValue<int> &tick() { return m_tick; }

    // The period takes effect at the next start(). Tests shorten it so that they never wait minutes.
    void setPeriod(std::chrono::milliseconds period) { m_period = period; }
    std::chrono::milliseconds period() const { return m_period; }
    // Until the next tick; negative before the first start.
    std::chrono::milliseconds remainingTime() const;

private:
    RefreshScheduler() = default;

    QTimer *m_timer = nullptr;
    ObservableValue<int> m_tick{0};
    std::chrono::milliseconds m_period = defaultPeriod;
};
