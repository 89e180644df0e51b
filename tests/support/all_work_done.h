#pragma once

#include "support/posted_work.h"

#include <QThreadPool>

// Runs every piece of work the steps of a test so far set going, on the workers of the global pool and
// on this thread, until none is left: a worker's end posts its result here, and what that resumes may
// start another worker. A check that a step done on a worker (a picture read) ended in nothing (no
// request) runs this first, instead of giving the worker some time. False if the work did not end
// within `limitMs` at any pass, or never stopped starting more.
namespace AllWorkDone {

inline bool run(int limitMs)
{
    QThreadPool *pool = QThreadPool::globalInstance();
    for (int pass = 0; pass < 100; ++pass) {
        if (!pool->waitForDone(limitMs) || !PostedWork::run())
            return false;
        if (pool->activeThreadCount() == 0)
            return true;
    }
    return false;
}

} // namespace AllWorkDone
