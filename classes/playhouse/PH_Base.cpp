/*
 * Builds a room's sprites from the lists in roomDocument and turns touches into dragging,
 * switching, feeding and storing. An item that answers touches carries a tag from its list's
 * range, so tag minus base is the index of its entry, and its kind selects the behaviour. A touch
 * runs from ccTouchesBegan and pickItem through dragItem to releaseItem, which share selectedItem,
 * dragEnabled, hasMoved and grabOrigin. Picture changes go through itemImageName, set just before
 * applyItemImage is called or queued. Leaving by the home icon calls moveToStorage, which may hand
 * the held thing to the hub document and then saves the room.
 */
#include "playhouse/PH_Base.h"

#include "app/Globals.h"
#include "app/SoundHelpers.h"
#include "games/ShuffleSource.h"
#include "playhouse/PH_OverView.h"
#include "playhouse/PlayHouseDocuments.h"
#include "base/CCJsonText.h"

using namespace cocos2d;
using playhouse::docAt;
using playhouse::docInt;
using playhouse::docPoint;
using playhouse::docReal;

namespace {

// A wrong type, a missing list or an index out of range all give the shared null value, so callers
// can read keys without testing first. The result refers into the document and ends with it: do
// not keep it across a change of roomDocument.
const Json::Value& entryAt(const Json::Value& doc, const char* list, int i)
{
    if (!doc.isObject() || !doc[list].isArray() || i < 0 || static_cast<Json::ArrayIndex>(i) >= doc[list].size() ||
        !doc[list][i].isObject())
        return Json::Value::nullSingleton();  // what reads as "every key missing"
    return doc[list][i];
}

int listSize(const Json::Value& doc, const char* list)
{
    return doc.isObject() && doc[list].isArray() ? static_cast<int>(doc[list].size()) : 0;
}

std::string text(const Json::Value& entry, const char* key)
{
    return cocos2d::jsonStringText(cocos2d::jsonMember(entry, key));
}

bool flag(const Json::Value& entry, const char* key) { return cocos2d::jsonTruthy(cocos2d::jsonMember(entry, key)); }

// An element that is not a string becomes an empty string instead of being skipped, because
// callers use fixed positions: a character's picture 6 must stay number 6.
std::vector<std::string> texts(const Json::Value& entry, const char* key)
{
    std::vector<std::string> out;
    const Json::Value& v = entry.isObject() ? entry[key] : Json::Value::nullSingleton();
    if (v.isArray())
        for (const Json::Value& s : v) out.push_back(s.isString() ? s.asString() : std::string());
    return out;
}

// Codes are found as substrings, so one response can hold several: "a0c2" answers to "a", "a0" and
// "c2". A new code must not contain an existing one by accident.
bool contains(const std::string& s, const char* code) { return s.find(code) != std::string::npos; }

CCPoint toCC(playhouse::Point p) { return CCPoint(p.x, p.y); }
playhouse::Point toPH(const CCPoint& p) { return {p.x, p.y}; }

// The item's common members from its entry: picture, anchor, position,
// response and, when the response holds an "a", its voices (preloaded).
void setUp(PH_MYSprite* item, const Json::Value& entry, const std::string& picture)
{
    item->showPicture(picture);
    item->setAnchorPoint(toCC(docPoint(entry, "anchor")));
    item->setPosition(toCC(docPoint(entry, "pos")));
    item->response = text(entry, "response");
    // Without an "a" in the response the voices stay empty even if the entry lists some. The code
    // that plays a voice therefore checks the list's size first.
    if (contains(item->response, "a"))
        for (const std::string& voice : texts(entry, "voice")) {
            item->voices.push_back(voice);
            preloadSoundHelper(voice, false);
        }
}

}  // namespace

PH_Base::~PH_Base() = default;

bool PH_Base::init()
{
    if (!CCLayer::init()) return false;
    lightsOn = 0;
    weather = 0;
    storageDone = false;
    preloadSoundHelper("ph_weather_birds.mp3", false);
    preloadSoundHelper("ph_weather_rain.mp3", false);
    setTouchEnabled(true);
    return true;
}

void PH_Base::visit()
{
    still.draw(this, [this] { CCLayer::visit(); });
}

void PH_Base::onExit()
{
    still.release();
    CCLayer::onExit();
    stopBackgroundMusicHelper(true);
    // toggleItemSound plays its sound in a loop, and the actions that would end it stop with the
    // room, so leaving has to silence the effects itself.
    stopAllEffectsHelper();
}

std::string PH_Base::roomFilePathFor(const std::string& fileName)
{
    return CCFileUtils::sharedFileUtils()->getWritablePath() + "playhouseJSON/" + fileName;
}

// Gives null when no child has the tag or the child is of another class. That is normal during
// play, since eaten things and toys lent to a character are removed, so callers must test the
// result.
PH_MYSprite* PH_Base::item(int tag) { return dynamic_cast<PH_MYSprite*>(getChildByTag(tag)); }

CCNode* PH_Base::homeIcon() { return getChildByTag(kTagHomeIcon); }

