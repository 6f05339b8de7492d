// The interaction roles of a dynamic page's elements ("operation"): choose,
// draw a line to a partner, drag onto a drop target, move, rotate, open a
// link or another page, reveal a hidden element; the touch dispatch to them
// and the judge of the page.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <json/json.h>

#include "cocos2d.h"

class DataObject;  // the element's interaction record (Tem_Dynamic.h)

namespace DynamicRolesTags {
constexpr int kHighlight = 14;
constexpr int kBackgroundColour = 152;
constexpr int kBackgroundPicture = 153;
constexpr int kZLine = 500100;
constexpr float kMoveThreshold = 4.f;
}  // namespace DynamicRolesTags

// Role arrays a page keeps itself; a null one is made by DynamicRoles.
struct DynamicRoleArrays {
    cocos2d::CCArray* dataObjects = nullptr;
    cocos2d::CCArray* selectNodes = nullptr;
    cocos2d::CCArray* lineToNodes = nullptr;
    cocos2d::CCArray* lineEndNodes = nullptr;
    cocos2d::CCArray* dragNodes = nullptr;
    cocos2d::CCArray* placeholderNodes = nullptr;
    cocos2d::CCArray* moveNodes = nullptr;
    cocos2d::CCArray* rotateNodes = nullptr;
    cocos2d::CCArray* linkNodes = nullptr;
    cocos2d::CCArray* internalNodes = nullptr;
    cocos2d::CCArray* revealTriggers = nullptr;
};

class DynamicRoles {
public:
    using Arrays = DynamicRoleArrays;
    // `page` is the layer the elements and lines live on.
    explicit DynamicRoles(cocos2d::CCNode* page, const Arrays& shared = Arrays());
    ~DynamicRoles();
    DynamicRoles(const DynamicRoles&) = delete;
    DynamicRoles& operator=(const DynamicRoles&) = delete;

    // Registers the roles of a text or image element by its "operation".
    void registerElement(cocos2d::CCNode* node, const Json::Value& element);
    // A drop target; its record carries the capacity rule and its name.
    DataObject* registerPlaceholder(cocos2d::CCNode* node, const std::string& name, int num);

    // Hidden elements are collected per step; after a step is built its
    // hidden elements are armed with the trigger `findByName` returns.
    void beginStep();
    void armRevealTriggers(const std::function<cocos2d::CCNode*(const std::string& name)>& findByName);
    // A step back took the element away: its roles, records, lines and
    // placements go with it.
    void withdraw(cocos2d::CCNode* node);

    // Touches, in page-layer coordinates.
    void touchBegan(cocos2d::CCPoint location);
    // A touch the page keeps for itself (the tool panel's arrow): it starts
    // here on no element, so its release neither swipes nor opens anything.
    void touchTakenByPage(cocos2d::CCPoint location);
    void touchMoved(cocos2d::CCPoint location, cocos2d::CCPoint delta);
    struct Release {
        cocos2d::CCNode* link = nullptr;      // a "link" element to open
        cocos2d::CCNode* internal = nullptr;  // an "internal" element to open
        bool swipe = false;                   // began on no element and moved
    };
    // Takes the press feedback back and says what the release opens.
    Release releasePressed(cocos2d::CCPoint location);
    // Ends lines, drops and moves.
    void touchEnded(cocos2d::CCPoint location);

    // Role actions.
    void toggleSelect(cocos2d::CCNode* node);
    void startLine(cocos2d::CCNode* node);
    void stretchLine(cocos2d::CCPoint location);
    void finishLine(cocos2d::CCPoint location);
    void dropOnPlaceholder();
    void toggleRotateHandle(cocos2d::CCNode* node);
    void rotateToward(cocos2d::CCNode* node, cocos2d::CCPoint location);
    void toggleRevealTarget(cocos2d::CCNode* trigger);

    // Every input (entered, expected), select, line and placeholder rule.
    bool judge(const std::vector<std::pair<std::string, std::string>>& inputs) const;

    static DataObject* recordOf(cocos2d::CCNode* node);
    // The box a touch must hit: the node's box, or for link and internal
    // elements their padded background when they have one.
    static bool hitsBackground(cocos2d::CCNode* node, cocos2d::CCPoint location);
    static bool hits(cocos2d::CCNode* node, cocos2d::CCPoint location);

    int answerSelectCount() const { return answerSelects; }
    bool touchBeganOnEmpty() const { return touchOnEmpty; }
    bool touchHasMoved() const { return touchMovedFar; }
    cocos2d::CCPoint touchStartPoint() const { return touchStart; }
    cocos2d::CCArray* nodesOf(const std::string& operation) const;
    cocos2d::CCArray* placeholders() const { return placeholderNodes; }
    cocos2d::CCNode* revealTargetOf(cocos2d::CCNode* trigger) const;

private:
    DataObject* newRecord(cocos2d::CCNode* node);
    void armTrigger(cocos2d::CCNode* trigger, cocos2d::CCNode* hidden);
    void deselect(cocos2d::CCNode* node);
    void addHighlight(cocos2d::CCNode* node);
    void takeBackPlacement(cocos2d::CCNode* item);
    void removeLineOf(DataObject* record);

    cocos2d::CCNode* page;
    cocos2d::CCArray* dataObjects;
    cocos2d::CCArray* selectNodes;
    cocos2d::CCArray* lineToNodes;
    cocos2d::CCArray* lineEndNodes;
    cocos2d::CCArray* dragNodes;
    cocos2d::CCArray* placeholderNodes;
    cocos2d::CCArray* moveNodes;
    cocos2d::CCArray* rotateNodes;
    cocos2d::CCArray* linkNodes;
    cocos2d::CCArray* internalNodes;
    cocos2d::CCArray* revealTriggers;
    std::vector<cocos2d::CCNode*> stepHidden;
    // A trigger toggles its hidden element; kept apart from the trigger's
    // own record so that a trigger keeps any role it also has.
    std::map<cocos2d::CCNode*, cocos2d::CCNode*> revealTargets;
    int answerSelects = 0;

    cocos2d::CCPoint touchStart = cocos2d::CCPointZero;
    bool touchMovedFar = false;
    bool touchOnEmpty = true;
    cocos2d::CCSprite* activeLine = nullptr;
    cocos2d::CCNode* lineSource = nullptr;
    cocos2d::CCNode* dragging = nullptr;
    cocos2d::CCNode* moving = nullptr;
    cocos2d::CCNode* rotating = nullptr;
    cocos2d::CCNode* pressedLink = nullptr;
    cocos2d::CCNode* pressedInternal = nullptr;
};
