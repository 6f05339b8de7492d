#pragma once
// A small object wrapper over SQLite (SQLCipher): one connection, the text
// helpers that build statements, a time value and a SHA-1 digest.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct sqlite3;

namespace db {

// Writes "SQLite Error: <message> " as one log line; the only way the wrapper
// reports a failure (callers get false, null or -1).
void reportError(const std::string& message);

class Database {
public:
    Database();
    virtual ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    bool open(const std::string& path);
    void close();
    bool isOpen() const { return resultCode_ == 0; }
    std::string errMsg() const { return error_; }
    sqlite3* getHandle() const { return handle_; }

    bool transactionBegin();
    bool transactionCommit();
    bool transactionRollback();

private:
    sqlite3* handle_ = nullptr;
    std::string error_;
    int resultCode_ = 1;
};

std::string intToStr(int value);
std::string int64ToStr(int64_t value);
std::string escapeQuotes(const std::string& text);
std::string binToHex(const unsigned char* bytes, size_t count);
void trimLeft(std::string& text);
void trimRight(std::string& text);
std::string& trim(std::string& text);
std::string trimmed(const std::string& text);
void splitTokens(const std::string& text, std::vector<std::string>& out, const char* separators);
std::string generateSha(const std::string& text);

// True for a plain SQL number: optional sign, digits with an optional
// fraction, optional exponent ("7", "-3", "07", "2.5", "1e3").
bool isSqlNumber(const std::string& text);

class Time {
public:
    Time();
    explicit Time(int64_t seconds) : seconds_(seconds) {}
    static Time now();

    bool operator==(const Time& other) const { return seconds_ == other.seconds_; }
    bool operator!=(const Time& other) const { return seconds_ != other.seconds_; }
    int64_t asInteger() const { return seconds_; }
    double diff(const Time& other) const { return double(seconds_ - other.seconds_); }

    void addSeconds(int64_t n) { seconds_ += n; }
    void addMinutes(int64_t n) { seconds_ += n * 60; }
    void addHours(int64_t n) { seconds_ += n * 3600; }
    void addDays(int64_t n) { seconds_ += n * 86400; }

    std::string format(const char* pattern) const;
    std::string asString() const { return format("%d-%m-%Y %H:%M, %a"); }
    std::string asTimeString() const { return format("%H:%M"); }
    std::string asDateString() const { return format("%d-%m-%Y"); }

private:
    int64_t seconds_;
};

// SHA-1 (FIPS 180-1). Feed bytes in pieces of any length, then finish.
class Sha1Digest {
public:
    Sha1Digest() { reset(); }
    void reset();
    void update(const unsigned char* data, size_t length);
    void update(const std::string& text) { update(reinterpret_cast<const unsigned char*>(text.data()), text.size()); }
    void finish();
    // Hashes a whole file, read in pieces of 8,000 bytes; false when unreadable.
    bool hashFile(const std::string& path);

    const unsigned char* digest() const { return digest_; }
    std::string hex() const { return binToHex(digest_, 20); }
    std::string reportHex() const;         // "%02X" joined by blanks
    std::string reportHexCompact() const;  // "%02X" without separators
    std::string reportDecimal() const;     // "%u" joined by blanks

private:
    void transform(const unsigned char block[64]);

    uint32_t state_[5];
    uint64_t bitCount_;
    unsigned char buffer_[64];
    unsigned char digest_[20];
};

}  // namespace db