void PH_Base::buildRoom()
{
    // The lists and selectedItem hold plain pointers to these children, so they are cleared
    // together with them.
    removeAllChildrenWithCleanup(true);
    characters.clear();
    linkedItems.clear();
    selectedItem = nullptr;

    const CCSize win = CCDirector::sharedDirector()->getWinSize();
    shadeLayer = CCLayerColor::create(ccc4(0, 0, 0, 20), win.width, win.height);
    shadeLayer->setPosition(CCPointZero);
    // At 3000 the shade lies above the room's items, including those raised to 2000 while they are
    // held.
    addChild(shadeLayer, 3000);

    const Json::Value& doc = roomDocument;
    // Settled pictures get neither a tag nor a kind, so pickItem cannot find them and they stay
    // scenery.
    for (int i = 0, n = listSize(doc, "settledImgs"); i < n; ++i) {
        const Json::Value& e = entryAt(doc, "settledImgs", i);
        PH_MYSprite* it = PH_MYSprite::createWithPicture(text(e, "name"));
        it->setAnchorPoint(toCC(docPoint(e, "anchor")));
        it->setPosition(toCC(docPoint(e, "pos")));
        addChild(it, docInt(e["zorder"]));
    }

    freeCount = listSize(doc, "freeImgs");
    // The tag kTagFree + i ties a sprite to entry i while the room is shown. That is why
    // giveToCharacter marks an eaten thing with "del" instead of erasing its entry, which would
    // shift the indexes of those after it.
    for (int i = 0; i < freeCount; ++i) {
        const Json::Value& e = entryAt(doc, "freeImgs", i);
        const std::string type = text(e, "type");
        const std::vector<std::string> pictures = texts(e, "imgNames");
        // A character takes its first picture from "imgNames", whose further positions hold its
        // other poses; other free things use "name".
        const bool character = contains(type, "h");
        PH_MYSprite* it = PH_MYSprite::create();
        setUp(it, e, character && !pictures.empty() ? pictures[0] : text(e, "name"));
        it->kind = 1;
        it->active = false;
        it->hang = flag(e, "hang");
        it->type = type;
        addChild(it, playhouse::freeBuildZOrder(static_cast<float>(docAt(e, "pos", 1)), docInt(e["zorder"])),
                 kTagFree + i);
        if (character) {
            characters.push_back(it);
            it->imgNames = pictures;
            selectedItem = it;
            // Must follow addChild and the assignment of type and imgNames: placeCharacter finds
            // the entry through the tag and picks the pose by type. A character saved on a
            // suitable surface thus takes that pose as soon as the room opens.
            it->setPosition(placeCharacter(it->getPosition(), it));
        }
    }
    selectedItem = nullptr;

    limitingCount = listSize(doc, "limitingImgs");
    for (int i = 0; i < limitingCount; ++i) {
        const Json::Value& e = entryAt(doc, "limitingImgs", i);
        PH_MYSprite* it = PH_MYSprite::create();
        setUp(it, e, text(e, "close_name"));
        it->kind = 2;
        it->state = 0;
        addChild(it, docInt(e["zorder"]), kTagLimiting + i);
    }

    for (int i = 0, n = listSize(doc, "transformableImgs"); i < n; ++i) {
        const Json::Value& e = entryAt(doc, "transformableImgs", i);
        PH_MYSprite* it = PH_MYSprite::create();
        setUp(it, e, text(e, "close_name"));
        const int scaleType = docInt(e["scaleType"]);
        // Other scale types give kind 0, which dragItem and releaseItem ignore: the item can be
        // picked but does not react.
        it->kind = scaleType == 0 ? 3 : scaleType == 1 ? 4 : 0;
        it->state = 0;
        addChild(it, docInt(e["zorder"]), kTagTransformable + i);
    }

    for (int i = 0, n = listSize(doc, "groupImgs"); i < n; ++i) {
        const Json::Value& e = entryAt(doc, "groupImgs", i);
        const std::vector<std::string> pictures = texts(e, "imgs");
        PH_MYSprite* group = PH_MYSprite::create();
        setUp(group, e, pictures.empty() ? std::string() : pictures[0]);
        group->kind = 5;
        // In "points", number 0 is the common starting x, number 1 the distance to swim, and
        // number k + 1 the height of picture k. Picture 1 therefore reads its height from number
        // 2; picture 0 is the group's own.
        if (docInt(e["moveType"]) == 1) {
            const float x = static_cast<float>(docAt(e, "points", 0));
            const float travel = static_cast<float>(docAt(e, "points", 1));
            for (size_t k = 1; k < pictures.size(); ++k) {
                PH_MYSprite* member = PH_MYSprite::createWithPicture(pictures[k]);
                member->setPosition(
                    ccp(x, static_cast<float>(docAt(e, "points", static_cast<Json::ArrayIndex>(k + 1)))));
                // The remainder of 5 plus 2 gives a whole number from 2 to 6 seconds, so members
                // of one group can swim at different speeds.
                const float seconds = static_cast<float>(ShuffleSource::source()() % 5 + 2);
                CCMoveBy* move = CCMoveBy::create(seconds, ccp(travel, 0));
                // One round is flip, swim out, flip, swim back. The two flips cancel out, so the
                // round can repeat without the fish ending up facing the wrong way.
                CCSequence* swim =
                    CCSequence::create(CCCallFuncND::create(this, callfuncND_selector(PH_Base::flipGroupMember),
                                                            reinterpret_cast<void*>(1)),
                                       move,
                                       CCCallFuncND::create(this, callfuncND_selector(PH_Base::flipGroupMember),
                                                            reinterpret_cast<void*>(1)),
                                       move->reverse(), nullptr);
                // The endless swim is wrapped in a speed action with its own tag so that
                // onGroupTap can find it and change the pace without restarting it.
                CCSpeed* speed = CCSpeed::create(CCRepeatForever::create(swim), 1.0f);
                speed->setTag(kActionMemberSpeed);
                member->runAction(speed);
                member->setDecorative(true);  // the fish only swim for the look of the room
                member->state = 0;
                group->addChild(member);
            }
        }
        addChild(group, 0, kTagGroup + i);
    }

    stableCount = listSize(doc, "stableImgs");
    for (int i = 0; i < stableCount; ++i) {
        const Json::Value& e = entryAt(doc, "stableImgs", i);
        PH_MYSprite* it = PH_MYSprite::create();
        setUp(it, e, text(e, "name"));
        it->kind = 6;
        it->active = false;
        // The frames and their place are kept only for items with a "c" response.
        // releaseStableItem needs at least one frame before it starts anything.
        if (contains(it->response, "c")) {
            it->imgNames = texts(e, "ani");
            it->animationPos = toCC(docPoint(e, "aniPos"));
        }
        addChild(it, docInt(e["zorder"]), kTagStable + i);
    }

    for (int i = 0, n = listSize(doc, "replaceableImgs"); i < n; ++i) {
        const Json::Value& e = entryAt(doc, "replaceableImgs", i);
        PH_MYSprite* it = PH_MYSprite::create();
        setUp(it, e, text(e, "close_name"));
        it->kind = 7;
        it->state = 0;
        it->movable = flag(e, "move");
        addChild(it, docInt(e["zorder"]), kTagReplaceable + i);
    }

    CCSprite* home = CCSprite::createWithTexture(playhouse::textureOrPlaceholder("ph_icon_allhome.png"));
    if (home) {
        home->setPosition(ccp(screenWidth - 60, 55));
        addChild(home, 0, kTagHomeIcon);
    }
}

// For a group member the active flag means which way it faces, not that a sound is playing. It
// starts false, so the first flip mirrors the picture.
void PH_Base::flipGroupMember(CCNode* member, void* data)
{
    PH_MYSprite* fish = dynamic_cast<PH_MYSprite*>(member);
    if (!fish || reinterpret_cast<intptr_t>(data) != 1) return;
    fish->active = !fish->active;
    fish->setFlipX(fish->active);
}

void PH_Base::removeItem(CCNode* node)
{
    if (node) node->removeFromParentAndCleanup(true);
}

