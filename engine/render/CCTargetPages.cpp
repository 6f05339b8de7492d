#include "render/CCTargetPages.h"

#include <SDL.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

NS_CC_BEGIN
namespace targetpages {

namespace {
SDL_malloc_func s_malloc = nullptr;
SDL_calloc_func s_calloc = nullptr;
SDL_realloc_func s_realloc = nullptr;
SDL_free_func s_free = nullptr;
thread_local Watch* t_watch = nullptr;

int systemResidency(void* start, size_t length, unsigned char* resident) { return mincore(start, length, resident); }
std::atomic<ResidencyQuery> s_residency{&systemResidency};

void* watchedMalloc(size_t size)
{
    void* p = s_malloc(size);
    if (t_watch) t_watch->noteAllocated(p, size);
    return p;
}

void* watchedCalloc(size_t count, size_t size)
{
    void* p = s_calloc(count, size);
    if (t_watch) t_watch->noteAllocated(p, count * size);
    return p;
}

void* watchedRealloc(void* old, size_t size)
{
    if (t_watch) t_watch->noteFreed(old);
    void* p = s_realloc(old, size);
    if (t_watch) t_watch->noteAllocated(p, size);
    return p;
}

void watchedFree(void* p)
{
    if (t_watch) t_watch->noteFreed(p);
    s_free(p);
}

bool zeroPage(const unsigned char* page, size_t size)
{
    const uint64_t* words = reinterpret_cast<const uint64_t*>(page);
    uint64_t any = 0;
    for (size_t i = 0; i < size / sizeof(uint64_t); ++i) any |= words[i];
    return any == 0;
}
}  // namespace

void install()
{
    // Once: another layer may have been put on top of this one since, and
    // wrapping that again would make the two call each other for ever.
    static std::once_flag once;
    std::call_once(once, [] {
        SDL_GetMemoryFunctions(&s_malloc, &s_calloc, &s_realloc, &s_free);
        SDL_SetMemoryFunctions(watchedMalloc, watchedCalloc, watchedRealloc, watchedFree);
    });
}

Watch::Watch() : m_outer(t_watch) { t_watch = this; }

Watch::~Watch() { t_watch = m_outer; }

void Watch::noteAllocated(void* start, size_t size)
{
    if (start && size > m_largest.size) m_largest = Block{start, size};
}

void Watch::noteFreed(void* start)
{
    if (start && start == m_largest.start) m_largest = Block{};
}

size_t releaseZeroPages(const Block& block)
{
    if (!block.start || block.size == 0) return 0;
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pageSize <= 0) return 0;
    const uintptr_t page = (uintptr_t)pageSize;
    const uintptr_t begin = ((uintptr_t)block.start + page - 1) / page * page;
    const uintptr_t end = ((uintptr_t)block.start + block.size) / page * page;
    if (begin >= end) return 0;
    // A page not in memory is never read (which would bring it in) and never
    // given back: it may be swapped out holding drawing. When the system
    // cannot tell, every page is read: reading brings a swapped page back
    // with what it holds.
    std::vector<unsigned char> resident((end - begin) / page);
    if (s_residency.load()((void*)begin, end - begin, resident.data()) != 0)
        std::fill(resident.begin(), resident.end(), 1);
    size_t released = 0;
    uintptr_t run = 0;  // the start of a run of zero pages in memory, or 0
    auto giveBack = [&](uintptr_t until) {
        if (run && until > run && madvise((void*)run, until - run, MADV_DONTNEED) == 0) released += until - run;
        run = 0;
    };
    for (uintptr_t p = begin; p < end; p += page) {
        const bool inMemory = resident[(p - begin) / page] & 1;
        if (inMemory && zeroPage((const unsigned char*)p, page)) {
            if (!run) run = p;
        } else {
            giveBack(p);
        }
    }
    giveBack(end);
    return released;
}

ResidencyQuery setResidencyQuery(ResidencyQuery query)
{
    return s_residency.exchange(query ? query : &systemResidency);
}

}  // namespace targetpages
NS_CC_END
