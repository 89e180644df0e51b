#include "core/platform/free_heap_pages.h"

#if defined(__GLIBC__)
#include <QThreadPool>

#include <malloc.h>
#endif

void releaseFreeHeapPages()
{
#if defined(__GLIBC__)
    QThreadPool::globalInstance()->start([] { malloc_trim(0); });
#endif
}
