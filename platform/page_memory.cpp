#include "platform/page_memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <mutex>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

std::mutex gSpareLock;
void* gSpare = nullptr;  // the last block freed, kept for the next request of its size
size_t gSpareBytes = 0;  // its size in whole pages

// The leak checker of a sanitizer build looks for pointers in the heap and the stacks only:
// a block in use is one more place for it to look, or what the squares hold looks leaked.
void WatchBlock(void* block, size_t size) {
#if defined(__SANITIZE_ADDRESS__)
    __lsan_register_root_region(block, size);
#else
    (void)block;
    (void)size;
#endif
}

void UnwatchBlock(void* block, size_t size) {
#if defined(__SANITIZE_ADDRESS__)
    __lsan_unregister_root_region(block, size);
#else
    (void)block;
    (void)size;
#endif
}

size_t WholePages(size_t bytes) {
    static const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    return (bytes + page - 1) / page * page;
}

}  // namespace

void* AllocatePages(size_t bytes) {
    if (bytes == 0) return nullptr;
    const size_t size = WholePages(bytes);
    if (size < bytes) return nullptr;  // no such size
    {
        std::lock_guard<std::mutex> hold(gSpareLock);
        if (gSpare != nullptr && gSpareBytes == size) {
            void* block = gSpare;
            gSpare = nullptr;
            gSpareBytes = 0;
            WatchBlock(block, size);
            return block;
        }
    }
    void* block = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) return nullptr;
    WatchBlock(block, size);
    return block;
}

void FreePages(void* block, size_t bytes) {
    if (block == nullptr || bytes == 0) return;
    UnwatchBlock(block, WholePages(bytes));
    void* old = nullptr;
    size_t oldBytes = 0;
    {
        std::lock_guard<std::mutex> hold(gSpareLock);
        old = gSpare;
        oldBytes = gSpareBytes;
        gSpare = block;
        gSpareBytes = WholePages(bytes);
    }
    if (old != nullptr) munmap(old, oldBytes);
}

void ReleaseSparePages() {
    void* old = nullptr;
    size_t oldBytes = 0;
    {
        std::lock_guard<std::mutex> hold(gSpareLock);
        old = gSpare;
        oldBytes = gSpareBytes;
        gSpare = nullptr;
        gSpareBytes = 0;
    }
    if (old != nullptr) munmap(old, oldBytes);
}
