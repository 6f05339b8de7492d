// PNG files held whole: whatever the common kind's decoder takes, libpng
// decodes to the same pixels; whatever it leaves, it leaves untouched.
//
// Random bytes rarely get past the chunks' CRCs and the stream's checksum,
// so the first byte picks one of two shapes of input: a file whose CRCs are
// put right before decoding (chunks, headers and streams of any kind), or the
// filtered rows of a small picture, compressed into a sound file (every
// filter over any pixels).
#include <zlib.h>

#include <cstring>
#include <vector>

#include "FuzzSupport.h"
#include "sprites/CCPngWhole.h"
#include "testing/ReferencePng.h"

namespace {
using Bytes = std::vector<unsigned char>;

struct Sink : cocos2d::CCImage::PixelSink {
    int width = 0, height = 0;
    bool opened = false;
    Bytes pixels;
    bool open(int w, int h, bool, unsigned char*& out, int& pitch, bool& bgr) override
    {
        opened = true;
        width = w;
        height = h;
        pixels.assign((size_t)w * h * 4, 0);
        out = pixels.data();
        pitch = w * 4;
        bgr = false;
        return true;
    }
    void abandon() override {}
};

uint32_t bigEndian(const unsigned char* p)
{
    return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | (uint32_t)p[3];
}

void put32(Bytes& out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back((unsigned char)(v >> shift));
}

void chunk(Bytes& out, const char* type, const unsigned char* body, size_t length)
{
    put32(out, (uint32_t)length);
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), body, body + length);
    put32(out, (uint32_t)crc32(0, out.data() + start, (uInt)(out.size() - start)));
}

// The file with every whole chunk's CRC made right.
Bytes withRightCrcs(const uint8_t* data, size_t size)
{
    Bytes file(data, data + size);
    for (size_t at = 8; at + 12 <= file.size();) {
        const uint32_t length = bigEndian(&file[at]);
        if (length > file.size() - at - 12) break;
        const uint32_t crc = (uint32_t)crc32(0, &file[at + 4], length + 4);
        for (int i = 0; i < 4; ++i) file[at + 8 + length + i] = (unsigned char)(crc >> (24 - 8 * i));
        at += 12 + (size_t)length;
    }
    return file;
}

// A sound file of a small picture whose filtered rows are the bytes given
// (repeated to fill it); data[2] picks alpha, the compression level and
// whether filter bytes are taken as they are.
Bytes fromRows(const uint8_t* data, size_t size)
{
    if (size < 4) return {};
    const uint32_t width = 1 + data[0] % 40, height = 1 + data[1] % 40;
    const bool alpha = data[2] & 1;
    const int level = (data[2] >> 1) % 10;
    const Bytes given(data + 3, data + size);
    const size_t rowsBytes = (width * (alpha ? 4 : 3) + 1) * (size_t)height;
    Bytes rows(rowsBytes);
    for (size_t i = 0; i < rowsBytes; ++i) rows[i] = given[i % given.size()];
    // Mostly filters that exist; now and then whatever the bytes say.
    const size_t stride = rowsBytes / height;
    if (!(data[2] & 0x40))
        for (size_t at = 0; at < rowsBytes; at += stride) rows[at] %= 5;
    uLongf packedSize = compressBound((uLong)rows.size());
    Bytes packed(packedSize);
    if (compress2(packed.data(), &packedSize, rows.data(), (uLong)rows.size(), level) != Z_OK) return {};
    Bytes file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    put32(header, width);
    put32(header, height);
    header.insert(header.end(), {8, (unsigned char)(alpha ? 6 : 2), 0, 0, 0});
    chunk(file, "IHDR", header.data(), header.size());
    chunk(file, "IDAT", packed.data(), packedSize);
    chunk(file, "IEND", nullptr, 0);
    return file;
}
// Whether zlib itself refuses the file's compressed rows (the IDAT chunks
// from the first on, joined), or expands them to other than size bytes.
bool zlibRefusesRows(const Bytes& file, size_t size)
{
    Bytes stream;
    bool inData = false;
    for (size_t at = 8; at + 12 <= file.size();) {
        const uint32_t length = bigEndian(&file[at]);
        if (length > file.size() - at - 12) break;
        const bool idat = std::memcmp(&file[at + 4], "IDAT", 4) == 0;
        if (inData && !idat) break;
        if (idat) stream.insert(stream.end(), &file[at + 8], &file[at + 8] + length);
        inData = inData || idat;
        at += 12 + (size_t)length;
    }
    Bytes rows(size + 1);
    uLongf expanded = (uLongf)rows.size();
    return uncompress(rows.data(), &expanded, stream.data(), (uLong)stream.size()) != Z_OK || expanded != size;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    const Bytes file = data[0] & 1 ? fromRows(data + 1, size - 1) : withRightCrcs(data + 1, size - 1);
    Sink sink;
    bool alpha = false;
    const cocos2d::pngwhole::Outcome outcome = cocos2d::pngwhole::decode(file.data(), file.size(), alpha, sink);
    if (outcome != cocos2d::pngwhole::Outcome::Decoded) {
        FUZZ_CHECK(!sink.opened, "a file left to libpng opened the sink");
        return 0;
    }
    numiko::testing::ReferencePicture reference;
    if (!numiko::testing::decodeWithLibpng(file.data(), file.size(), reference)) {
        // libdeflate takes a few streams zlib refuses (codes zlib calls
        // invalid, the checksum right): those alone may differ.
        const size_t channels = alpha ? 4 : 3;
        FUZZ_CHECK(zlibRefusesRows(file, ((size_t)sink.width * channels + 1) * sink.height),
                   "decoded a %dx%d file libpng refuses, whose rows zlib expands", sink.width, sink.height);
        return 0;
    }
    FUZZ_CHECK(reference.width == sink.width && reference.height == sink.height, "size %dx%d, libpng %dx%d", sink.width,
               sink.height, reference.width, reference.height);
    FUZZ_CHECK(reference.rgba == sink.pixels, "pixels differ from libpng's in a %dx%d file", sink.width, sink.height);
    return 0;
}
