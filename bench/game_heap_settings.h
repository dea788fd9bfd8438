#pragma once
// The heap settings the game starts with (SetUpMemoryAllocator in shell/startup.cpp), made by
// hand so that a benchmark built at an older commit for bench/compare.sh measures its side with
// them too: large blocks come from the heap and go back to it, and the heap top is not given
// back to the system after each level only to be faulted in again for the next.
#include <malloc.h>

inline void UseTheGamesHeapSettings() {
    mallopt(M_MMAP_THRESHOLD, 64 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 128 * 1024 * 1024);
    mallopt(M_ARENA_MAX, 2);
}
