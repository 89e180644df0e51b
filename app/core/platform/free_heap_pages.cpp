#include "core/platform/free_heap_pages.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void releaseFreeHeapPages()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}
