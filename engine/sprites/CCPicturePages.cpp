#include "sprites/CCPicturePages.h"

#include <SDL.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

NS_CC_BEGIN
namespace picturepages {

namespace {

SDL_malloc_func s_malloc = nullptr;
SDL_calloc_func s_calloc = nullptr;
SDL_realloc_func s_realloc = nullptr;
SDL_free_func s_free = nullptr;
thread_local Use t_use = Use::Usual;

// The huge-page part of a block of this size made on this thread now; zero
// outside the scopes or when too small to gain.
size_t hugeBytesHere(size_t size)
{
    switch (t_use) {
    case Use::Dense:
        return hugeBytesFor(size);
    case Use::Scratch:
    case Use::Transient:
        return scratchHugeBytesFor(size);
    case Use::Usual:
        break;
    }
    return 0;
}

struct Made {
    void* start;
    size_t mapped;
    size_t huge;
    bool scratch;
};
std::mutex s_madeMutex;
std::vector<Made> s_made;  // few: one a large picture alive
// The last scratch block freed, kept for the next: a picture scaled on every
// frame then reuses pages already in place instead of faulting in new ones.
Made s_spare{nullptr, 0, 0, true};

size_t pageSize()
{
    static const size_t size = [] {
        const long n = sysconf(_SC_PAGESIZE);
        return n > 0 ? (size_t)n : (size_t)4096;
    }();
    return size;
}

// A block of at least size bytes starting on a 2 MiB boundary, its first
// huge bytes advised as huge pages; nullptr when the system refuses.
void* makeBlock(size_t size, size_t huge, bool scratch, bool& reused)
{
    reused = false;
    if (scratch) {
        std::lock_guard<std::mutex> lock(s_madeMutex);
        if (s_spare.start && s_spare.mapped >= size && s_spare.huge >= huge) {
            s_made.push_back(s_spare);
            s_spare.start = nullptr;
            reused = true;
            return s_made.back().start;
        }
    }
    const size_t page = pageSize();
    const size_t mapped = (std::max(size, huge) + page - 1) / page * page;
    // Over-mapped by one huge page, then trimmed to the aligned part.
    const size_t reserved = mapped + kHugePage;
    void* raw = mmap(nullptr, reserved, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) return nullptr;
    const uintptr_t begin = (uintptr_t)raw;
    const uintptr_t start = (begin + kHugePage - 1) & ~(uintptr_t)(kHugePage - 1);
    if (start > begin) munmap(raw, start - begin);
    const uintptr_t end = begin + reserved;
    if (end > start + mapped) munmap((void*)(start + mapped), end - (start + mapped));
    // Advice only: where the kernel keeps no huge pages the block still works.
    madvise((void*)start, huge, MADV_HUGEPAGE);
    std::lock_guard<std::mutex> lock(s_madeMutex);
    s_made.push_back(Made{(void*)start, mapped, huge, scratch});
    return (void*)start;
}

// The block made here starting at p, taken out of the list; false for any
// other pointer (those are the usual allocator's).
bool takeMade(void* p, Made& out)
{
    if (!p || ((uintptr_t)p & (kHugePage - 1)) != 0) return false;
    std::lock_guard<std::mutex> lock(s_madeMutex);
    for (auto it = s_made.begin(); it != s_made.end(); ++it) {
        if (it->start != p) continue;
        out = *it;
        s_made.erase(it);
        return true;
    }
    return false;
}

void* denseMalloc(size_t size)
{
    bool reused;
    if (const size_t huge = hugeBytesHere(size))
        if (void* p = makeBlock(size, huge, t_use == Use::Scratch, reused)) return p;
    return s_malloc(size);
}

void* denseCalloc(size_t count, size_t size)
{
    if (t_use != Use::Usual && size != 0 && count <= SIZE_MAX / size) {
        const size_t bytes = count * size;
        const size_t huge = hugeBytesHere(bytes);
        bool reused;
        if (huge > 0)
            if (void* p = makeBlock(bytes, huge, t_use == Use::Scratch, reused)) {
                if (reused) std::memset(p, 0, bytes);  // fresh pages read as zeros
                return p;
            }
    }
    return s_calloc(count, size);
}

void* denseRealloc(void* old, size_t size)
{
    Made made;
    if (!takeMade(old, made)) return s_realloc(old, size);
    void* moved = size ? denseMalloc(size) : nullptr;
    if (size && !moved) {
        // The old block stays its owner's, as realloc promises.
        std::lock_guard<std::mutex> lock(s_madeMutex);
        s_made.push_back(made);
        return nullptr;
    }
    if (moved) std::memcpy(moved, old, std::min(size, made.mapped));
    munmap(made.start, made.mapped);
    return moved;
}

void denseFree(void* p)
{
    Made made;
    if (!takeMade(p, made)) {
        s_free(p);
        return;
    }
    if (made.scratch) {
        // The larger of it and the spare stays for the next scratch block.
        std::lock_guard<std::mutex> lock(s_madeMutex);
        if (!s_spare.start || made.mapped > s_spare.mapped) std::swap(made, s_spare);
    }
    if (made.start) munmap(made.start, made.mapped);
}

}  // namespace

size_t hugeBytesFor(size_t size)
{
    const size_t whole = size / kHugePage * kHugePage;
    const size_t rest = size - whole;
    if (rest > 0 && kHugePage - rest <= size / 8) return whole + kHugePage;
    return whole;
}

size_t scratchHugeBytesFor(size_t size)
{
    const size_t whole = size / kHugePage * kHugePage;
    return size - whole >= kHugePage / 4 ? whole + kHugePage : whole;
}

size_t hugeBytesOf(const void* block)
{
    if (!block || ((uintptr_t)block & (kHugePage - 1)) != 0) return 0;
    std::lock_guard<std::mutex> lock(s_madeMutex);
    for (const Made& made : s_made)
        if (made.start == block) return made.huge;
    return 0;
}

size_t liveBlocks()
{
    std::lock_guard<std::mutex> lock(s_madeMutex);
    return s_made.size();
}

size_t spareBytes()
{
    std::lock_guard<std::mutex> lock(s_madeMutex);
    return s_spare.start ? s_spare.mapped : 0;
}

size_t releaseSpare()
{
    Made spare{nullptr, 0, 0, true};
    {
        std::lock_guard<std::mutex> lock(s_madeMutex);
        std::swap(spare, s_spare);
    }
    if (!spare.start) return 0;
    munmap(spare.start, spare.mapped);
    return spare.mapped;
}

void install()
{
    static std::once_flag once;
    std::call_once(once, [] {
        SDL_GetMemoryFunctions(&s_malloc, &s_calloc, &s_realloc, &s_free);
        SDL_SetMemoryFunctions(denseMalloc, denseCalloc, denseRealloc, denseFree);
    });
}

Scope::Scope(Use use) : m_outer(t_use) { t_use = use; }

Scope::~Scope() { t_use = m_outer; }

}  // namespace picturepages
NS_CC_END
