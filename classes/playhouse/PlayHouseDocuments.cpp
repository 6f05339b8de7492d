#include "playhouse/PlayHouseDocuments.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>
#include <utility>

#include "app/Globals.h"
#include "base/CCJsonText.h"
#include "cocos2d.h"
#include "playhouse/PlayHouseGeometry.h"

using namespace cocos2d;

namespace playhouse {

namespace {

const char* const kFolderName = "playhouseJSON";

std::string engineResourcePath(const std::string& name)
{
    return CCFileUtils::sharedFileUtils()->fullPathForFilename(name.c_str());
}

// x − margin at `index` of the array member `key` of `entry`. A missing
// member becomes an array (a missing value reads as 0); a member of another
// type is left alone rather than turned into something else.
void shiftElement(Json::Value& list, Json::ArrayIndex index, float margin)
{
    if (!list.isNull() && !list.isArray()) return;
    const Json::Value& old = list.isArray() && index < list.size() ? list[index] : Json::Value::nullSingleton();
    const double x = old.isNumeric() ? old.asDouble() : 0.0;
    list[index] = x - static_cast<double>(margin);
}

void shiftAt(Json::Value& entry, const char* key, Json::ArrayIndex index, float margin)
{
    shiftElement(entry[key], index, margin);
}

template <class Fn>
void forEachEntry(Json::Value& doc, const char* listName, Fn fn)
{
    if (!doc.isObject() || !doc.isMember(listName)) return;
    Json::Value& list = doc[listName];
    if (!list.isArray()) return;
    for (Json::Value& entry : list)
        if (entry.isObject()) fn(entry);
}

void shiftQuadX(Json::Value& entry, const char* key, float margin)
{
    for (Json::ArrayIndex i = 0; i < 8; i += 2) shiftAt(entry, key, i, margin);
}

}  // namespace

std::string documentFolder() { return CCFileUtils::sharedFileUtils()->getWritablePath() + kFolderName; }

std::string documentPath(const std::string& fileName) { return documentFolder() + "/" + fileName; }

bool readDocument(const std::string& fullPath, Json::Value& doc)
{
    std::string text;
    if (!CCFileUtils::sharedFileUtils()->readFile(fullPath, text)) {
        doc = Json::Value();
        return false;
    }
    return parseJsonText(text, doc);
}

std::string styledText(const Json::Value& doc)
{
    Json::StyledWriter writer;
    return writer.write(doc);
}

bool writeDocument(const std::string& fullPath, const Json::Value& doc)
{
    // The documents are rewritten while the pupil plays; syncing each one to
    // disk would stall a frame, and the rename alone already keeps the old
    // or the new text whole.
    return CCFileUtils::sharedFileUtils()->writeFileAtomically(fullPath, styledText(doc), false);
}

namespace RoomDocument {
const char* const kPictureLists[7] = {"settledImgs", "freeImgs",   "limitingImgs",   "transformableImgs",
                                      "groupImgs",   "stableImgs", "replaceableImgs"};
bool read(const std::string& fullPath, Json::Value& doc) { return readDocument(fullPath, doc); }
bool write(const std::string& fullPath, const Json::Value& doc) { return writeDocument(fullPath, doc); }
}  // namespace RoomDocument

namespace HomeViewDocument {
const char* const kFileName = "ph_homeview.json";
bool read(Json::Value& doc) { return readDocument(documentPath(kFileName), doc); }
bool write(const Json::Value& doc) { return writeDocument(documentPath(kFileName), doc); }
}  // namespace HomeViewDocument

const char* const kParlourFileName = "ph_parlour.json";
const char* const kAdoptFileName = "ph_adopt.json";

const std::vector<std::string>& installedFileNames()
{
    static const std::vector<std::string> names = {
        "ph_abovestairs.json", "ph_adopt.json",    "ph_bashroom.json", "ph_bedroom.json", "ph_computerroom.json",
        "ph_garage.json",      "ph_homeview.json", "ph_kitchen.json",  "ph_parlour.json", "ph_supermarket.json"};
    return names;
}

void shiftDocument(Json::Value& doc, float margin)
{
    if (!doc.isObject()) return;
    for (const char* list : RoomDocument::kPictureLists)
        forEachEntry(doc, list, [&](Json::Value& e) { shiftAt(e, "pos", 0, margin); });
    forEachEntry(doc, "surfaces", [&](Json::Value& e) {
        shiftQuadX(e, "points", margin);
        if (e.isMember("line")) {
            shiftAt(e, "line", 0, margin);
            shiftAt(e, "line", 2, margin);
        }
    });
    forEachEntry(doc, "hangPoints", [&](Json::Value& e) { shiftAt(e, "pos", 0, margin); });
    forEachEntry(doc, "houses", [&](Json::Value& house) {
        if (!house.isMember("areas") || !house["areas"].isArray()) return;
        Json::Value& areas = house["areas"];
        for (Json::Value& quad : areas)
            for (Json::ArrayIndex i = 0; i < 8; i += 2) shiftElement(quad, i, margin);
    });
    forEachEntry(doc, "customArea", [&](Json::Value& e) { shiftQuadX(e, "area", margin); });
}

std::string adaptPlayHouseRoomFile(const std::string& text, bool* ok)
{
    Json::Value doc;
    const bool parsed = parseJsonText(text, doc);
    if (ok) *ok = parsed;
    shiftDocument(doc, sideMarginX);
    return styledText(doc);
}

InstallReport installDocuments(const std::string& folder, float margin,
                               std::string (*resourcePathFor)(const std::string& name))
{
    if (!resourcePathFor) resourcePathFor = engineResourcePath;
    InstallReport report;
    // Everything is read and adapted first: a copy that cannot be read must
    // not leave a truncated or "null" document behind, least of all the
    // parlour's, whose presence stops the install from ever running again.
    std::vector<std::pair<std::string, std::string>> texts;
    for (const std::string& name : installedFileNames()) {
        std::string text;
        Json::Value doc;
        if (!CCFileUtils::sharedFileUtils()->readFile(resourcePathFor(name), text) || !parseJsonText(text, doc)) {
            CCLog("play-house: the first-use copy of %s cannot be read; nothing is installed", name.c_str());
            report.failedName = name;
            return report;
        }
        shiftDocument(doc, margin);
        texts.emplace_back(name, styledText(doc));
    }
    CCFileUtils::sharedFileUtils()->createDirectory(folder);
    // The parlour file goes last: only a complete install marks itself done.
    std::stable_partition(texts.begin(), texts.end(),
                          [](const std::pair<std::string, std::string>& t) { return t.first != kParlourFileName; });
    for (const auto& [name, text] : texts) {
        if (!CCFileUtils::sharedFileUtils()->writeFileAtomically(folder + "/" + name, text, true)) {
            CCLog("play-house: %s cannot be written; the install will run again", name.c_str());
            report.failedName = name;
            return report;
        }
        report.written.push_back(name);
    }
    report.ok = true;
    return report;
}

namespace {

const char* const kPurchaseKey = "purchase";
const char* const kMarkedLists[] = {"settledImgs", "freeImgs",   "limitingImgs",    "transformableImgs",
                                    "groupImgs",   "stableImgs", "replaceableImgs", "surfaces"};

bool holdsPurchase(const Json::Value& v, const std::string& id)
{
    if (v.isObject()) {
        const Json::Value& mark = v[kPurchaseKey];
        if (mark.isString() && mark.asString() == id) return true;
        for (const std::string& name : v.getMemberNames())
            if (holdsPurchase(v[name], id)) return true;
    } else if (v.isArray()) {
        for (const Json::Value& e : v)
            if (holdsPurchase(e, id)) return true;
    }
    return false;
}

void noKill(const char*) {}

// The first entry, anywhere in `v`, marked with purchase `id`.
const Json::Value* findPurchase(const Json::Value& v, const std::string& id)
{
    if (v.isObject()) {
        const Json::Value& mark = v[kPurchaseKey];
        if (mark.isString() && mark.asString() == id) return &v;
        for (const std::string& name : v.getMemberNames())
            if (const Json::Value* found = findPurchase(v[name], id)) return found;
    } else if (v.isArray()) {
        for (const Json::Value& e : v)
            if (const Json::Value* found = findPurchase(e, id)) return found;
    }
    return nullptr;
}

// A pet is known by its pictures: where it stands, and its marks, change.
bool samePet(const Json::Value& a, const Json::Value& b)
{
    return a.isObject() && b.isObject() && a["name"].isString() && a["name"] == b["name"] &&
           a["imgNames"] == b["imgNames"];
}

// How many entries of `pet` in `v` carry a purchase mark: the bought ones.
int boughtPets(const Json::Value& v, const Json::Value& pet)
{
    int count = 0;
    if (v.isObject()) {
        const Json::Value& mark = v[kPurchaseKey];
        if (mark.isString() && !mark.asString().empty() && samePet(v, pet)) ++count;
        for (const std::string& name : v.getMemberNames()) count += boughtPets(v[name], pet);
    } else if (v.isArray()) {
        for (const Json::Value& e : v) count += boughtPets(e, pet);
    }
    return count;
}

// The catalogue marks adopted as many entries of `pet` as the house holds
// adopted (`inHouse`); it never takes a mark back.
void catalogueFollowsHouse(const Json::Value& pet, int inHouse)
{
    const std::string path = documentPath(kAdoptFileName);
    Json::Value adopt;
    if (!readDocument(path, adopt) || !adopt.isObject() || !adopt["childrens"].isArray()) return;
    Json::Value& entries = adopt["childrens"];
    int marked = 0;
    for (const Json::Value& entry : entries)
        if (entry.isObject() && samePet(pet, entry["freeImgs"]) && docInt(entry["adopt"]) != 0) ++marked;
    bool changed = false;
    for (Json::Value& entry : entries) {
        if (marked >= inHouse) break;
        if (!entry.isObject() || !samePet(pet, entry["freeImgs"]) || docInt(entry["adopt"]) != 0) continue;
        entry["adopt"] = 1;
        ++marked;
        changed = true;
    }
    if (!changed) return;
    if (writeDocument(path, adopt))
        CCLog("play-house: an adoption the last run left unfinished is marked in %s", kAdoptFileName);
    else
        CCLog("play-house: %s cannot be written; the adopted pet is still offered", kAdoptFileName);
}

bool allDigits(const std::string& text, size_t from)
{
    for (size_t i = from; i < text.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    return true;
}

}  // namespace

void (*killPoint)(const char* where) = &noKill;

Json::Value markedWithPurchase(const Json::Value& goods, const std::string& id)
{
    Json::Value marked = goods;
    if (id.empty() || !marked.isObject()) return marked;
    for (const char* list : kMarkedLists) {
        if (!marked.isMember(list) || !marked[list].isArray()) continue;
        for (Json::Value& e : marked[list])
            if (e.isObject()) e[kPurchaseKey] = id;
    }
    return marked;
}

bool purchaseDelivered(const std::string& id)
{
    if (id.empty()) return false;
    for (const std::string& name : installedFileNames()) {
        Json::Value doc;
        if (readDocument(documentPath(name), doc) && holdsPurchase(doc, id)) return true;
    }
    return false;
}

bool completeDelivery(const std::string& id)
{
    if (id.empty()) return false;
    std::vector<Json::Value> house;  // the documents the goods go to
    bool delivered = false;
    for (const std::string& name : installedFileNames()) {
        Json::Value doc;
        if (!readDocument(documentPath(name), doc)) continue;
        delivered = delivered || holdsPurchase(doc, id);
        if (name != kAdoptFileName) house.push_back(std::move(doc));
    }
    if (!delivered) return false;
    for (const Json::Value& doc : house) {
        const Json::Value* goods = findPurchase(doc, id);
        if (!goods) continue;
        int inHouse = 0;
        for (const Json::Value& d : house) inHouse += boughtPets(d, *goods);
        catalogueFollowsHouse(*goods, inHouse);
        break;
    }
    return true;
}

bool isInterruptedWrite(const std::string& fileName)
{
    const std::string middle = ".json.tmp";
    const size_t at = fileName.rfind(middle);
    return at != std::string::npos && at > 0 && at + middle.size() < fileName.size() &&
           allDigits(fileName, at + middle.size());
}

int removeInterruptedWrites(const std::string& folder)
{
    namespace fs = std::filesystem;
    int removed = 0;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code kind;
        if (!it->is_regular_file(kind) || !isInterruptedWrite(it->path().filename().string())) continue;
        std::error_code gone;
        if (fs::remove(it->path(), gone)) {
            CCLog("Removed the leftover of an interrupted play-house write: %s", it->path().c_str());
            ++removed;
        }
    }
    return removed;
}

bool isInstalled() { return CCFileUtils::sharedFileUtils()->isFileExist(documentPath(kParlourFileName)); }

bool installIfNeeded()
{
    if (isInstalled()) return true;
    return installDocuments(documentFolder(), sideMarginX).ok;
}

}  // namespace playhouse
