// Base64 as stored in the user defaults: any text decodes without harm, and
// every byte string survives encoding and decoding.
#include <string>

#include "FuzzSupport.h"
#include "app/Utils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    (void)base64Decode(text);
    std::string encoded = base64Encode(data, static_cast<unsigned>(size));
    FUZZ_CHECK(encoded.size() == (size + 2) / 3 * 4, "encoded %zu bytes into %zu", size, encoded.size());
    FUZZ_CHECK(base64Decode(encoded) == text, "round trip of %zu bytes", size);
    return 0;
}
