#pragma once

#include <QCoro/QCoroTask>

#include <chrono>

// Waits for `task` at most `limit`. Yields true when it finished in time (an exception it throws counts
// as finished and is dropped, but for the program's end, EndsAtExit::Ended, which ends this wait too); false
// when the limit came first. The task is not cancelled: it runs on, and its late end is ignored.
//
//     if (!co_await TimeLimit::await(TrayService::instance().destroyAsync(), 2s))
//         qCDebug(lcDiag) << "[Close] tray removal timed out";
class TimeLimit
{
public:
    static QCoro::Task<bool> await(QCoro::Task<> task, std::chrono::milliseconds limit);
};
