/*
 * Builds the play-house rooms from their documents and adds what sets single rooms apart: weather
 * behind curtains, running water, a bath, trip buttons, a yard that can be pushed around.
 * PH_Room::scene() turns a house index into a room class, and roomScene() does the shared
 * construction. Most extra behaviour hangs on touches: the PH_Base handler does the general work,
 * and the room then looks up the named areas under the finger and reacts to them. Children with
 * fixed tags, such as the water, the shower and the weather window, double as the record of what
 * is switched on.
 */
#include "playhouse/PH_RoomScenes.h"

#include "app/Globals.h"
#include "app/LanguagePack.h"
#include "app/MEMessageBox.h"
#include "app/SoundHelpers.h"
#include "games/ShuffleSource.h"
#include "learning/PracticeTargets.h"
#include "playhouse/PlayHouseGeometry.h"
#include "playhouse/PlayHouseScreens.h"

using namespace cocos2d;

namespace {

bool contains(const std::string& s, const char* code) { return s.find(code) != std::string::npos; }

CCTouch* firstTouch(CCSet* touches) { return touches ? static_cast<CCTouch*>(touches->anyObject()) : nullptr; }

// The scene factory every room shares: build the room from its document, add
// the room's own decorations, and give it its house index.
template <class Room>
CCScene* roomScene(Json::Value document, const std::string& fileName, int houseIndex,
                   void (Room::*decorate)() = nullptr)
{
    CCScene* scene = CCScene::create();
    Room* room = Room::create();
    if (!room) return scene;
    scene->addChild(room);
    // buildRoom() takes no arguments, so the document and the path must be in the room before it
    // runs. Decorations come after it and are added on top of a finished room.
    room->roomDocument = std::move(document);
    room->roomFilePath = PH_Base::roomFilePathFor(fileName);
    room->buildRoom();
    if (decorate) (room->*decorate)();
    // Set last, so neither buildRoom() nor a decoration can rely on the house index.
    room->roomId = houseIndex;
    return scene;
}

// The item the touch is about: a character the pupil has just let go of.
PH_MYSprite* selectedCharacter(PH_Base* room)
{
    PH_MYSprite* s = room->selectedItem;
    return s && contains(s->type, "h") ? s : nullptr;
}

}  // namespace

namespace playhouse {

// Areas may overlap, so several names can come back, in the order of the document. The names are
// copies and stay valid if the room's document changes while a caller walks through them. An area
// without a text name yields an empty one.
std::vector<std::string> areasAt(const Json::Value& doc, CCPoint p)
{
    std::vector<std::string> names;
    const Json::Value& areas = doc.isObject() ? doc["customArea"] : Json::Value::nullSingleton();
    if (!areas.isArray()) return names;
    for (const Json::Value& area : areas) {
        if (!area.isObject() || !isPointInQuad(docQuad(area, "area"), {p.x, p.y})) continue;
        names.push_back(area["name"].isString() ? area["name"].asString() : std::string());
    }
    return names;
}

// The child with tag 10000 is the switch: if it is there, the water is running and gets turned
// off, otherwise it is created. A room can therefore have one running faucet at a time. The sound
// is tied to the water sprite and has to be stopped while that sprite still exists.
void toggleFaucet(PH_Base* room, const char* frameA, const char* frameB, CCPoint at, CCPoint anchor)
{
    if (CCNode* water = room->getChildByTag(10000)) {
        water->stopAllActions();
        room->stopItemSound(water);
        room->removeItem(water);
        return;
    }
    PH_MYSprite* water = room->createAnimatedItem({frameA, frameB}, 0, 0.2f);
    water->setAnchorPoint(anchor);
    water->setPosition(at);
    room->addChild(water, 1, 10000);
    room->toggleItemSound(water, "ph_kitchen_water.mp3", 10, true);
}

void showNotReadyMessage(CCNode* layer)
{
    if (!layer) return;
    // getChildren() may be null for a layer that has had no children yet. The search keeps
    // repeated taps from stacking messages on top of each other.
    if (CCArray* children = layer->getChildren())
        for (unsigned i = 0; i < children->count(); ++i)
            if (dynamic_cast<MEMessageBox*>(children->objectAtIndex(i))) return;  // one is shown already
    MEMessageBox::create(LanguagePack::getStringForKey("ph_not_ready"), layer, MEMessageBox::kScreenZOrder,
                         MEMessageBox::kScreenTag);
}

}  // namespace playhouse