CCAnimate* PH_Base::makeAnimate(const std::vector<std::string>& frames, float secondsPerFrame)
{
    CCAnimation* animation = CCAnimation::create();
    for (const std::string& frame : frames) {
        // A frame whose picture is missing shows the placeholder.
        CCTexture2D* texture = playhouse::textureOrPlaceholder(frame);
        if (texture)
            animation->addSpriteFrameWithTexture(
                texture, CCRect(0, 0, texture->getContentSize().width, texture->getContentSize().height));
    }
    animation->setDelayPerUnit(secondsPerFrame);
    return CCAnimate::create(animation);
}

// With introCount below 1 all frames loop for ever. Otherwise the first introCount frames play
// once and the rest repeat: of 5 frames with introCount 2, two are the opening and three the loop.
PH_MYSprite* PH_Base::createAnimatedItem(const std::vector<std::string>& frames, int introCount, float secondsPerFrame)
{
    PH_MYSprite* it = PH_MYSprite::createWithPicture(frames.empty() ? std::string() : frames[0]);
    if (introCount < 1) {
        it->runAction(CCRepeatForever::create(makeAnimate(frames, secondsPerFrame)));
    } else {
        // The limit keeps the split within the list when introCount is larger than the number of
        // frames.
        const size_t n = std::min(frames.size(), static_cast<size_t>(introCount));
        const std::vector<std::string> intro(frames.begin(), frames.begin() + n);
        // A large fixed repeat count is used because an endless action has no finite length and
        // cannot be a step in a sequence.
        const std::vector<std::string> rest(frames.begin() + n, frames.end());
        it->runAction(CCSequence::create(makeAnimate(intro, secondsPerFrame),
                                         CCRepeat::create(makeAnimate(rest, secondsPerFrame), 10000), nullptr));
    }
    return it;
}

PH_MYSprite* PH_Base::createSpinningItem(const std::string& picture, float secondsPerTurn)
{
    PH_MYSprite* it = PH_MYSprite::createWithPicture(picture);
    it->runAction(CCRepeatForever::create(CCRotateBy::create(secondsPerTurn, 360)));
    return it;
}

// The name is read when the call runs, not when it is queued. A caller that puts this into a
// sequence relies on itemImageName still holding that item's picture at that moment.
void PH_Base::applyItemImage(CCNode* sprite)
{
    if (PH_MYSprite* it = dynamic_cast<PH_MYSprite*>(sprite)) {
        it->showPicture(itemImageName);
    } else if (CCSprite* plain = dynamic_cast<CCSprite*>(sprite)) {
        if (CCTexture2D* texture = playhouse::textureOrPlaceholder(itemImageName)) {
            plain->setTexture(texture);
            // Setting a texture on a sprite keeps the old rectangle, so without this a picture of
            // another size would be cut off or drawn too large.
            plain->setTextureRect(CCRect(0, 0, texture->getContentSize().width, texture->getContentSize().height));
        }
    }
}

// The first call starts a looping sound and the next one stops it, with the active flag as the
// switch. With seconds at 0 it plays until the next call, and removeAfter then has no effect.
void PH_Base::toggleItemSound(PH_MYSprite* it, const std::string& sound, float seconds, bool removeAfter)
{
    if (!it) return;
    if (it->active) {
        stopEffectHelper(it->soundId);
        // This also cancels the timed stop from the earlier call, which could otherwise cut short
        // a sound started again soon after. It ends the item's other actions too.
        it->stopAllActions();
        it->active = false;
        return;
    }
    it->active = true;
    it->soundId = playEffectHelper(sound, true);
    if (seconds != 0) {
        CCArray* steps = CCArray::create();
        steps->addObject(CCDelayTime::create(seconds));
        steps->addObject(CCCallFuncN::create(this, callfuncN_selector(PH_Base::stopItemSound)));
        // Removal comes after stopItemSound because it ends the item's actions, so a later step in
        // the sequence would not run.
        if (removeAfter) steps->addObject(CCCallFuncN::create(this, callfuncN_selector(PH_Base::removeItem)));
        it->runAction(CCSequence::create(steps));
    }
}

void PH_Base::stopItemSound(CCNode* node)
{
    PH_MYSprite* it = dynamic_cast<PH_MYSprite*>(node);
    if (!it) return;
    stopEffectHelper(it->soundId);
    it->active = false;
}

// Counts sources of light instead of keeping a flag: with two lamps on, switching one off leaves 1
// and the room stays bright. The count does not go below 0, so an extra decrease cannot swallow
// the next lamp switched on.
void PH_Base::adjustLightCount(int delta)
{
    lightsOn += delta;
    if (lightsOn > 0) {
        if (shadeLayer) shadeLayer->setOpacity(0);
    } else {
        lightsOn = 0;
        if (shadeLayer) shadeLayer->setOpacity(20);
    }
}

bool PH_Base::isPointInQuad(const std::vector<float>& quad, CCPoint point)
{
    return playhouse::isPointInQuad(quad, toPH(point));
}

// ---- Furnishing ----

Json::Value& PH_Base::entryOf(PH_MYSprite* it)
{
    static Json::Value none;
    // Callers may write through the returned reference. Emptying the shared value on each call
    // keeps such a write from showing up in a later lookup that also finds nothing.
    none = Json::Value();
    if (!it || !roomDocument.isObject()) return none;
    const int tag = it->getTag();
    const char* list = nullptr;
    int base = 0;
    switch (it->kind) {
    case 1:
        list = "freeImgs";
        base = kTagFree;
        break;
    case 2:
        list = "limitingImgs";
        base = kTagLimiting;
        break;
    // Kinds 3 and 4 differ only in how they scale, so both look up the same list and tag range.
    case 3:
    case 4:
        list = "transformableImgs";
        base = kTagTransformable;
        break;
    case 5:
        list = "groupImgs";
        base = kTagGroup;
        break;
    case 6:
        list = "stableImgs";
        base = kTagStable;
        break;
    case 7:
        list = "replaceableImgs";
        base = kTagReplaceable;
        break;
    default:
        return none;
    }
    Json::Value& entries = roomDocument[list];
    const int i = tag - base;
    if (!entries.isArray() || i < 0 || static_cast<Json::ArrayIndex>(i) >= entries.size() || !entries[i].isObject())
        return none;
    return entries[i];
}

void PH_Base::ccTouchesBegan(CCSet* touches, CCEvent*)
{
    CCTouch* touch = touches ? static_cast<CCTouch*>(touches->anyObject()) : nullptr;
    if (!touch) return;
    // Positions are converted to the layer's own space, since they are compared with the bounding
    // boxes of its children.
    pressPoint = convertToNodeSpace(touch->getLocation());
    pickItem(pressPoint);
    // The timer runs on the layer itself, which is why stopAllActions in the move and release
    // handlers cancels a long press that has not yet happened.
    runAction(CCSequence::create(CCDelayTime::create(kLongPressSeconds),
                                 CCCallFunc::create(this, callfunc_selector(PH_Base::onLongPress)), nullptr));
    hasMoved = false;
}

