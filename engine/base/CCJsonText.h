// One way to read JSON text that came from outside the program (web replies,
// downloaded books, stored documents): never throws, whatever the bytes.
#pragma once

#include <json/json.h>

#include <string>

namespace cocos2d {

// Parses `text` into `out`. False (and `out` null) when the text is not JSON
// or the parser gives up on it, for example on nesting deeper than it allows.
bool parseJsonText(const std::string& text, Json::Value& out);

}  // namespace cocos2d
