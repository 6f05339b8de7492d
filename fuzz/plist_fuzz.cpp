// Property lists (sprite sheets, physics shapes): any text reads as a
// dictionary or as null.
#include <string>

#include "FuzzSupport.h"
#include "base/CCAutoreleasePool.h"
#include "base/CCPlist.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::workFolder();
    std::string xml(reinterpret_cast<const char*>(data), size);
    cocos2d::CCDictionary* dict = cocos2d::plist::readDictionaryFromText(xml);
    if (dict) {
        (void)dict->count();
        dict->release();
    }
    cocos2d::CCPoolManager::sharedPoolManager()->pop();
    return 0;
}
