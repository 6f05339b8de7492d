// The "/loadfiles" stream parser, fed in blocks of every size.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "learning/ImageStreamParser.h"

namespace {

// The slashes are plain characters, not escapes, so the mark is 14 bytes long: 3 + 8 + 3.
const std::string kEnd = ":-)/r/n/r/n(-:";

// Content-Length is counted from the bytes themselves, so it holds even for content with CR/LF or
// header text in it. The header's own lines end in a bare "\n"; only its close is "\r\n\r\n".
std::string fileSection(const std::string& name, const std::string& bytes)
{
    return "File:" + name + "\nPath:/exerciseImgs/" + name + "\nContent-Length: " + std::to_string(bytes.size()) +
           "\r\n\r\n" + bytes;
}

// Binary bytes including zero bytes, CR/LF and header-like text.
std::string sampleBytes(int n, int seed)
{
    std::string out;
    // 31 is odd, so 256 steps in a row give each byte value once: n = 300 covers them all, zero,
    // CR and LF included, while 45 or 80 covers only a part.
    for (int i = 0; i < n; ++i) out.push_back(char((i * 31 + seed) & 0xff));
    // These 25 bytes look like the start of another section, so a parser that searched for header
    // text instead of counting bytes would split the file here.
    out += "File:x\r\n\r\nContent-Length:";
    return out;
}

// The vector keeps arrival order and repeats; the map keeps the last bytes received under each
// name.
struct Received {
    std::vector<std::string> names;
    std::map<std::string, std::string> bytes;
};

struct Result {
    bool ok = true;
    int total = -1;
    int done = 0;
    bool end = false;
};

// Feeding stops at the first refused block, so the counters are those the parser held at that
// moment.
Result feedInBlocks(const std::string& stream, size_t block, Received& got)
{
    ImageStreamParser parser([&](const std::string& name, std::string bytes) {
        got.names.push_back(name);
        got.bytes[name] = bytes;
    });
    Result r;
    for (size_t at = 0; at < stream.size() && r.ok; at += block)
        r.ok = parser.feed(stream.data() + at, std::min(block, stream.size() - at));
    r.total = parser.totalCount();
    r.done = parser.doneCount();
    r.end = parser.endMarkSeen();
    return r;
}

}  // namespace

TEST(StreamParser, TwoFilesArriveWholeInEveryBlockSize)
{
    const std::string a = sampleBytes(300, 1), b = sampleBytes(45, 7);
    const std::string stream = "Total:2\n\n" + fileSection("1234567.png", a) + fileSection("s1_2_3.png", b) + kEnd;
    // Blocks of one byte cut every marker, the last size brings the whole stream in one call, and
    // the sizes between move the cuts around.
    for (size_t block : {size_t(1), size_t(2), size_t(3), size_t(7), size_t(16), size_t(100), stream.size()}) {
        Received got;
        Result r = feedInBlocks(stream, block, got);
        EXPECT_TRUE(r.ok) << "block " << block;
        EXPECT_EQ(r.total, 2) << "block " << block;
        EXPECT_EQ(r.done, 2) << "block " << block;
        EXPECT_TRUE(r.end) << "block " << block;
        ASSERT_EQ(got.names, (std::vector<std::string>{"1234567.png", "s1_2_3.png"})) << "block " << block;
        EXPECT_EQ(got.bytes["1234567.png"], a) << "block " << block;
        EXPECT_EQ(got.bytes["s1_2_3.png"], b) << "block " << block;
    }
}

TEST(StreamParser, CutStreamKeepsTheFirstFileAndNoEndMark)
{
    // Fifty characters of the second section are its File and Path lines (17 + 31) and "Co", so
    // the stream breaks off inside the header. To feed that is no error; only the done count and
    // the missing end mark show the loss.
    const std::string stream = "Total:2\n\n" + fileSection("1234567.png", sampleBytes(80, 3)) +
                               fileSection("7654321.png", sampleBytes(80, 4)).substr(0, 50);
    Received got;
    Result r = feedInBlocks(stream, 1, got);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.total, 2);
    EXPECT_EQ(r.done, 1);
    EXPECT_FALSE(r.end);
    EXPECT_EQ(got.names, std::vector<std::string>{"1234567.png"});
}

TEST(StreamParser, ZeroFilesThenEndMark)
{
    Received got;
    // With a count of 0 the mark comes right after the blank line, with no File: line before it.
    Result r = feedInBlocks("Total:0\n\n" + kEnd, 1, got);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.total, 0);
    EXPECT_EQ(r.done, 0);
    EXPECT_TRUE(r.end);
}

TEST(StreamParser, TotalSplitAcrossBlocksIsReadWhole)
{
    ImageStreamParser parser;
    // The digits 1 and 2 come in separate calls, so the count is known only once its line has
    // ended.
    for (const char* piece : {"Tot", "al:1", "2", "\n", "\n"}) parser.feed(piece, std::strlen(piece));
    EXPECT_EQ(parser.totalCount(), 12) << "a count cut after its first digit must not be read as 1";
}

