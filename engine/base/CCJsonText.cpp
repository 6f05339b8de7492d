/*
 * Turns JSON bytes into a Json::Value under a limit on the number of values, then reads scalars
 * back out of the tree as text, int or flag. Parsing counts the values first and hands the bytes
 * to jsoncpp only within the limit; a failure leaves a null tree. Lookups that miss give one
 * shared null value, which the readers accept in turn, so nested lookups can be chained without a
 * check at each step.
 */
#include "CCJsonText.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

namespace cocos2d {

// Counts openers and commas on top of a starting 1, without checking that the text is valid.
// "[1,2]" gives 3 (the array and two numbers), and "[]" gives 2.
size_t jsonValuesAtMost(const char* p, const char* end, size_t stopAbove)
{
    if (!p || !end || end <= p) return 1;
    size_t values = 1;
    while (p < end) {
        switch (*p++) {
        case '"':
            // A string's brackets and commas are text; an escape takes the
            // character after it, a quote among them too.
            while (p < end) {
                const char c = *p++;
                if (c == '\\') {
                    if (p < end) ++p;
                } else if (c == '"') {
                    break;
                }
            }
            break;
        case '/':
            // Comments as the reader skips them: a quote in one opens no
            // string that could hide the values after it.
            if (p < end && *p == '*') {
                ++p;
                while (p < end && !(p[0] == '*' && p + 1 < end && p[1] == '/')) ++p;
                // A comment that is never closed leaves p at end, where adding 2 would step past
                // the buffer.
                p = p < end ? p + 2 : end;
            } else if (p < end && *p == '/') {
                while (p < end && *p != '\n' && *p != '\r') ++p;
            }
            break;
        case ',':
        case '[':
        case '{':
            // Stops at the first count over the limit, so callers compare with >: for "[0,0,0]"
            // and a stopAbove of 2, the first comma returns 3.
            if (++values > stopAbove) return values;
            break;
        default:
            break;
        }
    }
    return values;
}

bool parseJsonText(const std::string& text, Json::Value& out, std::string* errors, size_t mostValues)
{
    return parseJsonText(text.data(), text.data() + text.size(), out, errors, mostValues);
}

bool parseJsonText(const char* begin, const char* end, Json::Value& out, std::string* errors, size_t mostValues)
{
    if (!begin || !end || end < begin) begin = end = "";
    std::string messages;
    if (jsonValuesAtMost(begin, end, mostValues) > mostValues) {
        // Refused before parsing: parsed, such a text would take many times
        // its length in memory.
        if (errors) *errors = "the text holds more than " + std::to_string(mostValues) + " values";
        out = Json::Value();
        return false;
    }
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    try {
        if (reader->parse(begin, end, &out, &messages)) return true;
    } catch (const std::exception& e) {
        // jsoncpp throws past its nesting limit instead of reporting an error.
        messages = e.what();
    }
    // Written only on failure; after a successful parse the caller's string keeps what it held, so
    // the return value decides.
    if (errors) *errors = messages;
    // A failed parse may have filled part of the tree already.
    out = Json::Value();
    return false;
}

int jsonNumberToInt(const Json::Value& value, int fallback)
{
    switch (value.type()) {
    case Json::intValue: {
        const Json::LargestInt v = value.asLargestInt();
        // Compared in jsoncpp's widest type, because its asInt throws outside int's range.
        return (v >= INT_MIN && v <= INT_MAX) ? static_cast<int>(v) : fallback;
    }
    case Json::uintValue: {
        const Json::LargestUInt v = value.asLargestUInt();
        return v <= static_cast<Json::LargestUInt>(INT_MAX) ? static_cast<int>(v) : fallback;
    }
    case Json::realValue: {
        const double v = value.asDouble();
        // Compared as doubles before the conversion: only values whose
        // truncation fits in int are converted.
        if (!std::isfinite(v) || v <= double(INT_MIN) - 1.0 || v >= double(INT_MAX) + 1.0) return fallback;
        // 2147483647.9 passes the test above and is cut to 2147483647; -0.5 becomes 0.
        return static_cast<int>(v);
    }
    default:
        return fallback;
    }
}

int textToIntClamped(const std::string& text)
{
    size_t i = 0;
    const size_t n = text.size();
    while (i < n && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < n && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > static_cast<long long>(INT_MAX) + 1) {
            value = static_cast<long long>(INT_MAX) + 1;  // keeps growing digits from overflowing
        }
    }
    // The cap of INT_MAX + 1 is the magnitude of INT_MIN, so "-2147483648" and "-99999999999" both
    // give INT_MIN, and any smaller value is negated within range.
    if (negative) return value >= static_cast<long long>(INT_MAX) + 1 ? INT_MIN : static_cast<int>(-value);
    return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

namespace {
const Json::Value& nullJson()
{
    // Static, so the reference handed out for a miss stays valid whatever happens to the document
    // searched.
    static const Json::Value none;
    return none;
}
}  // namespace

const Json::Value& jsonMember(const Json::Value& value, const char* key)
{
    // Checked first, since jsoncpp's find refuses values such as strings and arrays instead of
    // reporting a miss.
    if (!value.isObject()) return nullJson();
    const Json::Value* found = value.find(key, key + std::strlen(key));
    return found ? *found : nullJson();
}

const Json::Value& jsonElement(const Json::Value& value, int index)
{
    // A negative index must be caught before the conversion to the unsigned ArrayIndex, which
    // would make -1 a huge number.
    if (!value.isArray() || index < 0 || index >= int(value.size())) return nullJson();
    return value[Json::ArrayIndex(index)];
}

int jsonCount(const Json::Value& value) { return value.isArray() ? int(value.size()) : 0; }

std::string jsonText(const Json::Value& value)
{
    switch (value.type()) {
    case Json::stringValue:
        return value.asString();
    case Json::intValue:
        return std::to_string(value.asLargestInt());
    case Json::uintValue:
        return std::to_string(value.asLargestUInt());
    case Json::realValue: {
        const double d = value.asDouble();
        // Whole numbers inside long long's range print as integers; the range
        // is checked first, since converting a larger value is undefined.
        if (d >= -9223372036854775808.0 && d < 9223372036854775808.0 && d == double((long long)d))
            return std::to_string((long long)d);
        // 17 significant digits tell any two doubles apart, so 0.1 reads 0.10000000000000001.
        // Infinities and NaN come here too, having failed the range test.
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.17g", d);
        return buf;
    }
    case Json::booleanValue:
        return value.asBool() ? "1" : "0";
    default:
        return "";
    }
}

std::string jsonStringText(const Json::Value& value) { return value.isString() ? value.asString() : std::string(); }

size_t jsonStringLength(const Json::Value& value)
{
    const char* begin = nullptr;
    const char* end = nullptr;
    if (!value.isString() || !value.getString(&begin, &end) || !begin) return 0;
    return static_cast<size_t>(end - begin);
}

std::string jsonTextPrefix(const Json::Value& value, size_t maxBytes)
{
    if (!value.isString()) {
        std::string text = jsonText(value);
        if (text.size() > maxBytes) text.resize(maxBytes);
        return text;
    }
    const char* begin = nullptr;
    const char* end = nullptr;
    if (!value.getString(&begin, &end) || !begin) return std::string();
    // The cut counts bytes, so it can fall inside a multi-byte UTF-8 character.
    return std::string(begin, std::min(static_cast<size_t>(end - begin), maxBytes));
}

// Going through text lets the string "12abc" read as 12 and true as 1, where jsonNumberToInt would
// give its fallback.
int jsonInt(const Json::Value& value) { return textToIntClamped(jsonText(value)); }

bool jsonTruthy(const Json::Value& value)
{
    if (value.isBool()) return value.asBool();
    return value.isNumeric() && value.asDouble() != 0.0;
}

bool parseDecimalId(const std::string& text, int& id)
{
    // Ten digits are enough for INT_MAX and cannot overflow the long long below. Leading zeros
    // count towards the length: "007" gives 7, but eleven digits are refused whatever their value.
    // The id is written only on success.
    if (text.empty() || text.size() > 10) return false;
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    if (value > INT_MAX) return false;
    id = static_cast<int>(value);
    return true;
}

}  // namespace cocos2d
