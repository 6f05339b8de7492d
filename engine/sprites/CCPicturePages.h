#pragma once
// The memory under decoded pictures.
//
// A picture is decoded into memory that nothing has touched yet, and every
// page of it is written. On the virtual machines the program runs on, the
// first touch of a 4 KiB page is dear (a full-screen picture, 4 MiB, took
// about as long to fault in as to decode). While a DenseScope lives, the
// large blocks SDL allocates on this thread come straight from the system,
// aligned to 2 MiB and marked for the kernel's huge pages: a few faults then
// fill a whole picture. Only blocks that are written whole should be made in
// a scope: a huge page takes its full 2 MiB at the first byte written.
#include <cstddef>

#include "base/ccMacros.h"

NS_CC_BEGIN
namespace picturepages {

// The size of a huge page, the unit the blocks are aligned and advised in.
constexpr size_t kHugePage = size_t(2) << 20;

// Puts the huge-page blocks between SDL and its allocator (once; every other
// call goes on to the allocator it replaces).
void install();

// What SDL's large allocations on a thread are made as.
enum class Use { Usual, Dense, Scratch, Transient };

// While one lives on this thread, SDL's allocations here are made as its
// use says (the innermost scope counts; when install() was called).
class Scope {
public:
    explicit Scope(Use use);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

private:
    Use m_outer;
};

// Large allocations become huge-page blocks, for pictures written whole.
struct DenseScope : Scope {
    DenseScope() : Scope(Use::Dense) {}
};

// Large allocations are scratch pictures that go again within the call (the
// scaled copy SDL blends a scaled picture from): made as huge-page blocks
// whenever they span many pages, rounded up more freely than DenseScope's,
// since the memory comes back at once. The last scratch block freed is kept
// for the next one (one block, the largest freed), so that a picture scaled
// on every frame does not fault in new pages each time.
struct ScratchScope : Scope {
    ScratchScope() : Scope(Use::Scratch) {}
};

// Large allocations are written whole and freed within the call (a PNG's
// filtered rows on their way to the picture): rounded up to huge pages as
// freely as scratch blocks, but given back when freed, never kept.
struct TransientScope : Scope {
    TransientScope() : Scope(Use::Transient) {}
};

// The huge-page bytes of a scratch block of this size: its whole huge pages,
// and the last piece too when that is at least a quarter of a huge page (a
// block kept by mistake then wastes less than 1.5 MiB).
size_t scratchHugeBytesFor(size_t size);

// How many bytes at the start of a block of this size are advised as huge
// pages: the whole 2 MiB pieces, and the last piece too when rounding the
// block up to it adds at most an eighth of its size. Zero: the block is too
// small to gain and is left to the usual allocator.
size_t hugeBytesFor(size_t size);

// The huge-page part of a block this layer made; zero for any other pointer.
size_t hugeBytesOf(const void* block);

// How many blocks this layer made are alive.
size_t liveBlocks();

// The bytes of the scratch block kept for the next one; zero when none is.
size_t spareBytes();

// Gives the kept scratch block back to the system, for when nothing is being
// drawn (the screen idles, or a new one comes): the next scaled picture then
// maps a fresh block. Returns the bytes given back.
size_t releaseSpare();

}  // namespace picturepages
NS_CC_END
