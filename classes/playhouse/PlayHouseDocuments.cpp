#include "playhouse/PlayHouseDocuments.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <system_error>
#include <tuple>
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

// Marks adopted in the adoption document `adopt` as many entries of `pet` as
// the house holds adopted (`inHouse`); never takes a mark back. True when it
// marked one.
bool markAdopted(Json::Value& adopt, const Json::Value& pet, int inHouse)
{
    if (!adopt.isObject() || !adopt["childrens"].isArray()) return false;
    Json::Value& entries = adopt["childrens"];
    int marked = 0;
    for (const Json::Value& entry : entries)
        if (entry.isObject() && samePet(pet, entry["freeImgs"]) && docInt(entry["adopt"]) != 0) ++marked;
    bool changed = false;
    for (Json::Value& entry : entries) {
        if (marked >= inHouse) break;
        const Json::Value& read = entry;  // reading adds no members
        if (!read.isObject() || !samePet(pet, read["freeImgs"]) || docInt(read["adopt"]) != 0) continue;
        entry["adopt"] = 1;
        ++marked;
        changed = true;
    }
    return changed;
}

void writeFollowedCatalogue(const std::string& path, const Json::Value& adopt)
{
    if (writeDocument(path, adopt))
        CCLog("play-house: %s marks adopted the pets the house holds as bought", kAdoptFileName);
    else
        CCLog("play-house: %s cannot be written; the adopted pet is still offered", kAdoptFileName);
}

