#pragma once
// The common kind of PNG, decoded whole.
//
// Nearly every picture of the program is an 8-bit RGB or RGBA PNG, not
// interlaced, drawn in flat colours: its compressed rows are long runs that
// zlib expands a byte at a time. Held whole in memory, such a file is
// expanded with libdeflate (which copies runs a word at a time and checks the
// sum with vector instructions: a full-screen picture in a fraction of a
// millisecond instead of several) and its rows unfiltered here.
//
// Only files that are plainly sound are decoded here; anything else (other
// kinds, damaged chunks, a stream that ends early or runs on) is left to
// libpng, which judges it as before. The pixels are libpng's, byte for byte.
#include <cstddef>

#include "sprites/CCImage.h"

NS_CC_BEGIN
namespace pngwhole {

enum class Outcome {
    Decoded,  // the picture is in the sink
    Left,     // not decoded and the sink untouched: let libpng decode it
    NoRoom,   // the sink gave no pixels
};

// Decodes the PNG file held in data (signature included). hasAlpha says, as
// for libpng's decoding, whether the picture counts as having alpha.
Outcome decode(const unsigned char* data, size_t size, bool& hasAlpha, CCImage::PixelSink& into);

}  // namespace pngwhole
NS_CC_END
