// Small text helpers shared by the stand-in service's handlers.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace standin {

std::string urlDecode(const std::string& text);  // "%41+b" -> "A b"
// "a=1&b=2&" -> {{"a","1"},{"b","2"}}; pairs without "=" get an empty value.
std::vector<std::pair<std::string, std::string>> parsePairs(const std::string& text);
bool isNumber(const std::string& text);  // one or more ASCII digits, nothing else
bool isEmailAddress(const std::string& text);
// A file name that cannot leave its folder: letters, digits, "_", "-", "." and not "." or "..".
bool isPlainFileName(const std::string& text);
std::string timestampNow();  // "YYYY-MM-DD HH:MM:SS" (UTC)
std::string randomKey();     // 16 hex digits

}  // namespace standin
