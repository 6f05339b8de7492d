// The "/loadfiles" picture stream: any bytes, in blocks of any size. The
// first byte picks the block size; the files handed on must not depend on it,
// and every name handed on must be safe to join to the downloads folder.
#include <string>
#include <utility>
#include <vector>

#include "FuzzSupport.h"
#include "learning/ImageStreamParser.h"

namespace {
struct Run {
    bool ok = true;
    std::vector<std::pair<std::string, std::string>> files;
};

Run parse(const char* data, size_t size, size_t block)
{
    Run run;
    ImageStreamParser parser([&run](const std::string& name, std::string bytes) {
        FUZZ_CHECK(ImageStreamParser::isSafeFileName(name), "unsafe name handed on: [%s]", name.c_str());
        run.files.emplace_back(name, std::move(bytes));
    });
    for (size_t at = 0; at < size && run.ok; at += block) {
        size_t n = std::min(block, size - at);
        run.ok = parser.feed(data + at, n);
    }
    if (run.ok) run.ok = parser.feed(nullptr, 0);
    FUZZ_CHECK(parser.doneCount() == static_cast<int>(run.files.size()), "done %d, files %zu", parser.doneCount(),
               run.files.size());
    return run;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    size_t block = 1 + data[0] % 64;
    const char* bytes = reinterpret_cast<const char*>(data + 1);
    Run whole = parse(bytes, size - 1, size);
    Run pieces = parse(bytes, size - 1, block);
    if (whole.ok && pieces.ok) {
        FUZZ_CHECK(whole.files == pieces.files, "blocks of %zu give %zu files, one block %zu", block,
                   pieces.files.size(), whole.files.size());
    }
    return 0;
}
