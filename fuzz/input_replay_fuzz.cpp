// NUMIKO_INPUT files: any text parses or names the line it stopped at.
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "platform/InputReplay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<numiko::InputEvent> events;
    std::string error;
    bool ok = numiko::InputReplay::parse(text, events, error);
    if (!ok) FUZZ_CHECK(error.compare(0, 5, "line ") == 0, "error without its line: [%s]", error.c_str());
    return 0;
}