// The order of the loops is the order of preference where items overlap: limiting, free,
// replaceable, transformable, stable, group. Within a list the lowest index wins, whatever is
// drawn on top. Nothing under the finger leaves selectedItem null and dragging off.
void PH_Base::pickItem(CCPoint p)
{
    selectedItem = nullptr;
    dragEnabled = false;
    const auto hit = [&](int tag) -> PH_MYSprite* {
        PH_MYSprite* it = item(tag);
        return it && it->boundingBox().containsPoint(p) ? it : nullptr;
    };
    for (int i = 0; i < limitingCount; ++i)
        if (PH_MYSprite* it = hit(kTagLimiting + i)) {
            selectedItem = it;
            return;
        }
    for (int j = 0; j < freeCount; ++j)
        if (PH_MYSprite* it = hit(kTagFree + j)) {
            dragEnabled = true;
            selectedItem = it;
            // Picking up a thing ends its looping sound, such as the voice placeCharacter starts
            // for a character on a "c0" surface.
            stopEffectHelper(it->soundId);
            // Raised above the room's things while it is held; updateFreeZOrder gives it its
            // ordinary depth again after the drop.
            reorderChild(it, 2000);
            grabOrigin = it->getPosition();
            return;
        }
    for (int k = 0, n = listSize(roomDocument, "replaceableImgs"); k < n; ++k)
        if (PH_MYSprite* it = hit(kTagReplaceable + k)) {
            // Every replaceable item can be switched by a tap, but only one whose entry has "move"
            // set follows the finger.
            dragEnabled = flag(entryAt(roomDocument, "replaceableImgs", k), "move");
            selectedItem = it;
            grabOrigin = it->getPosition();
            return;
        }
    for (int k = 0, n = listSize(roomDocument, "transformableImgs"); k < n; ++k)
        if (PH_MYSprite* it = hit(kTagTransformable + k)) {
            selectedItem = it;
            grabOrigin = it->getPosition();
            return;
        }
    for (int l = 0; l < stableCount; ++l)
        if (PH_MYSprite* it = hit(kTagStable + l)) {
            // A stable item is only selected here. Dragging stays off until onLongPress allows it,
            // so a short touch counts as a tap.
            selectedItem = it;
            return;
        }
    for (int m = 0, n = listSize(roomDocument, "groupImgs"); m < n; ++m)
        if (PH_MYSprite* it = hit(kTagGroup + m)) {
            selectedItem = it;
            return;
        }
}

// Lifts a stable item together with the limiting items linked to it. It replaces whatever pickItem
// chose, so a long press on a door in front of a cupboard takes the cupboard and not the door.
void PH_Base::onLongPress()
{
    linkedItems.clear();
    PH_MYSprite* lifted = nullptr;
    for (int l = 0; l < stableCount; ++l) {
        // The loop does not stop at the first hit, so where stable items overlap the one with the
        // highest index is lifted.
        PH_MYSprite* it = item(kTagStable + l);
        if (it && it->boundingBox().containsPoint(pressPoint)) lifted = it;
    }
    if (!lifted) return;
    selectedItem = lifted;
    reorderChild(lifted, 2000);
    grabOrigin = lifted->getPosition();
    dragEnabled = true;
    // Entries belong together when linkGroup gives the same positive number for their ids. With 0
    // or less the item is lifted alone.
    const int group = playhouse::linkGroup(docInt(entryOf(lifted)["id"]));
    if (group <= 0) return;
    for (int k = 0; k < limitingCount; ++k) {
        PH_MYSprite* door = item(kTagLimiting + k);
        if (!door || playhouse::linkGroup(docInt(entryAt(roomDocument, "limitingImgs", k)["id"])) != group) continue;
        reorderChild(door, 2000);
        // dragItem moves these by the same step as the lifted item, so the parts stay together.
        linkedItems.push_back(door);
    }
}

void PH_Base::ccTouchesMoved(CCSet* touches, CCEvent*)
{
    // Even a tiny movement cancels a pending long press, because this comes before the distance
    // test. An item already lifted by then stays lifted.
    stopAllActions();
    CCTouch* touch = touches ? static_cast<CCTouch*>(touches->anyObject()) : nullptr;
    if (!touch) return;
    currentPoint = convertToNodeSpace(touch->getLocation());
    previousPoint = convertToNodeSpace(touch->getPreviousLocation());
    // Steps shorter than 2 are ignored and leave hasMoved false, so a slightly unsteady finger
    // still makes a tap.
    if (ccpDistance(previousPoint, currentPoint) < 2) return;
    hasMoved = true;
    if (CCNode* home = homeIcon()) {
        // The icon is a circle with half its width as radius: one 80 wide is reached at less than
        // 40 from its position.
        if (home->getContentSize().width / 2 > ccpDistance(currentPoint, home->getPosition())) {
            leaveThroughHomeIcon(currentPoint);
            return;
        }
    }
    if (selectedItem) dragItem(currentPoint);
}

// One touch can get here more than once, from the move handler and again on release. storageDone
// and leaving make the later calls do nothing, so the thing is stored once and the scene replaced
// once.
void PH_Base::leaveThroughHomeIcon(CCPoint p)
{
    // This must run before the scene is chosen, since it reads homeDocument, and that decides
    // which overview opens.
    moveToStorage(p);
    if (leaving) return;
    leaving = true;
    CCDirector::sharedDirector()->replaceScene(homeDocument.isObject() ? PH_OverView::scene(homeDocument)
                                                                       : PH_OverView::sceneWithUnreadableHub());
}

