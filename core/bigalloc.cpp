#include "core/bigalloc.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <mutex>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {
constexpr size_t kLarge = size_t{4} << 20;
constexpr size_t kHugePage = size_t{2} << 20;

// Bytes a large block really has: the request rounded up to whole huge pages.
size_t Capacity(size_t bytes) { return (bytes + kHugePage - 1) / kHugePage * kHugePage; }

// The spare block and its capacity. Guarded: pictures may be made and freed on more than
// one thread.
std::mutex spareLock;
void* spare = nullptr;
size_t spareCapacity = 0;
std::atomic<unsigned long long> freshBlocks{0};

// Takes the spare when it has exactly the capacity `bytes` needs; otherwise frees it.
void* TakeSpare(size_t bytes) {
    std::lock_guard<std::mutex> hold(spareLock);
    void* block = spare;
    const bool fits = block != nullptr && spareCapacity == Capacity(bytes);
    spare = nullptr;
    spareCapacity = 0;
    if (fits) return block;
    std::free(block);
    return nullptr;
}
}  // namespace

void* AllocateBlock(size_t bytes) {
    if (bytes < kLarge) return std::malloc(bytes);
    if (bytes > SIZE_MAX - kHugePage) return nullptr;
    const size_t rounded = Capacity(bytes);
    void* p = std::aligned_alloc(kHugePage, rounded);
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    // A hint (failure changes nothing), for the whole huge pages the request covers: a
    // huge page at the end would make all of its 2 MiB resident for the part of it used,
    // up to 1.7 MB beyond the picture (5 % of a 12-megapixel frame). The end takes small
    // pages, as many as it touches.
    if (p != nullptr) madvise(p, bytes / kHugePage * kHugePage, MADV_HUGEPAGE);
#endif
    if (p != nullptr) ++freshBlocks;
    return p;
}

void* AllocatePictureBlock(size_t bytes) {
    if (bytes >= kLarge && bytes <= SIZE_MAX - kHugePage) {
        if (void* reused = TakeSpare(bytes)) return reused;
    }
    return AllocateBlock(bytes);
}

void ReleaseBlock(void* block, size_t bytes) {
    if (block == nullptr) return;
    if (bytes < kLarge || bytes > SIZE_MAX - kHugePage) {
        std::free(block);
        return;
    }
    void* old;
    {
        std::lock_guard<std::mutex> hold(spareLock);
        old = spare;
        spare = block;
        spareCapacity = Capacity(bytes);
    }
    std::free(old);
}

void ReleaseSpareBlock() { std::free(TakeSpare(0)); }

unsigned long long FreshLargeBlocks() { return freshBlocks.load(); }
