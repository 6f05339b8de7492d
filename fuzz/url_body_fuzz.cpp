// Query strings and form bodies built from values the program holds (some
// came from replies): only safe characters go on the wire, and every value
// can be read back exactly.
#include <map>
#include <string>

#include "FuzzSupport.h"
#include "app/Utils.h"
#include "network/UrlEncode.h"

namespace {
// Takes upper-case digits only, so an escape such as "%2f" gives -1 and fails the check in decode:
// the encoder has to write "%2F".
int hexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Undoes percent escapes and nothing else: a '+' stays a plus, so a space has to arrive as "%20"
// to read back.
std::string decode(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%') {
            FUZZ_CHECK(i + 2 < text.size(), "escape cut at the end of [%s]", text.c_str());
            int hi = hexValue(text[i + 1]), lo = hexValue(text[i + 2]);
            FUZZ_CHECK(hi >= 0 && lo >= 0, "bad escape in [%s]", text.c_str());
            // "%2F" gives 2 * 16 + 15 = 47, the slash.
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// '%' passes here because it starts an escape; whether two hex digits follow is left to decode.
bool wireSafe(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '.' ||
           c == '_' || c == '~' || c == '%';
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string value(reinterpret_cast<const char*>(data), size);
    std::string encoded = urlEncodeValue(value);
    for (char c : encoded) FUZZ_CHECK(wireSafe(c), "unsafe byte 0x%02x on the wire", static_cast<unsigned char>(c));
    FUZZ_CHECK(decode(encoded) == value, "value of %zu bytes does not read back", size);

    // Keys are the program's own names; values may hold anything, a second
    // value included after a NUL.
    size_t cut = value.find('\0');
    // "a\0b" gives book_id "a" and uid "b"; without a NUL the whole value is book_id and uid is
    // empty. Later NULs stay inside uid.
    std::map<std::string, std::string> params = {{"book_id", value.substr(0, cut)},
                                                 {"uid", cut == std::string::npos ? "" : value.substr(cut + 1)}};
    const std::string base = "http://127.0.0.1:8080/get_book";
    std::string url = Utils::buildGetUrl(base, params);
    FUZZ_CHECK(url.compare(0, base.size() + 1, base + "?") == 0, "url [%s]", url.c_str());
    std::map<std::string, std::string> back;
    size_t at = base.size() + 1;
    while (at < url.size()) {
        size_t amp = url.find('&', at);
        // The last pair needs its "&" too; stepping past it brings `at` to the end of the url and
        // stops the loop.
        FUZZ_CHECK(amp != std::string::npos, "pair without its \"&\" in [%s]", url.c_str());
        std::string pair = url.substr(at, amp - at);
        size_t eq = pair.find('=');
        FUZZ_CHECK(eq != std::string::npos, "pair without \"=\" in [%s]", url.c_str());
        back[pair.substr(0, eq)] = decode(pair.substr(eq + 1));
        at = amp + 1;
    }
    // An empty uid must still be written as "uid=&", or its key would be absent here and the maps
    // would differ.
    FUZZ_CHECK(back == params, "parameters do not read back from [%s]", url.c_str());
    return 0;
}