void PH_Base::dragItem(CCPoint c)
{
    PH_MYSprite* s = selectedItem;
    if (!s) return;
    // A non-zero state means placeCharacter gave the character a surface pose. Dragging it away
    // brings back picture 0, once, because the state is then 0.
    if (contains(s->type, "h") && s->state != 0) {
        s->state = 0;
        itemImageName = s->imgNames.empty() ? std::string() : s->imgNames[0];
        applyItemImage(s);
    }
    const CCPoint d = ccpSub(c, previousPoint);
    switch (s->kind) {
    case 1:
    case 6:
        if (dragEnabled) {
            s->setPosition(ccpAdd(s->getPosition(), d));
            for (PH_MYSprite* linked : linkedItems) linked->setPosition(ccpAdd(linked->getPosition(), d));
        }
        break;
    case 3:
    case 4: {
        // The active flag lets the curtain's sound start once per drag; releaseItem clears it for
        // the next one.
        if (!s->active && !s->voices.empty()) {
            s->active = true;
            s->soundId = playEffectHelper(s->voices[0], false);
        }
        const float scale = playhouse::curtainScale(s->kind, c.x, grabOrigin.x, s->getContentSize().width);
        s->setScaleX(scale);
        // The light count changes only when the scale crosses 0.99. Drawing a curtain from 1 to
        // 0.8 adds one light, going on to 0.7 adds nothing, and returning to 1 takes it away.
        // Changing it on each move would count the same window many times.
        if (scale > 0.99f && s->state == 1) {
            s->state = 0;
            if (weather == 0) adjustLightCount(-1);
        } else if (scale <= 0.99f && s->state == 0) {
            s->state = 1;
            if (weather == 0) adjustLightCount(+1);
        }
        break;
    }
    case 7:
        if (dragEnabled) s->setPosition(ccpAdd(s->getPosition(), d));
        break;
    default:
        break;
    }
}

void PH_Base::ccTouchesEnded(CCSet* touches, CCEvent*)
{
    // Cancels a long press still waiting, so that an item is not lifted after the finger has gone.
    stopAllActions();
    CCTouch* touch = touches ? static_cast<CCTouch*>(touches->anyObject()) : nullptr;
    if (!touch) return;
    releasePoint = touch->getLocation();
    if (CCNode* home = homeIcon()) {
        if (home->getContentSize().width / 2 > ccpDistance(releasePoint, home->getPosition())) {
            leaveThroughHomeIcon(releasePoint);
            return;
        }
    }
    if (selectedItem) releaseItem();
}

void PH_Base::releaseItem()
{
    PH_MYSprite* s = selectedItem;
    switch (s->kind) {
    case 1:
        releaseFreeItem();
        break;
    case 2:
        toggleLimitingItem(s);
        break;
    case 3:
    case 4:
        s->active = false;
        break;
    case 5:
        // Null marks a tap on the selected group; the same method is later called with a member to
        // end the faster swimming.
        onGroupTap(nullptr);
        break;
    case 6:
        releaseStableItem();
        break;
    case 7:
        // dragEnabled is still true for the call that follows, which uses it together with
        // hasMoved to tell a finished drag from a tap.
        if (dragEnabled) s->runAction(CCMoveTo::create(kDropSeconds, dropPosition(s)));
        toggleReplaceableItem(s);
        break;
    default:
        break;
    }
    // Cleared last, because the release methods above read it to decide whether the item was
    // dragged.
    dragEnabled = false;
}

void PH_Base::releaseFreeItem()
{
    PH_MYSprite* s = selectedItem;
    if (!hasMoved) {
        if (contains(s->response, "a4")) {
            const size_t n = s->voices.size();
            // The voice is chosen at random and loops until the next tap, whereas the "a0" answer
            // below ends by itself after 10 seconds.
            if (!s->active && n > 0) {
                s->active = true;
                s->soundId = playEffectHelper(s->voices[ShuffleSource::source()() % n], true);
            } else {
                stopEffectHelper(s->soundId);
                s->active = false;
            }
        } else if (contains(s->response, "a0") && !s->voices.empty()) {
            toggleItemSound(s, s->voices[0], 10, false);
        }
    }
    if (!dragEnabled) return;
    // On success the thing's sprite has been removed from the room, so the method must return
    // without touching it again.
    if ((contains(s->type, "a1") || contains(s->type, "a2")) && giveToCharacter(s)) return;
    CCPoint p = dropPosition(s);
    // The steps refine one position in turn: the general drop place, then the surface for a
    // character, then the appliance. A later one overrides the earlier.
    if (contains(s->type, "h")) p = placeCharacter(p, s);
    // This "a2" is a code in the response and is separate from the "a2" in the type tested above.
    if (contains(s->response, "a2")) p = putIntoAppliance(s, p);
    // The depths are recomputed only when the move has ended, so the thing stays in front while it
    // falls into place.
    s->runAction(CCSequence::create(CCMoveTo::create(kDropSeconds, p),
                                    CCCallFunc::create(this, callfunc_selector(PH_Base::updateFreeZOrder)), nullptr));
}

void PH_Base::releaseStableItem()
{
    PH_MYSprite* s = selectedItem;
    // True only after a long press lifted the item, so this ends a drag and does not count as a
    // tap.
    if (dragEnabled) {
        settleStableItem(s);
        linkedItems.clear();
        return;
    }
    if (hasMoved || !contains(s->response, "a0") || s->voices.empty() || s->imgNames.empty()) return;
    const CCSize size = s->getContentSize();
    // The stored place is a fraction of the item's size: 0.5 on a picture 200 wide puts the effect
    // at 100 from its left edge.
    const CCPoint at = ccp(s->animationPos.x * size.width, s->animationPos.y * size.height);
    if (contains(s->response, "c2")) {
        // The child with tag 2 is itself the sign that the effect is running. A second tap finds
        // it, stops its sound and removes it.
        if (PH_MYSprite* spinning = dynamic_cast<PH_MYSprite*>(s->getChildByTag(2))) {
            stopEffectHelper(spinning->soundId);
            spinning->removeFromParentAndCleanup(true);
            return;
        }
        PH_MYSprite* spinning = createSpinningItem(s->imgNames[0], 0.4f);
        spinning->setPosition(at);
        s->addChild(spinning, 100, 2);
        // The spinning part stops and removes itself after 10 seconds. The animated part under tag
        // 1 is started with 0 seconds and runs until it is tapped again.
        toggleItemSound(spinning, s->voices[0], 10, true);
    }
    if (contains(s->response, "c0")) {
        if (PH_MYSprite* running = dynamic_cast<PH_MYSprite*>(s->getChildByTag(1))) {
            stopEffectHelper(running->soundId);
            running->removeFromParentAndCleanup(true);
            return;
        }
        PH_MYSprite* running = createAnimatedItem(s->imgNames, 0, 0.2f);
        running->setPosition(at);
        s->addChild(running, 100, 1);
        toggleItemSound(running, s->voices[0], 0, false);
    }
}

