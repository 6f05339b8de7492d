// The common kind of PNG decoded whole: the program's own pictures and every
// row filter come out as libpng decodes them, byte for byte and in both byte
// orders; files of any other kind, or damaged, are left to libpng untouched.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "cocos2d.h"
#include "sprites/CCPngWhole.h"
#include "testing/EngineDriver.h"
#include "testing/ReferencePng.h"

using namespace cocos2d;
using numiko::testing::decodeWithLibpng;
using numiko::testing::ReferencePicture;

// Named, not anonymous: the folder compiles as a unity build.
namespace png_whole_test {

using Bytes = std::vector<unsigned char>;

// Rows handed out pitch apart (wider than the picture, to catch a decoder
// that assumes packed rows), in the byte order asked for opaque pictures.
struct BufferSink : CCImage::PixelSink {
    // Asks for B, G, R order, but open() grants it only when the decoder also says the picture is
    // opaque, so a picture with alpha comes out as R, G, B, A whatever this says.
    bool bgrForOpaque = false;
    // Makes open() answer false before any buffer is made, while opened still records that the
    // decoder asked.
    bool refuse = false;
    // Extra bytes after each row: 12 is three pixels, so a 9 wide picture has a pitch of 48
    // instead of 36. Tests that compare pixels directly with a packed picture set it to 0.
    int padding = 12;
    int width = 0, height = 0, pitch = 0;
    // The order actually granted by the last open(), which rgba() needs to put the channels back.
    bool bgr = false;
    bool opened = false;
    Bytes pixels;
    bool open(int w, int h, bool opaque, unsigned char*& out, int& outPitch, bool& outBgr) override
    {
        // Set before the refusal, so a test can tell a sink that said no from one that was never
        // asked.
        opened = true;
        if (refuse) return false;
        width = w;
        height = h;
        pitch = w * 4 + padding;
        bgr = opaque && bgrForOpaque;
        // Filled with a value other than zero, so that a pixel the decoder skips does not pass for
        // a black or transparent one. The size is worked out in size_t to keep the product out of
        // int.
        pixels.assign((size_t)pitch * h, 0xAB);
        out = pixels.data();
        outPitch = pitch;
        outBgr = bgr;
        return true;
    }
    void abandon() override {}
    // The pixels as packed RGBA rows, whatever order they came in.
    Bytes rgba() const
    {
        // Steps by pitch and reads only width pixels of each row, so the padding never reaches the
        // result. Before a successful open() both sizes are 0 and the result is empty.
        Bytes out;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const unsigned char* p = &pixels[(size_t)y * pitch + (size_t)x * 4];
                out.insert(out.end(), {bgr ? p[2] : p[0], p[1], bgr ? p[0] : p[2], p[3]});
            }
        return out;
    }
};

// A file that cannot be opened gives no bytes, not an error.
Bytes readAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Most significant byte first, as PNG stores its numbers: 4096 is 0x00001000 and goes out as 00 00
// 10 00.
void put32(Bytes& out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back((unsigned char)(v >> shift));
}

// The length counts the body alone, while the CRC covers type and body, which is why start is
// taken after the length is written. An empty body gives 12 bytes: length, type and CRC. The type
// must have four characters.
void chunk(Bytes& out, const char* type, const Bytes& body)
{
    put32(out, (uint32_t)body.size());
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), body.begin(), body.end());
    put32(out, (uint32_t)crc32(0, out.data() + start, (uInt)(out.size() - start)));
}

// The 13 bytes of an IHDR body. After the 8 byte signature and the chunk's own length and type it
// begins at offset 16 of a file, so width is at 16, height at 20, depth at 24, colour at 25 and
// interlace at 28; the tests below read and change those offsets directly. The two zeros are the
// compression and filter methods, for which PNG defines only 0.
Bytes header(uint32_t width, uint32_t height, int depth, int colour, int interlace = 0)
{
    Bytes body;
    put32(body, width);
    put32(body, height);
    body.insert(body.end(), {(unsigned char)depth, (unsigned char)colour, 0, 0, (unsigned char)interlace});
    return body;
}

