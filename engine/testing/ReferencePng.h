#pragma once
// PNG files decoded by libpng alone, the way the engine decoded every picture
// before it held the common kind whole: palettes, grey and transparency
// expand to RGBA, 16-bit samples are cut to 8 bits, no gamma is applied.
// The reference the engine's own decoding is checked against.
#include <cstddef>
#include <vector>

namespace numiko {
namespace testing {

struct ReferencePicture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;  // rows of width * 4 bytes
};

// False when libpng refuses the bytes.
bool decodeWithLibpng(const unsigned char* data, size_t size, ReferencePicture& out);

}  // namespace testing
}  // namespace numiko