CCPoint PH_Base::dropPosition(PH_MYSprite* s)
{
    playhouse::DropItem drop;
    drop.kind = s->kind == 1   ? playhouse::DropItem::Free
                : s->kind == 7 ? playhouse::DropItem::Replaceable
                               : playhouse::DropItem::Other;
    // The index fits the entry only for free and replaceable items, the two kinds the release
    // methods pass in.
    drop.index = s->getTag() - (s->kind == 1 ? kTagFree : kTagReplaceable);
    drop.position = toPH(s->getPosition());
    drop.width = s->getContentSize().width;
    drop.height = s->getContentSize().height;
    const CCRect box = s->boundingBox();
    drop.bounds = {box.origin.x, box.origin.y, box.size.width, box.size.height};
    drop.hang = s->hang;
    drop.character = contains(s->type, "h");
    drop.grabOrigin = toPH(grabOrigin);
    // The geometry asks for a limiting item's state through this callback and needs no sprites
    // itself. A missing sprite answers -1, which is distinct from the states 0 and 1 used for
    // closed and open.
    return toCC(playhouse::dropPosition(roomDocument, drop, limitingCount, [this](int k) {
        PH_MYSprite* door = item(kTagLimiting + k);
        return door ? door->state : -1;
    }));
}

// Goes through all free things, not just the dropped one, and derives each depth from its present
// height and its entry's "zorder". This also takes the dropped thing down from the 2000 it had
// while held.
void PH_Base::updateFreeZOrder()
{
    for (int j = 0; j < freeCount; ++j) {
        PH_MYSprite* it = item(kTagFree + j);
        if (!it) continue;
        reorderChild(
            it, playhouse::freeDropZOrder(it->getPositionY(), docInt(entryAt(roomDocument, "freeImgs", j)["zorder"])));
    }
}

void PH_Base::settleStableItem(PH_MYSprite* s)
{
    if (!s) return;
    const int n = s->getTag() - kTagStable;
    const std::vector<int> doors =
        playhouse::settleStableEntry(roomDocument, n, limitingCount, toPH(s->getPosition()), toPH(grabOrigin));
    // The item and its doors were raised to 2000 by onLongPress. Both return to the depth in their
    // entries, read after the entries have been settled.
    reorderChild(s, docInt(entryAt(roomDocument, "stableImgs", n)["zorder"]));
    for (int k : doors)
        if (PH_MYSprite* door = item(kTagLimiting + k))
            reorderChild(door, docInt(entryAt(roomDocument, "limitingImgs", k)["zorder"]));
}

void PH_Base::moveToStorage(CCPoint t)
{
    if (storageDone) return;
    storageDone = true;
    // The hub is read even when nothing is being carried, because leaveThroughHomeIcon needs it to
    // open the overview.
    const bool hubRead = playhouse::HomeViewDocument::read(homeDocument);
    PH_MYSprite* s = selectedItem;
    // Only a thing that is really being dragged is stored; merely selecting one and leaving keeps
    // it in the room. Doors, curtains and groups are never stored.
    if (dragEnabled && s && (s->kind == 1 || s->kind == 6 || s->kind == 7)) {
        if (!hubRead || !homeDocument.isObject() ||
            !(homeDocument["temporaryThings"].isNull() || homeDocument["temporaryThings"].isArray())) {
            // Without the hub there is nowhere to keep the thing: it stays in
            // the room rather than being lost.
            CCLog("play-house: the storage cannot be read; the thing stays in the room");
        } else {
            const int base = s->kind == 1 ? kTagFree : s->kind == 6 ? kTagStable : kTagReplaceable;
            // A character goes into storage with its first picture, not with the pose it may have
            // on a surface.
            const std::string standing = s->kind == 1 && contains(s->type, "h") && !s->imgNames.empty() ? s->imgNames[0]
                                                                                                        : std::string();
            // The entry is taken from a copy of the room. roomDocument and homeDocument are
            // replaced only after writeMove succeeds, so a failed write leaves the thing where it
            // was.
            Json::Value room = roomDocument;
            Json::Value entry =
                playhouse::makeStorageEntry(room, s->kind, s->getTag() - base, limitingCount, toPH(t), standing);
            if (!entry.isNull()) {
                // The hub is written at once: the thing must not depend on
                // how the pupil leaves the overview. The room says first that
                // the thing is leaving, so that a run ended before the room
                // is saved without it has the next start keep one of the two.
                const std::string move = playhouse::newMoveId();
                playhouse::markArrived(entry, move);
                Json::Value hub = homeDocument;
                hub["temporaryThings"].append(entry);
                if (playhouse::writeMove(roomFilePath, playhouse::markLeaving(room, move),
                                         playhouse::documentPath(playhouse::HomeViewDocument::kFileName), hub)) {
                    roomDocument = room;
                    homeDocument = hub;
                } else {
                    CCLog("play-house: the storage or the room cannot be written; the thing stays in the room");
                }
            }
        }
    }
    // Reached with or without a stored thing, so the other changes made during the visit are saved
    // as well.
    saveRoom();
}

void PH_Base::saveRoom()
{
    if (!roomDocument.isObject()) return;  // a room that failed to load is never written back
    // Dropping entries can shift the indexes that the sprites' tags stand for, so this belongs at
    // the end of the room's use, where moveToStorage calls it.
    roomDocument = playhouse::dropDeletedEntries(roomDocument, freeCount, stableCount, limitingCount);
    playhouse::RoomDocument::write(roomFilePath, roomDocument);
}

// ---- Answers of items ----

