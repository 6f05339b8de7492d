/*
 * Gives elements their roles on the page, turns touches into the actions of those roles and judges
 * the result. Registration puts a node into the list of its role and, for roles that need one,
 * attaches a record; touches change the records, and judge only reads them. Within a step the
 * order is beginStep, registration, then armRevealTriggers, which pairs hidden elements with their
 * triggers. A touch runs through touchBegan, touchMoved, releasePressed and touchEnded, which
 * share the pointers to whatever is held. withdraw undoes a registration and clears the references
 * to the node that other records and a running touch may hold.
 */
#include "DynamicRoles.h"

#include <algorithm>
#include <cmath>

#include "DynamicSteps.h"
#include "Tem_Dynamic.h"
#include "extensions/scale9/CCScale9Sprite.h"

using namespace cocos2d;
using namespace DynamicRolesTags;

namespace {

const float kDegreesPerRadian = 57.29578f;
// Added to both scales on a press and taken off again on release, so both places have to use the
// same value.
const float kPressGrowth = 0.05f;

// Retains the array whether it was handed in or made here, so the destructor can release them all
// alike. A new array is autoreleased and would be gone after the frame without this.
CCArray* keepOrMake(CCArray* shared)
{
    CCArray* a = shared ? shared : CCArray::create();
    a->retain();
    return a;
}

// Visits nodes in the order they were registered until visit returns true. The copy holds plain
// pointers, so a visit must not destroy a node that is still to come.
template <class Visit>
void forEachNode(CCArray* nodes, Visit visit)
{
    if (!nodes) return;
    // A copy: an action may change the array.
    std::vector<CCNode*> list;
    for (unsigned i = 0; i < nodes->count(); ++i) list.push_back(static_cast<CCNode*>(nodes->objectAtIndex(i)));
    for (CCNode* n : list)
        if (visit(n)) return;
}

// Shared edges do not count as inside: in an outer span of 0 to 100 an inner span of 0 to 50
// fails, while 1 to 51 passes.
bool strictlyInside(const CCRect& inner, const CCRect& outer)
{
    return outer.getMaxX() > inner.getMaxX() && outer.getMinX() < inner.getMinX() &&
           outer.getMaxY() > inner.getMaxY() && outer.getMinY() < inner.getMinY();
}

// The element's background that link and internal elements are pressed on
// and that sizes the selection highlight: the picture, else the colour.
CCNode* backgroundOf(CCNode* node)
{
    if (CCNode* picture = node->getChildByTag(kBackgroundPicture)) return picture;
    return node->getChildByTag(kBackgroundColour);
}

}  // namespace

// An array handed in stays shared with its owner, who sees each registration; one left null is
// replaced by a private array.
DynamicRoles::DynamicRoles(CCNode* page, const Arrays& shared)
    : page(page),
      dataObjects(keepOrMake(shared.dataObjects)),
      selectNodes(keepOrMake(shared.selectNodes)),
      lineToNodes(keepOrMake(shared.lineToNodes)),
      lineEndNodes(keepOrMake(shared.lineEndNodes)),
      dragNodes(keepOrMake(shared.dragNodes)),
      placeholderNodes(keepOrMake(shared.placeholderNodes)),
      moveNodes(keepOrMake(shared.moveNodes)),
      rotateNodes(keepOrMake(shared.rotateNodes)),
      linkNodes(keepOrMake(shared.linkNodes)),
      internalNodes(keepOrMake(shared.internalNodes)),
      revealTriggers(keepOrMake(shared.revealTriggers))
{}

DynamicRoles::~DynamicRoles()
{
    // Balances the retain that armTrigger takes on each hidden element.
    for (auto& entry : revealTargets) entry.second->release();
    for (CCArray* a : {selectNodes, lineToNodes, lineEndNodes, dragNodes, placeholderNodes, moveNodes, rotateNodes,
                       linkNodes, internalNodes, revealTriggers, dataObjects})
        a->release();
}

