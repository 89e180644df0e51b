#pragma once

#include "core/utils/worker_pools.h"
#include "support/posted_work.h"

#include <QThreadPool>

#include <array>

// Runs every piece of work the steps of a test so far set going, on the workers of the program's pools and of
// Qt's global pool and on this thread, until none is left: a worker's end posts its result here, and what
// that resumes may start another worker. A check that a step done on a worker (a picture read) ended in
// nothing (no request) runs this first, instead of giving the worker some time. False if the work did not end
// within `limitMs` at any pass, or never stopped starting more.
namespace AllWorkDone {

inline bool run(int limitMs)
{
    const std::array<QThreadPool *, 3> pools{&WorkerPools::pictures(), &WorkerPools::background(),
                                             QThreadPool::globalInstance()};
    for (int pass = 0; pass < 100; ++pass) {
        for (QThreadPool *pool : pools) {
            if (!pool->waitForDone(limitMs))
                return false;
        }
        if (!PostedWork::run())
            return false;
        bool idle = true;
        for (QThreadPool *pool : pools)
            idle = idle && pool->activeThreadCount() == 0;
        if (idle)
            return true;
    }
    return false;
}

} // namespace AllWorkDone
