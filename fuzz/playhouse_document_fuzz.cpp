// A play-house room document, as the install and furnishing treat it: the
// horizontal shift, where a released thing comes to rest, carried furniture,
// storage, the save's clean-up and the start's settling of moves cut short
// never crash or throw, whatever the document holds, and the result of a drop
// is always a real place.
#include <cmath>
#include <string>

#include "FuzzSupport.h"
#include "base/CCJsonText.h"
#include "playhouse/PlayHouseDocuments.h"
#include "playhouse/PlayHouseGeometry.h"

using namespace playhouse;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Json::Value room;
    if (!cocos2d::parseJsonText(std::string(reinterpret_cast<const char*>(data), size), room)) return 0;
    Json::Value shifted = room;
    shiftDocument(shifted, 171.f);
    (void)styledText(shifted);
    for (int kind : {DropItem::Free, DropItem::Replaceable, DropItem::Other}) {
        for (int index = 0; index < 3; ++index) {
            DropItem item;
            item.kind = static_cast<DropItem::Kind>(kind);
            item.index = index;
            item.position = {300.f + 100 * index, 250.f};
            item.width = 40;
            item.height = 30;
            item.bounds = {item.position.x - 20, item.position.y, 40, 30};
            item.hang = index == 1;
            item.character = index == 2;
            Json::Value doc = room;
            const Point p = dropPosition(doc, item, 4, [](int k) { return k % 2; });
            FUZZ_CHECK(!std::isnan(p.x) && !std::isnan(p.y), "drop gave no place");
            (void)linePosition(p, doc.isObject() ? doc["surfaces"] : Json::Value(), index % 2,
                               doc.isObject() ? doc["freeImgs"] : Json::Value(), 40, 30, {0.5f, 0});
        }
    }
    Json::Value doc = room;
    (void)settleStableEntry(doc, 0, 4, {10.5f, -3.25f}, {0, 0});
    for (int kind : {1, 6, 7}) (void)makeStorageEntry(doc, kind, 0, 4, {1300, 60}, kind == 1 ? "stand.png" : "");
    (void)dropDeletedEntries(doc, 2, 2, 2);
    // The document as a move's source (its stored things leaving too) and as
    // another document of the house.
    Json::Value leaving = markLeaving(doc, "m1");
    if (leaving.isObject() && leaving["temporaryThings"].isArray())
        for (Json::Value& thing : leaving["temporaryThings"])
            if (thing.isObject()) thing[kMovingOutKey] = "m2";
    for (bool clear : {false, true}) {
        std::vector<Json::Value> house = {room, leaving, Json::Value()};
        (void)settleMoves(house, clear);
    }
    return 0;
}