// ---- By house index ----

CCScene* PH_Room::scene(int houseIndex, Json::Value roomDocument, const std::string& fileName)
{
    // The index is the position in the hub document's "houses" list, as openHouse() passes it.
    // Each room's own scene() hands the same number to roomScene(), so a change here must be made
    // there too.
    switch (houseIndex) {
    case 0:
        return PH_Bedroom::scene(std::move(roomDocument), fileName);
    case 1:
        return PH_Abovestairs::scene(std::move(roomDocument), fileName);
    case 2:
        return PH_Parlour::scene(std::move(roomDocument), fileName);
    case 3:
        return PH_ComputerRoom::scene(std::move(roomDocument), fileName);
    case 4:
        return PH_Kitchen::scene(std::move(roomDocument), fileName);
    case 5:
        return PH_Bashroom::scene(std::move(roomDocument), fileName);
    case 6:
        return PH_Garage::scene(std::move(roomDocument), fileName);
    case 7:
        return PH_Backyard::scene(std::move(roomDocument), fileName);
    default:
        return nullptr;
    }
}

CCScene* PH_Bedroom::scene(Json::Value doc, const std::string& fileName)
{
    return roomScene<PH_Bedroom>(std::move(doc), fileName, 0);
}

CCScene* PH_Abovestairs::scene(Json::Value doc, const std::string& fileName)
{
    return roomScene<PH_Abovestairs>(std::move(doc), fileName, 1);
}

// ---- Weather behind the curtains ----

void PH_WeatherRoom::ccTouchesMoved(CCSet* touches, CCEvent* event)
{
    const PH_MYSprite* s = selectedItem;
    // Tags from kTagTransformable up to, but not including, kTagLimiting mark the curtains. The
    // weather is drawn by lot on the first move of a curtain while no window is shown; the window
    // child then keeps later moves from choosing again until closeWindowIfDrawn() removes it.
    if (s && s->getTag() >= kTagTransformable && s->getTag() < kTagLimiting && !getChildByTag(kTagWeather)) {
        const bool sunny = ShuffleSource::source()() % 2 == 0;
        CCSprite* window = CCSprite::createWithTexture(
            playhouse::textureOrPlaceholder(sunny ? "ph_par_window_sun.png" : "ph_par_window_rain.png"));
        weather = sunny ? 0 : 1;
        playBackgroundMusicHelper(sunny ? "ph_weather_birds.mp3" : "ph_weather_rain.mp3", true);
        if (window) {
            window->setPosition(windowPosition());
            addChild(window, 0, kTagWeather);
        }
    }
    PH_Base::ccTouchesMoved(touches, event);
}

// Ends the weather once both curtains of a pair are in state 0. The halves have neighbouring tags:
// the one of kind 3 finds its partner at its own tag + 1, the other at its tag - 1. It reads
// selectedItem, so it acts only when the touch was about a curtain.
void PH_WeatherRoom::closeWindowIfDrawn()
{
    const PH_MYSprite* s = selectedItem;
    if (!s || s->getTag() < kTagTransformable || s->getTag() >= kTagLimiting || s->state != 0) return;
    const int partnerTag = s->kind == 3 ? s->getTag() + 1 : s->getTag() - 1;
    const PH_MYSprite* partner = dynamic_cast<PH_MYSprite*>(getChildByTag(partnerTag));
    if (!partner || partner->state != 0) return;  // a missing partner counts as open
    removeChildByTag(kTagWeather, true);
    stopBackgroundMusicHelper(true);
}

// ---- Parlour ----

CCScene* PH_Parlour::scene(Json::Value doc, const std::string& fileName)
{
    return roomScene<PH_Parlour>(std::move(doc), fileName, 2, &PH_Parlour::addSketchpad);
}

