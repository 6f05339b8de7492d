/*
 * Keeps settings as text in one in-memory map and mirrors that map to an XML file. The shared
 * store is built on first use by load(), which reads the file and hands its text to parse(). Typed
 * getters look the text up through find() and convert it on the way out; typed setters turn the
 * value into text and go through set(), which writes the whole map again. Nothing here takes a
 * lock, so callers on several threads must arrange their own.
 */
#include "platform/CCUserDefault.h"
#include <pugixml.hpp>
#include <dirent.h>
#include <cctype>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include "platform/CCCommon.h"
#include "platform/CCFileUtils.h"
#include "base/CCJsonText.h"

NS_CC_BEGIN

namespace {
CCUserDefault* s_sharedUserDefault = nullptr;
const char* kFileName = "UserDefault.xml";
const char* kRoot = "userDefaultRoot";

// Decides whether a key can serve as an element name; set() stores the others in an "entry"
// element with a "key" attribute. "volume_2" passes, "2players" fails at its first character and
// "my key" at the space.
bool isXmlName(const std::string& key)
{
    if (key.empty()) return false;
    // The cast matters for bytes above 127: a negative char passed to isalpha is undefined
    // behaviour.
    unsigned char c0 = (unsigned char)key[0];
    if (!(std::isalpha(c0) || c0 == '_')) return false;
    // The XML standard reserves names that start this way.
    if (key.size() >= 3 && (key.compare(0, 3, "xml") == 0 || key.compare(0, 3, "XML") == 0)) return false;
    for (unsigned char c : key)
        if (!(std::isalnum(c) || c == '_' || c == '-' || c == '.')) return false;
    return true;
}
}  // namespace

std::string CCUserDefault::s_filePath;

CCUserDefault::CCUserDefault() {}
CCUserDefault::~CCUserDefault() {}

CCUserDefault* CCUserDefault::sharedUserDefault()
{
    if (!s_sharedUserDefault) {
        s_sharedUserDefault = new CCUserDefault();
        // Must be set before load(), which uses s_filePath directly and not through
        // getXMLFilePath().
        s_filePath = CCFileUtils::sharedFileUtils()->getWritablePath() + kFileName;
        s_sharedUserDefault->load();
    }
    return s_sharedUserDefault;
}

CCUserDefault* CCUserDefault::sharedUserDefaultFromText(const std::string& xml)
{
    // The old store is deleted first, so pointers obtained from sharedUserDefault() before this
    // call must not be used again.
    purgeSharedUserDefault();
    s_sharedUserDefault = new CCUserDefault();
    s_filePath = CCFileUtils::sharedFileUtils()->getWritablePath() + kFileName;
    s_sharedUserDefault->parse(xml);
    return s_sharedUserDefault;
}

void CCUserDefault::purgeSharedUserDefault()
{
    // Nothing is saved here, because set() writes at the time of each change.
    delete s_sharedUserDefault;
    s_sharedUserDefault = nullptr;
}

const std::string& CCUserDefault::getXMLFilePath()
{
    if (s_filePath.empty()) s_filePath = CCFileUtils::sharedFileUtils()->getWritablePath() + kFileName;
    return s_filePath;
}

bool CCUserDefault::isXMLFileExist() { return CCFileUtils::sharedFileUtils()->isFileExist(getXMLFilePath()); }

bool CCUserDefault::load()
{
    m_values.clear();
    // Temporary files of writes that a crash interrupted.
    std::string dir = s_filePath.substr(0, s_filePath.rfind('/') + 1);
    // Matching by prefix removes "UserDefault.xml.tmp" with any ending, but leaves
    // "UserDefault.xml" and "UserDefault.xml.broken" alone.
    std::string prefix = std::string(kFileName) + ".tmp";
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d))
            if (std::strncmp(e->d_name, prefix.c_str(), prefix.size()) == 0) std::remove((dir + e->d_name).c_str());
        closedir(d);
    }
    std::string data;
    if (!CCFileUtils::sharedFileUtils()->readFile(s_filePath, data)) return true;  // first run
    if (!parse(data)) {
        // Keep the unreadable file aside rather than overwrite it silently.
        std::string aside = s_filePath + ".broken";
        // The name is fixed, so a later unreadable file takes the place of an earlier copy.
        CCFileUtils::sharedFileUtils()->writeFileAtomically(aside, data);
        CCLog("CCUserDefault: %s is not valid XML; kept as %s and started empty", s_filePath.c_str(), aside.c_str());
        return false;
    }
    return true;
}

bool CCUserDefault::parse(const std::string& data)
{
    m_values.clear();
    pugi::xml_document doc;
    if (!doc.load_buffer(data.data(), data.size())) return false;
    pugi::xml_node root = doc.child(kRoot);
    // With a different root element, child() gives a null node and the loop visits nothing: the
    // result is true with no values.
    for (pugi::xml_node n : root.children()) {
        if (n.type() != pugi::node_element) continue;
        std::string name = n.name();
        // The attribute tells a wrapper from a setting whose own key is "entry", which set()
        // writes without it. When a key is repeated, the last value wins.
        if (name == "entry" && n.attribute("key"))
            m_values[n.attribute("key").value()] = n.text().get();
        else
            m_values[name] = n.text().get();
    }
    return true;
}

