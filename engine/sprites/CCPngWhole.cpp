#include "sprites/CCPngWhole.h"

#include <SDL.h>
#include <libdeflate.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "sprites/CCImage.h"
#include "sprites/CCPicturePages.h"

NS_CC_BEGIN
namespace pngwhole {

namespace {

// libpng's own limits on a picture's sides: larger ones are its to refuse.
const uint32_t kMostSide = 1000000;
// A file this large is streamed by libpng rather than held whole.
const size_t kMostCompressed = size_t(64) << 20;

uint32_t bigEndian(const unsigned char* p)
{
    return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | (uint32_t)p[3];
}

bool isType(const unsigned char* type, const char* name) { return std::memcmp(type, name, 4) == 0; }

// A chunk's type is four ASCII letters; libpng refuses a file with any other.
bool isValidType(const unsigned char* type)
{
    for (int i = 0; i < 4; ++i) {
        const unsigned char c = type[i] & ~0x20;
        if (c < 'A' || c > 'Z') return false;
    }
    return true;
}

// A chunk whose type's first letter is upper case is critical: one unknown
// here is libpng's to judge.
bool isCritical(const unsigned char* type) { return (type[0] & 0x20) == 0; }

// The CRC a chunk's type and data must have.
bool crcMatches(const unsigned char* typeAndData, uint32_t length)
{
    return libdeflate_crc32(0, typeAndData, (size_t)length + 4) == bigEndian(typeAndData + 4 + length);
}

struct Header {
    uint32_t width = 0;
    uint32_t height = 0;
    unsigned channels = 0;  // 3 (RGB) or 4 (RGBA)
};

// The filtered rows, expanded from the compressed stream the IDAT chunks
// hold between them, in SDL's memory.
struct Scratch {
    unsigned char* bytes = nullptr;
    ~Scratch() { SDL_free(bytes); }
};

struct Decompressor {
    libdeflate_decompressor* d = libdeflate_alloc_decompressor();
    ~Decompressor()
    {
        if (d) libdeflate_free_decompressor(d);
    }
};

int paeth(int a, int b, int c)
{
    const int p = a + b - c;
    const int pa = std::abs(p - a);
    const int pb = std::abs(p - b);
    const int pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

// The Paeth filter undone: the predictor is the neighbour (left a, above b,
// above left c) nearest to a + b - c, ties going to a, then b. Byte by byte:
// the channels are independent chains the processor runs side by side.
template <unsigned bpp>
void unpaeth(unsigned char* row, const unsigned char* prior, size_t bytes)
{
    for (size_t i = 0; i < bpp; ++i) row[i] = (unsigned char)(row[i] + prior[i]);
    for (size_t i = bpp; i < bytes; ++i)
        row[i] = (unsigned char)(row[i] + paeth(row[i - bpp], prior[i], prior[i - bpp]));
}

// Undoes one row's filter in place; prior is the row above, unfiltered
// (zeros above the first row).
void unfilter(unsigned filter, unsigned char* row, const unsigned char* prior, size_t bytes, unsigned bpp)
{
    switch (filter) {
    case 1:  // Sub
        for (size_t i = bpp; i < bytes; ++i) row[i] = (unsigned char)(row[i] + row[i - bpp]);
        break;
    case 2: {  // Up: the most common filter of flat pictures, sixteen bytes at a time
        typedef unsigned char Sixteen __attribute__((vector_size(16)));
        size_t i = 0;
        for (; i + 16 <= bytes; i += 16) {
            Sixteen here, above;
            std::memcpy(&here, row + i, 16);
            std::memcpy(&above, prior + i, 16);
            here += above;
            std::memcpy(row + i, &here, 16);
        }
        for (; i < bytes; ++i) row[i] = (unsigned char)(row[i] + prior[i]);
        break;
    }
    case 3:  // Average
        for (size_t i = 0; i < bpp; ++i) row[i] = (unsigned char)(row[i] + (prior[i] >> 1));
        for (size_t i = bpp; i < bytes; ++i) row[i] = (unsigned char)(row[i] + ((row[i - bpp] + prior[i]) >> 1));
        break;
    case 4:  // Paeth
        if (bpp == 4)
            unpaeth<4>(row, prior, bytes);
        else
            unpaeth<3>(row, prior, bytes);
        break;
    default:  // None
        break;
    }
}

// One unfiltered row into the sink's: RGBA as it is or with red and blue
// swapped; RGB gets its opaque alpha.
void store(const unsigned char* row, unsigned char* to, uint32_t width, unsigned channels, bool bgr)
{
    if (channels == 4 && !bgr) {
        std::memcpy(to, row, (size_t)width * 4);
        return;
    }
#if SDL_BYTEORDER == SDL_LIL_ENDIAN
    if (channels == 3) {
        // One word a pixel rather than four bytes.
        const int low = bgr ? 2 : 0, high = bgr ? 0 : 2;
        for (uint32_t x = 0; x < width; ++x, row += 3, to += 4) {
            const uint32_t pixel = (uint32_t)row[low] | (uint32_t)row[1] << 8 | (uint32_t)row[high] << 16 | 0xFF000000u;
            std::memcpy(to, &pixel, 4);
        }
        return;
    }
#endif
    const int r = bgr ? 2 : 0;
    const int b = bgr ? 0 : 2;
    for (uint32_t x = 0; x < width; ++x, row += channels, to += 4) {
        to[r] = row[0];
        to[1] = row[1];
        to[b] = row[2];
        to[3] = channels == 4 ? row[3] : 0xFF;
    }
}

}  // namespace

Outcome decode(const unsigned char* data, size_t size, bool& hasAlpha, CCImage::PixelSink& into)
{
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (!data || size < 8 + 25 || size > kMostCompressed || std::memcmp(data, kSignature, 8) != 0) return Outcome::Left;

    // The chunks up to the end of the IDAT run: the header first, the
    // compressed rows gathered (read in place when one chunk holds them),
    // every other chunk ancillary.
    Header header;
    const unsigned char* stream = nullptr;
    size_t streamBytes = 0;
    std::vector<unsigned char> joined;
    bool sawHeader = false;
    bool inData = false;
    size_t at = 8;
    for (;;) {
        if (size - at < 12) {
            // What follows the rows is never read (a damaged tail still gives
            // the picture, as with libpng); a file that ends before them is
            // libpng's to judge.
            if (inData) break;
            return Outcome::Left;
        }
        const uint32_t length = bigEndian(data + at);
        const unsigned char* type = data + at + 4;
        const unsigned char* body = type + 4;
        const bool idat = isType(type, "IDAT");
        if (inData && !idat) break;
        if (!isValidType(type)) return Outcome::Left;
        if (length > 0x7fffffff || size - at - 12 < length) return Outcome::Left;
        if (!sawHeader) {
            if (!isType(type, "IHDR") || length != 13 || !crcMatches(type, length)) return Outcome::Left;
            header.width = bigEndian(body);
            header.height = bigEndian(body + 4);
            const unsigned depth = body[8], colour = body[9];
            const unsigned method = body[10], filtering = body[11], interlace = body[12];
            if (depth != 8 || (colour != 2 && colour != 6) || method != 0 || filtering != 0 || interlace != 0)
                return Outcome::Left;
            // A picture too large to decode is libpng's to refuse (its
            // decoding refuses it before its pixels are made).
            if (header.width == 0 || header.height == 0 || header.width > kMostSide || header.height > kMostSide ||
                !CCImage::isDecodableSize(header.width, header.height))
                return Outcome::Left;
            header.channels = colour == 6 ? 4 : 3;
            sawHeader = true;
        } else if (idat) {
            if (!crcMatches(type, length)) return Outcome::Left;
            if (!inData) {
                stream = body;
                streamBytes = length;
            } else {
                if (joined.empty()) joined.assign(stream, stream + streamBytes);
                joined.insert(joined.end(), body, body + length);
                stream = joined.data();
                streamBytes = joined.size();
            }
            inData = true;
        } else if (isCritical(type) || isType(type, "tRNS")) {
            // A palette, a picture with no rows, a chunk libpng refuses, or
            // transparency by key: all its to decide.
            return Outcome::Left;
        }
        at += 12 + (size_t)length;
    }

    const size_t rowBytes = (size_t)header.width * header.channels;
    const size_t filteredBytes = (rowBytes + 1) * header.height;
    // Deflate expands at most 1032 times: a stream too short to hold the rows
    // is libpng's to refuse, before anything is made for them.
    if (filteredBytes / 1032 > streamBytes) return Outcome::Left;
    Decompressor inflater;
    if (!inflater.d) return Outcome::Left;
    Scratch filtered;
    {
        // Written whole and gone by the end of the call: huge pages fill it
        // with a few faults, and go back to the system with it.
        picturepages::install();
        picturepages::TransientScope transient;
        filtered.bytes = static_cast<unsigned char*>(SDL_malloc(filteredBytes));
    }
    if (!filtered.bytes) return Outcome::Left;
    size_t expanded = 0;
    // Exactly the rows: a stream that is short, runs on or is damaged is
    // libpng's to judge (it forgives some of those).
    if (libdeflate_zlib_decompress(inflater.d, stream, streamBytes, filtered.bytes, filteredBytes, &expanded) !=
            LIBDEFLATE_SUCCESS ||
        expanded != filteredBytes)
        return Outcome::Left;
    for (uint32_t y = 0; y < header.height; ++y)
        if (filtered.bytes[(rowBytes + 1) * y] > 4) return Outcome::Left;

    const bool opaque = header.channels == 3;
    unsigned char* pixels = nullptr;
    int pitch = 0;
    bool bgr = false;
    if (!into.open((int)header.width, (int)header.height, opaque, pixels, pitch, bgr) || !pixels)
        return Outcome::NoRoom;
    hasAlpha = !opaque;
    const std::vector<unsigned char> zeros(rowBytes, 0);
    const unsigned char* prior = zeros.data();
    for (uint32_t y = 0; y < header.height; ++y) {
        unsigned char* row = filtered.bytes + (rowBytes + 1) * y;
        unfilter(row[0], row + 1, prior, rowBytes, header.channels);
        store(row + 1, pixels + (size_t)pitch * y, header.width, header.channels, bgr);
        prior = row + 1;
    }
    return Outcome::Decoded;
}

}  // namespace pngwhole
NS_CC_END