CCPoint PH_Parlour::windowPosition() const { return ccp(designOffsetX + 633, 568); }

void PH_Parlour::addSketchpad()
{
    std::vector<std::string> frames;
    for (int i = 0; i < 4; ++i) frames.push_back("ph_parlour_sketchpad" + std::to_string(i) + ".png");
    PH_MYSprite* pad = createAnimatedItem(frames, 0, 0.5f);
    pad->setDecorative(true);  // it only beckons
    pad->setPosition(ccp(1139 - sideMarginX, 348));
    addChild(pad, 0);
}

void PH_Parlour::ccTouchesEnded(CCSet* touches, CCEvent* event)
{
    PH_Base::ccTouchesEnded(touches, event);
    CCTouch* touch = firstTouch(touches);
    // Asked after the base class has handled the touch, so a departure begun there stops the
    // room's own reactions.
    if (!touch || isLeaving()) return;
    // replaceScene() takes effect with the director's next frame, so this layer is still alive for
    // the rest of the loop and for closeWindowIfDrawn().
    for (const std::string& name : playhouse::areasAt(roomDocument, convertToNodeSpace(touch->getLocation())))
        if (name == "sketchpad") openPaintingGallery();
    closeWindowIfDrawn();
}

void PH_Parlour::openPaintingGallery()
{
    // The room is saved before the gallery replaces it, and also when there is no gallery to open
    // and the pupil stays here.
    saveRoom();
    if (CCScene* gallery = PracticeTargets::paintingGalleryScene()) {
        CCDirector::sharedDirector()->replaceScene(gallery);
        return;
    }
    playhouse::showNotReadyMessage(this);
}

// ---- Computer room ----

CCScene* PH_ComputerRoom::scene(Json::Value doc, const std::string& fileName)
{
    return roomScene<PH_ComputerRoom>(std::move(doc), fileName, 3);
}

CCPoint PH_ComputerRoom::windowPosition() const { return ccp(675 - sideMarginX, 590); }

void PH_ComputerRoom::ccTouchesEnded(CCSet* touches, CCEvent* event)
{
    PH_Base::ccTouchesEnded(touches, event);
    if (!isLeaving()) closeWindowIfDrawn();
}

// ---- Kitchen ----

CCScene* PH_Kitchen::scene(Json::Value doc, const std::string& fileName)
{
    return roomScene<PH_Kitchen>(std::move(doc), fileName, 4);
}

void PH_Kitchen::ccTouchesEnded(CCSet* touches, CCEvent* event)
{
    PH_Base::ccTouchesEnded(touches, event);
    CCTouch* touch = firstTouch(touches);
    if (!touch || isLeaving()) return;
    for (const std::string& name : playhouse::areasAt(roomDocument, convertToNodeSpace(touch->getLocation())))
        if (name == "faucet") {
            playhouse::toggleFaucet(this, "ph_kitchen_waterA.png", "ph_kitchen_waterB.png", ccp(805 - sideMarginX, 522),
                                    ccp(1, 1));
            // Stops at the first match: with two overlapping faucet areas a second toggle would
            // undo the first.
            return;
        }
}

// ---- Bathroom ----

CCScene* PH_Bashroom::scene(Json::Value doc, const std::string& fileName)
{
    return roomScene<PH_Bashroom>(std::move(doc), fileName, 5, &PH_Bashroom::addCurtain);
}

bool PH_Bashroom::init()
{
    if (!PH_Base::init()) return false;
    bathing = false;
    preloadSoundHelper("ph_bashroom_flush.mp3", false);
    return true;
}

void PH_Bashroom::addCurtain()
{
    CCSprite* curtain = CCSprite::createWithTexture(playhouse::textureOrPlaceholder("ph_bashroom_curtainA.png"));
    if (!curtain) return;
    curtain->setAnchorPoint(ccp(1, 1));
    curtain->setPosition(ccp(1200 - sideMarginX, 640));
    // The z-order of 2000 puts the curtain in front of bathers, whose own order is 1768 minus
    // their height and so stays below it.
    addChild(curtain, 2000, kTagCurtain);
}

