/*
 * Obtains and releases the arena's chunks: newChunk sizes each one from a growing step, tries a
 * huge-page mapping on Linux for chunks of 2 MB or more and falls back to malloc, and the
 * destructor frees each chunk the way its mapped flag says it was obtained.
 */
#include "data/RowArena.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace {

constexpr std::size_t kHugeChunk = 2 * 1024 * 1024;

#ifdef __linux__
// size bytes at a 2 MB boundary, marked for huge pages; nullptr when the kernel refuses.
char* mapHuge(std::size_t size)
{
    // Maps 2 MB more than asked so an aligned run of size bytes fits inside; head and tail trimmed
    // together are those extra 2 MB, e.g. a start 0x1000 past a boundary leaves a head of 2 MB -
    // 0x1000 and a tail of 0x1000.
    void* raw = mmap(nullptr, size + kHugeChunk, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (start + kHugeChunk - 1) & ~std::uintptr_t(kHugeChunk - 1);
    if (aligned > start)
        munmap(raw, aligned - start);
    const std::uintptr_t tail = start + size + kHugeChunk - (aligned + size);
    if (tail > 0)
        munmap(reinterpret_cast<void*>(aligned + size), tail);
    madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE);
    return reinterpret_cast<char*>(aligned);
}
#endif

} // namespace

RowArena::~RowArena()
{
    for (const Chunk& c : m_chunks) {
#ifdef __linux__
        if (c.mapped) {
            munmap(c.data, c.size);
            continue;
        }
#endif
        std::free(c.data);
    }
}

void RowArena::newChunk(std::size_t atLeast)
{
    std::size_t size = std::max(m_nextSize, atLeast);
    Chunk chunk{nullptr, size, false};
#ifdef __linux__
    if (size >= kHugeChunk) {
        // Rounds up to whole 2 MB units; a malloc fallback then also gets the rounded size.
        chunk.size = (size + kHugeChunk - 1) / kHugeChunk * kHugeChunk;
        chunk.data = mapHuge(chunk.size);
        chunk.mapped = chunk.data != nullptr;
    }
#endif
    if (!chunk.data) {
        chunk.data = static_cast<char*>(std::malloc(chunk.size));
        if (!chunk.data)
            throw std::bad_alloc();
    }
    // The step doubles per chunk up to 2 MB: 64 KB, 128 KB, 256 KB, 512 KB, 1 MB, then 2 MB from
    // there on.
    m_nextSize = std::min(m_nextSize * 2, kHugeChunk);
    m_chunks.push_back(chunk);
    m_current = chunk.data;
    m_used = 0;
    m_size = chunk.size;
}