// compressBound gives the largest size the stream can take, so compress2 has room for any input.
// It then stores the real size in size, and the buffer is cut to that; without the cut, stray
// bytes would follow the stream inside the chunk.
Bytes deflated(const Bytes& raw)
{
    uLongf size = compressBound((uLong)raw.size());
    Bytes out(size);
    compress2(out.data(), &size, raw.data(), (uLong)raw.size(), 9);
    out.resize(size);
    return out;
}

// Picks whichever of left (a), up (b) and up-left (c) lies nearest to a + b - c. With a = 10, b =
// 20, c = 12 the estimate is 18, the distances are 8, 2 and 6, and the answer is 20. Ties go to a,
// then b, then c; PNG fixes that order, and another one would make different bytes.
int paeth(int a, int b, int c)
{
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : (pb <= pc ? b : c);
}

// The rows of raw pixels (channels bytes each), each filtered with the
// filter its row number picks from filters.
Bytes filterRows(const Bytes& raw, int width, int height, int channels, const std::vector<int>& filters)
{
    const size_t rowBytes = (size_t)width * channels;
    // PNG filters the first row as if a row of zeros stood above it.
    const Bytes zeros(rowBytes, 0);
    Bytes out;
    for (int y = 0; y < height; ++y) {
        const unsigned char* row = &raw[rowBytes * y];
        const unsigned char* up = y ? &raw[rowBytes * (y - 1)] : zeros.data();
        // The list is used over and over, so it may be shorter than the height but must not be
        // empty. Its values must be 0 to 4, since they index predicted below.
        const int filter = filters[y % filters.size()];
        out.push_back((unsigned char)filter);
        for (size_t i = 0; i < rowBytes; ++i) {
            // The neighbour is the same channel one pixel back, not the byte before: with 3
            // channels, byte 5 is predicted from byte 2. The first pixel of a row has no neighbour
            // and takes 0.
            const int left = i >= (size_t)channels ? row[i - channels] : 0;
            const int upLeft = i >= (size_t)channels ? up[i - channels] : 0;
            // Listed in the order of PNG's filter numbers: none, sub, up, average, Paeth. The
            // average is summed in int, so 200 and 100 give 150 and do not wrap at 256. Neighbours
            // are raw bytes, not filtered ones, because the decoder has already restored them when
            // it needs them.
            const int predicted[] = {0, left, up[i], (left + up[i]) / 2, paeth(left, up[i], upLeft)};
            // The difference wraps modulo 256: 5 predicted as 10 is stored as 251, and the
            // decoder's 251 + 10 wraps back to 5.
            out.push_back((unsigned char)(row[i] - predicted[filter]));
        }
    }
    return out;
}

// A whole PNG of the given rows; before adds chunks between the header and
// the data.
Bytes pngFile(int width, int height, int colour, const Bytes& filteredRows,
              const std::function<void(Bytes&)>& before = nullptr)
{
    // The header chunk follows the signature at offset 8 and takes 25 bytes, so whatever comes
    // next starts at 33. Nothing here checks that the rows fit the width, height or colour, which
    // lets tests build files that contradict themselves.
    Bytes file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    chunk(file, "IHDR", header(width, height, 8, colour));
    if (before) before(file);
    chunk(file, "IDAT", deflated(filteredRows));
    chunk(file, "IEND", {});
    return file;
}

// The standard fixes the output of mt19937 for a given seed, so a failing case shows the same
// bytes on every run and platform.
Bytes noise(size_t count, unsigned seed)
{
    std::mt19937 random(seed);
    Bytes out(count);
    for (unsigned char& b : out) b = (unsigned char)(random() >> 7);
    return out;
}

// Where the chunk of this type starts (its length field); npos when absent.
size_t findChunk(const Bytes& file, const char* type)
{
    // Hops from chunk to chunk, 12 bytes plus the body each time, so a type name that happens to
    // occur inside a body is not taken for a chunk. A length that runs past the file ends the
    // loop. The first match wins.
    for (size_t at = 8; at + 8 <= file.size();) {
        const uint32_t length = (uint32_t)file[at] << 24 | file[at + 1] << 16 | file[at + 2] << 8 | file[at + 3];
        if (std::memcmp(&file[at + 4], type, 4) == 0) return at;
        at += 12 + (size_t)length;
    }
    return std::string::npos;
}