void PH_Base::toggleLimitingItem(PH_MYSprite* d)
{
    if (!d) return;
    const Json::Value& e = entryAt(roomDocument, "limitingImgs", d->getTag() - kTagLimiting);
    std::string open = text(e, "open_name");
    const std::string close = text(e, "close_name");
    const float ax = d->getAnchorPoint().x;
    // The slant grows with the distance from the middle of the screen. A door with anchor x 0
    // standing 160 above the middle gets 0.5 * 160 / 40 = 2; with anchor x 1 it gets -2, and at
    // middle height it does not slant.
    const float k = (0.5f - ax) * (d->getPositionY() - screenHeight / 2) / 40;
    // An anchor exactly in the middle marks a lid, which folds vertically; other doors fold
    // sideways about their hinge.
    const bool lid = ax == 0.5f;
    // The picture is changed between the two halves of the movement, when the scale is 0 and the
    // change cannot be seen.
    CCFiniteTimeAction* swap = CCCallFuncN::create(this, callfuncN_selector(PH_Base::applyItemImage));
    // Only the sideways doors end with this step, so a lid does not start or stop appliances.
    CCFiniteTimeAction* done = CCCallFuncN::create(this, callfuncN_selector(PH_Base::onLimitingToggled));
    if (d->state == 1) {
        // The state changes before the animation starts, so onLimitingToggled already finds the
        // new one when the movement ends.
        d->state = 0;
        if (d->voices.size() > 1) playEffectHelper(d->voices[1], false);
        itemImageName = close;
        if (lid)
            d->runAction(
                CCSequence::create(CCScaleTo::create(0.2f, 1, 0), swap, CCScaleTo::create(0.2f, 1, 1), nullptr));
        else
            d->runAction(CCSequence::create(
                CCSpawn::createWithTwoActions(CCScaleTo::create(0.2f, 0, 1), CCSkewTo::create(0.2f, 0, -0.8f * k)),
                swap, CCSpawn::createWithTwoActions(CCScaleTo::create(0.2f, 1, 1), CCSkewTo::create(0.2f, 0, 0)), done,
                nullptr));
    } else {
        d->state = 1;
        if (!d->voices.empty()) playEffectHelper(d->voices[0], false);
        if (open.empty()) open = close;
        itemImageName = open;
        // The second half ends at a scale of -0.5, which shows the open picture mirrored beyond
        // the hinge at half size. Closing returns it to 1.
        if (lid)
            d->runAction(
                CCSequence::create(CCScaleTo::create(0.2f, 1, 0), swap, CCScaleTo::create(0.2f, 1, -0.5f), nullptr));
        else
            d->runAction(CCSequence::create(
                CCSpawn::createWithTwoActions(CCScaleTo::create(0.2f, 0, 1), CCSkewTo::create(0.2f, 0, k / 5)), swap,
                CCSpawn::createWithTwoActions(CCScaleTo::create(0.2f, -0.5f, 1), CCSkewTo::create(0.2f, 0, k)), done,
                nullptr));
    }
}

void PH_Base::onLimitingToggled(CCNode* node)
{
    PH_MYSprite* d = dynamic_cast<PH_MYSprite*>(node);
    if (!d || !contains(d->response, "f0")) return;
    // There is no pairing between doors and appliances: a door with "f0" acts on all replaceable
    // items in the room whose response has "d1".
    for (int k = 0, n = listSize(roomDocument, "replaceableImgs"); k < n; ++k) {
        PH_MYSprite* r = item(kTagReplaceable + k);
        if (!r || !contains(r->response, "d1")) continue;
        if (d->state == 1) {
            // Opening the door stops every appliance that shutting it
            // started, so none keeps running behind an open door.
            stopEffectHelper(r->soundId);
            if (r->state == 1) toggleReplaceableItem(r);
            // Drops the timed switch queued by runApplianceFor10Seconds, which would otherwise
            // turn the appliance on again some time after the door was opened.
            r->stopAllActions();
        } else {
            // The sound's number is kept on the appliance so that opening the door can stop it.
            r->soundId = r->voices.empty() ? 0 : playEffectHelper(r->voices[0], false);
            toggleReplaceableItem(r);
            runApplianceFor10Seconds(r);
        }
    }
}

// The end is a second toggle, not an explicit off, so the appliance must have been switched on
// just before. The timer runs on the appliance, where onLimitingToggled can cancel it.
void PH_Base::runApplianceFor10Seconds(PH_MYSprite* r)
{
    r->runAction(CCSequence::create(CCDelayTime::create(kApplianceSeconds),
                                    CCCallFuncN::create(this, callfuncN_selector(PH_Base::toggleReplaceableItem)),
                                    nullptr));
}

// Returns the place where the thing should land. Over an appliance with "d0" that is 28 above the
// appliance's position, and the appliance is switched for kApplianceSeconds; otherwise p comes
// back unchanged. A thing without voices starts nothing.
CCPoint PH_Base::putIntoAppliance(PH_MYSprite* s, CCPoint p)
{
    if (s->voices.empty()) return p;
    for (int k = 0, n = listSize(roomDocument, "replaceableImgs"); k < n; ++k) {
        PH_MYSprite* r = item(kTagReplaceable + k);
        if (!r || !r->boundingBox().containsPoint(p)) continue;
        if (!contains(r->response, "d0")) return p;  // only the first appliance under the thing counts
        // The thing's own sound lasts as long as the appliance's timer, so both end together.
        toggleItemSound(s, s->voices[0], kApplianceSeconds, false);
        p = ccpAdd(r->getPosition(), ccp(0, 28));
        dragEnabled = false;  // so the switch below is not taken for a drag
        hasMoved = false;
        toggleReplaceableItem(r);
        runApplianceFor10Seconds(r);
        return p;
    }
    return p;
}

void PH_Base::toggleReplaceableItem(CCNode* node)
{
    PH_MYSprite* r = dynamic_cast<PH_MYSprite*>(node);
    if (!r) return;
    // Dropping a movable item after a drag must not switch it. An item that cannot be moved is
    // switched even if the finger slid a little.
    if (dragEnabled && hasMoved && r->movable) return;
    const Json::Value& e = entryAt(roomDocument, "replaceableImgs", r->getTag() - kTagReplaceable);
    int delta;
    if (r->state == 1) {
        r->state = 0;
        delta = -1;
        itemImageName = text(e, "close_name");
    } else {
        r->state = 1;
        delta = 1;
        // A switch without an "on" picture keeps its "off" one.
        itemImageName = text(e, "open_name").empty() ? text(e, "close_name") : text(e, "open_name");
    }
    // Only items with "b0" count as lamps. The change is +1 or -1 to match the new state, which
    // keeps the number in adjustLightCount right.
    if (contains(r->response, "b0")) adjustLightCount(delta);
    if (contains(r->response, "a0") && !r->voices.empty()) playEffectHelper(r->voices[0], false);
    applyItemImage(r);
}

// Serves two callers: with null it speeds up the selected group, and with a member, as the timed
// callback, it sets that fish back to normal speed.
void PH_Base::onGroupTap(CCNode* member)
{
    if (member) {
        if (CCSpeed* speed = dynamic_cast<CCSpeed*>(member->getActionByTag(kActionMemberSpeed))) speed->setSpeed(1.0f);
        return;
    }
    PH_MYSprite* group = selectedItem;
    if (!group || !group->getChildren()) return;
    CCArray* members = group->getChildren();
    for (unsigned i = 0; i < members->count(); ++i) {
        CCNode* fish = static_cast<CCNode*>(members->objectAtIndex(i));
        // Eight times the speed for half a second covers what normally takes 4 seconds, so a fish
        // with a 4-second crossing swims a whole one.
        if (CCSpeed* speed = dynamic_cast<CCSpeed*>(fish->getActionByTag(kActionMemberSpeed))) speed->setSpeed(8.0f);
        fish->runAction(CCSequence::create(
            CCDelayTime::create(0.5f), CCCallFuncN::create(this, callfuncN_selector(PH_Base::onGroupTap)), nullptr));
        if (contains(group->response, "a0") && !group->voices.empty()) playEffectHelper(group->voices[0], false);
    }
}

