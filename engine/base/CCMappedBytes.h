// Large passing buffers in mappings of their own.
//
// The C library keeps a freed block in its heap for the next allocation, and
// after the first large block it gives back it keeps ever larger ones there
// (its threshold for mapping a block of its own grows to the largest block
// freed, up to 32 MiB). A reply of megabytes freed amid the heap then stays
// resident until the heap is trimmed. Blocks made by MappingAllocator from
// kOwnMappingBytes on come straight from the system instead and go straight
// back when freed, on whichever thread frees them; smaller ones are ordinary
// heap blocks.
#pragma once

#include <cstddef>
#include <new>
#include <vector>

#include "base/ccMacros.h"

NS_CC_BEGIN
namespace mappedbytes {

// Blocks of this size and more are mappings of their own.
constexpr size_t kOwnMappingBytes = size_t(256) << 10;

// A mapping of at least `bytes` (rounded up to whole pages); throws
// std::bad_alloc when the system has none.
void* map(size_t bytes);
// Gives a block made by map(bytes) back.
void unmap(void* block, size_t bytes);
// Mappings made by map() and not given back yet.
size_t liveMappings();

template <class T>
struct MappingAllocator {
    using value_type = T;
    MappingAllocator() noexcept = default;
    template <class U>
    MappingAllocator(const MappingAllocator<U>&) noexcept
    {}
    T* allocate(size_t n)
    {
        if (n > size_t(-1) / sizeof(T)) throw std::bad_alloc();
        const size_t bytes = n * sizeof(T);
        if (bytes >= kOwnMappingBytes) return static_cast<T*>(map(bytes));
        return static_cast<T*>(::operator new(bytes));
    }
    void deallocate(T* p, size_t n) noexcept
    {
        const size_t bytes = n * sizeof(T);
        if (bytes >= kOwnMappingBytes)
            unmap(p, bytes);
        else
            ::operator delete(p);
    }
    template <class U>
    bool operator==(const MappingAllocator<U>&) const noexcept
    {
        return true;
    }
    template <class U>
    bool operator!=(const MappingAllocator<U>&) const noexcept
    {
        return false;
    }
};

}  // namespace mappedbytes

// Bytes that may run to megabytes (a reply's body).
using MappedBytes = std::vector<char, mappedbytes::MappingAllocator<char>>;

NS_CC_END
