/*
 * Shows the play-house hub from its JSON document and turns touches into changes of that document.
 * build() makes the sprites from homeView, and a stored thing's tag is its index in
 * "temporaryThings", so the list and the tags must change together. A touch picks up a thing,
 * moves it and ends on the bin, on a house or elsewhere; the finger's position decides which.
 * Opening a house reads its room file, moves the carried thing into that document and then
 * replaces the scene. Writes to the hub file are held back when the document could not be read at
 * the start.
 */
#include "playhouse/PH_OverView.h"

#include <map>

#include "app/Globals.h"
#include "app/LanguagePack.h"
#include "app/MEMessageBox.h"
#include "app/PlatformHooks.h"
#include "learning/ChapterScene.h"
#include "learning/PracticeTargets.h"
#include "playhouse/PH_MYSprite.h"
#include "playhouse/PH_RoomScenes.h"
#include "playhouse/PlayHouseDocuments.h"
#include "playhouse/PlayHouseGeometry.h"
#include "playhouse/PlayHouseScreens.h"

using namespace cocos2d;

namespace {

const char* const kBinPictures[2] = {"ph_homeview_bt_del_N.png", "ph_homeview_bt_del_S.png"};
const char* const kRoomLists[] = {"freeImgs", "limitingImgs", "stableImgs", "replaceableImgs", "surfaces"};

CCTouch* firstTouch(CCSet* touches) { return touches ? static_cast<CCTouch*>(touches->anyObject()) : nullptr; }

int storedDeleteFlag(const Json::Value& thing) { return thing.isObject() ? playhouse::docInt(thing["delete"]) : 0; }

// The user data pointer holds a plain number here, not an address: the bin's picture state, or a
// stored thing's delete flag. A null pointer reads as 0.
int userDataInt(CCNode* node) { return static_cast<int>(reinterpret_cast<intptr_t>(node->getUserData())); }

// Builds a new list and leaves the given one alone. An index outside the list removes nothing; a
// value that is no list gives an empty one.
Json::Value without(const Json::Value& list, int index)
{
    Json::Value out(Json::arrayValue);
    if (!list.isArray()) return out;
    for (Json::ArrayIndex i = 0; i < list.size(); ++i)
        if (static_cast<int>(i) != index) out.append(list[i]);
    return out;
}

}  // namespace

namespace playhouse {

// New group numbers start above the highest one found in the room before anything is appended. If
// the room uses groups up to 3, the first group met in the thing becomes 4 and the second 5, so a
// door 101 of the first becomes 4 * 100 + 1 = 401. Nothing happens unless both documents are
// objects.
void appendStoredThing(Json::Value& room, const Json::Value& thing, const std::string& move)
{
    if (!room.isObject() || !thing.isObject()) return;
    int highest = 0;  // the highest link group the room uses
    for (const char* list : {"freeImgs", "limitingImgs", "stableImgs", "replaceableImgs", "surfaces"})
        if (room[list].isArray())
            for (const Json::Value& e : room[list])
                if (e.isObject()) highest = std::max(highest, linkGroup(docInt(e["id"])));
    std::map<int, int> newGroup;
    // Remembers the number given to a group, so furniture, doors, shelves and "limitedby"
    // references of one old group end in the same new one, whichever list they are met in.
    const auto groupFor = [&](int group) {
        auto found = newGroup.find(group);
        if (found == newGroup.end())
            found = newGroup.emplace(group, highest + 1 + static_cast<int>(newGroup.size())).first;
        return found->second;
    };
    const auto renumber = [&](Json::Value& entry) {
        if (!entry.isObject()) return;
        const int id = docInt(entry["id"]);
        const int group = linkGroup(id);
        // The last two digits tell the parts of one group apart and are kept. An id whose group is
        // 0 stays unchanged.
        if (group > 0) entry["id"] = groupFor(group) * 100 + id % 100;
        // A shelf behind a door names that door: it follows the door's new id,
        // or a shut door in the new room would no longer keep things off it.
        if (entry.isMember("limitedby")) {
            const int door = docInt(entry["limitedby"]);
            if (linkGroup(door) > 0) entry["limitedby"] = groupFor(linkGroup(door)) * 100 + door % 100;
        }
    };
    for (const char* list : kRoomLists) {
        const Json::Value& entries = thing[list];
        if (!entries.isArray()) continue;
        if (!room[list].isArray()) room[list] = Json::Value(Json::arrayValue);
        // The entry is a copy, so renumbering and marking it leave the stored thing as it was; the
        // caller still needs that if the move cannot be written.
        for (Json::Value entry : entries) {
            renumber(entry);
            markArrived(entry, move);
            if (std::string(list) == "freeImgs") CCLog("%s0000", styledText(entry).c_str());
            room[list].append(entry);
        }
    }
}

}  // namespace playhouse