// The cast is unchecked, so a node passed here must have no user data or a record set by
// newRecord. Elements that can only be moved have no record, so callers must expect null.
DataObject* DynamicRoles::recordOf(CCNode* node)
{
    return node ? static_cast<DataObject*>(node->getUserData()) : nullptr;
}

// Call this after the step's elements are registered and named. The record of a hidden element
// holds the name of its trigger; if that name is not found, the element simply stays hidden.
void DynamicRoles::armRevealTriggers(const std::function<CCNode*(const std::string& name)>& findByName)
{
    for (CCNode* hidden : stepHidden) {
        DataObject* record = recordOf(hidden);
        if (!record) continue;
        if (CCNode* trigger = findByName(record->data)) armTrigger(trigger, hidden);
    }
}

DataObject* DynamicRoles::newRecord(CCNode* node)
{
    DataObject* record = DataObject::create();
    // The array owns the record. The node's user data is a plain pointer, which would dangle once
    // the autoreleased record was freed.
    dataObjects->addObject(record);
    node->setUserData(record);
    return record;
}

// Elements that both move and rotate have no list of their own, they are in the "move" and the
// "rotate" list. "reveal" is not an operation an element can ask for; armTrigger fills that list.
CCArray* DynamicRoles::nodesOf(const std::string& operation) const
{
    if (operation == "select") return selectNodes;
    if (operation == "lineto") return lineToNodes;
    if (operation == "lineend") return lineEndNodes;
    if (operation == "drag") return dragNodes;
    if (operation == "move") return moveNodes;
    if (operation == "rotate") return rotateNodes;
    if (operation == "link") return linkNodes;
    if (operation == "internal") return internalNodes;
    if (operation == "reveal") return revealTriggers;
    return nullptr;
}

// What data means depends on the role: whether a choice is right, the end a line should reach, the
// slot an item belongs in, the target of a link, or the trigger of a hidden element. An operation
// not listed here gives the element no role and no record.
void DynamicRoles::registerElement(CCNode* node, const Json::Value& element)
{
    const std::string operation = DynamicSteps::textOf(element, "operation");
    const std::string data = DynamicSteps::textOf(element, "data");
    const std::string name = DynamicSteps::textOf(element, "name");
    if (operation == "select") {
        selectNodes->addObject(node);
        DataObject* r = newRecord(node);
        r->isAnswer = data == "1";
        // The count decides in toggleSelect between single and multiple choice, and withdraw has
        // to keep it in step.
        if (r->isAnswer) answerSelects += 1;
    } else if (operation == "lineto") {
        lineToNodes->addObject(node);
        DataObject* r = newRecord(node);
        r->data = data;
        r->name = name;
    } else if (operation == "lineend") {
        lineEndNodes->addObject(node);
        newRecord(node)->name = name;
    } else if (operation == "drag") {
        dragNodes->addObject(node);
        newRecord(node)->data = data;
    } else if (operation == "move") {
        moveNodes->addObject(node);
    } else if (operation == "rotate" || operation == "moverotate") {
        // In both lists but with one record, which the rotation needs for its handle.
        if (operation == "moverotate") moveNodes->addObject(node);
        rotateNodes->addObject(node);
        newRecord(node);
    } else if (operation == "link") {
        linkNodes->addObject(node);
        newRecord(node)->data = data;
    } else if (operation == "internal") {
        internalNodes->addObject(node);
        newRecord(node)->data = data;
    } else if (operation == "hidden") {
        // Remembered until the next beginStep, so that armRevealTriggers can find it once the
        // names are known.
        stepHidden.push_back(node);
        node->setVisible(false);
        newRecord(node)->data = data;
    }
}

// The name is what the data of a fitting item must equal. num sets how the slot accepts items and
// what judge demands of it, see dropOnPlaceholder.
DataObject* DynamicRoles::registerPlaceholder(CCNode* node, const std::string& name, int num)
{
    placeholderNodes->addObject(node);
    DataObject* r = newRecord(node);
    r->name = name;
    r->num = num;
    return r;
}

// Forgets only the elements still waiting for a trigger; pairs armed in earlier steps stay in
// revealTargets.
void DynamicRoles::beginStep() { stepHidden.clear(); }

