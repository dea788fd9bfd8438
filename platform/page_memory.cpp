#include "platform/page_memory.h"

#include <sys/mman.h>

void* MapPages(size_t bytes) {
    if (bytes == 0) return nullptr;
    void* block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return block == MAP_FAILED ? nullptr : block;
}

void UnmapPages(void* block, size_t bytes) {
    if (block != nullptr && bytes != 0) munmap(block, bytes);
}