PH_OverView::~PH_OverView()
{
    for (CCTexture2D* t : binTextures)
        if (t) t->release();
}

// The document must be in place before build(), which reads it to create the stored things. The
// bin's textures are there already, because create() runs init().
CCScene* PH_OverView::scene(Json::Value homeView)
{
    CCScene* scene = CCScene::create();
    PH_OverView* layer = PH_OverView::create();
    if (!layer) return scene;
    scene->addChild(layer);
    layer->homeView = std::move(homeView);
    layer->build();
    return scene;
}

CCScene* PH_OverView::sceneWithUnreadableHub()
{
    Json::Value shipped;
    playhouse::readDocument(CCFileUtils::sharedFileUtils()->fullPathForFilename("ph_homeview.json"), shipped);
    Json::Value hub(Json::objectValue);
    if (shipped.isObject() && shipped["houses"].isArray()) {
        hub["houses"] = shipped["houses"];
        playhouse::shiftDocument(hub, sideMarginX);  // laid out as the install lays it out
    }
    hub["temporaryThings"] = Json::Value(Json::arrayValue);
    CCScene* scene = CCScene::create();
    PH_OverView* layer = PH_OverView::create();
    if (!layer) return scene;
    scene->addChild(layer);
    layer->hubWritable = false;
    layer->homeView = hub;
    layer->build();
    // This has to follow build(), which begins by removing all children of the layer and would
    // take a message put up earlier with it.
    MEMessageBox::create(LanguagePack::getStringForKey("ph_hub_unreadable"), layer, MEMessageBox::kScreenZOrder,
                         MEMessageBox::kScreenTag);
    return scene;
}

bool PH_OverView::init()
{
    if (!CCLayer::init()) return false;
    const CCSize frame = CCEGLView::sharedOpenGLView()->getFrameSize();
    float scale = 1;
    // The two sizes of one device family come out at the same place: an iPhone frame of 480 gives
    // 480 * 0.5 - 160 = 80, and one of 960 gives 960 * 0.5 * 0.5 - 160 = 80 as well.
    if ((deviceType == "iphone" && frame.width > 480) || (deviceType == "ipad" && frame.width > 1024)) scale = 0.5f;
    showPlatformOverlay(static_cast<int>(frame.width * 0.5f * scale - 160), 0);
    for (int i = 0; i < 2; ++i) {
        binTextures[i] = playhouse::textureOrPlaceholder(kBinPictures[i]);
        // A texture that no sprite uses could be dropped from the texture cache. This retain is
        // matched by the release in the destructor.
        if (binTextures[i]) binTextures[i]->retain();
    }
    firstMoveDone = false;
    carriedThing = nullptr;
    setTouchEnabled(true);
    return true;
}

void PH_OverView::onExit()
{
    hidePlatformOverlay();
    CCLayer::onExit();
}

// A missing or malformed list counts as empty, so the loops over stored things need no check of
// their own.
int PH_OverView::storedCount() const
{
    const Json::Value& things = homeView.isObject() ? homeView["temporaryThings"] : Json::Value::nullSingleton();
    return things.isArray() ? static_cast<int>(things.size()) : 0;
}