void PH_Bashroom::ccTouchesBegan(CCSet* touches, CCEvent* event)
{
    PH_Base::ccTouchesBegan(touches, event);
    // While a bath runs, a character that is not standing stays where it is.
    PH_MYSprite* c = selectedCharacter(this);
    // The base class has just selected the character, so it is let go again here. Its z-order
    // follows its height, lower on the screen meaning further in front: a bather at 310 gets 1458,
    // a character at 180 gets 1588. One in state 0 can still be picked up during a bath.
    if (c && bathing && c->state != 0) {
        reorderChild(c, 1768 - static_cast<int>(c->getPositionY()));
        selectedItem = nullptr;
    }
}

void PH_Bashroom::ccTouchesEnded(CCSet* touches, CCEvent* event)
{
    PH_Base::ccTouchesEnded(touches, event);
    CCTouch* touch = firstTouch(touches);
    if (!touch || isLeaving()) return;
    for (const std::string& name : playhouse::areasAt(roomDocument, convertToNodeSpace(touch->getLocation())))
        if (answerArea(name)) return;
}

// Returns true when the name is one the bathroom knows, even if nothing came of it, for example a
// tub tapped without a character. The caller then stops; an unknown name lets it try the next
// overlapping area.
bool PH_Bashroom::answerArea(const std::string& name)
{
    if (name == "faucet") {
        playhouse::toggleFaucet(this, "ph_bashroom_waterA.png", "ph_bashroom_waterB.png", ccp(661 - sideMarginX, 443),
                                ccp(0.5f, 1));
        return true;
    }
    if (name == "shower") {
        // During a bath a tap must not switch off the shower that belongs to it.
        if (!bathing) toggleShower(false);
        return true;
    }
    if (name == "bashtub") {
        PH_MYSprite* c = selectedCharacter(this);
        if (!c) return true;
        c->state = 1;
        // itemImageName is how applyItemImage() learns which picture to use, so it has to be set
        // before each call.
        itemImageName = "ph_bashroom_curtainB.png";
        if (CCNode* curtain = getChildByTag(kTagCurtain)) {
            reorderChild(curtain, 2000);
            applyItemImage(curtain);
        }
        // Must come before runAction() below, or it would cancel the timer that ends the bath.
        c->stopAllActions();
        c->setPosition(ccp(950 - sideMarginX, 310));
        toggleShower(true);
        // The sequence runs on the character itself, and CCCallFuncN hands that node to endBath(),
        // so no member has to remember who is bathing.
        c->runAction(CCSequence::create(CCDelayTime::create(kBathSeconds),
                                        CCCallFuncN::create(this, callfuncN_selector(PH_Bashroom::endBath)), nullptr));
        bathing = true;
        return true;
    }
    if (name == "stinkpot") {
        PH_MYSprite* c = selectedItem;
        // Stricter than selectedCharacter(): the type must contain "h0", not just "h". With
        // anything else selected, or nothing at all, the tap flushes.
        if (c && contains(c->type, "h0")) {
            c->stopAllActions();
            // A character without its toilet picture or voice keeps its
            // picture or stays quiet.
            if (c->imgNames.size() > 4) {
                itemImageName = c->imgNames[4];
                applyItemImage(c);
            }
            c->setPosition(ccp(300 - sideMarginX, 180));
            c->state = 3;
            if (c->voices.size() > 2) toggleItemSound(c, c->voices[2], 10, false);
        } else {
            playEffectHelper("ph_bashroom_flush.mp3", false);
        }
        return true;
    }
    return false;
}

