// Giving the heap's free pages back to the system.
//
// malloc_trim walks the free blocks of every arena and advises their pages
// away. Right after a reply of megabytes was parsed and let go, that is
// hundreds of thousands of blocks: tens of milliseconds on a quiet machine,
// up to seconds on a busy one. So it never runs on the main thread: a request
// hands the trim to a thread of its own and returns at once. Requests that
// come while a trim runs are folded into one more trim after it.
//
// The largest passing buffers (the bytes of replies) do not wait for a trim
// at all: they live in mappings of their own (base/CCMappedBytes.h) and go
// back to the system the moment they are freed.
#pragma once

#include "base/ccMacros.h"

NS_CC_BEGIN
namespace heaptrim {

// Asks for a trim beside the frames; returns at once. Any thread.
void request();

// Trims finished since the program started.
unsigned long finished();

// A trim is running, or asked for and not started yet.
bool busy();

// What one trim does (by default malloc_trim(0) where the C library has it,
// else nothing). Tests put their own. Returns the one it replaces.
using Work = void (*)();
Work setWork(Work work);

}  // namespace heaptrim
NS_CC_END
