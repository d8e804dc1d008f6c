#pragma once
// A growing array of plain values (copied as bytes) for the columns a Dataset reads. Small
// arrays live on the heap; from kMapped bytes on, an array is a memory mapping of its own
// that grows in place or moves by remapping its pages, so the rows already read are neither
// copied nor touched again while a large table is read, and the unused tail can be returned
// when reading is done.
#include <cstddef>
#include <cstring>
#include <type_traits>
#include <utility>

class PodArrayBase {
protected:
    // Returns the new block; old (used bytes of it) is moved over or remapped.
    static void* resizeBlock(void* old, std::size_t used, std::size_t oldBytes, bool& mapped, std::size_t& bytes);
    static void freeBlock(void* block, std::size_t bytes, bool mapped);
    static constexpr std::size_t kMapped = 256 * 1024;
};

template <class T>
class PodArray : private PodArrayBase {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    PodArray() = default;
    ~PodArray() { freeBlock(m_data, m_bytes, m_mapped); }
    PodArray(const PodArray&) = delete;
    PodArray& operator=(const PodArray&) = delete;
    PodArray(PodArray&& other) noexcept { swap(other); }
    PodArray& operator=(PodArray&& other) noexcept
    {
        PodArray gone(std::move(*this));
        swap(other);
        return *this;
    }
    void swap(PodArray& other) noexcept
    {
        std::swap(m_data, other.m_data);
        std::swap(m_size, other.m_size);
        std::swap(m_bytes, other.m_bytes);
        std::swap(m_mapped, other.m_mapped);
    }

    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    T* data() { return m_data; }
    const T* data() const { return m_data; }
    T& operator[](std::size_t i) { return m_data[i]; }
    const T& operator[](std::size_t i) const { return m_data[i]; }
    // Bytes held, the unused capacity included.
    std::size_t bytes() const { return m_bytes; }

    void push_back(const T& value)
    {
        if ((m_size + 1) * sizeof(T) > m_bytes)
            grow(m_size + 1);
        m_data[m_size++] = value;
    }
    void append(const T* values, std::size_t n)
    {
        if ((m_size + n) * sizeof(T) > m_bytes)
            grow(m_size + n);
        std::memcpy(m_data + m_size, values, n * sizeof(T));
        m_size += n;
    }
    // New elements are zero.
    void resize(std::size_t n)
    {
        if (n * sizeof(T) > m_bytes)
            grow(n);
        if (n > m_size)
            std::memset(static_cast<void*>(m_data + m_size), 0, (n - m_size) * sizeof(T));
        m_size = n;
    }
    // n more elements, left for the caller to fill; returns the first of them.
    T* extend(std::size_t n)
    {
        if ((m_size + n) * sizeof(T) > m_bytes)
            grow(m_size + n);
        T* first = m_data + m_size;
        m_size += n;
        return first;
    }
    // Gives back what the array holds beyond its size.
    void shrink()
    {
        std::size_t bytes = m_size * sizeof(T);
        m_data = static_cast<T*>(resizeBlock(m_data, m_size * sizeof(T), m_bytes, m_mapped, bytes));
        m_bytes = bytes;
    }

private:
    void grow(std::size_t atLeast)
    {
        std::size_t want = m_bytes ? m_bytes * 2 : 16 * sizeof(T);
        while (want < atLeast * sizeof(T))
            want *= 2;
        m_data = static_cast<T*>(resizeBlock(m_data, m_size * sizeof(T), m_bytes, m_mapped, want));
        m_bytes = want;
    }

    T* m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_bytes = 0;
    bool m_mapped = false;
};
