#pragma once

// Gives the allocator's free pages back to the system. glibc returns freed memory to it only from the
// top of the heap: a burst of large short-lived allocations (replies parsed, stored and dropped) leaves
// free pages in the middle of the heap that stay resident for as long as the program runs.
void releaseFreeHeapPages();
