/*
 * Takes anonymous whole-page mappings from the system and gives them back, keeping the number of
 * live ones in an atomic counter.
 */
#include "base/CCMappedBytes.h"

#include <sys/mman.h>
#include <unistd.h>

#include <atomic>

NS_CC_BEGIN
namespace mappedbytes {

namespace {
std::atomic<size_t> s_live{0};

size_t roundedToPages(size_t bytes)
{
    static const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    return (bytes + page - 1) / page * page;
}
}  // namespace

void* map(size_t bytes)
{
    void* block = mmap(nullptr, roundedToPages(bytes), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) throw std::bad_alloc();
    s_live.fetch_add(1);
    return block;
}

void unmap(void* block, size_t bytes)
{
    if (!block) return;
    // The bytes must be the count given to map, so that both round to the same length.
    munmap(block, roundedToPages(bytes));
    s_live.fetch_sub(1);
}

size_t liveMappings() { return s_live.load(); }

}  // namespace mappedbytes
NS_CC_END