// Rewrites the CRC of the chunk at `at` after its body was changed.
void fixCrc(Bytes& file, size_t at)
{
    // Trusts the length field and does no bounds check, so the whole chunk must be in the file and
    // its length must still be true.
    const uint32_t length = (uint32_t)file[at] << 24 | file[at + 1] << 16 | file[at + 2] << 8 | file[at + 3];
    const uint32_t crc = (uint32_t)crc32(0, &file[at + 4], length + 4);
    for (int i = 0; i < 4; ++i) file[at + 8 + length + i] = (unsigned char)(crc >> (24 - 8 * i));
}

// The alpha flag that decode reports is dropped; the tests judge by the outcome and the sink.
pngwhole::Outcome decodeInto(const Bytes& file, BufferSink& sink)
{
    bool alpha = false;
    return pngwhole::decode(file.data(), file.size(), alpha, sink);
}

// Whether the image holds exactly the reference's pixels.
bool sameAsReference(const CCImage& image, const ReferencePicture& reference)
{
    if (image.getWidth() != reference.width || image.getHeight() != reference.height) return false;
    for (int y = 0; y < reference.height; ++y)
        for (int x = 0; x < reference.width; ++x) {
            const unsigned char* p = &reference.rgba[((size_t)y * reference.width + x) * 4];
            // pixelAt is compared as one number with red in the top byte and alpha in the lowest:
            // opaque red is 0xFF0000FF.
            const unsigned expected = (unsigned)p[0] << 24 | (unsigned)p[1] << 16 | (unsigned)p[2] << 8 | p[3];
            if (image.pixelAt(x, y) != expected) return false;
        }
    return true;
}

}  // namespace png_whole_test

using namespace png_whole_test;

TEST(PngWhole, TheProgramsPicturesDecodeAsLibpngDecodesThem)
{
    numiko::testing::EngineDriver driver;
    const std::filesystem::path root = CCFileUtils::sharedFileUtils()->getDefaultResourceRootPath();
#if defined(__SANITIZE_ADDRESS__)
    // Some 116 million pixels, decoded three ways: under the sanitizers a
    // sample of them (the fuzz harness checks the decoder there on any file).
    const size_t every = 16;
#else
    const size_t every = 1;
#endif
    // seen counts PNG files found, pictures those of the sample that libpng decodes, and whole
    // those that also decode whole. Only the first drives the sampling.
    size_t seen = 0, pictures = 0, whole = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".png") continue;
        // With every at 16, files 0, 16, 32 and so on are taken.
        if (seen++ % every != 0) continue;
        const Bytes file = readAll(entry.path());
        ReferencePicture reference;
        // A file libpng refuses gives nothing to compare with, so it counts neither for nor
        // against.
        if (!decodeWithLibpng(file.data(), file.size(), reference)) continue;
        ++pictures;
        // The common kind: 8-bit RGB or RGBA, not interlaced, no transparency key.
        const bool common = file.size() > 33 && file[24] == 8 && (file[25] == 2 || file[25] == 6) && file[28] == 0 &&
                            findChunk(file, "tRNS") == std::string::npos &&
                            findChunk(file, "PLTE") == std::string::npos;
        // The B, G, R order is only ever asked for opaque pictures.
        const bool opaque = file.size() > 25 && file[25] == 2;
        for (bool bgr : {false, true}) {
            if (bgr && !opaque) continue;
            BufferSink sink;
            sink.bgrForOpaque = bgr;
            // With no padding, sink.pixels is packed like reference.rgba and can be compared
            // without a copy.
            sink.padding = 0;
            const pngwhole::Outcome outcome = decodeInto(file, sink);
            if (!common) {
                EXPECT_EQ(outcome, pngwhole::Outcome::Left) << entry.path();
                // Left must also mean that no pixels were asked for, so the caller can still pass
                // the same sink to another decoder.
                EXPECT_FALSE(sink.opened) << entry.path();
                continue;
            }
            ASSERT_EQ(outcome, pngwhole::Outcome::Decoded) << entry.path();
            ASSERT_EQ(sink.width, reference.width) << entry.path();
            ASSERT_EQ(sink.height, reference.height) << entry.path();
            if (!bgr) {
                EXPECT_TRUE(sink.pixels == reference.rgba) << entry.path();
            } else {
                EXPECT_TRUE(sink.rgba() == reference.rgba) << entry.path() << " (B, G, R order)";
            }
            // Opaque pictures go round twice, so only the R, G, B pass counts.
            whole += bgr ? 0 : 1;
        }
    }
    // Nearly all of them are of the common kind.
    EXPECT_GT(pictures * every, 100u);
    // More than nine in ten, without fractions: of 100 pictures, 91 pass (910 > 900) and 90 do
    // not.
    EXPECT_GT(whole * 10, pictures * 9) << whole << " of " << pictures;
}