// A trigger reveals one element at a time. Arming it again replaces the old target and leaves the
// trigger listed once.
void DynamicRoles::armTrigger(CCNode* trigger, CCNode* hidden)
{
    auto found = revealTargets.find(trigger);
    if (found != revealTargets.end()) {
        found->second->release();
        revealTargets.erase(found);
    } else {
        revealTriggers->addObject(trigger);
    }
    // The map keeps its own reference for as long as the pair exists; each path that erases an
    // entry has to release it.
    hidden->retain();
    revealTargets[trigger] = hidden;
    const float s = trigger->getScaleX();
    // Pulses for as long as the trigger runs actions, for example from scale 1 to 1.05 and back in
    // two seconds, to show that it can be pressed.
    trigger->runAction(CCRepeatForever::create(static_cast<CCActionInterval*>(
        CCSequence::create(CCScaleTo::create(1.f, s + 0.05f), CCScaleTo::create(1.f, s), nullptr))));
}

CCNode* DynamicRoles::revealTargetOf(CCNode* trigger) const
{
    auto found = revealTargets.find(trigger);
    return found == revealTargets.end() ? nullptr : found->second;
}

void DynamicRoles::withdraw(CCNode* node)
{
    if (!node) return;
    // The lists below may hold the last references to the node, and it is still used after leaving
    // them.
    node->retain();
    DataObject* record = recordOf(node);
    if (record) {
        // linkedNode is the slot for a dragged item but the handle for a rotated one, hence the
        // test for the drag list.
        if (record->linkedNode && dragNodes->containsObject(node)) takeBackPlacement(node);
        removeLineOf(record);
    }
    // Lines that reached a withdrawn end go with it.
    if (lineEndNodes->containsObject(node) && record) {
        // Lines are tied to their end by name, not by pointer. Clearing linkedName makes the
        // source count as unconnected when the page is judged.
        forEachNode(lineToNodes, [&](CCNode* source) {
            DataObject* s = recordOf(source);
            if (s && s->linkedName == record->name) {
                removeLineOf(s);
                s->linkedName.clear();
            }
            return false;
        });
    }
    // Items placed on a withdrawn drop target are no longer on it.
    if (placeholderNodes->containsObject(node)) {
        // Only the pointer needs clearing, since the slot's counts disappear together with its
        // record.
        forEachNode(dragNodes, [&](CCNode* item) {
            DataObject* d = recordOf(item);
            if (d && d->linkedNode == node) d->linkedNode = nullptr;
            return false;
        });
    }
    if (record && record->isAnswer && selectNodes->containsObject(node)) answerSelects -= 1;
    for (CCArray* a : {selectNodes, lineToNodes, lineEndNodes, dragNodes, placeholderNodes, moveNodes, rotateNodes,
                       linkNodes, internalNodes, revealTriggers})
        a->removeObject(node);
    // The node may be a trigger itself: its pair is dissolved and the reference to the hidden
    // element given back.
    auto trigger = revealTargets.find(node);
    if (trigger != revealTargets.end()) {
        trigger->second->release();
        revealTargets.erase(trigger);
    }
    // The node may also be the target of triggers. A trigger has just one target, so it loses its
    // role along with it. erase returns the next entry, which is why only the other branch
    // advances.
    for (auto it = revealTargets.begin(); it != revealTargets.end();) {
        if (it->second == node) {
            it->second->release();
            revealTriggers->removeObject(it->first);
            it = revealTargets.erase(it);
        } else {
            ++it;
        }
    }
    stepHidden.erase(std::remove(stepHidden.begin(), stepHidden.end(), node), stepHidden.end());
    // A step back can come while a finger is down; without this the next move or release would act
    // on a node that is gone.
    for (CCNode** held : {&lineSource, &dragging, &moving, &rotating, &pressedLink, &pressedInternal})
        if (*held == node) *held = nullptr;
    if (record) {
        // The pointer is cleared first, because removing the record from the array can free it.
        node->setUserData(nullptr);
        dataObjects->removeObject(record);
    }
    node->release();
}