// The catalogue marks adopted as many entries of `pet` as the house holds
// adopted (`inHouse`); it never takes a mark back.
void catalogueFollowsHouse(const Json::Value& pet, int inHouse)
{
    const std::string path = documentPath(kAdoptFileName);
    Json::Value adopt;
    if (!readDocument(path, adopt) || !adopt.isObject() || !adopt["childrens"].isArray()) return;
    if (markAdopted(adopt, pet, inHouse)) writeFollowedCatalogue(path, adopt);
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

const char* const kMovingOutKey = "movingOut";
const char* const kMovedInKey = "movedIn";

std::string newMoveId()
{
    // The clock orders the moves of one run, the random part tells runs (and
    // machines whose documents were copied) apart.
    static const unsigned long long runPart = [] {
        std::random_device source;
        return (static_cast<unsigned long long>(source()) << 32) ^ source();
    }();
    static std::atomic<unsigned> counter{0};
    const long long micros =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    char id[64];
    std::snprintf(id, sizeof id, "%llx-%llx-%x", static_cast<unsigned long long>(micros), runPart, ++counter);
    return id;
}

void markArrived(Json::Value& entry, const std::string& id)
{
    if (!entry.isObject() || id.empty()) return;
    entry.removeMember(kMovingOutKey);
    entry[kMovedInKey] = id;
}

Json::Value markLeaving(Json::Value room, const std::string& id)
{
    if (!room.isObject() || id.empty()) return room;
    for (const char* list : kMarkedLists) {
        if (!room.isMember(list) || !room[list].isArray()) continue;
        for (Json::Value& e : room[list]) {
            if (!e.isObject() || !e.isMember("del") || docInt(e["del"]) != 1) continue;
            e.removeMember("del");
            e[kMovingOutKey] = id;
        }
    }
    return room;
}

bool writeMove(const std::string& sourcePath, const Json::Value& leaving, const std::string& destinationPath,
               const Json::Value& arrived)
{
    if (!writeDocument(sourcePath, leaving)) return false;
    killPoint("thing leaving");
    if (!writeDocument(destinationPath, arrived)) return false;
    killPoint("thing arrived");
    return true;
}

namespace {

const char* const kStorageList = "temporaryThings";

// What says where a thing stands or what became of it rather than what it
// is: a room changes these while the thing stands in it, and moves and
// deletions mark it with the rest.
bool describesPlacement(const std::string& member)
{
    static const std::set<std::string> placement = {"pos",    "zorder", "points",      "line",
                                                    "height", "del",    kMovingOutKey, kMovedInKey};
    return placement.count(member) > 0;
}

// A link id ("id", "limitedby") as a move into a room leaves it: a member of
// a linked group (100 and up) gets the room's next free group there and keeps
// its place in the group; any other value is copied as it is.
Json::Value keptLinkId(const Json::Value& id)
{
    const int n = docInt(id);
    if (!id.isNumeric() || linkGroup(n) <= 0) return id;
    Json::Value place(Json::objectValue);
    place["placeInGroup"] = n % 100;
    return place;
}

// What a thing is, as a move copies its entry from one document into another:
// the entry without its place and its marks. A null member reads as a missing
// one (a move into a room writes "id": null for a thing without one).
// `renumbered`: the copy went into a room, which renumbers linked groups.
Json::Value thingIdentity(const Json::Value& entry, bool renumbered)
{
    Json::Value what(Json::objectValue);
    for (const std::string& member : entry.getMemberNames()) {
        if (describesPlacement(member) || entry[member].isNull()) continue;
        const bool link = renumbered && (member == "id" || member == "limitedby");
        what[member] = link ? keptLinkId(entry[member]) : entry[member];
    }
    return what;
}

// A move's id as the writers set it, a string that is not empty; empty when
// `entry` has none.
std::string moveMark(const Json::Value& entry, const char* key)
{
    if (!entry.isObject()) return std::string();
    const Json::Value& mark = entry[key];
    return mark.isString() ? mark.asString() : std::string();
}

// A member of an object, or null; never adds one.
const Json::Value& memberOf(const Json::Value& v, const char* key)
{
    return v.isObject() ? v[key] : Json::Value::nullSingleton();
}

// The copies that moves brought into documents, each able to answer for one
// leaving copy: by move, document, list and what the thing is.
using ArrivedKey = std::tuple<std::string, size_t, std::string, Json::Value>;
using Arrived = std::map<ArrivedKey, int>;

struct HouseArrivals {
    Arrived inStorage;  // parts of stored things that arrived by their move
    Arrived inRooms;    // entries of rooms' lists that arrived by their move
    std::set<std::string> moves;
};

HouseArrivals collectArrivals(const std::vector<Json::Value>& docs)
{
    HouseArrivals arrivals;
    for (size_t d = 0; d < docs.size(); ++d) {
        const Json::Value& doc = docs[d];
        const Json::Value& storage = memberOf(doc, kStorageList);
        if (storage.isArray()) {
            for (const Json::Value& stored : storage) {
                const std::string move = moveMark(stored, kMovedInKey);
                if (move.empty()) continue;
                arrivals.moves.insert(move);
                for (const char* list : kMarkedLists) {
                    const Json::Value& parts = stored[list];
                    if (!parts.isArray()) continue;
                    for (const Json::Value& part : parts)
                        if (part.isObject()) ++arrivals.inStorage[{move, d, list, thingIdentity(part, false)}];
                }
            }
        }
        for (const char* list : kMarkedLists) {
            const Json::Value& entries = memberOf(doc, list);
            if (!entries.isArray()) continue;
            for (const Json::Value& entry : entries) {
                const std::string move = moveMark(entry, kMovedInKey);
                if (move.empty()) continue;
                arrivals.moves.insert(move);
                ++arrivals.inRooms[{move, d, list, thingIdentity(entry, true)}];
            }
        }
    }
    return arrivals;
}

// Takes one arrived copy of `key` in a document other than `source`; false
// when there is none.
bool takeArrival(Arrived& arrived, size_t docCount, size_t source, const std::string& move, const char* list,
                 const Json::Value& what)
{
    for (size_t d = 0; d < docCount; ++d) {
        if (d == source) continue;
        auto found = arrived.find({move, d, list, what});
        if (found == arrived.end() || found->second == 0) continue;
        --found->second;
        return true;
    }
    return false;
}

// A stored thing leaving by `move` arrived when one other document holds every
// part of it, each in the same list, arrived by that move. A stored thing
// whose parts are not lists of entries, or that has none, is not what the
// program stores, and never counts as arrived.
bool storedThingArrived(const Json::Value& thing, size_t source, const std::string& move, HouseArrivals& arrivals,
                        size_t docCount)
{
    std::map<std::pair<std::string, Json::Value>, int> parts;
    for (const char* list : kMarkedLists) {
        if (!thing.isMember(list)) continue;
        const Json::Value& entries = thing[list];
        if (!entries.isArray()) return false;
        for (const Json::Value& entry : entries) {
            if (!entry.isObject()) return false;
            ++parts[{list, thingIdentity(entry, true)}];
        }
    }
    if (parts.empty()) return false;
    for (size_t d = 0; d < docCount; ++d) {
        if (d == source) continue;
        bool holdsAll = true;
        for (const auto& [part, count] : parts) {
            auto found = arrivals.inRooms.find({move, d, part.first, part.second});
            holdsAll = holdsAll && found != arrivals.inRooms.end() && found->second >= count;
        }
        if (!holdsAll) continue;
        for (const auto& [part, count] : parts) arrivals.inRooms[{move, d, part.first, part.second}] -= count;
        return true;
    }
    return false;
}

// What the settling did with one document's leaving copies it kept.
struct KeptCopies {
    int count = 0;
    std::string firstThing;
    std::string firstMove;
    bool moveArrived = false;  // the first one's move brought something else somewhere
};

std::string thingLabel(const Json::Value& entry)
{
    for (const char* key : {"name", "close_name", "imgName"}) {
        const Json::Value& v = entry[key];
        if (v.isString()) return v.asString().substr(0, 80);
    }
    return "an entry without a name";
}

// Rebuilds one list of document `d` without the copies that moves answered;
// the others stay, without their leaving mark when `clearUnanswered`.
bool settleList(Json::Value& list, const std::set<const Json::Value*>& answered, bool clearUnanswered,
                const HouseArrivals& arrivals, KeptCopies& kept)
{
    if (!list.isArray()) return false;
    Json::Value rebuilt(Json::arrayValue);
    bool changed = false;
    for (const Json::Value& e : list) {
        const std::string move = moveMark(e, kMovingOutKey);
        if (move.empty()) {
            rebuilt.append(e);
            continue;
        }
        if (answered.count(&e)) {
            changed = true;  // another document holds it
            continue;
        }
        if (kept.count++ == 0) {
            kept.firstThing = thingLabel(e);
            kept.firstMove = move.substr(0, 80);
            kept.moveArrived = arrivals.moves.count(move) > 0;
        }
        if (clearUnanswered) {
            Json::Value stays = e;
            stays.removeMember(kMovingOutKey);
            rebuilt.append(stays);
            changed = true;
        } else {
            rebuilt.append(e);
        }
    }
    if (changed) list = rebuilt;
    return changed;
}

}  // namespace

std::vector<bool> settleMoves(std::vector<Json::Value>& docs, bool clearUnanswered,
                              const std::vector<std::string>& names)
{
    HouseArrivals arrivals = collectArrivals(docs);
    // Which leaving copies another document holds arrived, decided before
    // anything changes: the copies are known by their place in `docs`.
    std::set<const Json::Value*> answered;
    for (size_t d = 0; d < docs.size(); ++d) {
        const Json::Value& doc = docs[d];
        for (const char* list : kMarkedLists) {
            const Json::Value& entries = memberOf(doc, list);
            if (!entries.isArray()) continue;
            for (const Json::Value& entry : entries) {
                const std::string move = moveMark(entry, kMovingOutKey);
                if (!move.empty() &&
                    takeArrival(arrivals.inStorage, docs.size(), d, move, list, thingIdentity(entry, false)))
                    answered.insert(&entry);
            }
        }
        const Json::Value& storage = memberOf(doc, kStorageList);
        if (!storage.isArray()) continue;
        for (const Json::Value& thing : storage) {
            const std::string move = moveMark(thing, kMovingOutKey);
            if (!move.empty() && storedThingArrived(thing, d, move, arrivals, docs.size())) answered.insert(&thing);
        }
    }

    std::vector<bool> changed(docs.size(), false);
    for (size_t d = 0; d < docs.size(); ++d) {
        Json::Value& doc = docs[d];
        if (!doc.isObject()) continue;
        KeptCopies kept;
        for (const char* list : kMarkedLists)
            if (doc.isMember(list) && settleList(doc[list], answered, clearUnanswered, arrivals, kept))
                changed[d] = true;
        if (doc.isMember(kStorageList) && settleList(doc[kStorageList], answered, clearUnanswered, arrivals, kept))
            changed[d] = true;
        if (kept.count == 0) continue;
        const std::string name = d < names.size() ? names[d] : "document " + std::to_string(d);
        CCLog(
            "play-house: %s keeps %d thing(s) marked as leaving that no other document holds arrived by their "
            "move (the first: \"%s\", move %s, which %s); %s",
            name.c_str(), kept.count, kept.firstThing.c_str(), kept.firstMove.c_str(),
            kept.moveArrived ? "brought something else" : "arrived nowhere",
            clearUnanswered ? "they stay where they are" : "their marks stay until every document can be read");
    }
    return changed;
}

const std::vector<std::string>& houseFileNames()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> house;
        for (const std::string& name : installedFileNames())
            if (name != kAdoptFileName && name != "ph_supermarket.json") house.push_back(name);
        return house;
    }();
    return names;
}

