#include "platform/page_memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_set>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#include <sanitizer/lsan_interface.h>
#endif

namespace {

std::mutex gSpareLock;   // guards everything below
void* gSpare = nullptr;  // the last mapped block freed, kept for the next request of its size
size_t gSpareBytes = 0;  // its size in whole pages
PageMappingHook gMappingHook = nullptr;

// Blocks served from the heap because the system refused a mapping. Few or none: a set
// that is looked into only while it holds any. Never destroyed, so that squares freed by
// static destructors at exit still find it.
std::unordered_set<void*>& HeapBlocks() {
    static auto* blocks = new std::unordered_set<void*>();
    return *blocks;
}

// The leak checker of a sanitizer build looks for pointers in the heap and the stacks only:
// a mapped block in use is one more place for it to look, or what the squares hold looks
// leaked.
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

// The address checker of a sanitizer build knows nothing of our mappings: it is told that
// only the bytes asked for may be touched (Open), nothing of a kept spare (Close), and that
// a range goes back to the system whole (Forget).
void OpenBlock(void* block, size_t bytes, size_t size) {
#if defined(__SANITIZE_ADDRESS__)
    ASAN_UNPOISON_MEMORY_REGION(block, bytes);
    ASAN_POISON_MEMORY_REGION(static_cast<char*>(block) + bytes, size - bytes);
#else
    (void)block;
    (void)bytes;
    (void)size;
#endif
}

void CloseBlock(void* block, size_t size) {
#if defined(__SANITIZE_ADDRESS__)
    ASAN_POISON_MEMORY_REGION(block, size);
#else
    (void)block;
    (void)size;
#endif
}

void ForgetBlock(void* block, size_t size) {
#if defined(__SANITIZE_ADDRESS__)
    ASAN_UNPOISON_MEMORY_REGION(block, size);
#else
    (void)block;
    (void)size;
#endif
}

size_t PageBytes() {
    static const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    return page;
}

size_t WholePages(size_t bytes) {
    const size_t page = PageBytes();
    return (bytes + page - 1) / page * page;
}

// Takes the spare block out (null when there is none): the caller owns it, of the size put
// in `taken`, from then on. Called with gSpareLock held.
void* TakeSpare(size_t* taken) {
    void* block = gSpare;
    *taken = gSpareBytes;
    gSpare = nullptr;
    gSpareBytes = 0;
    return block;
}

void Unmap(void* block, size_t size) {
    if (block == nullptr) return;
    ForgetBlock(block, size);
    munmap(block, size);
}

// A zeroed block from the heap, page-aligned, for when the system refuses a mapping. The
// heap's own checks cover it in a sanitizer build. Null when the heap has no room either.
void* AllocateFromHeap(size_t bytes) {
    void* block = nullptr;
    if (posix_memalign(&block, PageBytes(), bytes) != 0) return nullptr;
    std::memset(block, 0, bytes);
    try {
        std::lock_guard<std::mutex> hold(gSpareLock);
        HeapBlocks().insert(block);
    } catch (...) {  // no room left to note it
        std::free(block);
        return nullptr;
    }
    return block;
}

}  // namespace

void SetPageMappingHook(PageMappingHook hook) {
    std::lock_guard<std::mutex> hold(gSpareLock);
    gMappingHook = hook;
}

void* AllocatePages(size_t bytes) {
    if (bytes == 0) return nullptr;
    const size_t size = WholePages(bytes);
    if (size < bytes) return nullptr;  // no such size
    PageMappingHook hook = nullptr;
    {
        std::lock_guard<std::mutex> hold(gSpareLock);
        size_t taken = 0;
        if (gSpareBytes == size) {
            void* block = TakeSpare(&taken);
            OpenBlock(block, bytes, size);
            WatchBlock(block, size);
            return block;
        }
        hook = gMappingHook;
    }
    void* block = MAP_FAILED;
    if (hook == nullptr || hook(size)) {
        block = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    }
    if (block == MAP_FAILED) return AllocateFromHeap(bytes);
    OpenBlock(block, bytes, size);
    WatchBlock(block, size);
    return block;
}

void FreePages(void* block, size_t bytes) {
    if (block == nullptr || bytes == 0) return;
    const size_t size = WholePages(bytes);
    void* old = nullptr;
    size_t oldBytes = 0;
    {
        std::lock_guard<std::mutex> hold(gSpareLock);
        std::unordered_set<void*>& heapBlocks = HeapBlocks();
        if (!heapBlocks.empty() && heapBlocks.erase(block) != 0) {
            std::free(block);
            return;
        }
        UnwatchBlock(block, size);
        CloseBlock(block, size);
        old = TakeSpare(&oldBytes);
        gSpare = block;
        gSpareBytes = size;
    }
    Unmap(old, oldBytes);
}

void ReleaseSparePages() {
    void* old = nullptr;
    size_t oldBytes = 0;
    {
        std::lock_guard<std::mutex> hold(gSpareLock);
        old = TakeSpare(&oldBytes);
    }
    Unmap(old, oldBytes);
}