void DynamicRoles::removeLineOf(DataObject* record)
{
    if (!record || !record->lineSprite) return;
    // The touch in progress may be drawing this very line; touchMoved and touchEnded must not go
    // on using the removed sprite.
    if (record->lineSprite == activeLine) activeLine = nullptr;
    record->lineSprite->removeFromParentAndCleanup(true);
    record->lineSprite = nullptr;
}

// ---------------------------------------------------------------- hit tests

bool DynamicRoles::hits(CCNode* node, CCPoint location) { return node->boundingBox().containsPoint(location); }

// The location is in the space of the node's parent, the background's box in the node's own, so
// the point goes through world space into the node. A node without a background is tested by its
// whole box.
bool DynamicRoles::hitsBackground(CCNode* node, CCPoint location)
{
    CCNode* background = backgroundOf(node);
    if (!background) return hits(node, location);
    const CCPoint own =
        node->convertToNodeSpace(node->getParent() ? node->getParent()->convertToWorldSpace(location) : location);
    return background->boundingBox().containsPoint(own);
}

// ---------------------------------------------------------------- touches

void DynamicRoles::touchBegan(CCPoint L)
{
    touchMovedFar = false;
    touchStart = L;
    touchOnEmpty = true;

    forEachNode(selectNodes, [&](CCNode* n) {
        if (!n->isVisible() || !hits(n, L)) return false;
        touchOnEmpty = false;
        toggleSelect(n);
        return true;
    });
    forEachNode(lineToNodes, [&](CCNode* n) {
        if (!n->isVisible() || !hits(n, L)) return false;
        touchOnEmpty = false;
        lineSource = n;
        startLine(n);
        // Stretched at once, so the line reaches the finger before the first move.
        stretchLine(L);
        return true;
    });
    forEachNode(dragNodes, [&](CCNode* n) {
        if (!n->isVisible() || !hits(n, L)) return false;
        touchOnEmpty = false;
        dragging = n;
        DataObject* r = recordOf(n);
        // Zero stands for not stored yet. The place from the first drag is kept, so a rejected
        // item returns there and not to where it was last dropped.
        if (r && r->homePosition.equals(CCPointZero)) r->homePosition = n->getPosition();
        // The item leaves its slot as soon as it is picked up; dropOnPlaceholder decides afresh
        // where it belongs.
        takeBackPlacement(n);
        return true;
    });
    forEachNode(moveNodes, [&](CCNode* n) {
        if (!n->isVisible() || !hits(n, L)) return false;
        touchOnEmpty = false;
        moving = n;
        return true;
    });
    forEachNode(rotateNodes, [&](CCNode* n) {
        if (!n->isVisible()) return false;
        DataObject* r = recordOf(n);
        CCNode* handle = r ? r->linkedNode : nullptr;
        if (handle) {
            // The handle is a child of the element, so its box is in the element's own space. It
            // also sticks out beyond the element's box, which is why it is tested separately and
            // first.
            const CCPoint own = n->convertToNodeSpace(page ? page->convertToWorldSpace(L) : L);
            if (handle->boundingBox().containsPoint(own)) {
                touchOnEmpty = false;
                rotating = n;
                return true;
            }
        }
        if (hits(n, L)) {
            touchOnEmpty = false;
            // A press on the element itself shows or hides the handle; only a press on the handle
            // starts a rotation.
            toggleRotateHandle(n);
            return true;
        }
        return false;
    });
    forEachNode(linkNodes, [&](CCNode* n) {
        if (!n->isVisible() || !hitsBackground(n, L)) return false;
        touchOnEmpty = false;
        // Stays enlarged while the finger is down; releasePressed takes the growth off again.
        n->setScaleX(n->getScaleX() + kPressGrowth);
        n->setScaleY(n->getScaleY() + kPressGrowth);
        pressedLink = n;
        return true;
    });
    forEachNode(internalNodes, [&](CCNode* n) {
        if (!n->isVisible() || !hitsBackground(n, L)) return false;
        touchOnEmpty = false;
        n->setScaleX(n->getScaleX() + kPressGrowth);
        n->setScaleY(n->getScaleY() + kPressGrowth);
        pressedInternal = n;
        return true;
    });
    forEachNode(revealTriggers, [&](CCNode* n) {
        if (!n->isVisible() || !hits(n, L)) return false;
        toggleRevealTarget(n);
        return true;
    });
}

