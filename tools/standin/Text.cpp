/*
 * Decodes and splits form text, checks numbers, addresses and file names, and makes timestamps and
 * keys. The functions keep no state between calls except randomKey(), whose shared generator is
 * guarded by a mutex.
 */
#include "Text.h"

#include <chrono>
#include <ctime>
#include <mutex>
#include <random>
#include <regex>

namespace standin {

namespace {
int hexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

std::string urlDecode(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
            // "%4A" gives 4 * 16 + 10 = 74, the letter "J".
            out += char(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

std::vector<std::pair<std::string, std::string>> parsePairs(const std::string& text)
{
    std::vector<std::pair<std::string, std::string>> pairs;
    size_t start = 0;
    // For "b=2&" the last round starts at the text's end, finds an empty item and skips it; start
    // then passes the size and the loop ends.
    while (start <= text.size()) {
        size_t end = text.find('&', start);
        if (end == std::string::npos) end = text.size();
        std::string item = text.substr(start, end - start);
        if (!item.empty()) {
            // Splitting comes before decoding, so an escaped "%26" or "%3D" stays inside its
            // value. Only the first "=" divides, so "data=x=y" gives "x=y".
            size_t eq = item.find('=');
            if (eq == std::string::npos)
                pairs.emplace_back(urlDecode(item), "");
            else
                pairs.emplace_back(urlDecode(item.substr(0, eq)), urlDecode(item.substr(eq + 1)));
        }
        start = end + 1;
    }
    return pairs;
}

bool isNumber(const std::string& text)
{
    // Nine digits at most, so the largest accepted value, 999999999, fits a 32-bit int.
    if (text.empty() || text.size() > 9) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

bool isEmailAddress(const std::string& text)
{
    static const std::regex pattern(R"(^[^@\s]+@[^@\s.]+(\.[^@\s.]+)+$)");
    return std::regex_match(text, pattern);
}

bool isPlainFileName(const std::string& text)
{
    if (text.empty() || text == "." || text == "..") return false;
    for (char c : text) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
                  c == '.';
        if (!ok) return false;
    }
    // Two dots in a row are refused anywhere, so "a..b" fails too.
    return text.find("..") == std::string::npos;
}

std::string timestampNow()
{
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm parts{};
    gmtime_r(&now, &parts);
    char buffer[32];
    // Fields are zero-padded from year to second, so comparing the texts also compares the times.
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &parts);
    return buffer;
}

std::string randomKey()
{
    static std::mutex mutex;
    static std::mt19937_64 engine{std::random_device{}()};
    std::lock_guard<std::mutex> lock(mutex);
    static const char* digits = "0123456789abcdef";
    uint64_t value = engine();
    std::string key;
    // Each digit takes four bits, lowest first, so 16 digits use up the whole 64-bit value; one
    // ending in hex 1f starts the key with "f1".
    for (int i = 0; i < 16; ++i) key += digits[(value >> (i * 4)) & 15];
    return key;
}

}  // namespace standin
