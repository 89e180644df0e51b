#include "core/utils/worker_pools.h"

#include "core/utils/picture_memory.h"

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>

#include <algorithm>

namespace {

void endWorkerPools();

// Made on first use; the end of the application object ends what they hold.
QThreadPool &workerPoolNamed(const char *name, int threads)
{
    auto *pool = new QThreadPool;
    pool->setObjectName(QString::fromLatin1(name));
    pool->setMaxThreadCount(threads);
    static const bool endRegistered = [] {
        qAddPostRoutine(endWorkerPools);
        return true;
    }();
    Q_UNUSED(endRegistered);
    return *pool;
}

QThreadPool &picturesPool()
{
    static QThreadPool &pool = workerPoolNamed("Pictures", std::max(1, QThread::idealThreadCount() / 2));
    return pool;
}

QThreadPool &backgroundPool()
{
    static QThreadPool &pool = workerPoolNamed("Background", std::max(1, QThread::idealThreadCount()));
    return pool;
}

// Work not begun is dropped and reads waiting for memory give up before the wait for what runs, which
// would otherwise last as long as the reads ahead of them: a note of twelve large pictures held the
// program's end for twenty seconds.
void endWorkerPools()
{
    picturesPool().clear();
    backgroundPool().clear();
    PictureMemory::end();
    picturesPool().waitForDone();
    backgroundPool().waitForDone();
}

} // namespace

QThreadPool &WorkerPools::pictures()
{
    return picturesPool();
}

QThreadPool &WorkerPools::background()
{
    return backgroundPool();
}
