#include "base/CCHeapTrim.h"

#include <atomic>
#include <mutex>
#include <system_error>
#include <thread>
#ifdef __GLIBC__
#include <malloc.h>
#endif

NS_CC_BEGIN
namespace heaptrim {

namespace {

void trimWithTheLibrary()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

// Made once and never destroyed: the trimming thread is detached, and may
// still be in a trim while the process exits.
struct State {
    std::mutex mutex;
    bool running = false;  // a thread is trimming or about to
    bool again = false;    // asked for while it ran: one more when it ends
    std::atomic<unsigned long> finished{0};
    std::atomic<Work> work{&trimWithTheLibrary};
};

State& state()
{
    static State* s = new State();
    return *s;
}

void trimUntilNoneAsked()
{
    State& s = state();
    for (;;) {
        s.work.load()();
        std::lock_guard<std::mutex> lock(s.mutex);
        s.finished.fetch_add(1);
        if (!s.again) {
            s.running = false;
            return;
        }
        s.again = false;
    }
}

}  // namespace

void request()
{
    State& s = state();
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        if (s.running) {
            s.again = true;
            return;
        }
        s.running = true;
    }
    // The thread runs at the program's own priority: a trim holds an arena's
    // lock at a time, and a thread the system let wait while it held one
    // would hold up the frames that allocate from it.
    try {
        std::thread(&trimUntilNoneAsked).detach();
    } catch (const std::system_error&) {
        // No thread to spare: the pages stay where they are until the next
        // request, rather than being given back on the caller's time.
        std::lock_guard<std::mutex> lock(s.mutex);
        s.running = false;
        s.again = false;
    }
}

unsigned long finished() { return state().finished.load(); }

bool busy()
{
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.running;
}

Work setWork(Work work) { return state().work.exchange(work ? work : &trimWithTheLibrary); }

}  // namespace heaptrim
NS_CC_END