void DynamicRoles::touchTakenByPage(CCPoint L)
{
    // Whatever the last touch left behind (a swipe's start and its move)
    // must not make this touch's release a swipe.
    touchStart = L;
    // This alone rules out a swipe, even if the finger then travels far enough for touchMoved to
    // set touchMovedFar again.
    touchOnEmpty = false;
    touchMovedFar = false;
}

void DynamicRoles::touchMoved(CCPoint L, CCPoint D)
{
    // Measured from the start of the touch, not from the last move, so a slightly shaky tap moves
    // nothing. Once set, touchMovedFar stays set even if the finger comes back.
    if (ccpDistance(touchStart, L) < kMoveThreshold) return;
    touchMovedFar = true;
    // One action at most follows the finger, in this order; an element being moved waits behind a
    // line, a drag and a rotation.
    if (activeLine)
        stretchLine(L);
    else if (dragging)
        dragging->setPosition(ccpAdd(dragging->getPosition(), D));
    else if (rotating)
        rotateToward(rotating, L);
    else if (moving)
        moving->setPosition(ccpAdd(moving->getPosition(), D));
}

DynamicRoles::Release DynamicRoles::releasePressed(CCPoint L)
{
    Release release;
    if (CCNode* n = pressedLink) {
        n->setScaleX(n->getScaleX() - kPressGrowth);
        n->setScaleY(n->getScaleY() - kPressGrowth);
        // Tested after the normal size is restored. A finger that slid off the background cancels
        // the press, and the link does not open.
        if (hitsBackground(n, L)) release.link = n;
        pressedLink = nullptr;
    }
    if (CCNode* n = pressedInternal) {
        n->setScaleX(n->getScaleX() - kPressGrowth);
        n->setScaleY(n->getScaleY() - kPressGrowth);
        if (hitsBackground(n, L)) release.internal = n;
        pressedInternal = nullptr;
    }
    release.swipe = touchOnEmpty && touchMovedFar;
    return release;
}

void DynamicRoles::touchEnded(CCPoint L)
{
    if (activeLine) {
        finishLine(L);
        activeLine = nullptr;
    }
    if (dragging) {
        // Runs after a mere tap as well: touchBegan took the item off its slot, and this finds the
        // slot under it again.
        dropOnPlaceholder();
        dragging = nullptr;
    }
    moving = nullptr;
    rotating = nullptr;
}

// ---------------------------------------------------------------- role actions

void DynamicRoles::deselect(CCNode* node)
{
    if (DataObject* r = recordOf(node)) r->isSelected = false;
    node->removeChildByTag(kHighlight, true);
}

void DynamicRoles::addHighlight(CCNode* node)
{
    CCSize box = node->getContentSize();
    const float sx = std::fabs(node->getScaleX()) > 0.001f ? std::fabs(node->getScaleX()) : 1.f;
    const float sy = std::fabs(node->getScaleY()) > 0.001f ? std::fabs(node->getScaleY()) : 1.f;
    // The highlight is a child and is scaled with the node, so the margin is divided by the scale.
    // At scale 2 a box 100 wide gets 100 + 20 / 2 = 110, which shows as 220: the 200 of the
    // element plus 20. A scale near zero counts as 1 to avoid dividing by it.
    CCSize size(box.width + 20.f / sx, box.height + 20.f / sy);
    CCPoint centre = ccp(box.width / 2, box.height / 2);
    if (CCNode* picture = node->getChildByTag(kBackgroundPicture)) {
        size = CCSize(picture->getContentSize().width * std::fabs(picture->getScaleX()) + 20.f,
                      picture->getContentSize().height * std::fabs(picture->getScaleY()) + 20.f);
        centre = picture->getPosition();
    } else if (CCNode* colour = node->getChildByTag(kBackgroundColour)) {
        size = CCSize(colour->getContentSize().width + 20.f, colour->getContentSize().height + 20.f);
        // The colour's position is its lower left corner, unlike the picture's, which is already
        // the centre, so half its size is added.
        centre =
            ccpAdd(colour->getPosition(), ccp(colour->getContentSize().width / 2, colour->getContentSize().height / 2));
    }
    extension::CCScale9Sprite* highlight = extension::CCScale9Sprite::create("style6_none.png");
    if (!highlight) return;
    highlight->setPreferredSize(size);
    highlight->setPosition(centre);
    // The negative order draws the highlight behind the node's own content.
    node->addChild(highlight, -2, kHighlight);
}