TEST(PngWhole, EveryRowFilterUnfiltersExactly)
{
    // Every filter on every row position, above rows of every filter, in
    // pictures narrow and wide, with and without alpha.
    const std::vector<std::vector<int>> orders = {{0, 1, 2, 3, 4}, {4, 3, 2, 1, 0}, {2, 4, 1, 3, 0, 3}};
    for (int channels : {3, 4})
        for (int width : {1, 2, 7, 33})
            for (size_t o = 0; o < orders.size(); ++o) {
                // Eleven rows go twice through the orders of five and begin them again, so rows 0,
                // 5 and 10 share a filter and the wrap from last filter to first is covered too.
                const int height = 11;
                const Bytes raw = noise((size_t)width * height * channels, (unsigned)(width * 31 + o + channels));
                const Bytes file =
                    pngFile(width, height, channels == 4 ? 6 : 2, filterRows(raw, width, height, channels, orders[o]));
                BufferSink sink;
                ASSERT_EQ(decodeInto(file, sink), pngwhole::Outcome::Decoded);
                // The noise itself, with alpha 255 added where the file has none.
                Bytes expected;
                for (size_t i = 0; i < raw.size(); i += channels)
                    expected.insert(expected.end(),
                                    {raw[i], raw[i + 1], raw[i + 2], channels == 4 ? raw[i + 3] : (unsigned char)0xFF});
                EXPECT_TRUE(sink.rgba() == expected) << channels << " channels, width " << width << ", order " << o;
                // Checking libpng against the same pixels proves the file built here is right, so
                // a mistake in filterRows is not blamed on the decoder.
                ReferencePicture reference;
                ASSERT_TRUE(decodeWithLibpng(file.data(), file.size(), reference));
                EXPECT_TRUE(reference.rgba == expected);
            }
}

TEST(PngWhole, SoundFilesWithMoreChunksDecode)
{
    const int width = 9, height = 6;
    const Bytes raw = noise((size_t)width * height * 4, 7);
    const Bytes rows = filterRows(raw, width, height, 4, {1, 2, 4});
    struct Case {
        const char* name;
        std::function<Bytes()> make;
    };
    const Case cases[] = {
        {"text and physical size before the rows",
         [&] {
             return pngFile(width, height, 6, rows, [](Bytes& f) {
                 chunk(f, "tEXt", {'a', 0, 'b'});
                 // A pHYs body is nine bytes: two densities of four bytes and a unit.
                 chunk(f, "pHYs", Bytes(9, 1));
             });
         }},
        {"an ancillary chunk with a wrong CRC (libpng drops it)",
         [&] {
             return pngFile(width, height, 6, rows, [](Bytes& f) {
                 chunk(f, "tEXt", {'a', 0, 'b'});
                 // The chunk has just been added, so the last byte of the file is the low byte of
                 // its CRC.
                 f[f.size() - 1] ^= 0x55;
             });
         }},
        {"the rows split over three chunks, one empty",
         [&] {
             Bytes file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
             chunk(file, "IHDR", header(width, height, 8, 6));
             const Bytes stream = deflated(rows);
             // The IDAT bodies form one zlib stream, which may be cut at any byte. The decoder has
             // to carry its state across the cut and across the empty chunk.
             const size_t third = stream.size() / 3;
             chunk(file, "IDAT", Bytes(stream.begin(), stream.begin() + third));
             chunk(file, "IDAT", {});
             chunk(file, "IDAT", Bytes(stream.begin() + third, stream.end()));
             chunk(file, "IEND", {});
             return file;
         }},
        {"bytes after the end",
         [&] {
             Bytes file = pngFile(width, height, 6, rows);
             file.insert(file.end(), {1, 2, 3, 4, 5});
             return file;
         }},
        {"no end chunk at all",
         [&] {
             Bytes file = pngFile(width, height, 6, rows);
             // An IEND with no body is exactly 12 bytes, so the file now stops after the CRC of
             // the rows.
             file.resize(file.size() - 12);
             return file;
         }},
    };
    for (const Case& c : cases) {
        const Bytes file = c.make();
        BufferSink sink;
        ASSERT_EQ(decodeInto(file, sink), pngwhole::Outcome::Decoded) << c.name;
        ReferencePicture reference;
        ASSERT_TRUE(decodeWithLibpng(file.data(), file.size(), reference)) << c.name;
        EXPECT_TRUE(sink.rgba() == reference.rgba) << c.name;
        // The source is already RGBA, so it compares directly with the reference.
        EXPECT_TRUE(reference.rgba == raw) << c.name;
    }
}

