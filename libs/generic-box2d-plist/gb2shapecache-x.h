// Physics body definitions drawn in a shape editor and stored as property
// lists: every named body is a list of Box2D fixture definitions (polygons and
// circles with their material and collision filter) and an anchor point for
// the sprite that shows it. One cache serves the whole program; the games and
// the play-house attach the shapes to bodies they create themselves.
#pragma once

#include <map>
#include <memory>
#include <string>

#include <box2d/box2d.h>

#include "cocos2d.h"

class FixtureDef {
public:
    FixtureDef() = default;
    ~FixtureDef();
    FixtureDef(const FixtureDef&) = delete;
    FixtureDef& operator=(const FixtureDef&) = delete;

    FixtureDef* next = nullptr;  // owned; null at the end of the list
    b2FixtureDef fixture;        // its shape is owned by this node
    int callbackData = 0;        // "userdataCbValue"; kept, never applied to fixtures
};

class BodyDef {
public:
    BodyDef() = default;
    ~BodyDef();
    BodyDef(const BodyDef&) = delete;
    BodyDef& operator=(const BodyDef&) = delete;

    FixtureDef* fixtures = nullptr;  // owned list, in file order
    cocos2d::CCPoint anchorPoint;    // as written in the file
};

class ShapeCache {
public:
    static ShapeCache* sharedShapeCache();

    // Adds one definition per body of the file (a name already held is
    // replaced). False when the file was missing, empty, of another format or
    // malformed; the problem is logged as "Assert failed: <message>" and the
    // bodies read before it stay.
    bool addShapesWithFile(const std::string& plist);
    // The same for the text of a shape file already in memory.
    bool addShapesWithText(const std::string& plistText);
    // Creates one fixture on `body` per fixture definition of `shape`, in file
    // order. A name never loaded adds nothing.
    void addFixturesToBody(b2Body* body, const std::string& shape);
    // The anchor point of `shape`, or the zero point for a name never loaded.
    cocos2d::CCPoint anchorPointForShape(const std::string& shape);
    void reset();

    // Points per metre of the file loaded last.
    float getPtmRatio() const { return ptmRatio; }
    // The definition of `shape`, or null (for callers that look before they
    // attach, and for tests).
    const BodyDef* bodyDef(const std::string& shape) const;
    // The message of the last failed load ("" after a good one).
    const std::string& lastError() const { return error; }

private:
    ShapeCache() = default;
    bool fail(const std::string& message);
    bool addShapes(cocos2d::CCDictionary* dict);

    std::map<std::string, std::unique_ptr<BodyDef>> shapeObjects;
    float ptmRatio = 1.f;
    std::string error;
};