void PH_OverView::build()
{
    removeAllChildrenWithCleanup(true);
    // The carried node was one of the children just removed, so the pointer must not outlive this
    // step.
    carriedThing = nullptr;
    const float W = screenWidth, H = screenHeight;
    if (CCSprite* background = CCSprite::createWithTexture(playhouse::textureOrPlaceholder("ph_homeview_bg.png"))) {
        background->setPosition(convertToNodeSpace(ccp(W / 2, H / 2)));
        addChild(background, 0);
    }
    if (CCSprite* bin = CCSprite::createWithTexture(binTextures[0])) {
        bin->setPosition(ccp(0.92f * W, 0.85f * H));
        bin->setUserData(nullptr);
        addChild(bin, 0, kTagBin);
    }
    const struct {
        const char* normal;
        const char* pressed;
        CCPoint at;
        int tag;
    } buttons[] = {
        {"back.png", "back-act.png", ccp(0, H), kTagBack},
        {"ph_homeview_bt_market_N.png", "ph_homeview_bt_market_S.png", ccp(0.18f * W, 0.815f * H), 0},
        {"ph_homeview_bt_adopt_N.png", "ph_homeview_bt_adopt_S.png", ccp(0.18f * W, 0.59f * H), 1},
        {"ph_homeview_bt_fishing_N.png", "ph_homeview_bt_fishing_S.png", ccp(0.18f * W, 0.74f * H), 2},
        {"ph_homeview_bt_draw_N.png", "ph_homeview_bt_draw_S.png", ccp(0.18f * W, 0.665f * H), 3},
    };
    CCMenu* menu = CCMenu::create();
    menu->setPosition(CCPointZero);
    // The tags are what onMenuButton() switches on. They are looked up inside the menu, so the
    // market button's 0 does not clash with kTagBin, which is also 0 but belongs to a child of the
    // layer.
    for (const auto& b : buttons) {
        CCMenuItemImage* item =
            CCMenuItemImage::create(b.normal, b.pressed, this, menu_selector(PH_OverView::onMenuButton));
        if (!item) continue;
        if (b.tag == kTagBack) item->setAnchorPoint(ccp(0, 1));
        item->setPosition(b.at);
        menu->addChild(item, 0, b.tag);
    }
    addChild(menu, 0);
    if (CCSprite* cloud = CCSprite::createWithTexture(playhouse::textureOrPlaceholder("ph_homeview_bt_cloud.png"))) {
        cloud->setPosition(ccp(0.18f * W, 0.8f * H));
        addChild(cloud, 0);
    }
    for (int i = 0, n = storedCount(); i < n; ++i) {
        const Json::Value& thing = homeView["temporaryThings"][i];
        const Json::Value& name = thing.isObject() ? thing["imgName"] : Json::Value::nullSingleton();
        PH_MYSprite* shown = PH_MYSprite::createWithPicture(name.isString() ? name.asString() : "");
        const playhouse::Point p = playhouse::docPoint(thing, "pos");
        shown->setPosition(ccp(p.x, p.y));
        shown->setUserData(reinterpret_cast<void*>(static_cast<intptr_t>(storedDeleteFlag(thing))));
        // Tag 1000 + i ties the sprite to entry i of "temporaryThings". Picking, storing the
        // position and removing all go through this index.
        addChild(shown, 100, kTagStoredThing + i);
    }
}

// Where things overlap, the one with the lowest index is taken. When none is hit, carriedThing
// keeps its value, so a caller that wants a fresh choice clears it first, as ccTouchesBegan()
// does.
void PH_OverView::pickStoredThing(CCPoint p)
{
    for (int i = 0, n = storedCount(); i < n; ++i) {
        CCNode* thing = getChildByTag(kTagStoredThing + i);
        if (thing && thing->boundingBox().containsPoint(p)) {
            carriedThing = thing;
            carriedIndex = i;
            return;
        }
    }
}

// The state is also the index into binTextures, so it must be 0 or 1. An unchanged state returns
// early, since this runs on the moves of a drag. Changing a sprite's texture does not change its
// texture rectangle, so that is set as well.
void PH_OverView::showBin(int state)
{
    CCSprite* bin = dynamic_cast<CCSprite*>(getChildByTag(kTagBin));
    if (!bin || userDataInt(bin) == state) return;
    bin->setUserData(reinterpret_cast<void*>(static_cast<intptr_t>(state)));
    if (CCTexture2D* t = binTextures[state]) {
        bin->setTexture(t);
        bin->setTextureRect(CCRect(0, 0, t->getContentSize().width, t->getContentSize().height));
    }
}