TEST(PngWhole, OtherKindsAndDamageAreLeftToLibpngAndTheImageStillJudgesThem)
{
    numiko::testing::EngineDriver driver;
    const int width = 8, height = 5;
    const Bytes raw = noise((size_t)width * height * 3, 3);
    const Bytes rows = filterRows(raw, width, height, 3, {0, 1, 2, 3, 4});
    // Each case damages its own copy of this file, so one case's change never reaches the next.
    const Bytes sound = pngFile(width, height, 2, rows);
    const size_t idat = findChunk(sound, "IDAT");
    // Skips the length and type, to the first byte of the zlib stream.
    const size_t idatData = idat + 8;
    struct Case {
        const char* name;
        std::function<void(Bytes&)> damage;
    };
    const Case cases[] = {
        {"cut inside the rows", [&](Bytes& f) { f.resize(idatData + 10); }},
        {"a wrong CRC on the rows", [&](Bytes& f) { f[idatData + 2] ^= 1; }},
        {"a wrong CRC on the header", [&](Bytes& f) { f[20] ^= 1; }},
        {"a damaged stream, CRC right",
         [&](Bytes& f) {
             // Past the two byte zlib header, so the damage is in the compressed data. With the
             // CRC made right again, only inflating the stream can reveal it.
             f[idatData + 6] ^= 0x40;
             fixCrc(f, idat);
         }},
        {"interlaced",
         [&](Bytes& f) {
             // Only the header changes here and in the next two cases; the rows stay as they were
             // written. The header's CRC is put right, so that the kind of file, not a bad CRC, is
             // what is tested.
             f[28] = 1;
             fixCrc(f, 8);
         }},
        {"16-bit samples",
         [&](Bytes& f) {
             f[24] = 16;
             fixCrc(f, 8);
         }},
        {"grey",
         [&](Bytes& f) {
             f[25] = 0;
             fixCrc(f, 8);
         }},
        {"a transparency key",
         [&](Bytes& f) {
             Bytes key;
             // Three samples of two bytes each: red 1, green 2, blue 3. The chunk goes in before
             // IDAT, where PNG requires it.
             chunk(key, "tRNS", {0, 1, 0, 2, 0, 3});
             f.insert(f.begin() + (long)idat, key.begin(), key.end());
         }},
        {"a suggested palette",
         [&](Bytes& f) {
             Bytes palette;
             chunk(palette, "PLTE", {1, 2, 3});
             f.insert(f.begin() + (long)idat, palette.begin(), palette.end());
         }},
        {"an unknown critical chunk",
         [&](Bytes& f) {
             Bytes odd;
             // A capital first letter marks a chunk as critical: a decoder that does not know it
             // may not skip it.
             chunk(odd, "QUUX", {1});
             f.insert(f.begin() + (long)idat, odd.begin(), odd.end());
         }},
        {"a filter that does not exist",
         [&](Bytes& f) {
             Bytes bad = rows;
             // A row is 8 * 3 + 1 = 25 bytes, so index 50 is the filter byte of the third row. 5
             // is one past the last filter PNG defines.
             bad[(width * 3 + 1) * 2] = 5;
             f = pngFile(width, height, 2, bad);
         }},
        {"one row short",
         [&](Bytes& f) { f = pngFile(width, height, 2, Bytes(rows.begin(), rows.end() - (width * 3 + 1))); }},
        {"more rows than the header says",
         [&](Bytes& f) {
             Bytes more = rows;
             // Adds a sixth row, 150 bytes where the header promises 125.
             more.insert(more.end(), rows.begin(), rows.begin() + width * 3 + 1);
             f = pngFile(width, height, 2, more);
         }},
        {"a side past libpng's limit",
         [&](Bytes& f) {
             f[16] = 0x00;
             f[17] = 0x0F;
             f[18] = 0x42;
             f[19] = 0x41;  // 1,000,001 wide
             // At 5 rows this is about 5 million pixels, well under the 4096 x 4096 that the size
             // test accepts, so the length of the side is what counts here.
             fixCrc(f, 8);
         }},
    };
    for (const Case& c : cases) {
        Bytes file = sound;
        c.damage(file);
        BufferSink sink;
        EXPECT_EQ(decodeInto(file, sink), pngwhole::Outcome::Left) << c.name;
        EXPECT_FALSE(sink.opened) << c.name;
        // The image decodes it exactly when libpng alone does, to its pixels.
        ReferencePicture reference;
        // No case states whether libpng accepts the file; libpng itself decides, and the image
        // must agree with it both ways.
        const bool libpngDecodes = decodeWithLibpng(file.data(), file.size(), reference);
        CCImage image;
        ASSERT_EQ(image.initWithImageData(file.data(), (int)file.size()), libpngDecodes) << c.name;
        if (libpngDecodes) {
            EXPECT_TRUE(sameAsReference(image, reference)) << c.name;
        }
    }
}

