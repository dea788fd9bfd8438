#include "platform/page_memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <mutex>

namespace {

std::mutex gSpareLock;
void* gSpare = nullptr;  // the last block freed, kept for the next request of its size
size_t gSpareBytes = 0;  // its size in whole pages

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
            return block;
        }
    }
    void* block = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return block == MAP_FAILED ? nullptr : block;
}

void FreePages(void* block, size_t bytes) {
    if (block == nullptr || bytes == 0) return;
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