void DynamicRoles::toggleSelect(CCNode* node)
{
    DataObject* record = recordOf(node);
    if (!record) return;
    // With fewer than two right answers the page is single choice, and picking one element clears
    // the others. With two or more, selections add up. Pressing a selected element clears it in
    // both cases.
    if (answerSelects < 2) {
        forEachNode(selectNodes, [&](CCNode* other) {
            DataObject* o = recordOf(other);
            if (other != node && o && o->isSelected) deselect(other);
            return false;
        });
    }
    if (record->isSelected) {
        deselect(node);
        return;
    }
    record->isSelected = true;
    addHighlight(node);
}

void DynamicRoles::startLine(CCNode* node)
{
    DataObject* record = recordOf(node);
    if (!record || !page) return;
    // A source has one line at most, so starting a new one discards the old.
    removeLineOf(record);
    CCSprite* line = CCSprite::create("tem_sp_line.png");
    if (!line) return;
    // Anchored at the middle of its left edge, the picture stretches and turns around the source
    // element.
    line->setAnchorPoint(ccp(0, 0.5f));
    line->setPosition(node->getPosition());
    record->lineSprite = line;
    record->linkedName.clear();
    forEachNode(lineToNodes, [&](CCNode* other) {
        DataObject* o = recordOf(other);
        if (o && o->linkedName == record->name) o->linkedName.clear();
        return false;
    });
    page->addChild(line, kZLine);
    activeLine = line;
}

void DynamicRoles::stretchLine(CCPoint L)
{
    if (!activeLine) return;
    const CCPoint P = activeLine->getPosition();
    const float width = activeLine->getContentSize().width;
    // From (100, 100) to (400, 500) the distance is 500, so a picture 50 wide gets scale 10. The
    // angle is about 53 degrees and is negated, because cocos2d turns clockwise for positive
    // values.
    if (width > 0) activeLine->setScaleX(ccpDistance(P, L) / width);
    activeLine->setRotation(-(std::atan2(L.y - P.y, L.x - P.x) * kDegreesPerRadian));
}

void DynamicRoles::finishLine(CCPoint L)
{
    DataObject* source = recordOf(lineSource);
    if (!source) return;
    CCNode* end = nullptr;
    forEachNode(lineEndNodes, [&](CCNode* n) {
        if (n->isVisible() && hits(n, L)) {
            end = n;
            return true;
        }
        return false;
    });
    if (end) {
        // Any end is accepted here, right or wrong; judge later compares the name with the one
        // expected. A line let go over no end is removed.
        if (DataObject* e = recordOf(end)) source->linkedName = e->name;
        return;
    }
    removeLineOf(source);
}

void DynamicRoles::takeBackPlacement(CCNode* item)
{
    DataObject* r = recordOf(item);
    if (!r || !r->linkedNode) return;
    if (DataObject* p = recordOf(r->linkedNode)) {
        if (r->data == p->name)
            p->rightCount -= 1;
        else
            p->wrongCount -= 1;
    }
    // With the link cleared a second call returns early and takes nothing off the counts twice.
    r->linkedNode = nullptr;
}