// Without forceOn this is a switch: a running shower goes off, otherwise one starts. With forceOn
// a running shower is removed and a new one built, so a bath begins with its animation and sound
// from the start. As with the faucet, the sound is stopped before its sprite goes.
void PH_Bashroom::toggleShower(bool forceOn)
{
    if (CCNode* shower = getChildByTag(kTagShower)) {
        shower->stopAllActions();
        stopItemSound(shower);
        shower->removeFromParentAndCleanup(true);
        if (!forceOn) return;
    }
    std::vector<std::string> frames;
    for (int i = 1; i <= 7; ++i) frames.push_back("ph_bashroom_shower" + std::to_string(i) + ".png");
    PH_MYSprite* shower = createAnimatedItem(frames, 4, 0.2f);
    shower->setAnchorPoint(ccp(1, 1));
    shower->setPosition(ccp(1130 - sideMarginX, 590));
    addChild(shower, 1, kTagShower);
    toggleItemSound(shower, "ph_water_bath.mp3", 10, true);
}

// Puts the bather back into state 0 below the tub, from height 310 to 180, where it can be picked
// up again. The curtain returns to its first picture even if the node is not a character.
void PH_Bashroom::endBath(CCNode* node)
{
    bathing = false;
    PH_MYSprite* c = dynamic_cast<PH_MYSprite*>(node);
    if (c) {
        c->state = 0;
        c->setPosition(ccp(950 - sideMarginX, 180));
    }
    itemImageName = "ph_bashroom_curtainA.png";
    if (CCNode* curtain = getChildByTag(kTagCurtain)) applyItemImage(curtain);
}

// ---- Garage ----

CCScene* PH_Garage::scene(Json::Value doc, const std::string& fileName)
{
    return roomScene<PH_Garage>(std::move(doc), fileName, 6, &PH_Garage::addTripMenu);
}

void PH_Garage::addTripMenu()
{
    CCMenu* menu = CCMenu::create();
    menu->setPosition(CCPointZero);
    const struct {
        const char* normal;
        const char* pressed;
        float y;
    } buttons[] = {
        {"ph_garage_bt_market_N.png", "ph_garage_bt_market_S.png", 0.9f},
        {"ph_garage_bt_adopt_N.png", "ph_garage_bt_adopt_S.png", 0.8f},
        {"ph_garage_bt_fishing_N.png", "ph_garage_bt_fishing_S.png", 0.7f},
    };
    // The loop index serves as the button's tag and as the trip number passed to openTrip(), so
    // the order of the table matters. A button whose picture is missing is left out without
    // changing the tags of the others.
    for (int tag = 0; tag < 3; ++tag) {
        CCMenuItemImage* item = CCMenuItemImage::create(buttons[tag].normal, buttons[tag].pressed, this,
                                                        menu_selector(PH_Garage::onTripButton));
        if (!item) continue;
        item->setPosition(ccp(1000 - sideMarginX, buttons[tag].y * screenHeight));
        menu->addChild(item, 0, tag);
    }
    addChild(menu, 100);
}

void PH_Garage::onTripButton(CCObject* sender)
{
    CCNode* button = dynamic_cast<CCNode*>(sender);
    if (!button) return;
    // The garage is left as it is: only the home icon saves a room.
    playhouse::openTrip(this, button->getTag());
}

// ---- Backyard ----

CCScene* PH_Backyard::scene(Json::Value doc, const std::string& fileName)
{
    return roomScene<PH_Backyard>(std::move(doc), fileName, 7);
}

void PH_Backyard::ccTouchesMoved(CCSet* touches, CCEvent* event)
{
    PH_Base::ccTouchesMoved(touches, event);
    CCTouch* touch = firstTouch(touches);
    if (!touch) return;
    // The step is measured in screen coordinates because the layer itself moves; its own
    // coordinates would shift along with it.
    const CCPoint at = ccpAdd(getPosition(), ccpSub(touch->getLocation(), touch->getPreviousLocation()));
    CCPoint next = getPosition();
    // Each axis is judged alone, so the yard can still slide along one when the other is blocked.
    // A step past a limit is dropped, not cut short: at x = -10 a step of 15 would give 5, so x
    // stays at -10. The limits themselves are excluded, though the starting place at 0 lies on
    // them.
    if (-screenWidth < at.x && at.x < 0) next.x = at.x;
    if (0 < at.y && at.y < screenHeight) next.y = at.y;
    setPosition(next);
}
