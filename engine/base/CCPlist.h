#pragma once
// XML property lists to and from CCDictionary/CCArray/CCString: strings,
// numbers and booleans become CCString ("1"/"0" for booleans), as the
// engine's property-list reader gives them.
#include <string>
#include "base/CCArray.h"
#include "base/CCDictionary.h"

NS_CC_BEGIN
namespace plist {

// New objects (retain count 1, not autoreleased), or null with a log line.
CCDictionary* readDictionaryFromFile(const char* fileName);
CCDictionary* readDictionaryFromText(const std::string& xml);
CCArray* readArrayFromFile(const char* fileName);
bool writeDictionaryToFile(CCDictionary* dict, const std::string& fullPath);

}  // namespace plist
NS_CC_END