// Looks for the first slot that takes the held item and counts it there as right or wrong. Wrong
// items are accepted too and fail the page only when it is judged. An item no slot takes goes back
// to its home position.
void DynamicRoles::dropOnPlaceholder()
{
    CCNode* item = dragging;
    DataObject* r = recordOf(item);
    if (!item || !r) return;
    const CCRect d = item->boundingBox();
    CCNode* accepted = nullptr;
    forEachNode(placeholderNodes, [&](CCNode* p) {
        DataObject* slot = recordOf(p);
        const CCRect box = p->boundingBox();
        if (!slot || !box.intersectsRect(d)) return false;
        const bool holds = slot->rightCount > 0 || slot->wrongCount > 0;
        const bool right = r->data == slot->name;
        if (slot->num >= 1 || slot->num < -1) {
            // An open slot wants the item completely inside and leaves it where it was dropped.
            // One that only overlaps is passed over, and the search goes on with the next slot.
            if (!strictlyInside(d, box)) return false;
            if (slot->num >= 1 && right)
                slot->rightCount += 1;
            else
                slot->wrongCount += 1;
            accepted = p;
            return true;
        }
        // Snapping slots: 0 needs one right item, -1 must stay empty.
        if (holds) return true;
        item->setPosition(p->getPosition());
        if (slot->num == 0 && right)
            slot->rightCount += 1;
        else
            slot->wrongCount += 1;
        accepted = p;
        return true;
    });
    if (accepted) {
        r->linkedNode = accepted;
        return;
    }
    item->setPosition(r->homePosition);
}

void DynamicRoles::toggleRotateHandle(CCNode* node)
{
    DataObject* r = recordOf(node);
    if (!r) return;
    if (r->linkedNode) {
        r->linkedNode->removeFromParentAndCleanup(true);
        r->linkedNode = nullptr;
        return;
    }
    CCSprite* handle = CCSprite::create("Draft_draging_focus.png");
    if (!handle) return;
    const CCSize size = node->getContentSize();
    // The centre lies 0.6 handle widths past the right edge: for an element 200 wide and a handle
    // 50 wide at x = 230, leaving a gap of 5. As a child the handle turns with the element.
    handle->setPosition(ccp(size.width + 0.6f * handle->getContentSize().width, size.height / 2));
    node->addChild(handle);
    r->linkedNode = handle;
}

void DynamicRoles::rotateToward(CCNode* node, CCPoint L)
{
    const CCPoint P = node->getPosition();
    float angle = std::atan2(L.y - P.y, L.x - P.x) * kDegreesPerRadian;
    // On a mirrored element the handle appears on the left, so half a turn is added to keep it
    // under the finger. Unmirrored, a finger straight above gives 90 degrees and a rotation of
    // -90.
    if (node->getScaleX() < 0) angle += 180.f;
    node->setRotation(-angle);
}

void DynamicRoles::toggleRevealTarget(CCNode* trigger)
{
    if (CCNode* hidden = revealTargetOf(trigger)) hidden->setVisible(!hidden->isVisible());
}

// ---------------------------------------------------------------- judging

bool DynamicRoles::judge(const std::vector<std::pair<std::string, std::string>>& inputs) const
{
    for (const auto& [entered, expected] : inputs)
        if (entered != expected) return false;
    bool right = true;
    forEachNode(selectNodes, [&](CCNode* n) {
        DataObject* r = recordOf(n);
        // A right answer left out is as wrong as a false one selected.
        if (r && r->isAnswer != r->isSelected) right = false;
        return !right;
    });
    if (!right) return false;
    forEachNode(lineToNodes, [&](CCNode* n) {
        DataObject* r = recordOf(n);
        if (r && r->data != r->linkedName) right = false;
        return !right;
    });
    if (!right) return false;
    forEachNode(placeholderNodes, [&](CCNode* n) {
        DataObject* r = recordOf(n);
        if (!r) return false;
        // A slot with num 2 needs exactly two right items: one is too few, and a single wrong item
        // fails it whatever else it holds.
        if (r->wrongCount != 0 || (r->num == 0 && r->rightCount < 1) || (r->num > 0 && r->rightCount != r->num))
            right = false;
        return !right;
    });
    return right;
}
