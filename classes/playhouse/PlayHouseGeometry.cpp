/*
 * Works out where carried things end up and records it in the room's JSON document, the one state
 * these functions share. Numbers are read through helpers that give 0 for whatever is missing or
 * of the wrong type, so gaps in a document turn into zeros. Drops and carries rewrite entries in
 * place, while a move to storage copies them out and marks the originals "del". The marked entries
 * stay in their lists, which keeps indexes valid until dropDeletedEntries builds the shortened
 * copy.
 */
#include "playhouse/PlayHouseGeometry.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

#include "base/CCJsonText.h"

namespace playhouse {

namespace {

// jsoncpp does not allow a key lookup on a number, string or array; handing back the shared null
// lets lookups be chained. The result refers into v, so v must outlive it.
const Json::Value& member(const Json::Value& v, const char* key)
{
    return v.isObject() ? v[key] : Json::Value::nullSingleton();
}

const Json::Value& element(const Json::Value& list, Json::ArrayIndex i)
{
    return list.isArray() && i < list.size() ? list[i] : Json::Value::nullSingleton();
}

std::string docString(const Json::Value& v) { return cocos2d::jsonStringText(v); }

bool docBool(const Json::Value& v) { return cocos2d::jsonTruthy(v); }

// The list member `key` of the room, or null when the room has none.
Json::Value* list(Json::Value& room, const char* key)
{
    // isMember has to come before the lookup, because operator[] on a non-const object would add a
    // null member under that key.
    if (!room.isObject() || !room.isMember(key) || !room[key].isArray()) return nullptr;
    return &room[key];
}

// Above 0 when t lies left of the way from a to b, below 0 on the right, 0 on the line itself. For
// a (0,0), b (10,0) and t (5,3) it is 10 * 3 - 0 * 5 = 30.
double cross(Point a, Point b, Point t)
{
    return (static_cast<double>(b.x) - a.x) * (static_cast<double>(t.y) - a.y) -
           (static_cast<double>(b.y) - a.y) * (static_cast<double>(t.x) - a.x);
}

void setPoint(Json::Value& entry, const char* key, Point p)
{
    Json::Value point(Json::arrayValue);
    point.append(static_cast<double>(p.x));
    point.append(static_cast<double>(p.y));
    entry[key] = point;
}

}  // namespace

int docInt(const Json::Value& v) { return cocos2d::jsonNumberToInt(v, 0); }

double docReal(const Json::Value& v) { return v.isNumeric() ? v.asDouble() : 0.0; }

double docAt(const Json::Value& entry, const char* key, Json::ArrayIndex i)
{
    return docReal(element(member(entry, key), i));
}

Point docPoint(const Json::Value& entry, const char* key)
{
    return {static_cast<float>(docAt(entry, key, 0)), static_cast<float>(docAt(entry, key, 1))};
}

std::vector<float> docQuad(const Json::Value& entry, const char* key)
{
    // The result has 8 elements whatever the document holds, so dropPosition can index it without
    // a check.
    std::vector<float> quad(8);
    for (Json::ArrayIndex i = 0; i < 8; ++i) quad[i] = static_cast<float>(docAt(entry, key, i));
    return quad;
}

bool isPointInQuad(const std::vector<float>& quad, Point t)
{
    if (quad.size() < 8) return false;
    const Point p[4] = {{quad[0], quad[1]}, {quad[2], quad[3]}, {quad[4], quad[5]}, {quad[6], quad[7]}};
    // One flag survives only if all four products share its sign. A product of 0 clears both,
    // which is what shuts out edges and flat quads.
    bool right = true, left = true;
    for (int i = 0; i < 4; ++i) {
        const double c = cross(p[i], p[(i + 1) % 4], t);
        right = right && c < 0;
        left = left && c > 0;
    }
    return right || left;
}

// One step of zorder outweighs a whole screen height of 768: y 300 gives 300 with zorder 0 and
// 1068 with zorder 1.
int freeBuildZOrder(float y, int zorder) { return static_cast<int>(y) + 768 * zorder; }

// A lower y gives a higher order, so things nearer the bottom are drawn in front: y 300 gives 468,
// or 1468 with zorder 1.
int freeDropZOrder(float y, int zorder) { return static_cast<int>(768.0f - y) + (zorder == 1 ? 1000 : 0); }

Point dropPosition(Json::Value& room, const DropItem& item, int limitingCount, const LimitingState& limitingState)
{
    if (!room.isObject()) return item.grabOrigin;
    // Stays null for other kinds and for an index outside the list; the search then runs all the
    // same and just writes nothing.
    Json::Value* entry = nullptr;
    if (item.kind == DropItem::Free || item.kind == DropItem::Replaceable) {
        Json::Value* entries = list(room, item.kind == DropItem::Free ? "freeImgs" : "replaceableImgs");
        if (entries && item.index >= 0 && static_cast<Json::ArrayIndex>(item.index) < entries->size() &&
            (*entries)[item.index].isObject())
            entry = &(*entries)[item.index];
    }
    // Only a free thing gets "zorder" or the place of a hang point written; a replaceable one gets
    // only its place on a surface.
    Json::Value* freeEntry = item.kind == DropItem::Free ? entry : nullptr;

    if (item.hang) {
        const Json::Value& points = member(room, "hangPoints");
        if (points.isArray())
            for (const Json::Value& hp : points) {
                // The first point in document order that the bounding box covers wins, before any
                // surface is looked at.
                const Point p = docPoint(hp, "pos");
                if (!item.bounds.contains(p)) continue;
                if (freeEntry) setPoint(*freeEntry, "pos", p);
                return p;
            }
    }

    const Point P = item.position;
    const float h = item.height;
    const Json::Value& surfaces = member(room, "surfaces");
    const Json::Value& limiting = member(room, "limitingImgs");
    if (!surfaces.isArray()) return item.grabOrigin;
    // A signed counter, since the loop ends by going below 0; an empty list starts at -1 and is
    // skipped.
    for (int j = static_cast<int>(surfaces.size()) - 1; j >= 0; --j) {
        const Json::Value& s = surfaces[j];
        if (!s.isObject()) continue;
        if (item.character) {
            // A character is taken only by surfaces whose type contains a, b or c.
            const std::string type = docString(s["type"]);
            if (type.find_first_of("abc") == std::string::npos) continue;
        }
        // A missing "limitedby" reads 0, not -1, so such a surface counts as limited.
        const int L = docInt(s["limitedby"]);
        if (L == -1) {
            if (freeEntry) (*freeEntry)["zorder"] = 1;
        } else {
            bool blocked = false;
            // Only a limiting item that reports 0 (closed) blocks its surface; one that is open or
            // gone, or an id without a match, lets the thing through.
            for (int k = 0; k < limitingCount && !blocked; ++k)
                blocked = docInt(member(element(limiting, k), "id")) == L && limitingState && limitingState(k) == 0;
            // Written before the surface has accepted the thing, so each surface tried overwrites
            // the value of the one before. If none accepts, the value of the last one tried
            // remains.
            if (freeEntry) (*freeEntry)["zorder"] = 0;
            if (blocked) continue;
        }
        const std::vector<float> q = docQuad(s, "points");
        const float x0 = q[0], y0 = q[1], x1 = q[2], y1 = q[3], x2 = q[4], y2 = q[5], x3 = q[6], y3 = q[7];
        // The corners run front left, back left, back right, front right. "top" is therefore the
        // higher end of the back edge and "bottom" the lower end of the front edge.
        const float left = std::min(x0, x1), right = std::max(x2, x3);
        const float top = std::max(y1, y2), bottom = std::min(y0, y3);
        // Despite its name, "height" is the y of the ceiling in the room, not a distance; the free
        // space is H - bottom.
        const float H = static_cast<float>(docReal(s["height"]));
        // The item's width matters only on surfaces with a boundary; the limit on its height holds
        // for all of them through the next test.
        if (docBool(s["hasboundary"]) && (item.width > right - left || h > H - bottom)) continue;
        if (!(left < P.x && P.x < right && bottom < P.y && P.y < H && h < H - bottom)) continue;

        Point result;
        // Below the back edge the thing was released on the surface itself and stays there. In the
        // slanted corners outside the quad the next surface is tried.
        if (P.y < top) {
            if (!isPointInQuad(q, P)) continue;
            result = P;
        } else {
            if (!(x1 < P.x && P.x < x2)) continue;
            float y;
            // Released above the back edge, the thing is brought down in proportion. With bottom
            // 100, top 200 and H 500, a release at 300 rests at 100 + 200 * 100 / 400 = 150. Equal
            // x0 and x3 must be caught here, as the slopes below divide by their difference.
            if (x1 == x2 || x0 == x3 || y0 == y3 || y1 == y2) {
                y = bottom + (P.y - bottom) * (top - bottom) / (H - bottom);  // H > bottom: checked above
            } else {
                const float xa = y0 < y3 ? x0 : x3;
                const float xb = y1 < y2 ? x1 : x2;
                // F and B are the heights of the front and back edge at P.x, counted up from each
                // edge's lower end. A front edge from (0,100) to (400,140) gives F = 100 + 100 *
                // 40 / 400 = 110 at x 100.
                const float F = std::min(y0, y3) + std::fabs((P.x - xa) * (y3 - y0) / (x3 - x0));
                const float B = std::min(y1, y2) + std::fabs((P.x - xb) * (y2 - y1) / (x2 - x1));
                // A ceiling that does not rise above the front edge at this x
                // leaves no height to scale the release by.
                if (!(H - F > 0)) continue;
                // Maps the span from F to the ceiling onto the span from F to B, so a release just
                // under the ceiling rests near the back edge.
                y = F + (P.y - F) * (B - F) / (H - F);
            }
            result = {P.x, y};
        }
        if (entry) setPoint(*entry, "pos", result);
        return result;
    }
    return item.grabOrigin;
}

Point lineProjection(Point p, const Json::Value& line)
{
    if (!line.isArray() || line.size() != 4) return p;
    const float x0 = static_cast<float>(docReal(line[0])), y0 = static_cast<float>(docReal(line[1]));
    const float x1 = static_cast<float>(docReal(line[2])), y1 = static_cast<float>(docReal(line[3]));
    if (x0 == x1 && y0 == y1) return {x0, y0};
    // Upright and level lines fix one coordinate only; the other is not held between the ends.
    if (x0 == x1) return {x0, p.y};
    if (y0 == y1) return {p.x, y0};
    // The tests take the first end as the lower one; listed the other way round, every point would
    // land on one of the two ends.
    if (p.y <= y0) return {x0, y0};
    if (p.y >= y1) return {x1, y1};
    // Here p.y > y0, so a point straight above the line's start has an
    // infinitely steep slope and is dropped onto the line vertically.
    const bool steeper = p.x == x0 || (y1 - y0) / (x1 - x0) < (p.y - y0) / (p.x - x0);
    // On a line from (0,0) to (100,100), the point (20,60) is steeper and drops to (20,20), while
    // (60,20) keeps its height and slides sideways to (20,20).
    if (steeper) return {p.x, y0 + (y1 - y0) * (p.x - x0) / (x1 - x0)};
    return {x0 + (x1 - x0) * (p.y - y0) / (y1 - y0), p.y};
}

Point linePosition(Point p, const Json::Value& line, int mode, const Json::Value& entry, float width, float height,
                   Point anchor)
{
    // Tested here as well as in lineProjection, so that a bad line also skips the anchor
    // correction.
    if (!line.isArray() || line.size() != 4) return p;
    p = lineProjection(p, line);
    // Beds use "sitAnchor" and seats "lieAnchor": the documents are authored
    // with the names this way round.
    const Point a = docPoint(entry, mode == 0 ? "sitAnchor" : "lieAnchor");
    // Anchors are fractions of the size. With height 100, a document anchor y of 0.2 and a sprite
    // anchor y of 0.5, p.y rises by 30, which puts the 0.2 mark on the line.
    p.x -= width * (a.x - anchor.x);
    p.y -= height * (a.y - anchor.y);
    return p;
}

std::vector<int> settleStableEntry(Json::Value& room, int stableIndex, int limitingCount, Point q, Point g)
{
    std::vector<int> moved;
    Json::Value* stable = list(room, "stableImgs");
    if (!stable || stableIndex < 0 || static_cast<Json::ArrayIndex>(stableIndex) >= stable->size() ||
        !(*stable)[stableIndex].isObject())
        return moved;
    Json::Value& entry = (*stable)[stableIndex];
    const int id = docInt(entry["id"]);
    setPoint(entry, "pos", q);
    // The piece itself is set to q outright; doors and shelves get only this difference, so they
    // keep their places relative to it.
    const float dx = q.x - g.x, dy = q.y - g.y;

    // Doors follow only a real link group, as the long press lifts them; a
    // piece without one (id below 100) must not drag every door with a small
    // or missing id along in the document.
    if (Json::Value* doors = list(room, "limitingImgs"); doors && linkGroup(id) > 0) {
        for (int k = 0; k < limitingCount && static_cast<Json::ArrayIndex>(k) < doors->size(); ++k) {
            Json::Value& door = (*doors)[k];
            if (!door.isObject() || linkGroup(docInt(door["id"])) != linkGroup(id)) continue;
            // The old coordinate is cut before the shift is added, the shift is not: 120.7 moved
            // by 10.5 becomes 130.5.
            const double px = std::trunc(docAt(door, "pos", 0)) + dx;
            const double py = std::trunc(docAt(door, "pos", 1)) + dy;
            Json::Value pos(Json::arrayValue);
            pos.append(px);
            pos.append(py);
            door["pos"] = pos;
            moved.push_back(k);
        }
    }
    // Shelves share the piece's id; ids 0 and 1 belong to no piece (a
    // missing id reads 0), as in storage.
    if (Json::Value* shelves = list(room, "surfaces"); shelves && id > 1) {
        // Whole numbers, as the document holds them; a coordinate out of
        // int's range (a document edited by hand) stops at its end.
        auto shifted = [](double at, float by) {
            // Here both parts are cut separately: 100.9 moved by -10.6 gives 100 - 10 = 90.
            const double v = std::trunc(at) + std::trunc(static_cast<double>(by));
            // Written as a negation so that NaN ends up here too and becomes 0; casting it to int
            // would be undefined.
            if (!(v > INT_MIN)) return v < 0 ? INT_MIN : 0;
            return v < INT_MAX ? static_cast<int>(v) : INT_MAX;
        };
        for (Json::Value& s : *shelves) {
            if (!s.isObject() || docInt(s["id"]) != id) continue;
            Json::Value points(Json::arrayValue);
            // Even places are x and move by dx, odd places are y and move by dy.
            for (Json::ArrayIndex i = 0; i < 8; ++i) points.append(shifted(docAt(s, "points", i), i % 2 ? dy : dx));
            s["points"] = points;
            // Only a shelf that has a line gets one back, always with the 4 numbers that
            // lineProjection demands.
            if (s.isMember("line")) {
                Json::Value line(Json::arrayValue);
                for (Json::ArrayIndex i = 0; i < 4; ++i) line.append(shifted(docAt(s, "line", i), i % 2 ? dy : dx));
                s["line"] = line;
            }
            // As the ceiling's y, it must move with the shelf, or the free space above the shelf
            // would change.
            s["height"] = std::trunc(docReal(s["height"])) + dy;
        }
    }
    return moved;
}

Json::Value makeStorageEntry(Json::Value& room, int kind, int index, int limitingCount, Point t,
                             const std::string& standingPicture)
{
    const char* listName = kind == 1 ? "freeImgs" : kind == 6 ? "stableImgs" : kind == 7 ? "replaceableImgs" : nullptr;
    if (!listName) return Json::Value();
    Json::Value* entries = list(room, listName);
    if (!entries || index < 0 || static_cast<Json::ArrayIndex>(index) >= entries->size() ||
        !(*entries)[index].isObject())
        return Json::Value();
    Json::Value& entry = (*entries)[index];
    Json::Value stored(Json::objectValue);
    const int id = docInt(entry["id"]);
    if (kind == 1) {
        stored["imgName"] = standingPicture.empty() ? docString(entry["name"]) : standingPicture;
        stored["delete"] = docInt(entry["delete"]);
    } else {
        stored["imgName"] = docString(entry[kind == 6 ? "name" : "close_name"]);
    }
    // The copy is taken before the mark is set; the other way round, the stored entry would carry
    // "del" as well.
    stored[listName].append(entry);
    entry["del"] = 1;
    // Only the storage entry gets t; the copied entry inside it keeps its position in the room.
    setPoint(stored, "pos", t);

    // A thing without a link group (id below 100) takes no doors: a group of
    // 0 would otherwise match every door with a small or missing id.
    if (Json::Value* doors = list(room, "limitingImgs"); doors && linkGroup(id) > 0) {
        for (int k = 0; k < limitingCount && static_cast<Json::ArrayIndex>(k) < doors->size(); ++k) {
            Json::Value& door = (*doors)[k];
            // Doors go by group, shelves below by the exact id: a piece with id 301 takes doors
            // 300 to 399, but only shelves with id 301.
            if (!door.isObject() || linkGroup(docInt(door["id"])) != linkGroup(id)) continue;
            stored["limitingImgs"].append(door);
            door["del"] = 1;
        }
    }
    if (Json::Value* shelves = list(room, "surfaces"); shelves && id > 1) {
        for (Json::Value& s : *shelves) {
            if (!s.isObject() || docInt(s["id"]) != id) continue;
            stored["surfaces"].append(s);
            s["del"] = 1;
        }
    }
    return stored;
}

// The document comes in by value, so the caller's room keeps its marked entries and its indexes.
Json::Value dropDeletedEntries(Json::Value doc, int freeCount, int stableCount, int limitingCount)
{
    const auto keep = [](const Json::Value& e) {
        return !(e.isObject() && e.isMember("del") && docInt(e["del"]) == 1);
    };
    const auto rebuild = [&](const char* key, int count) {
        Json::Value* entries = list(doc, key);
        if (!entries) return;
        Json::Value kept(Json::arrayValue);
        // The count cuts the list before marked entries are filtered out: with a count of 2 and
        // three entries, the first of them marked, one remains. A negative count takes the whole
        // list.
        const Json::ArrayIndex n =
            count < 0 ? entries->size()
                      : std::min<Json::ArrayIndex>(entries->size(), static_cast<Json::ArrayIndex>(count));
        for (Json::ArrayIndex i = 0; i < n; ++i)
            if (keep((*entries)[i])) kept.append((*entries)[i]);
        *entries = kept;
    };
    rebuild("freeImgs", freeCount);
    rebuild("stableImgs", stableCount);
    rebuild("limitingImgs", limitingCount);
    rebuild("replaceableImgs", -1);
    rebuild("surfaces", -1);
    return doc;
}

float curtainScale(int kind, float x, float grabX, float width)
{
    // A width of 0, below 0 or NaN gives the unstretched scale instead of a division.
    if (!(width > 0)) return 1.0f;
    const float sigma = kind == 3 ? 1.0f : -1.0f;
    // With width 200 and grabX 100, kind 3 dragged to x 200 gives 100 / 200 + 0.1 = 0.6, as does
    // kind 4 dragged to x 0. Without any movement the 0.1 is raised to 0.2 below.
    float s = sigma * (x - grabX) / width + 0.1f;
    s = std::min(s, 1.0f);
    return std::max(s, 0.2f);
}

}  // namespace playhouse
