#pragma once
// The memory under render targets on the software renderer.
//
// SDL's software renderer keeps a render target's pixels in a surface of its
// own, zero-filled when it is made, and hands out no pointer to them: a large
// target (the scratch pad's 2048 x 1536 canvas, 12 MiB) took all its memory
// from the start, though nothing was drawn into it yet. While a target is
// made, a Watch notes the largest block SDL allocates on this thread (the
// target's pixels); once the target is cleared, the whole pages of that block
// that are in memory and hold only zero bytes go back to the system. Private
// anonymous pages given back read as zeros again and take memory only when
// written, so the pixels are unchanged; whether a page holds only zeros is
// read, never assumed, so nothing else SDL keeps in the block can be lost.
// A page that is not in memory is left alone: it costs no memory, and on a
// machine with swap it may be a page of drawing written out to make room,
// which giving back would turn into zeros.
#include <cstddef>

#include "base/ccMacros.h"

NS_CC_BEGIN
namespace targetpages {

struct Block {
    void* start = nullptr;
    size_t size = 0;
};

// Puts the watch between SDL and its allocator (once; every call goes on to
// the allocator it replaces). Without it a Watch notes nothing.
void install();

// Notes the largest block SDL allocates on this thread while it lives (the
// innermost one, when they nest). A noted block freed meanwhile is forgotten.
class Watch {
public:
    Watch();
    ~Watch();
    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;
    Block largest() const { return m_largest; }

    // Called by the watched allocator.
    void noteAllocated(void* start, size_t size);
    void noteFreed(void* start);

private:
    Block m_largest;
    Watch* m_outer;
};

// Gives back the whole pages inside the block that are in memory and hold
// only zero bytes; the number of bytes given back. Pages that are not in
// memory are neither read nor given back. The caller owns the block for the
// call.
size_t releaseZeroPages(const Block& block);

// Which pages of a range are in memory, with mincore's contract (bit 0 of
// each byte of `resident`, one byte a page). Tests put their own answer in
// place of the system's (null puts the system's back) and get the one it
// replaces.
using ResidencyQuery = int (*)(void* start, size_t length, unsigned char* resident);
ResidencyQuery setResidencyQuery(ResidencyQuery query);

}  // namespace targetpages
NS_CC_END
