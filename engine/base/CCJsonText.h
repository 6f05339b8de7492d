// One way to read JSON text that came from outside the program (web replies,
// downloaded books, stored documents): never throws, whatever the bytes.
// Numbers in such text are turned into int only through the helpers below,
// so 1e300 or 18446744073709551615 gives a defined answer, never a throw
// from jsoncpp or an out-of-range conversion.
#pragma once

#include <json/json.h>

#include <string>

namespace cocos2d {

// Parses `text` into `out`. False (and `out` null) when the text is not JSON
// or the parser gives up on it, for example on nesting deeper than it allows.
// `errors` (when given) gets the parser's message.
bool parseJsonText(const std::string& text, Json::Value& out, std::string* errors = nullptr);

// A JSON number as int: integers inside int's range as they are, finite reals
// inside it cut towards zero; anything else (out of range, not a number)
// gives `fallback`.
int jsonNumberToInt(const Json::Value& value, int fallback = 0);

// atoi's reading of text (leading blanks, an optional sign, then digits up
// to the first other character; 0 when there are none), except that values
// beyond int's range stop at INT_MAX / INT_MIN instead of being undefined.
int textToIntClamped(const std::string& text);

// Strict reading of an id that may name a file: one or more ASCII digits and
// nothing else (no sign, blank, dot or zero byte), at most INT_MAX.
bool parseDecimalId(const std::string& text, int& id);

}  // namespace cocos2d
