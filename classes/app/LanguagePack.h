// Every text the program shows comes from "language.json": key -> {"cn", "en"}.
// The pack loads on first use with Chinese.
#pragma once

#include <string>

#include <json/json.h>

class LanguagePack {
public:
    // The text of key in the current language; a missing key (or an entry
    // that is not a non-empty object) logs and gives the text of
    // "unknown_error", and a pack without that key gives UNKNOWN_ERROR_TEXT.
    // Deliberate: a missing key logs "LanguagePack getStringForKey line 51, no such key:%s" as it stands.
    static std::string getStringForKey(std::string key);
    // Deliberate: a failed load logs "Language pack loaded failed!", the program's own log line.
    static void init(std::string language);
    // What init does once "language.json" is read (its text up to the first
    // zero byte): the pack from `text`, in `language`.
    static void initWithText(std::string language, const std::string& text);
    static void setLanguage(std::string language);

    // Drops the loaded pack so that the next lookup loads the file again.
    static void reset();

    static const char* const UNKNOWN_ERROR_TEXT;

private:
    static std::string lookUp(const std::string& key, bool allowFallback);

    Json::Value root;
    std::string language;
};

extern LanguagePack* languagePackInstance;
