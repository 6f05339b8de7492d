/*
 * Wraps one SQLite connection and supplies text, time and SHA-1 helpers. open and close own the
 * handle, and the transaction calls each run one fixed statement through a temporary RecordSet on
 * it. A failed open keeps its message in error_ and also prints it through reportError. Hashing
 * depends on call order: update gathers bytes into 64-byte blocks for transform, finish pads the
 * last block and fills digest_, and the report methods only format what finish stored.
 */
#include "database/Database.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>

#include "app/Utils.h"
#include "database/DatabaseEnvironment.h"
#include "database/Table.h"
#include "database/sqlite.h"

namespace db {

void reportError(const std::string& message) { writeOutputLine("SQLite Error: " + message + " \n"); }

Database::Database() = default;

Database::~Database() { close(); }

bool Database::open(const std::string& path)
{
    // Releases any earlier connection first, since sqlite3_open overwrites handle_.
    close();
    resultCode_ = sqlite3_open(path.c_str(), &handle_);
    if (resultCode_ == SQLITE_OK) return true;
    // SQLite usually hands back a handle even when opening fails, so the message can be read from
    // it; a null handle means it could not be allocated. The failed handle stays in handle_ until
    // the next close, open or destructor.
    const char* message = handle_ ? sqlite3_errmsg(handle_) : "out of memory";
    error_ = message ? message : "";
    reportError("Database::open: " + error_);
    return false;
}

void Database::close()
{
    if (!handle_) return;
    sqlite3_close(handle_);
    handle_ = nullptr;
    error_.clear();
    // Any nonzero code makes isOpen return false, since it tests this value and not the handle.
    resultCode_ = 1;
}

bool Database::transactionBegin()
{
    RecordSet rs(handle_);
    return rs.query("BEGIN TRANSACTION");
}

bool Database::transactionCommit()
{
    RecordSet rs(handle_);
    return rs.query("COMMIT TRANSACTION");
}

bool Database::transactionRollback()
{
    RecordSet rs(handle_);
    return rs.query("ROLLBACK TRANSACTION");
}

// The wrapper's own name for the program's one int-to-text helper.
std::string intToStr(int value) { return ::formatInt(value); }

std::string int64ToStr(int64_t value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(value));
    return buffer;
}

// Doubles each single quote so the text can sit inside an SQL string literal: O'Neil becomes
// O''Neil. The enclosing quotes are left to the caller.
std::string escapeQuotes(const std::string& text)
{
    std::string out;
    out.reserve(text.size() + 2);
    for (char c : text) {
        out += c;
        if (c == '\'') out += '\'';
    }
    return out;
}

std::string binToHex(const unsigned char* bytes, size_t count)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(count * 2);
    for (size_t i = 0; i < count; ++i) {
        // High half first, so the byte 0xAF gives "af".
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 0x0f];
    }
    return out;
}

namespace {
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
}  // namespace

void trimLeft(std::string& text)
{
    size_t i = 0;
    while (i < text.size() && isBlank(text[i])) ++i;
    text.erase(0, i);
}

void trimRight(std::string& text)
{
    size_t n = text.size();
    while (n > 0 && isBlank(text[n - 1])) --n;
    text.resize(n);
}

std::string& trim(std::string& text)
{
    // Cutting the tail first leaves fewer characters for trimLeft to shift down.
    trimRight(text);
    trimLeft(text);
    return text;
}

std::string trimmed(const std::string& text)
{
    std::string copy = text;
    return trim(copy);
}

// Any character in separators ends a token, and runs of them count as one, so "a,,b" split at ","
// gives "a" and "b". Tokens are trimmed after the split, so "a, ,b" still yields an empty middle
// entry. With null or empty separators the whole non-empty text is one token.
void splitTokens(const std::string& text, std::vector<std::string>& out, const char* separators)
{
    out.clear();
    const std::string seps = separators ? separators : "";
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && seps.find(text[i]) != std::string::npos) ++i;
        if (i >= text.size()) break;
        size_t start = i;
        while (i < text.size() && seps.find(text[i]) == std::string::npos) ++i;
        out.push_back(trimmed(text.substr(start, i - start)));
    }
}

std::string generateSha(const std::string& text)
{
    Sha1Digest sha;
    sha.update(text);
    sha.finish();
    return sha.hex();
}

