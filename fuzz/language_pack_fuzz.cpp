// "language.json": any file gives a text for every key, never a crash.
#include <string>

#include "FuzzSupport.h"
#include "app/LanguagePack.h"
#include "platform/CCFileUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool once = [] {
    // The pack is looked up through the search paths: ours comes first.
    cocos2d::CCFileUtils::sharedFileUtils()->setSearchPaths({fuzz::workFolder()});
    return true;
  }();
  (void)once;
  fuzz::writeFile("language.json", data, size);
  cocos2d::CCFileUtils::sharedFileUtils()->purgeCachedEntries();
  LanguagePack::reset();
  for (const char* key : {"unknown_error", "login", "", "cn", "en"}) (void)LanguagePack::getStringForKey(key);
  LanguagePack::setLanguage("en");
  (void)LanguagePack::getStringForKey("unknown_error");
  LanguagePack::setLanguage("cn");
  return 0;
}
