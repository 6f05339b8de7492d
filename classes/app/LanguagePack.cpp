/*
 * Holds one shared table of texts parsed from JSON and answers lookups by key in the language last
 * chosen. Reading the file, parsing it and choosing the language all write to the single instance
 * behind languagePackInstance, and whichever lookup or language change comes first creates it. A
 * lookup that fails goes through the same path once more with a fixed key.
 */
#include "app/LanguagePack.h"

#include <memory>

#include "base/CCJsonText.h"
#include "cocos2d.h"

USING_NS_CC;

LanguagePack* languagePackInstance = nullptr;

const char* const LanguagePack::UNKNOWN_ERROR_TEXT = "出错了，请再试一次。";

void LanguagePack::init(std::string language)
{
    CCString* text = CCString::createWithContentsOfFile("language.json");
    initWithText(language, text ? text->getCString() : "");
}

void LanguagePack::initWithText(std::string language, const std::string& content)
{
    // The instance must exist before setLanguage runs: setLanguage calls init when there is none,
    // and init comes back here, so the opposite order would recurse without end.
    if (!languagePackInstance) languagePackInstance = new LanguagePack();
    setLanguage(language);

    std::string errors;
    Json::Value parsed;
    if (parseJsonText(content, parsed, &errors)) {
        languagePackInstance->root = parsed;
        CCLog("Language pack loaded successfully!");
    } else {
        languagePackInstance->root = Json::Value();
        CCLog("Language pack loaded failed!");
        CCLog("FormattedErrorMessages:%s", errors.c_str());
    }
}

void LanguagePack::setLanguage(std::string language)
{
    if (!languagePackInstance) init("cn");
    // An unknown name such as "other" leaves the language as it was; on a new pack that is empty,
    // which lookUp turns into "cn".
    if (language == "cn" || language == "china" || language == "chinese") {
        languagePackInstance->language = "cn";
        CCLog("The Language is Chinese!");
    } else if (language == "en" || language == "english") {
        languagePackInstance->language = "en";
        CCLog("The Language is English!");
    }
}

void LanguagePack::reset()
{
    delete languagePackInstance;
    languagePackInstance = nullptr;
}

std::string LanguagePack::getStringForKey(std::string key) { return lookUp(key, true); }

std::string LanguagePack::lookUp(const std::string& key, bool allowFallback)
{
    if (!languagePackInstance) init("cn");
    LanguagePack& pack = *languagePackInstance;
    if (pack.language.empty()) pack.language = "cn";

    const Json::Value* entry = pack.root.isObject() ? pack.root.find(key.data(), key.data() + key.size()) : nullptr;
    if (!entry || !entry->isObject() || entry->empty()) {
        CCLog("LanguagePack getStringForKey line 51, no such key:%s", key.c_str());
        // "unknown_error" is asked once; a pack without it gives a fixed text.
        return allowFallback ? lookUp("unknown_error", false) : UNKNOWN_ERROR_TEXT;
    }
    const Json::Value& text = (*entry)[pack.language];
    return text.isString() ? text.asString() : std::string();
}