void PH_OverView::ccTouchesBegan(CCSet* touches, CCEvent*)
{
    CCTouch* touch = firstTouch(touches);
    if (!touch) return;
    carriedThing = nullptr;
    pickStoredThing(convertToNodeSpace(touch->getLocation()));
}

void PH_OverView::ccTouchesMoved(CCSet* touches, CCEvent*)
{
    CCTouch* touch = firstTouch(touches);
    if (!touch) return;
    const CCPoint at = convertToNodeSpace(touch->getLocation());
    // This flag is cleared in init() and not by later touches, so the second pick happens once in
    // the layer's life. If it hits nothing, the choice made when the touch began stays.
    if (!firstMoveDone) {
        pickStoredThing(at);
        firstMoveDone = true;
    }
    // Adding the finger's step, instead of jumping to the finger, keeps the thing at the distance
    // from the finger at which it was grabbed.
    if (carriedThing)
        carriedThing->setPosition(
            ccpAdd(carriedThing->getPosition(), ccpSub(at, convertToNodeSpace(touch->getPreviousLocation()))));
    if (carriedThing && userDataInt(carriedThing) == 1) return;  // this one cannot be thrown away
    CCNode* bin = getChildByTag(kTagBin);
    if (!bin) return;
    // The finger counts here, not the outline of the carried thing. ccTouchesEnded() tests the
    // same point, so the highlight agrees with what letting go does.
    showBin(bin->boundingBox().containsPoint(at) ? 1 : 0);
}

void PH_OverView::ccTouchesEnded(CCSet* touches, CCEvent*)
{
    CCTouch* touch = firstTouch(touches);
    if (!touch) return;
    const CCPoint at = convertToNodeSpace(touch->getLocation());
    // The new place goes into homeView in memory only; it reaches the file with the next
    // writeHomeView(). The index check keeps a stale index from adding an entry to the list.
    if (carriedThing && carriedIndex < storedCount()) {
        Json::Value& pos = homeView["temporaryThings"][carriedIndex]["pos"];
        pos[0] = carriedThing->getPositionX();
        pos[1] = carriedThing->getPositionY();
    }
    CCNode* bin = getChildByTag(kTagBin);
    if (bin && bin->boundingBox().containsPoint(at) && carriedThing && userDataInt(carriedThing) != 1) {
        homeView["temporaryThings"] = without(homeView["temporaryThings"], carriedIndex);
        writeHomeView();
        carriedThing->removeFromParentAndCleanup(true);
        carriedThing = nullptr;
        // Closes the gap in the tags after the list has become shorter. With four things and index
        // 1 thrown away, three remain, and tags 1002 and 1003 become 1001 and 1002. The thrown
        // sprite must be gone by now, or two children would share tag 1001.
        for (int j = carriedIndex, n = storedCount(); j < n; ++j)
            if (CCNode* behind = getChildByTag(kTagStoredThing + j + 1)) behind->setTag(kTagStoredThing + j);
        return;
    }
    showBin(0);
    // carriedThing stays set on purpose: if the point lies in a house, moveCarriedThingInto()
    // still has to know what was being dragged. The next touch clears it.
    openHouseAt(at.x, at.y);
}

// Looks at no more than seven houses with up to seven areas each, so the result is -1 or 0 to 6.
// Index 7, which PH_Room::scene() also knows, cannot come from here. Entries of the wrong type are
// skipped without shifting the numbers of the others.
int PH_OverView::houseAt(CCPoint p) const
{
    const Json::Value& houses = homeView.isObject() ? homeView["houses"] : Json::Value::nullSingleton();
    if (!houses.isArray()) return -1;
    for (Json::ArrayIndex k = 0; k < houses.size() && k < 7; ++k) {
        const Json::Value& areas = houses[k].isObject() ? houses[k]["areas"] : Json::Value::nullSingleton();
        if (!areas.isArray()) continue;
        for (Json::ArrayIndex i = 0; i < areas.size() && i < 7; ++i) {
            // docQuad() reads a quad from a named member, so the bare area is wrapped in an object
            // first.
            Json::Value holder;
            holder["q"] = areas[i];
            if (playhouse::isPointInQuad(playhouse::docQuad(holder, "q"), {p.x, p.y})) return static_cast<int>(k);
        }
    }
    return -1;
}