bool isSqlNumber(const std::string& text)
{
    size_t i = 0, n = text.size();
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    size_t digits = 0;
    while (i < n && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++digits;
    if (i < n && text[i] == '.') {
        ++i;
        while (i < n && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++digits;
    }
    // Digits on either side of the point are enough: "5." and ".5" pass, while "." and "-" fail
    // here.
    if (digits == 0) return false;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
        size_t exponent = 0;
        while (i < n && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++exponent;
        if (exponent == 0) return false;
    }
    // Anything left over, even a trailing blank, rejects the text.
    return i == n;
}

Time::Time() : seconds_(static_cast<int64_t>(std::time(nullptr))) {}

Time Time::now() { return Time(); }

// Formats in the local time zone. The result is empty when the conversion fails or the text does
// not fit in 127 characters.
std::string Time::format(const char* pattern) const
{
    std::time_t t = static_cast<std::time_t>(seconds_);
    std::tm local;
    if (!localtime_r(&t, &local)) return std::string();
    char buffer[128];
    size_t n = std::strftime(buffer, sizeof buffer, pattern, &local);
    return n ? std::string(buffer, n) : std::string();
}

namespace {
// s must lie between 1 and 31, because shifting a 32-bit value by 32 is undefined.
inline uint32_t rotl(uint32_t v, int s) { return (v << s) | (v >> (32 - s)); }
}  // namespace

void Sha1Digest::reset()
{
    state_[0] = 0x67452301;
    state_[1] = 0xEFCDAB89;
    state_[2] = 0x98BADCFE;
    state_[3] = 0x10325476;
    state_[4] = 0xC3D2E1F0;
    bitCount_ = 0;
    std::memset(buffer_, 0, sizeof buffer_);
    std::memset(digest_, 0, sizeof digest_);
}

void Sha1Digest::transform(const unsigned char block[64])
{
    uint32_t w[80];
    // Bytes are joined most significant first, as SHA-1 requires, whatever the byte order of the
    // machine.
    for (int i = 0; i < 16; ++i)
        w[i] = uint32_t(block[4 * i]) << 24 | uint32_t(block[4 * i + 1]) << 16 | uint32_t(block[4 * i + 2]) << 8 |
               uint32_t(block[4 * i + 3]);
    for (int i = 16; i < 80; ++i) w[i] = rotl(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
    uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3], e = state_[4];
    for (int i = 0; i < 80; ++i) {
        uint32_t f, k;
        if (i < 20) {
            f = (b & c) | (~b & d);
            k = 0x5A827999;
        } else if (i < 40) {
            f = b ^ c ^ d;
            k = 0x6ED9EBA1;
        } else if (i < 60) {
            f = (b & c) | (b & d) | (c & d);
            k = 0x8F1BBCDC;
        } else {
            f = b ^ c ^ d;
            k = 0xCA62C1D6;
        }
        uint32_t t = rotl(a, 5) + f + e + k + w[i];
        e = d;
        d = c;
        c = rotl(b, 30);
        b = a;
        a = t;
    }
    // The block's result is added to the previous state, which chains each block to those before
    // it.
    state_[0] += a;
    state_[1] += b;
    state_[2] += c;
    state_[3] += d;
    state_[4] += e;
}

void Sha1Digest::update(const unsigned char* data, size_t length)
{
    // The count of bytes waiting in buffer_ is derived from bitCount_: after 70 bytes, 70 & 63
    // leaves 6. It must be read before bitCount_ grows.
    size_t used = size_t((bitCount_ >> 3) & 63);
    bitCount_ += uint64_t(length) << 3;
    for (size_t i = 0; i < length; ++i) {
        buffer_[used++] = data[i];
        if (used == 64) {
            transform(buffer_);
            used = 0;
        }
    }
}

// Ends the message and leaves padding in the state, so reset must come before another message is
// hashed.
void Sha1Digest::finish()
{
    // Saved before padding, because the update calls below also raise bitCount_.
    const uint64_t bits = bitCount_;
    unsigned char pad = 0x80;
    update(&pad, 1);
    unsigned char zero = 0;
    while (((bitCount_ >> 3) & 63) != 56) update(&zero, 1);
    unsigned char length[8];
    for (int i = 0; i < 8; ++i) length[i] = static_cast<unsigned char>(bits >> (56 - 8 * i));
    update(length, 8);
    for (int i = 0; i < 20; ++i) digest_[i] = static_cast<unsigned char>(state_[i / 4] >> (24 - 8 * (i % 4)));
}

bool Sha1Digest::hashFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    // Comes after the open check, so a file that cannot be opened leaves the earlier digest
    // intact.
    reset();
    char piece[8000];
    while (in) {
        in.read(piece, sizeof piece);
        // The last read usually falls short and ends the loop, yet its bytes still count: 20,000
        // bytes arrive as 8,000, 8,000 and 4,000.
        std::streamsize got = in.gcount();
        if (got > 0) update(reinterpret_cast<unsigned char*>(piece), size_t(got));
    }
    finish();
    return true;
}

std::string Sha1Digest::reportHex() const
{
    std::string out;
    char buffer[8];
    for (int i = 0; i < 20; ++i) {
        std::snprintf(buffer, sizeof buffer, i ? " %02X" : "%02X", digest_[i]);
        out += buffer;
    }
    return out;
}

std::string Sha1Digest::reportHexCompact() const
{
    std::string out;
    char buffer[8];
    for (int i = 0; i < 20; ++i) {
        std::snprintf(buffer, sizeof buffer, "%02X", digest_[i]);
        out += buffer;
    }
    return out;
}

std::string Sha1Digest::reportDecimal() const
{
    std::string out;
    char buffer[8];
    for (int i = 0; i < 20; ++i) {
        std::snprintf(buffer, sizeof buffer, i ? " %u" : "%u", unsigned(digest_[i]));
        out += buffer;
    }
    return out;
}

}  // namespace db
