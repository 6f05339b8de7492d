#pragma once
#include <map>
#include <string>
#include "base/CCObject.h"

NS_CC_BEGIN

// Key/value settings kept in "UserDefault.xml" in the writable folder.
// Every set that changes a value rewrites the file through a temporary file
// renamed into place, so a crash or kill leaves the old or the new file,
// never a torn one; flush also syncs it to disk. Storing the value a key
// already holds leaves the file alone (screens store the same settings at
// every start).
class CCUserDefault {
public:
    ~CCUserDefault();
    bool getBoolForKey(const char* pKey);
    bool getBoolForKey(const char* pKey, bool defaultValue);
    int getIntegerForKey(const char* pKey);
    int getIntegerForKey(const char* pKey, int defaultValue);
    float getFloatForKey(const char* pKey);
    float getFloatForKey(const char* pKey, float defaultValue);
    double getDoubleForKey(const char* pKey);
    double getDoubleForKey(const char* pKey, double defaultValue);
    std::string getStringForKey(const char* pKey);
    std::string getStringForKey(const char* pKey, const std::string& defaultValue);

    void setBoolForKey(const char* pKey, bool value);
    void setIntegerForKey(const char* pKey, int value);
    void setFloatForKey(const char* pKey, float value);
    void setDoubleForKey(const char* pKey, double value);
    void setStringForKey(const char* pKey, const std::string& value);
    void flush();

    static CCUserDefault* sharedUserDefault();
    // Forgets the loaded store; the next sharedUserDefault() reads the file
    // again (tests use it to simulate a restart).
    static void purgeSharedUserDefault();
    // Not in the 2.x API: a fresh store read from `xml`, the text the file
    // would hold, as sharedUserDefault() reads the file (an unreadable text
    // gives an empty store); later writes go to the file as usual. The fuzz
    // harness feeds it without writing a file per input.
    static CCUserDefault* sharedUserDefaultFromText(const std::string& xml);
    static const std::string& getXMLFilePath();
    static bool isXMLFileExist();

    // Not in the 2.x API: whether a key exists.
    bool hasKey(const char* pKey);
    // Not in the 2.x API: whether a change since the last flush may still be
    // lost to a power cut (written, but not yet synced to disk).
    bool hasUnflushedChanges() const { return m_bChanged; }

private:
    CCUserDefault();
    bool load();
    // The values of an XML text; false (and no values) when it is not XML.
    bool parse(const std::string& data);
    const std::string* find(const char* key);
    void set(const char* key, const std::string& value);
    std::map<std::string, std::string> m_values;
    bool m_bChanged = false;
    // Whether the file holds every value (false after a failed write).
    bool m_bFileCurrent = true;
    static std::string s_filePath;
};

NS_CC_END
