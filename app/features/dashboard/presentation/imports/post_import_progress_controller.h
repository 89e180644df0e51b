#pragma once

#include "app_simple/services/api_service.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>

#include <chrono>
#include <functional>

class DashboardBloc;

// The run after a delivery-note import: the server recalculates the account's asset snapshots, the
// account's cached lists are dropped, the import is reported as a change of the account
// (DashboardBloc::changeSaved, which loads the positions again) and every other list of the main screen
// is asked for again, one step after the other with short pauses so that the user can follow them. A
// failed step is marked and the run goes on. The run ends with onDone, once, also when its overlay went away before; the controller
// deletes itself afterwards.
class PostImportProgressController : public QObject
{
    Q_OBJECT
public:
    enum class Step {
        snapshots,
        cache,
        positions,
        adjustments,
        fundRecords,
        closedPositions,
        analysis,
        reviewDiaries,
        statistics,
        done,
    };
    enum class StepStatus { pending, inProgress, done, error };
    static constexpr int stepCount = 10;

    struct Timing
    {
        std::chrono::milliseconds afterStep{200};
        // The statistics themselves are reloaded by the main screen when the import is reported, at the
        // holdings step.
        std::chrono::milliseconds statisticsWait{100};
        std::chrono::milliseconds beforeDone{500};
        // How a pause is waited; none sleeps on a timer.
        std::function<QCoro::Task<>(std::chrono::milliseconds)> pause;
    };

    PostImportProgressController(qint64 accountId, DashboardBloc *bloc, ApiService api, Timing timing,
                                 std::function<void()> onDone);

    static QString label(int step);

    qint64 accountId() const { return m_accountId; }
    int currentStep() const { return m_currentStep; }
    StepStatus status(int step) const { return m_statuses.at(step); }
    int doneCount() const;
    bool hasFailures() const;
    bool isFinished() const { return m_finished; }

    // Runs the steps in order and then onDone; a second call does nothing.
    QCoro::Task<> start();
    // Runs onDone now, unless it has run already.
    void complete();

signals:
    void changed();

private:
    QCoro::Task<bool> executeStep(Step step);
    QCoro::Task<> pause(std::chrono::milliseconds duration);
    void setStatus(int step, StepStatus status);

    qint64 m_accountId;
    QPointer<DashboardBloc> m_bloc;
    ApiService m_api;
    Timing m_timing;
    std::function<void()> m_onDone;
    int m_currentStep = 0;
    QList<StepStatus> m_statuses;
    bool m_started = false;
    bool m_finished = false;
    bool m_doneCalled = false;
};
