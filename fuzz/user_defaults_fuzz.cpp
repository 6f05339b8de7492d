// "UserDefault.xml" as found on disk, and the encoded values the program
// keeps in it (base64 text, numbers, the user list as JSON).
#include <string>

#include "FuzzSupport.h"
#include "app/Utils.h"
#include "platform/CCUserDefault.h"

using cocos2d::CCUserDefault;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::workFolder();
    // The store read as from the file, straight from memory.
    CCUserDefault* ud =
        CCUserDefault::sharedUserDefaultFromText(std::string(reinterpret_cast<const char*>(data), size));
    (void)ud->getStringForKey("setting");
    (void)ud->getIntegerForKey("current_user", 0);
    (void)ud->getFloatForKey("volume", 1.f);
    (void)ud->getDoubleForKey("volume", 1.0);
    (void)ud->getBoolForKey("help_read", false);
    (void)Utils::base_string_decode("name");
    (void)Utils::base_int_decode("current_user", 0);
    (void)Utils::base_bool_decode("help_read", false);
    Json::Value users = Utils::readUserList();
    FUZZ_CHECK(users.isArray(), "the user list reads as an array");
    (void)Utils::base_json_decode("setting");
    return 0;
}