CCPoint PH_Base::placeCharacter(CCPoint p, PH_MYSprite* c)
{
    if (!c) return p;
    const Json::Value& e = entryAt(roomDocument, "freeImgs", c->getTag() - kTagFree);
    const Json::Value& surfaces = roomDocument.isObject() ? roomDocument["surfaces"] : Json::Value::nullSingleton();
    if (!surfaces.isArray()) return p;
    // Surfaces are searched from the last to the first, so where they overlap the later one in the
    // document decides.
    for (int j = static_cast<int>(surfaces.size()) - 1; j >= 0; --j) {
        const Json::Value& s = surfaces[j];
        if (!s.isObject()) continue;
        if (!playhouse::isPointInQuad(playhouse::docQuad(s, "points"), toPH(p))) continue;
        const std::string t = text(s, "type");
        const std::vector<std::string> pictures = texts(e, "imgNames");
        const auto picture = [&](size_t i) { return i < pictures.size() ? pictures[i] : std::string(); };
        // The size is read when place is called, after applyItemImage has changed the picture.
        // Calling it earlier would align the character by its old pose.
        const auto place = [&](int mode) {
            return toCC(playhouse::linePosition(toPH(p), s["line"], mode, e, c->getContentSize().width,
                                                c->getContentSize().height, toPH(c->getAnchorPoint())));
        };
        // The type is compared whole here, unlike the substring tests elsewhere, so a character
        // with further codes in its type takes no pose.
        if ((t == "b0" || t == "b1") && c->type == "h0") {
            itemImageName = picture(t == "b0" ? 4 : 5);
            // A non-zero state is what makes dragItem restore the standing picture later.
            c->state = 4;
            applyItemImage(c);
            return place(0);
        }
        if (t == "c0" && (c->type == "h0" || c->type == "h1")) {
            itemImageName = picture(6);
            c->state = 5;
            applyItemImage(c);
            // This voice loops until the character is picked up, when pickItem stops it by the
            // stored number.
            if (!c->voices.empty()) c->soundId = playEffectHelper(c->voices[0], true);
            return place(1);
        }
        // The first surface found settles the matter: if it does not suit the character, those
        // beneath it are not tried.
        return p;
    }
    return p;
}

// Tries the characters under the thing's position: type "a1" is eaten by an "h0", type "a2" is
// lent to an "h1". True means the thing's sprite is gone; false leaves it for an ordinary drop.
bool PH_Base::giveToCharacter(PH_MYSprite* s)
{
    if (!s) return false;
    const CCPoint p = s->getPosition();
    const int i = s->getTag() - kTagFree;
    for (PH_MYSprite* c : characters) {
        if (!c->boundingBox().containsPoint(p)) continue;
        if (contains(s->type, "a1") && contains(c->type, "h0")) {
            Json::Value& entry = entryOf(s);
            if (entry.isObject()) entry["del"] = 1;  // eaten: it leaves the room at the next save
            // Cleared before the sprite is removed, so that selectedItem does not point to a freed
            // object.
            selectedItem = nullptr;
            s->removeFromParentAndCleanup(true);
            // The sound comes before the animation is started: if the character is already
            // sounding, toggleItemSound stops all its actions, and that would include the eating.
            if (c->voices.size() > 1) toggleItemSound(c, c->voices[1], kEatingSeconds, false);
            std::vector<std::string> frames;
            for (size_t f : {2u, 3u})
                if (f < c->imgNames.size()) frames.push_back(c->imgNames[f]);
            CCArray* steps = CCArray::create();
            // Two frames of 0.3 seconds repeated 10 times make 6 seconds, after which
            // restoreCharacter puts the standing picture back. Without frames it is restored at
            // once.
            if (!frames.empty()) steps->addObject(CCRepeat::create(makeAnimate(frames, 0.3f), 10));
            steps->addObject(CCCallFuncN::create(this, callfuncN_selector(PH_Base::restoreCharacter)));
            c->runAction(CCSequence::create(steps));
            return true;
        }
        if (contains(s->type, "a2") && contains(c->type, "h1")) {
            const std::string picture = text(entryAt(roomDocument, "freeImgs", i), "name");
            selectedItem = nullptr;
            // Only the sprite goes. The entry is not marked "del", so the toy stays in the room's
            // document while the character plays with it.
            s->removeFromParentAndCleanup(true);
            PH_MYSprite* toy = PH_MYSprite::createWithPicture(picture);
            toy->setPosition(ccp(65, 45));
            c->addChild(toy);
            // Holds the toy's index as a number in the pointer; restoreCharacter reads it to know
            // which entry to bring back.
            c->setUserData(reinterpret_cast<void*>(static_cast<intptr_t>(i)));
            if (c->voices.size() > 1) toggleItemSound(toy, c->voices[1], kEatingSeconds, false);
            c->runAction(CCSequence::create(CCDelayTime::create(kEatingSeconds),
                                            CCCallFuncN::create(this, callfuncN_selector(PH_Base::restoreCharacter)),
                                            nullptr));
            return true;
        }
    }
    return false;
}

void PH_Base::restoreCharacter(CCNode* node)
{
    PH_MYSprite* c = dynamic_cast<PH_MYSprite*>(node);
    if (!c) return;
    // An "h0" has only been eating, so its picture is all that needs restoring. The steps below
    // are for a character that held a toy.
    if (contains(c->type, "h0")) {
        itemImageName = c->imgNames.empty() ? std::string() : c->imgNames[0];
        applyItemImage(c);
        return;
    }
    c->removeAllChildrenWithCleanup(true);
    const int i = static_cast<int>(reinterpret_cast<intptr_t>(c->getUserData()));
    const Json::Value& e = entryAt(roomDocument, "freeImgs", i);
    // If the entry is gone or a sprite already has this tag, nothing is added. Two sprites with
    // one tag would share one entry, and item would find only one of them.
    if (!e.isObject() || getChildByTag(kTagFree + i)) return;
    // The toy comes back where the room keeps it, as the room build makes it,
    // but without voices or a hang point.
    PH_MYSprite* toy = PH_MYSprite::createWithPicture(text(e, "name"));
    toy->setAnchorPoint(toCC(docPoint(e, "anchor")));
    toy->setPosition(toCC(docPoint(e, "pos")));
    toy->kind = 1;
    toy->response = text(e, "response");
    toy->type = text(e, "type");
    addChild(toy, playhouse::freeBuildZOrder(static_cast<float>(docAt(e, "pos", 1)), docInt(e["zorder"])),
             kTagFree + i);
}