TEST(PngWhole, ASinkWithNoRoomIsReported)
{
    const Bytes raw = noise(4 * 4 * 4, 9);
    const Bytes file = pngFile(4, 4, 6, filterRows(raw, 4, 4, 4, {0}));
    BufferSink sink;
    // The file is sound, so the refusal has to come back as an outcome of its own and not as Left.
    sink.refuse = true;
    EXPECT_EQ(decodeInto(file, sink), pngwhole::Outcome::NoRoom);
}

// A picture's header may describe far more pixels than its bytes hold: a PNG
// of 400 KB describes 20000 x 20000 (1.6 GB decoded), a JPEG of a few
// megabytes as many. Past the most pixels any picture may have, a PNG or a
// JPEG is refused from its header, before anything is made for its pixels
// (a sink is never opened); at the most, it decodes. Pictures of other kinds
// are not decoded: the program shows and saves PNG and JPEG.
TEST(PictureSize, APictureLargerThanAnyShownIsRefusedFromItsHeader)
{
    numiko::testing::EngineDriver driver;
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "numiko-picture-size";
    std::filesystem::create_directories(folder);
    const auto decodesInto = [&](const Bytes& file, BufferSink& sink) {
        const std::filesystem::path path = folder / "picture.png";
        // The stream is a temporary and closes at the end of this statement, so all the bytes are
        // on disk before decodePngFile reads them. Each call overwrites the same file.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), file.size());
        return CCImage::decodePngFile(path.c_str(), sink);
    };
    const auto imageOf = [](Bytes file) {
        CCImage* image = new CCImage();
        // Hands the reference made by new to the pool, so callers release nothing, even when the
        // image fails and null is returned.
        image->autorelease();
        return image->initWithImageData(file.data(), (int)file.size()) ? image : nullptr;
    };
    // Headers only matter: the rows that follow are a few bytes.
    struct Case {
        const char* name;
        uint32_t width, height;
        int colour;
    };
    // The most is 4096 * 4096 = 16,777,216 pixels. The first two cases pass it by a single column
    // or row. 4200 x 4000 is 16,800,000 and 5000 x 3400 is 17,000,000, each with one side under
    // 4096, so the limit must be on the product and not on a side.
    const Case tooLarge[] = {
        {"grey, one column past", 4097, 4096, 0}, {"RGBA, one row past", 4096, 4097, 6},
        {"RGB, 4200 x 4000", 4200, 4000, 2},      {"RGBA, 20000 x 20000", 20000, 20000, 6},
        {"grey, 5000 x 3400", 5000, 3400, 0},
    };
    for (const Case& c : tooLarge) {
        Bytes file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        chunk(file, "IHDR", header(c.width, c.height, 8, c.colour));
        chunk(file, "IDAT", deflated(Bytes(64, 0)));
        chunk(file, "IEND", {});
        BufferSink whole, streamed;
        // Should a decoder ask for pixels after all, the sink notes it and makes no buffer, so a
        // failure here does not allocate 1.6 GB.
        whole.refuse = streamed.refuse = true;
        // Either other outcome will do here; the check on opened below rules out a refusal that
        // came from the sink.
        EXPECT_NE(decodeInto(file, whole), pngwhole::Outcome::Decoded) << c.name;
        EXPECT_FALSE(decodesInto(file, streamed)) << c.name;
        EXPECT_FALSE(whole.opened || streamed.opened) << c.name << ": pixels were asked for";
        EXPECT_EQ(imageOf(file), nullptr) << c.name;
    }
    // The most pixels, through libpng (grey) and whole (RGBA).
    for (int colour : {0, 6}) {
        const int channels = colour == 6 ? 4 : 1;
        // One repeated byte with no filter: the RGBA rows are 64 MiB raw but deflate to very
        // little.
        const Bytes file = pngFile(4096, 4096, colour,
                                   filterRows(Bytes((size_t)4096 * 4096 * channels, 0x40), 4096, 4096, channels, {0}));
        BufferSink sink;
        sink.padding = 0;
        EXPECT_TRUE(decodesInto(file, sink)) << "colour " << colour;
        EXPECT_EQ(sink.width, 4096);
        CCImage* image = imageOf(file);
        ASSERT_NE(image, nullptr) << "colour " << colour;
        EXPECT_EQ(image->getHeight(), 4096);
    }

    // A JPEG the program saved, its frame header then made to say other sizes.
    CCImage* small = new CCImage();
    small->autorelease();
    ASSERT_TRUE(small->initWithSize(8, 8));
    const std::filesystem::path jpegPath = folder / "small.jpg";
    ASSERT_TRUE(small->saveToFile(jpegPath.c_str(), true));
    const Bytes jpeg = readAll(jpegPath);
    // Starts after the two byte start marker and looks for FF C0, the baseline frame header. The
    // bound keeps all the size bytes inside the file.
    size_t frame = 2;
    while (frame + 9 < jpeg.size() && !(jpeg[frame] == 0xFF && jpeg[frame + 1] == 0xC0)) ++frame;
    ASSERT_LT(frame + 9, jpeg.size()) << "no frame header";
    // After the marker come two bytes of length and one of precision, then height at 5 and width
    // at 7, high byte first: 4097 is 0x1001 and becomes 10 01. Height comes before width, the
    // reverse of PNG.
    const auto sized = [&](int width, int height) {
        Bytes file = jpeg;
        file[frame + 5] = (unsigned char)(height >> 8);
        file[frame + 6] = (unsigned char)height;
        file[frame + 7] = (unsigned char)(width >> 8);
        file[frame + 8] = (unsigned char)width;
        return file;
    };
    // The untouched file has to decode first, or the nulls below would prove nothing about size.
    ASSERT_NE(imageOf(jpeg), nullptr);
    // The scan still holds only 8 x 8 pixels, so the decoder must accept data that ends early;
    // otherwise this would fail for a reason other than size.
    CCImage* most = imageOf(sized(4096, 4096));
    ASSERT_NE(most, nullptr) << "a JPEG of the most pixels decodes";
    EXPECT_EQ(most->getWidth(), 4096);
    EXPECT_EQ(imageOf(sized(4097, 4096)), nullptr);
    EXPECT_EQ(imageOf(sized(20000, 20000)), nullptr);

    // A bitmap is no picture the program shows.
    SDL_Surface* surface = small->createSDLSurface();
    ASSERT_NE(surface, nullptr);
    const std::filesystem::path bmpPath = folder / "small.bmp";
    ASSERT_EQ(SDL_SaveBMP(surface, bmpPath.c_str()), 0);
    SDL_FreeSurface(surface);
    // Sound and only 8 x 8, so it is refused for its kind and not for damage or size.
    EXPECT_EQ(imageOf(readAll(bmpPath)), nullptr);
    std::filesystem::remove_all(folder);
}