void settleHouseAtStart()
{
    const std::vector<std::string>& names = houseFileNames();
    std::vector<Json::Value> docs(names.size());
    bool readAll = true;
    for (size_t i = 0; i < names.size(); ++i) {
        if (readDocument(documentPath(names[i]), docs[i]) && docs[i].isObject()) continue;
        docs[i] = Json::Value();  // never written back
        readAll = false;
    }
    const std::vector<bool> changed = settleMoves(docs, readAll, names);
    for (size_t i = 0; i < names.size(); ++i) {
        if (!changed[i]) continue;
        if (writeDocument(documentPath(names[i]), docs[i]))
            CCLog("play-house: %s is written with the moves the last run left unfinished settled", names[i].c_str());
        else
            CCLog("play-house: %s cannot be written; an unfinished move stays for the next start", names[i].c_str());
    }

    // The catalogue follows the house whether the adoption's purchase was
    // paid, settled or never recorded: a catalogue written back as it was
    // before an adoption must not sell the pet in the house again.
    const std::string adoptPath = documentPath(kAdoptFileName);
    Json::Value adopt;
    if (!readDocument(adoptPath, adopt) || !adopt.isObject() || !adopt["childrens"].isArray()) return;
    bool marked = false;
    const Json::Value entries = adopt["childrens"];
    for (const Json::Value& entry : entries) {
        const Json::Value& pet = entry.isObject() ? entry["freeImgs"] : Json::Value::nullSingleton();
        if (!pet.isObject()) continue;
        int inHouse = 0;
        for (const Json::Value& doc : docs) inHouse += boughtPets(doc, pet);
        if (markAdopted(adopt, pet, inHouse)) marked = true;
    }
    if (marked) writeFollowedCatalogue(adoptPath, adopt);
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
