// One way to read JSON text that came from outside the program (web replies,
// downloaded books, stored documents): never throws, whatever the bytes.
// Numbers in such text are turned into int only through the helpers below,
// so 1e300 or 18446744073709551615 gives a defined answer, never a throw
// from jsoncpp or an out-of-range conversion.
#pragma once

#include <json/json.h>

#include <cstddef>
#include <string>

namespace cocos2d {

// The most values a text from outside may hold. Parsed, a value takes 90 to
// 160 bytes (an empty array or object the most), whatever its length in the
// text: 24 MB of "[0,0,0,..." would take 1.2 GB. Two million values are about
// 300 MB at worst; a school's list of 5,000 coursewares of 25 questions holds
// under 900,000.
constexpr size_t kMostJsonValues = 2000000;

// At least as many values as the JSON text from `begin` to `end` holds as the
// reader reads it (every container and every separator outside strings and
// comments starts one, the top value one more; an empty container counts
// two), counted no further than past `stopAbove`. Cheap beside parsing: one
// pass, nothing allocated.
size_t jsonValuesAtMost(const char* begin, const char* end, size_t stopAbove = kMostJsonValues);

// Parses `text` into `out`. False (and `out` null) when the text is not JSON,
// when it holds more than `mostValues` values (see jsonValuesAtMost; looked at
// before anything is parsed), or the parser gives up on it, for example on
// nesting deeper than it allows. `errors` (when given) gets the reason.
bool parseJsonText(const std::string& text, Json::Value& out, std::string* errors = nullptr,
                   size_t mostValues = kMostJsonValues);
// The same for the bytes from `begin` to `end` (a reply's body as it came,
// without a copy of it as text).
bool parseJsonText(const char* begin, const char* end, Json::Value& out, std::string* errors = nullptr,
                   size_t mostValues = kMostJsonValues);

// A JSON number as int: integers inside int's range as they are, finite reals
// inside it cut towards zero; anything else (out of range, not a number)
// gives `fallback`.
int jsonNumberToInt(const Json::Value& value, int fallback = 0);

// atoi's reading of text (leading blanks, an optional sign, then digits up
// to the first other character; 0 when there are none), except that values
// beyond int's range stop at INT_MAX / INT_MIN instead of being undefined.
int textToIntClamped(const std::string& text);

// The program's readers of JSON values that came from outside. None throws
// and none grows the document they read.
//
// value[key] for an object, null for anything else or a missing member.
const Json::Value& jsonMember(const Json::Value& value, const char* key);
// value[index] for an array, null for anything else or an index past the end.
const Json::Value& jsonElement(const Json::Value& value, int index);
// Size of an array, 0 for anything else.
int jsonCount(const Json::Value& value);
// A value's text whatever its JSON type: strings as they are, integers as
// decimal text, whole reals as integers and other reals with 17 digits,
// booleans as "1"/"0"; null, arrays and objects as "". Replies and books
// send most scalars as strings, but a number must read the same.
std::string jsonText(const Json::Value& value);
// The text of a string value; "" for every other type. For members whose
// numbers or booleans mean nothing as text (picture names, user names).
std::string jsonStringText(const Json::Value& value);
// The length in bytes of a string value's text, 0 for every other type; the
// text is not copied.
size_t jsonStringLength(const Json::Value& value);
// jsonText's first maxBytes bytes, copied no further: for a text that is cut
// or refused by its length, so that a member of megabytes costs no more than
// one of maxBytes (jsonStringLength tells whether it was longer).
std::string jsonTextPrefix(const Json::Value& value, size_t maxBytes);
// jsonText read as atoi would, clamped to int: 0 for null or text that is no number.
int jsonInt(const Json::Value& value);
// A flag: booleans as they are, numbers true when not zero, anything else false.
bool jsonTruthy(const Json::Value& value);

// Strict reading of an id that may name a file: one or more ASCII digits and
// nothing else (no sign, blank, dot or zero byte), at most INT_MAX.
bool parseDecimalId(const std::string& text, int& id);

}  // namespace cocos2d
