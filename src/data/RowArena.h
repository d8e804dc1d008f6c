#pragma once
// Memory for the rows a Dataset reads: handed out in order from chunks that grow up to 2 MB
// and are freed all at once. Large tables live in 2 MB-aligned chunks that the kernel may
// back with huge pages; filling hundreds of megabytes that way is many times faster than
// faulting them in one 4 KB page at a time.
#include <cstddef>
#include <vector>

class RowArena {
public:
    RowArena() = default;
    ~RowArena();
    RowArena(const RowArena&) = delete;
    RowArena& operator=(const RowArena&) = delete;

    // Uninitialised memory, 8-byte aligned, valid until the arena goes.
    void* allocate(std::size_t bytes)
    {
        bytes = (bytes + 7) & ~std::size_t(7);
        if (m_used + bytes > m_size)
            newChunk(bytes);
        void* p = m_current + m_used;
        m_used += bytes;
        return p;
    }

private:
    struct Chunk {
        char* data;
        std::size_t size;
        bool mapped; // from mmap, else from malloc
    };
    void newChunk(std::size_t atLeast);

    std::vector<Chunk> m_chunks;
    char* m_current = nullptr;
    std::size_t m_used = 0;
    std::size_t m_size = 0;
    std::size_t m_nextSize = 64 * 1024;
};
