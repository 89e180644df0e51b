/*
 * Runs a fixed sequence of steps as one coroutine and publishes its state through a single signal
 * without arguments. start() walks the step indexes, executeStep() does the work of one and
 * returns whether it succeeded, and setStatus() stores the result before it emits, so listeners
 * read the new state back through the getters. The object may be destroyed while a coroutine is
 * suspended, so members are touched after a wait only once a guarded pointer has been checked.
 */
#include "features/dashboard/presentation/imports/post_import_progress_controller.h"

#include "core/utils/ends_at_exit.h"
#include "features/dashboard/bloc/dashboard_bloc.h"


#include <algorithm>

PostImportProgressController::PostImportProgressController(qint64 accountId, DashboardBloc *bloc, ApiService api,
                                                           Timing timing, std::function<void()> onDone)
    : m_accountId(accountId),
      m_bloc(bloc),
      m_api(std::move(api)),
      m_timing(std::move(timing)),
      m_onDone(std::move(onDone)),
      m_statuses(stepCount, StepStatus::pending)
{
}

QString PostImportProgressController::label(int step)
{
    // The order must match Step, whose values are the indexes here; an index outside 0 to 9 gives
    // an empty string.
    static const QStringList labels{
        QStringLiteral("重算资产快照"), QStringLiteral("清除本地缓存"), QStringLiteral("加载持仓数据"),
        QStringLiteral("加载调仓记录"), QStringLiteral("加载资金记录"), QStringLiteral("加载已清仓"),
        QStringLiteral("加载账户分析"), QStringLiteral("加载复盘日记"), QStringLiteral("加载账户统计"),
        QStringLiteral("完成"),
    };
    return labels.value(step);
}

int PostImportProgressController::doneCount() const
{
    // Failed steps are not counted: a finished run with one failure gives 9, not 10.
    return int(std::count(m_statuses.cbegin(), m_statuses.cend(), StepStatus::done));
}

bool PostImportProgressController::hasFailures() const
{
    return m_statuses.contains(StepStatus::error);
}

QCoro::Task<> PostImportProgressController::start()
{
    if (m_started)
        co_return;
    m_started = true;
    QPointer guard(this);
    for (int step = 0; step < stepCount; ++step) {
        // Set before setStatus() emits, so that listeners already read the new step.
        m_currentStep = step;
        setStatus(step, StepStatus::inProgress);
        const bool succeeded = co_await executeStep(static_cast<Step>(step));
        if (!guard)
            co_return;
        setStatus(step, succeeded ? StepStatus::done : StepStatus::error);
    }
    // Told before the last pause, so the finished state stands for 500 ms by default before onDone
    // runs.
    m_finished = true;
    emit changed();
    co_await pause(m_timing.beforeDone);
    if (!guard)
        co_return;
    complete();
    deleteLater();
}

void PostImportProgressController::complete()
{
    if (m_doneCalled)
        return;
    // Set before the callback runs, so a call of complete() from inside it returns at once.
    m_doneCalled = true;
    if (m_onDone)
        m_onDone();
}

// The reloads are only asked for: the tabs redraw as the bloc answers, while the run goes on.
QCoro::Task<bool> PostImportProgressController::executeStep(Step step)
{
    QPointer guard(this);
    if (step == Step::snapshots) {
        const ApiResult<qint64> recalculated = co_await m_api.recalculateSnapshots(m_accountId);
        if (!guard || !recalculated)
            co_return false;
    } else if (step == Step::statistics) {
        // This step only waits; with the default timing it takes 100 + 200 = 300 ms, as the pause
        // after the step follows.
        co_await pause(m_timing.statisticsWait);
    } else if (step != Step::done) {
        // The bloc can go away during the run. The seven steps that need it then fail without a
        // pause, while statistics and done still succeed.
        if (!m_bloc)
            co_return false;
        switch (step) {
        case Step::cache:
            m_bloc->clearAccountCache(m_accountId);
            break;
        case Step::positions:
            m_bloc->changeSaved(m_accountId);
            break;
        case Step::adjustments:
            m_bloc->add(FetchAdjustments{m_accountId});
            break;
        case Step::fundRecords:
            m_bloc->add(FetchFundRecords{m_accountId});
            break;
        case Step::closedPositions:
            m_bloc->add(FetchClosedPositions{m_accountId});
            break;
        case Step::analysis:
            m_bloc->add(FetchAnalysis{m_accountId, QStringLiteral("7day")});
            break;
        case Step::reviewDiaries:
            m_bloc->add(FetchReviewDiaries{m_accountId});
            break;
        default:
            break;
        }
    }
    if (!guard)
        co_return false;
    // Nothing of this object is used after this wait, so no check follows; start() makes its own.
    co_await pause(m_timing.afterStep);
    co_return true;
}

QCoro::Task<> PostImportProgressController::pause(std::chrono::milliseconds duration)
{
    if (m_timing.pause)
        co_await m_timing.pause(duration);
    else
        co_await EndsAtExit::sleep(duration);
}

void PostImportProgressController::setStatus(int step, StepStatus status)
{
    m_statuses[step] = status;
    emit changed();
}
