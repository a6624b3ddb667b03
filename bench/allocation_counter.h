#pragma once
// Counts every heap allocation of a benchmark program, so a benchmark can show that a hot path
// allocates nothing. Include from exactly one source file of a program: it replaces the global
// operator new and delete.
#include <cstdlib>
#include <new>

namespace {
long long gAllocations = 0;
}
void* operator new(std::size_t size) {
    ++gAllocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
