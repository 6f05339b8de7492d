// What a purchase in the supermarket does to the play-house documents, as
// plain functions over JSON so that it runs and is tested without a scene:
// the catalogue's categories, the eight documents the market writes, and how
// a bought goods entry joins the document of its house.
#pragma once

#include <json/json.h>

namespace playhouse {

// The six categories in page order (pages 1 to 6): the catalogue's key and
// the language-pack key of the category's name.
struct MarketCategory {
    const char* key;
    const char* nameKey;
};
extern const MarketCategory kMarketCategories[6];

// The eight documents in house-id order: 0 to 6 the rooms, 7 the hub, whose
// "temporaryThings" is the storage. The name key is empty for the hub.
struct MarketDocument {
    const char* fileName;
    const char* nameKey;
};
extern const MarketDocument kMarketDocuments[8];
constexpr int kStorageHouse = 7;
constexpr int kMarketDocumentCount = 8;

// The lists of a goods entry that join a room, in the order they are appended.
extern const char* const kGoodsLists[6];

// The entry's "houseId" when it is a number from 0 to 7, else -1.
int goodsHouse(const Json::Value& goods);
// The entry's "price" (0 when missing or not a number).
int goodsPrice(const Json::Value& goods);
bool goodsIsLarge(const Json::Value& goods);

// Appends a bought goods entry to `doc`, the document of its house. Rooms
// (0 to 6) get the entry's six lists, their x values moved by −margin onto
// the current screen as the first-use install moves a room's own entries.
// The storage (7) gets the whole entry, its lists moved the same way (they
// enter a room unchanged later) and a "pos" in the strip below the houses of
// the overview, one place further right for each thing already stored.
// False, changing nothing, for a house outside 0 to 7 or a document that is
// not an object.
bool addGoodsToDocument(Json::Value& doc, const Json::Value& goods, float margin, float screenWidth);

}  // namespace playhouse
