#include "platform/page_memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#include <sanitizer/lsan_interface.h>
#endif

namespace {

std::mutex gSpareLock;  // guards everything below

// The mapped blocks freed and kept for the next requests of their sizes, oldest first: at most
// kMaxSpareBlocks of them and kMaxSparePageBytes in all.
struct SpareBlock {
    void* block;
    size_t size;  // in whole pages
};
SpareBlock gSpares[kMaxSpareBlocks];
size_t gSpareCount = 0;
size_t gSpareTotal = 0;  // bytes of all the spares
PageMappingHook gMappingHook = nullptr;

// Where a block handed out came from.
enum class BlockSource : unsigned char { Mapped, Heap };

// A block handed out: where it came from and the bytes it was asked for.
struct LiveBlock {
    BlockSource source;
    size_t bytes;
};

// Every block handed out and not yet freed, by address: a few dozen at most. A block that is
// not here when it is freed (freed twice, or never ours), or is freed with a size of other whole
// pages than it was asked for, is left alone. Never destroyed, so that squares freed by static destructors at
// exit still find it.
std::unordered_map<void*, LiveBlock>& LiveBlocks() {
    static auto* blocks = new std::unordered_map<void*, LiveBlock>();
    return *blocks;
}

size_t gRefusedFrees = 0;
bool gWrongSizeReported = false;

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

// Takes out the newest spare of `size` bytes, or null. Called with gSpareLock held.
void* TakeSpare(size_t size) {
    for (size_t i = gSpareCount; i-- > 0;) {
        if (gSpares[i].size != size) continue;
        void* block = gSpares[i].block;
        for (size_t j = i + 1; j < gSpareCount; ++j) gSpares[j - 1] = gSpares[j];
        --gSpareCount;
        gSpareTotal -= size;
        return block;
    }
    return nullptr;
}

// Takes out the oldest spare (null when there is none); the caller owns it, of the size put in
// `taken`, from then on. Called with gSpareLock held.
void* TakeOldestSpare(size_t* taken) {
    *taken = 0;
    if (gSpareCount == 0) return nullptr;
    const SpareBlock oldest = gSpares[0];
    for (size_t j = 1; j < gSpareCount; ++j) gSpares[j - 1] = gSpares[j];
    --gSpareCount;
    gSpareTotal -= oldest.size;
    *taken = oldest.size;
    return oldest.block;
}

// Notes a block handed out; false (nothing noted) when there is no room to note it.
// Called with gSpareLock held.
bool NoteLive(void* block, BlockSource source, size_t bytes) {
    try {
        LiveBlocks()[block] = LiveBlock{source, bytes};
    } catch (...) {
        return false;
    }
    return true;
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
    bool noted = false;
    {
        std::lock_guard<std::mutex> hold(gSpareLock);
        noted = NoteLive(block, BlockSource::Heap, bytes);
    }
    if (!noted) {  // no room left to note it
        std::free(block);
        return nullptr;
    }
    return block;
}

}  // namespace

void SetPageMappingHookForTests(PageMappingHook hook) {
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
        if (void* block = TakeSpare(size)) {
            if (NoteLive(block, BlockSource::Mapped, bytes)) {
                OpenBlock(block, bytes, size);
                WatchBlock(block, size);
                return block;
            }
            // No room to note it: it goes back to the system below, and nothing is handed out.
            ForgetBlock(block, size);
            munmap(block, size);
            return nullptr;
        }
        hook = gMappingHook;
    }
    void* block = MAP_FAILED;
    if (hook == nullptr || hook(size)) {
        // The pages are made at once: the caller fills the whole block, and a page fault each
        // would cost several times more.
        block = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    }
    if (block == MAP_FAILED) return AllocateFromHeap(bytes);
    bool noted = false;
    {
        std::lock_guard<std::mutex> hold(gSpareLock);
        noted = NoteLive(block, BlockSource::Mapped, bytes);
    }
    if (!noted) {
        munmap(block, size);
        return nullptr;
    }
    OpenBlock(block, bytes, size);
    WatchBlock(block, size);
    return block;
}

void FreePages(void* block, size_t bytes) {
    if (block == nullptr || bytes == 0) return;
    const size_t size = WholePages(bytes);
    // What goes back to the system: the spares pushed out by this one, or this one itself.
    SpareBlock dropped[kMaxSpareBlocks + 1];
    size_t droppedCount = 0;
    bool refused = false;
    bool report = false;
    size_t askedFor = 0;  // the bytes of a block in use freed with other bytes, else 0
    {
        std::lock_guard<std::mutex> hold(gSpareLock);
        std::unordered_map<void*, LiveBlock>& live = LiveBlocks();
        auto found = live.find(block);
        if (found == live.end()) {
            // Freed twice (perhaps kept as a spare meanwhile, or back in the heap), or never
            // handed out here: nothing of it is ours to give back.
            refused = true;
            report = gRefusedFrees++ == 0;
        } else if (WholePages(found->second.bytes) != size) {
            // In use, but not of this size in whole pages: kept as a spare of it, the block would
            // be handed out as more or fewer pages than it has. It stays in use.
            refused = true;
            ++gRefusedFrees;
            askedFor = found->second.bytes;
            report = !gWrongSizeReported;
            gWrongSizeReported = true;
        } else if (found->second.source == BlockSource::Heap) {
            live.erase(found);
            std::free(block);
            return;
        } else {
            live.erase(found);
            UnwatchBlock(block, size);
            CloseBlock(block, size);
            if (size > kMaxSparePageBytes) {
                dropped[droppedCount++] = SpareBlock{block, size};
            } else {
                while (gSpareCount == kMaxSpareBlocks || gSpareTotal + size > kMaxSparePageBytes) {
                    size_t taken = 0;
                    void* old = TakeOldestSpare(&taken);
                    dropped[droppedCount++] = SpareBlock{old, taken};
                }
                gSpares[gSpareCount++] = SpareBlock{block, size};
                gSpareTotal += size;
            }
        }
    }
    if (refused) {
        if (report && askedFor != 0) {
            std::fprintf(stderr, "Page memory: a block at %p of %zu bytes was freed with the wrong size, %zu "
                                 "bytes; it is left alone\n",
                         block, askedFor, bytes);
        } else if (report) {
            std::fprintf(stderr, "Page memory: a block at %p of %zu bytes was freed that is not in use (freed "
                                 "twice?); it is left alone\n",
                         block, bytes);
        }
        return;
    }
    for (size_t i = 0; i < droppedCount; ++i) Unmap(dropped[i].block, dropped[i].size);
}

void ReleaseSparePages() {
    SpareBlock dropped[kMaxSpareBlocks];
    size_t droppedCount = 0;
    {
        std::lock_guard<std::mutex> hold(gSpareLock);
        while (gSpareCount > 0) {
            size_t taken = 0;
            void* old = TakeOldestSpare(&taken);
            dropped[droppedCount++] = SpareBlock{old, taken};
        }
    }
    for (size_t i = 0; i < droppedCount; ++i) Unmap(dropped[i].block, dropped[i].size);
}

size_t RefusedPageFreesForTests() {
    std::lock_guard<std::mutex> hold(gSpareLock);
    return gRefusedFrees;
}
