#pragma once
// Tables of an import that reach tens of megabytes: points, edges, faces, normal slots, face
// data, normals. They are mapped from the system directly rather than taken from the heap.
// The heap keeps freed blocks resident for reuse (and serves blocks of up to 32 MB itself
// once the process has freed one that large), so a table an import lets go midway would still
// count toward its peak; mapped memory goes back the moment it is freed, and reserved room
// costs nothing until it is written.
#include <sys/mman.h>

#include <cstddef>
#include <memory>
#include <new>
#include <vector>

namespace zovrik {

template <class T>
struct LargeTableAllocator {
    using value_type = T;
    // Smaller tables come from the heap, where mapping would waste most of a page.
    static constexpr std::size_t kMappedBytes = std::size_t{1} << 20;

    LargeTableAllocator() = default;
    template <class U>
    LargeTableAllocator(const LargeTableAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) {
        if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
        const std::size_t bytes = n * sizeof(T);
        if (bytes < kMappedBytes) return std::allocator<T>().allocate(n);
        void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) throw std::bad_alloc();
        return static_cast<T*>(p);
    }
    void deallocate(T* p, std::size_t n) noexcept {
        const std::size_t bytes = n * sizeof(T);
        if (bytes < kMappedBytes)
            std::allocator<T>().deallocate(p, n);
        else
            ::munmap(p, bytes);
    }
    template <class U>
    bool operator==(const LargeTableAllocator<U>&) const noexcept {
        return true;
    }
};

template <class T>
using LargeTable = std::vector<T, LargeTableAllocator<T>>;

}  // namespace zovrik