void PH_OverView::openHouseAt(float x, float y)
{
    const int house = houseAt(ccp(x, y));
    if (house >= 0) openHouse(house);
}

// The room is read before anything is moved, so an unreadable room file leaves both the storage
// and the overview as they were. The new scene is built from the document that already contains
// the carried thing.
bool PH_OverView::openHouse(int house)
{
    const Json::Value& entry = homeView["houses"][house];
    const std::string fileName = entry["filePath"].isString() ? entry["filePath"].asString() : "";
    Json::Value room;
    if (fileName.empty() || !playhouse::RoomDocument::read(playhouse::documentPath(fileName), room) ||
        !room.isObject()) {
        CCLog("play-house: room file \"%s\" cannot be read", fileName.c_str());
        return false;
    }
    CCScene* scene = PH_Room::scene(house, moveCarriedThingInto(std::move(room), fileName), fileName);
    if (scene) CCDirector::sharedDirector()->replaceScene(scene);
    return scene != nullptr;
}

Json::Value PH_OverView::moveCarriedThingInto(Json::Value room, const std::string& fileName)
{
    if (carriedThing && carriedIndex < storedCount() && hubWritable) {
        // The room file gets the thing before the storage lets it go: the
        // room may be left without being saved (a trip button, the program
        // ending). The storage first says that the thing is leaving, so that
        // a run ended between the room's write and the storage's has the next
        // start drop the stored copy. When a write fails the thing stays in
        // the storage.
        const std::string move = playhouse::newMoveId();
        // The mark and the appended entries go into copies. Until writeMove() reports success,
        // homeView and room are unchanged, so the failure branch has nothing to undo in memory.
        // Both copies carry the same move id, which links the leaving thing to the arrived
        // entries.
        Json::Value leaving = homeView;
        Json::Value& leavingThing = leaving["temporaryThings"][carriedIndex];
        if (leavingThing.isObject()) leavingThing[playhouse::kMovingOutKey] = move;
        Json::Value withThing = room;
        playhouse::appendStoredThing(withThing, homeView["temporaryThings"][carriedIndex], move);
        if (playhouse::writeMove(playhouse::documentPath(playhouse::HomeViewDocument::kFileName), leaving,
                                 playhouse::documentPath(fileName), withThing)) {
            room = std::move(withThing);
            homeView["temporaryThings"] = without(homeView["temporaryThings"], carriedIndex);
        } else {
            CCLog("play-house: room file \"%s\" or the storage cannot be written; the thing stays in the storage",
                  fileName.c_str());
        }
    }
    // Needed in each case: after a successful move it writes the hub without the thing, after a
    // failed one it writes the hub without the leaving mark, and with nothing carried it saves the
    // places of things dragged earlier.
    writeHomeView();
    return room;
}

void PH_OverView::writeHomeView()
{
    // A hub that could not be read is never replaced by what the overview
    // made up in its place.
    if (hubWritable) playhouse::HomeViewDocument::write(homeView);
}

void PH_OverView::onMenuButton(CCObject* sender)
{
    CCNode* button = dynamic_cast<CCNode*>(sender);
    if (!button) return;
    // Tags 0 to 2 are passed on unchanged as trip numbers; the garage's trip buttons use the same
    // three.
    switch (button->getTag()) {
    case 0:
    case 1:
    case 2:
        playhouse::openTrip(this, button->getTag());
        break;
    case 3:
        playhouse::openOrSayNotReady(this, PracticeTargets::paintingGalleryScene());
        break;
    case kTagBack:
        CCDirector::sharedDirector()->replaceScene(CCTransitionMoveInR::create(0.5f, ChapterScene::scene(1)));
        break;
    default:
        break;
    }
}
