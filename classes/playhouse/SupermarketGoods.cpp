/*
 * Reads fields of a goods entry and merges a bought entry into the JSON document of its house.
 * addGoodsToDocument takes the house from goodsHouse, shifts copies of the entry's lists, then
 * either stores the whole entry or adds the list elements to the room's own lists. It changes only
 * the document in memory; the caller's entry stays as it was.
 */
#include "playhouse/SupermarketGoods.h"

#include "base/CCJsonText.h"
#include "playhouse/PlayHouseDocuments.h"

namespace playhouse {

const MarketCategory kMarketCategories[6] = {
    {"dailyuse", "Commodity"},    {"foods", "Food"}, {"furniture", "Furniture"},
    {"electrical", "Electrical"}, {"toys", "Toy"},   {"plants", "Plant"}};

// Deliberate: "ph_bashroom.json" (the bathroom) and "ph_abovestairs.json" are the system's own file names.
const MarketDocument kMarketDocuments[8] = {
    {"ph_bedroom.json", "PH_Bedroom"}, {"ph_abovestairs.json", "PH_Abovestairs"},
    {"ph_parlour.json", "PH_Parlour"}, {"ph_computerroom.json", "PH_ComputerRoom"},
    {"ph_kitchen.json", "PH_Kitchen"}, {"ph_bashroom.json", "PH_Bashroom"},
    {"ph_garage.json", "Garage"},      {"ph_homeview.json", ""}};

const char* const kGoodsLists[6] = {"freeImgs",   "limitingImgs", "replaceableImgs",
                                    "stableImgs", "settledImgs",  "surfaces"};

int goodsHouse(const Json::Value& goods)
{
    // The object test comes first because JsonCpp allows a lookup by key only on an object or
    // null.
    if (!goods.isObject() || !goods["houseId"].isNumeric()) return -1;
    const int house = cocos2d::jsonNumberToInt(goods["houseId"], -1);
    return house >= 0 && house <= kStorageHouse ? house : -1;
}

int goodsPrice(const Json::Value& goods) { return goods.isObject() ? cocos2d::jsonNumberToInt(goods["price"]) : 0; }

// Only a JSON true counts: a number 1 or the text "true" gives false.
bool goodsIsLarge(const Json::Value& goods)
{
    return goods.isObject() && goods["isLarge"].isBool() && goods["isLarge"].asBool();
}

bool addGoodsToDocument(Json::Value& doc, const Json::Value& goods, float margin, float screenWidth)
{
    const int house = goodsHouse(goods);
    if (house < 0 || !doc.isObject()) return false;

    // The entry's lists, laid out for the 1366-wide design, moved onto this
    // screen by the install's own shift.
    Json::Value lists(Json::objectValue);
    // Lists that are missing or not arrays stay out, so neither branch below creates empty ones.
    for (const char* key : kGoodsLists)
        if (goods.isMember(key) && goods[key].isArray()) lists[key] = goods[key];
    shiftDocument(lists, margin);

    if (house == kStorageHouse) {
        Json::Value& stored = doc["temporaryThings"];
        if (!stored.isNull() && !stored.isArray()) return false;
        const Json::ArrayIndex n = stored.isArray() ? stored.size() : 0;
        Json::Value entry = goods;
        for (const char* key : kGoodsLists)
            if (lists.isMember(key)) entry[key] = lists[key];
        Json::Value pos(Json::arrayValue);
        // Ten places, then over again: at width 1000, n = 3 gives 300 + 210 = 510, and n = 10
        // gives 300 like n = 0.
        pos.append(0.3 * screenWidth + (n % 10) * 70.0);
        pos.append(60.0);
        entry["pos"] = pos;
        stored.append(entry);
        return true;
    }

    for (const char* key : kGoodsLists) {
        if (!lists.isMember(key)) continue;
        // Checked before doc[key], which would insert a missing key; a present value that is no
        // array, even null, is kept.
        if (doc.isMember(key) && !doc[key].isArray()) continue;
        Json::Value& target = doc[key];
        if (target.isNull()) target = Json::Value(Json::arrayValue);
        for (const Json::Value& element : lists[key]) target.append(element);
    }
    return true;
}

}  // namespace playhouse
