#pragma once

// Gives the allocator's free pages back to the system. glibc returns freed memory to it only from the
// top of the heap: a burst of large short-lived allocations (replies parsed, stored and dropped) leaves
// free pages in the middle of the heap that stay resident for as long as the program runs.
//
// The work is done on a worker thread and this returns at once: malloc_trim visits every free page the
// allocator holds, so what it costs follows all that the program has freed since it last ran, not what the
// caller dropped. On the window's thread, after the program had shown and closed a few lists of tens of
// thousands of rows, one call held it for 100 to 140 ms, and longer the longer the program had run.
// The worker does not free the window's thread altogether: glibc holds each arena's lock while it trims
// it, so an allocation of the window's thread waits meanwhile (about 300 ms once 3.5 GB had been freed).
// Call it only after work that has just dropped much memory.
void releaseFreeHeapPages();