// Returns a pointer into the map, valid until the map is cleared or the store deleted. Null covers
// both a null and a missing key, and makes the getters fall back to their default.
const std::string* CCUserDefault::find(const char* key)
{
    if (!key) return nullptr;
    auto it = m_values.find(key);
    return it == m_values.end() ? nullptr : &it->second;
}

bool CCUserDefault::hasKey(const char* pKey) { return find(pKey) != nullptr; }

void CCUserDefault::set(const char* key, const std::string& value)
{
    if (!key || !*key) return;
    const std::string* old = find(key);
    // An equal value is skipped only while the file is current; after a failed write, storing the
    // same value again acts as a retry.
    if (old && *old == value && m_bFileCurrent) return;
    m_values[key] = value;
    m_bChanged = true;
    // Written at once, as the engine does, so a value survives a crash even
    // without flush; flush makes it durable on disk.
    pugi::xml_document doc;
    pugi::xml_node decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "utf-8";
    pugi::xml_node root = doc.append_child(kRoot);
    // The map is ordered, so elements come out sorted by key.
    for (const auto& kv : m_values) {
        pugi::xml_node n;
        if (isXmlName(kv.first)) {
            n = root.append_child(kv.first.c_str());
        } else {
            n = root.append_child("entry");
            n.append_attribute("key") = kv.first.c_str();
        }
        n.text().set(kv.second.c_str());
    }
    std::ostringstream out;
    doc.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
    // A failed write keeps the value in memory, and the next set() that gets this far writes the
    // whole map again.
    m_bFileCurrent = CCFileUtils::sharedFileUtils()->writeFileAtomically(getXMLFilePath(), out.str(), false);
}

bool CCUserDefault::getBoolForKey(const char* pKey) { return getBoolForKey(pKey, false); }
bool CCUserDefault::getBoolForKey(const char* pKey, bool defaultValue)
{
    const std::string* v = find(pKey);
    // Only the exact text "true" counts. A stored "1" gives false even if the default is true,
    // since the default is for missing keys.
    return v ? (*v == "true") : defaultValue;
}
int CCUserDefault::getIntegerForKey(const char* pKey) { return getIntegerForKey(pKey, 0); }
int CCUserDefault::getIntegerForKey(const char* pKey, int defaultValue)
{
    const std::string* v = find(pKey);
    return v ? textToIntClamped(*v) : defaultValue;
}
float CCUserDefault::getFloatForKey(const char* pKey) { return getFloatForKey(pKey, 0.f); }
float CCUserDefault::getFloatForKey(const char* pKey, float defaultValue)
{
    const std::string* v = find(pKey);
    // Text that holds no number gives 0, not the default.
    return v ? (float)std::atof(v->c_str()) : defaultValue;
}
double CCUserDefault::getDoubleForKey(const char* pKey) { return getDoubleForKey(pKey, 0.0); }
double CCUserDefault::getDoubleForKey(const char* pKey, double defaultValue)
{
    const std::string* v = find(pKey);
    return v ? std::atof(v->c_str()) : defaultValue;
}
std::string CCUserDefault::getStringForKey(const char* pKey) { return getStringForKey(pKey, ""); }
std::string CCUserDefault::getStringForKey(const char* pKey, const std::string& defaultValue)
{
    const std::string* v = find(pKey);
    return v ? *v : defaultValue;
}

void CCUserDefault::setBoolForKey(const char* pKey, bool value) { set(pKey, value ? "true" : "false"); }
void CCUserDefault::setIntegerForKey(const char* pKey, int value) { set(pKey, std::to_string(value)); }
void CCUserDefault::setFloatForKey(const char* pKey, float value)
{
    char buf[64];
    // Nine significant digits bring back the same float: 0.1f is stored as "0.100000001".
    std::snprintf(buf, sizeof(buf), "%.9g", value);
    set(pKey, buf);
}
void CCUserDefault::setDoubleForKey(const char* pKey, double value)
{
    char buf[64];
    // A double needs 17 significant digits for the same guarantee.
    std::snprintf(buf, sizeof(buf), "%.17g", value);
    set(pKey, buf);
}
void CCUserDefault::setStringForKey(const char* pKey, const std::string& value) { set(pKey, value); }

void CCUserDefault::flush()
{
    if (!m_bChanged) return;
    std::string data;
    // The file already holds what the last successful set() wrote, so its own bytes are written
    // again, this time with durable on.
    if (CCFileUtils::sharedFileUtils()->readFile(getXMLFilePath(), data))
        CCFileUtils::sharedFileUtils()->writeFileAtomically(getXMLFilePath(), data, true);
    m_bChanged = false;
}

NS_CC_END
