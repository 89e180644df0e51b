/*
 * Queues one malloc_trim on the background pool; without glibc the call does nothing.
 */
#include "core/platform/free_heap_pages.h"

#if defined(__GLIBC__)
#include "core/utils/worker_pools.h"

#include <QThreadPool>

#include <malloc.h>
#endif

void releaseFreeHeapPages()
{
#if defined(__GLIBC__)
    WorkerPools::background().start([] { malloc_trim(0); });
#endif
}
