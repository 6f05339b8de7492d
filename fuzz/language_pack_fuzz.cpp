// "language.json": any file gives a text for every key, never a crash.
#include <cstring>
#include <string>

#include "FuzzSupport.h"
#include "app/LanguagePack.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::workFolder();  // a quiet log
    // The pack as init reads the file: its text up to the first zero byte,
    // here straight from memory.
    const char* text = reinterpret_cast<const char*>(data);
    LanguagePack::reset();
    LanguagePack::initWithText("cn", std::string(text, strnlen(text, size)));
    for (const char* key : {"unknown_error", "login", "", "cn", "en"}) (void)LanguagePack::getStringForKey(key);
    LanguagePack::setLanguage("en");
    (void)LanguagePack::getStringForKey("unknown_error");
    LanguagePack::setLanguage("cn");
    return 0;
}
