// The rules of furnishing as plain functions over a room document: where a
// released thing comes to rest, how a character lies on a bed's line, how
// furniture that was carried takes its doors and shelves along, what goes to
// storage and what leaves the document when the room is saved. The room
// layer (PH_Base) calls them with what it reads from its sprites, so they run
// and are tested without a scene.
#pragma once

#include <functional>
#include <vector>

#include <json/json.h>

namespace playhouse {

struct Point {
    float x = 0;
    float y = 0;
};

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    bool contains(Point p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
};

// Whole numbers of documents: integers as they are, reals cut towards zero,
// anything else 0.
int docInt(const Json::Value& v);
double docReal(const Json::Value& v);
// Element `i` of an array member as a real (0 when missing).
double docAt(const Json::Value& entry, const char* key, Json::ArrayIndex i);
// A document point [x, y].
Point docPoint(const Json::Value& entry, const char* key);
// The 8 numbers of a quad member (missing values read 0).
std::vector<float> docQuad(const Json::Value& entry, const char* key);

// True when the point lies strictly inside the convex quad P0..P3 (x0, y0 …
// x3, y3). This is an orientation test: the point must lie on the inner side
// of all four edges, whichever way round the corners are listed. Unlike a
// comparison of raw arc-tangent angles it accepts the whole inside of every
// convex quad, including those whose front-left corner lies below the
// front-right one. A point on an edge, and every point of a flat quad, is
// outside. Fewer than 8 numbers: false.
bool isPointInQuad(const std::vector<float>& quad, Point t);

// Z-order of a free thing when the room is built, and after a drop.
int freeBuildZOrder(float y, int zorder);
int freeDropZOrder(float y, int zorder);

// What dropPosition needs to know of the released item.
struct DropItem {
    enum Kind { Free, Replaceable, Other };
    Kind kind = Other;
    int index = -1;   // entry index in "freeImgs" or "replaceableImgs"
    Point position;   // where it was released
    float width = 0;  // content size
    float height = 0;
    Rect bounds;  // bounding box in the room (hang points)
    bool hang = false;
    bool character = false;  // its type contains "h"
    Point grabOrigin;        // where it was picked up
};

// State of the limiting item of entry k (k < limitingCount): 0 closed,
// 1 open, -1 when the item is gone.
using LimitingState = std::function<int(int k)>;

// Where a released thing comes to rest (hang points, then the surfaces from
// last to first), writing that place and the "zorder" of the surface search
// into the item's entry. `grabOrigin` when nothing takes it.
Point dropPosition(Json::Value& room, const DropItem& item, int limitingCount, const LimitingState& limitingState);

// The place on a surface's line where a character lies (mode 0) or sits
// (mode 1), before the anchor correction. A line without exactly 4 numbers
// leaves p unchanged.
Point lineProjection(Point p, const Json::Value& line);
// lineProjection, then moved so that the character's "sitAnchor" (mode 0,
// beds) or "lieAnchor" (mode 1, seats) comes to rest on the point instead of
// its anchor. `entry` is the character's "freeImgs" entry.
Point linePosition(Point p, const Json::Value& line, int mode, const Json::Value& entry, float width, float height,
                   Point anchor);

// The link group of an id: trunc(id / 100).
inline int linkGroup(int id) { return id / 100; }

// A carried stable item came to rest at q after being picked up at g: its
// entry, its doors (same link group above 0) and its shelves (same id) move
// by the same amount. Returns the indexes of the doors that moved.
std::vector<int> settleStableEntry(Json::Value& room, int stableIndex, int limitingCount, Point q, Point g);

// The storage entry for a thing carried onto the home icon at t. `kind` is 1
// (free), 6 (stable) or 7 (replaceable); `standingPicture` is a character's
// picture (empty otherwise). The entry and everything linked to it are marked
// "del" in the room. Doors go along only when the thing's link group is above
// 0, shelves when the id is above 1 and equal. Null for another kind or a
// missing entry.
Json::Value makeStorageEntry(Json::Value& room, int kind, int index, int limitingCount, Point t,
                             const std::string& standingPicture);

// The room document without the entries marked "del": 1. "freeImgs",
// "stableImgs" and "limitingImgs" keep only their first entries up to the
// counts of the build (later entries were never shown); "replaceableImgs"
// and "surfaces" are filtered whole.
Json::Value dropDeletedEntries(Json::Value doc, int freeCount, int stableCount, int limitingCount);

// The horizontal scale of a curtain stretched to x (picked up at grabX),
// kind 3 extending right and 4 left, between 0.2 and 1.
float curtainScale(int kind, float x, float grabX, float width);

}  // namespace playhouse
