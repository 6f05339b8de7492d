/*
 * Reads XML property lists into dictionaries, arrays and strings, and writes such trees back. A
 * read loads the XML, finds the root value, checks its type and its nesting depth, and only then
 * recurses through readValue, readDict and readArray. Writing recurses through writeValue and
 * writeDict into an XML document, which is then saved as one text. While a tree is read, each
 * child passes to its container, and the finished root belongs to the caller.
 */
#include "base/CCPlist.h"
#include <pugixml.hpp>
#include <sstream>
#include "platform/CCCommon.h"
#include "platform/CCFileUtils.h"

NS_CC_BEGIN
namespace plist {

namespace {
// Sprite sheets and shape files nest a handful of levels; a file nested
// deeper than this is refused whole instead of being read by recursion that
// could exhaust the stack.
const int kMaxDepth = 64;

// How deeply dict and array elements nest under node (node itself counts
// when it is one), measured without recursion; stops counting past limit.
int nestingDepth(const pugi::xml_node& root, int limit)
{
    // Text, comments and scalar elements weigh nothing, so only containers add to the depth.
    auto weight = [](const pugi::xml_node& n) {
        if (n.type() != pugi::node_element) return 0;
        const std::string name = n.name();
        return (name == "dict" || name == "array") ? 1 : 0;
    };
    int depth = weight(root);
    int deepest = depth;
    pugi::xml_node node = root;
    // Walks in document order, with depth holding the containers from root down to node: entering
    // a node adds its weight, leaving it takes the weight off. A dict holding a key and an array
    // of strings goes 1, 1, 2, 2 and gives 2.
    for (;;) {
        if (pugi::xml_node child = node.first_child()) {
            node = child;
        } else {
            // Leave finished nodes upwards until one has a next sibling.
            while (node != root && !node.next_sibling()) {
                depth -= weight(node);
                node = node.parent();
            }
            // Back at the root the walk is over; the root's own siblings are not part of the
            // value.
            if (node == root) break;
            depth -= weight(node);
            node = node.next_sibling();
        }
        depth += weight(node);
        if (depth > deepest) deepest = depth;
        // One level past the limit settles the caller's comparison, so the rest of the file need
        // not be walked.
        if (deepest > limit) break;
    }
    return deepest;
}

bool shallowEnough(const pugi::xml_node& value, const char* fileName)
{
    // 64 levels pass and 65 are refused. This has to run before readDict or readArray, which
    // recurse once per level.
    if (nestingDepth(value, kMaxDepth) <= kMaxDepth) return true;
    CCLog("cocos2d: property list %s nests deeper than %d levels", fileName ? fileName : "(text)", kMaxDepth);
    return false;
}

CCObject* readValue(const pugi::xml_node& node);

CCDictionary* readDict(const pugi::xml_node& node)
{
    CCDictionary* dict = new CCDictionary();
    std::string key;
    bool haveKey = false;
    for (pugi::xml_node child : node.children()) {
        if (child.type() != pugi::node_element) continue;
        if (std::string(child.name()) == "key") {
            // A second key before any value replaces the first, so a value is stored under the key
            // nearest before it.
            key = child.text().get();
            haveKey = true;
            continue;
        }
        if (!haveKey) continue;
        CCObject* value = readValue(child);
        if (value) {
            dict->setObject(value, key);
            // The dictionary holds its own reference; dropping the one from new leaves it the sole
            // owner.
            value->release();
        }
        // Cleared even when the element was of an unknown kind, or its key would be given to the
        // next value.
        haveKey = false;
    }
    return dict;
}

CCArray* readArray(const pugi::xml_node& node)
{
    CCArray* array = new CCArray();
    for (pugi::xml_node child : node.children()) {
        if (child.type() != pugi::node_element) continue;
        CCObject* value = readValue(child);
        // Unknown elements leave no gap: the values after them move down one index.
        if (value) {
            array->addObject(value);
            value->release();
        }
    }
    return array;
}

CCObject* readValue(const pugi::xml_node& node)
{
    std::string name = node.name();
    if (name == "dict") return readDict(node);
    if (name == "array") return readArray(node);
    // The text is kept as it stands: numbers are not checked, and data stays in its encoded form.
    if (name == "string" || name == "integer" || name == "real" || name == "date" || name == "data")
        return new CCString(node.text().get());
    if (name == "true") return new CCString("1");
    if (name == "false") return new CCString("0");
    return nullptr;
}

pugi::xml_node rootValue(pugi::xml_document& doc)
{
    pugi::xml_node plistNode = doc.child("plist");
    // Text without a plist wrapper is accepted too, its first element being the root value. The
    // node returned points into doc, which must outlive it.
    pugi::xml_node parent = plistNode ? plistNode : doc.root();
    for (pugi::xml_node child : parent.children())
        if (child.type() == pugi::node_element) return child;
    return pugi::xml_node();
}

bool loadFile(const char* fileName, pugi::xml_document& doc)
{
    if (!fileName) return false;
    std::string full = CCFileUtils::sharedFileUtils()->fullPathForFilename(fileName);
    std::string data;
    if (!CCFileUtils::sharedFileUtils()->readFile(full, data)) {
        CCLog("cocos2d: property list not found: %s", fileName);
        return false;
    }
    // load_buffer parses a copy, so data may go when this function returns.
    pugi::xml_parse_result r = doc.load_buffer(data.data(), data.size());
    if (!r) {
        CCLog("cocos2d: property list %s is not valid XML: %s", fileName, r.description());
        return false;
    }
    return true;
}

void writeValue(pugi::xml_node parent, CCObject* obj);

void writeDict(pugi::xml_node parent, CCDictionary* dict)
{
    pugi::xml_node d = parent.append_child("dict");
    CCDictElement* el = nullptr;
    CCDICT_FOREACH(dict, el)
    {
        // Integer keys are written as decimal text, and readDict brings them back as string keys.
        // The temporary string lives until the end of the whole statement, long enough for set to
        // use it.
        d.append_child("key").text().set(
            dict->m_eDictType == CCDictionary::kCCDictInt ? std::to_string(el->getIntKey()).c_str() : el->getStrKey());
        writeValue(d, el->getObject());
    }
}

// Only dictionaries, arrays and strings produce an element, so a number has to be put into the
// tree as a CCString.
void writeValue(pugi::xml_node parent, CCObject* obj)
{
    if (auto* dict = dynamic_cast<CCDictionary*>(obj)) {
        writeDict(parent, dict);
    } else if (auto* array = dynamic_cast<CCArray*>(obj)) {
        pugi::xml_node a = parent.append_child("array");
        CCObject* o = nullptr;
        CCARRAY_FOREACH(array, o) { writeValue(a, o); }
    } else if (auto* s = dynamic_cast<CCString*>(obj)) {
        parent.append_child("string").text().set(s->getCString());
    }
}
}  // namespace

// Malformed text or a root other than dict gives null without a log line; only excessive nesting
// is logged.
CCDictionary* readDictionaryFromText(const std::string& xml)
{
    pugi::xml_document doc;
    if (!doc.load_buffer(xml.data(), xml.size())) return nullptr;
    pugi::xml_node v = rootValue(doc);
    if (!v || std::string(v.name()) != "dict") return nullptr;
    if (!shallowEnough(v, nullptr)) return nullptr;
    return readDict(v);
}

CCDictionary* readDictionaryFromFile(const char* fileName)
{
    pugi::xml_document doc;
    if (!loadFile(fileName, doc)) return nullptr;
    pugi::xml_node v = rootValue(doc);
    if (!v || std::string(v.name()) != "dict") {
        CCLog("cocos2d: property list %s has no dictionary at its root", fileName);
        return nullptr;
    }
    if (!shallowEnough(v, fileName)) return nullptr;
    return readDict(v);
}

CCArray* readArrayFromFile(const char* fileName)
{
    pugi::xml_document doc;
    if (!loadFile(fileName, doc)) return nullptr;
    pugi::xml_node v = rootValue(doc);
    if (!v || std::string(v.name()) != "array") {
        CCLog("cocos2d: property list %s has no array at its root", fileName);
        return nullptr;
    }
    if (!shallowEnough(v, fileName)) return nullptr;
    return readArray(v);
}

bool writeDictionaryToFile(CCDictionary* dict, const std::string& fullPath)
{
    pugi::xml_document doc;
    // Appended before plist because XML allows the declaration only at the very start.
    pugi::xml_node decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "UTF-8";
    pugi::xml_node root = doc.append_child("plist");
    root.append_attribute("version") = "1.0";
    writeDict(root, dict);
    std::ostringstream out;
    doc.save(out, "\t", pugi::format_default, pugi::encoding_utf8);
    return CCFileUtils::sharedFileUtils()->writeFileAtomically(fullPath, out.str());
}

}  // namespace plist
NS_CC_END
