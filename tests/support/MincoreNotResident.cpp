// Preloaded into the program by a road: the system's answer to which pages
// are in memory becomes "none", as on a machine that swapped them all out.
// (This machine has no swap; the pages really stay where they are.)
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>

extern "C" int mincore(void* start, size_t length, unsigned char* resident)
{
    const long page = sysconf(_SC_PAGESIZE);
    (void)start;
    std::memset(resident, 0, (length + (size_t)page - 1) / (size_t)page);
    return 0;
}
