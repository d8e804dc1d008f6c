#include "data/PodArray.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#ifdef __linux__
#include <sys/mman.h>
#endif

#ifdef __linux__
namespace {
#ifdef MADV_POPULATE_WRITE
constexpr int kPopulateWrite = MADV_POPULATE_WRITE;
#else
constexpr int kPopulateWrite = 23; // Linux 5.14 and later
#endif
} // namespace
#endif

void* PodArrayBase::resizeBlock(void* old, std::size_t used, std::size_t oldBytes, bool& mapped, std::size_t& bytes)
{
    if (bytes == 0) {
        freeBlock(old, oldBytes, mapped);
        mapped = false;
        return nullptr;
    }
#ifdef __linux__
    constexpr std::size_t page = 4096;
    if (bytes >= kMapped) {
        const std::size_t size = (bytes + page - 1) / page * page;
        void* p;
        if (mapped) {
            p = mremap(old, oldBytes, size, MREMAP_MAYMOVE);
            if (p == MAP_FAILED)
                throw std::bad_alloc();
        } else {
            p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (p == MAP_FAILED)
                throw std::bad_alloc();
            if (used)
                std::memcpy(p, old, used);
            std::free(old);
        }
        // The new pages are made present in one call: taking them one fault at a time costs
        // more than filling them (where the kernel supports it; else they fault as usual).
        // Large arrays in 2 MB pages: far fewer pages to fault and to look up while filling.
        madvise(p, size, MADV_HUGEPAGE);
        const std::size_t present = mapped ? std::min(oldBytes, size) : 0;
        if (size > present)
            madvise(static_cast<char*>(p) + present, size - present, kPopulateWrite);
        mapped = true;
        bytes = size;
        return p;
    }
    if (mapped) {
        void* p = std::malloc(bytes);
        if (!p)
            throw std::bad_alloc();
        std::memcpy(p, old, used);
        munmap(old, oldBytes);
        mapped = false;
        return p;
    }
#else
    (void)used;
    (void)oldBytes;
    (void)mapped;
#endif
    void* p = std::realloc(old, bytes);
    if (!p)
        throw std::bad_alloc();
    return p;
}

void PodArrayBase::freeBlock(void* block, std::size_t bytes, bool mapped)
{
#ifdef __linux__
    if (mapped) {
        munmap(block, bytes);
        return;
    }
#else
    (void)bytes;
    (void)mapped;
#endif
    std::free(block);
}