TEST(StreamParser, MalformedHeadersStopTheTransfer)
{
    struct Case {
        const char* what;
        std::string stream;
    };
    // The cases without File: or Path: are written out because fileSection always gives both. The
    // length 3 fits "abc" and the end mark follows in each case, so the label or the name is all
    // there is to refuse.
    const std::vector<Case> cases = {
        {"no File:", "Total:1\n\nName:1234567.png\nPath:/x\nContent-Length: 3\r\n\r\nabc" + kEnd},
        {"no Path:", "Total:1\n\nFile:1234567.png\nWhere:/x\nContent-Length: 3\r\n\r\nabc" + kEnd},
        {"name with ../", "Total:1\n\n" + fileSection("../1234567.png", "abc") + kEnd},
        {"name with a folder", "Total:1\n\n" + fileSection("sub/1234567.png", "abc") + kEnd},
        {"name with a backslash", "Total:1\n\n" + fileSection("..\\x.png", "abc") + kEnd},
        {"empty name", "Total:1\n\nFile:\nPath:/x\nContent-Length: 3\r\n\r\nabc" + kEnd},
    };
    for (const Case& c : cases) {
        for (size_t block : {size_t(1), c.stream.size()}) {
            Received got;
            Result r = feedInBlocks(c.stream, block, got);
            EXPECT_FALSE(r.ok) << c.what << ", block " << block;
            EXPECT_TRUE(got.names.empty()) << c.what << ": a file was handed on";
        }
    }
}

TEST(StreamParser, EndMarkInsideAFileIsNotTheEnd)
{
    const std::string bytes = "abc" + kEnd + "def";
    const std::string stream = "Total:2\n\n" + fileSection("1234567.png", bytes) + fileSection("7654321.png", "xy");
    Received got;
    // The last byte is held back, so the second file stays open and the only end mark in the
    // stream is the one among the first file's 20 bytes.
    Result r = feedInBlocks(stream.substr(0, stream.size() - 1), stream.size(), got);
    EXPECT_TRUE(r.ok);
    EXPECT_FALSE(r.end) << "the mark inside the first file's bytes ended the stream";
    EXPECT_EQ(got.bytes["1234567.png"], bytes);
}

TEST(StreamParser, ResetStartsANewStream)
{
    Received got;
    ImageStreamParser parser([&](const std::string& name, std::string) { got.names.push_back(name); });
    // The stream breaks off inside "Content-Length", so half a header is pending when reset is
    // called. Were it kept, the next stream's "Total:" would be read as its continuation.
    const std::string first = "Total:1\n\nFile:1234567.png\nPath:/x\nContent-Le";
    parser.feed(first.data(), first.size());
    parser.reset();
    const std::string second = "Total:1\n\n" + fileSection("7654321.png", "abc") + kEnd;
    EXPECT_TRUE(parser.feed(second.data(), second.size()));
    EXPECT_EQ(got.names, std::vector<std::string>{"7654321.png"});
    EXPECT_EQ(parser.doneCount(), 1);
    // The 14 bytes of the mark stay in the buffer after it is reached; anything more would be left
    // over from the first stream.
    EXPECT_EQ(parser.buffered(), kEnd.size());
}

// A stream holds at most one file and one header at a time: a file longer
// than kMostFileBytes stops it as soon as its header says so, before any of
// its bytes are held, and so does a header (or what follows the end mark)
// that grows past kMostHeaderBytes while its end is awaited. A file of
// exactly the bound and a long header below it arrive.
TEST(StreamParser, FilesAndHeadersPastTheirBoundsStopTheStream)
{
    const size_t most = ImageStreamParser::kMostFileBytes;
    const std::string header = "File:1234567.png\nPath:/x\nContent-Length: ";
    // The rest of this header, from File: to the blank line, takes 45 bytes, so the whole stays 55
    // below the bound.
    const std::string longPath(ImageStreamParser::kMostHeaderBytes - 100, 'p');
    // Digits, so that after "Content-Length: " they read as a number that never ends, and
    // elsewhere they form no label.
    const std::string beyond(ImageStreamParser::kMostHeaderBytes + 10, '7');
    struct Case {
        const char* what;
        std::string stream;
        bool ok;
        int done;
    };
    const std::vector<Case> cases = {
        {"a file of the bound", "Total:1\n\n" + fileSection("1234567.png", std::string(most, 'b')) + kEnd, true, 1},
        {"a long header", "Total:1\n\nFile:7654321.png\nPath:/" + longPath + "\nContent-Length: 2\r\n\r\nxy" + kEnd,
         true, 1},
        {"a file one byte longer, its bytes never sent", "Total:1\n\n" + header + std::to_string(most + 1) + "\r\n\r\n",
         false, 0},
        {"a file of 10 GB", "Total:1\n\n" + header + "10000000000\r\n\r\n" + beyond, false, 0},
        {"a header without end", "Total:1\n\n" + header + beyond, false, 0},
        {"no header at all", "Total:1\n\n" + beyond, false, 0},
        {"bytes without end after the end mark", "Total:0\n\n" + kEnd + beyond, false, 0},
    };
    for (const Case& c : cases) {
        for (size_t block : {size_t(1000), size_t(16384), c.stream.size()}) {
            Received got;
            size_t held = 0;
            ImageStreamParser parser([&](const std::string& name, std::string bytes) {
                got.names.push_back(name);
                got.bytes[name] = std::move(bytes);
            });
            bool ok = true;
            for (size_t at = 0; at < c.stream.size() && ok; at += block) {
                ok = parser.feed(c.stream.data() + at, std::min(block, c.stream.size() - at));
                held = std::max(held, parser.buffered());
            }
            EXPECT_EQ(ok, c.ok) << c.what << ", block " << block;
            EXPECT_EQ(parser.doneCount(), c.done) << c.what << ", block " << block;
            if (!c.ok) {
                EXPECT_TRUE(got.names.empty()) << c.what << ": a file was handed on";
            }
            // buffered() is read after each feed, so up to one block may lie on top of the bound.
            // When the whole stream comes in one call this limit is not checked.
            if (block < c.stream.size()) {
                EXPECT_LE(held, std::max(most, ImageStreamParser::kMostHeaderBytes) + block)
                    << c.what << ", block " << block << ": held " << held << " bytes";
            }
        }
    }
}
