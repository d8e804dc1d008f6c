#pragma once
// The process may take no more than `bytes` of address space beyond what it has while the
// object lives: an allocation beyond fails (std::bad_alloc) at once instead of taking the
// machine's memory, so that a reading which runs out of memory is made quickly and safely.
// From then on every block of a megabyte or more is mapped on its own (the allocator's
// threshold for that no longer moves with the blocks freed), and a thread that starts takes no
// region of the allocator's for itself (each takes 64 MB of address space at once), so that a
// block takes the address space of its size and the test knows which allocation reaches the
// limit.
// AddressSanitizer reserves terabytes of address space for itself and cannot work under such a
// limit: there it is not available() and the test is skipped.
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <fstream>

class MemoryLimit {
public:
    explicit MemoryLimit(rlim_t bytes)
    {
        if (!available() || ::getrlimit(RLIMIT_AS, &m_before) != 0)
            return;
        ::mallopt(M_MMAP_THRESHOLD, 1 << 20);
        ::mallopt(M_ARENA_MAX, 1);
        rlimit limit = m_before;
        limit.rlim_cur = addressSpace() + bytes;
        if (m_before.rlim_max != RLIM_INFINITY && limit.rlim_cur > m_before.rlim_max)
            return;
        m_set = ::setrlimit(RLIMIT_AS, &limit) == 0;
    }
    ~MemoryLimit()
    {
        if (m_set)
            ::setrlimit(RLIMIT_AS, &m_before);
    }
    MemoryLimit(const MemoryLimit&) = delete;
    MemoryLimit& operator=(const MemoryLimit&) = delete;
    bool isSet() const { return m_set; }

    // Whether this build can work under such a limit.
    static constexpr bool available()
    {
#if defined(__SANITIZE_ADDRESS__)
        return false;
#else
        return true;
#endif
    }

private:
    // The address space the process holds now.
    static rlim_t addressSpace()
    {
        std::ifstream statm("/proc/self/statm");
        rlim_t pages = 0;
        statm >> pages;
        return pages * rlim_t(::sysconf(_SC_PAGESIZE));
    }

    rlimit m_before{};
    bool m_set = false;
};
