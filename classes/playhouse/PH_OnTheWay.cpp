/*
 * Runs a car ride as a scene of its own: the trip kind decides the pictures and the direction, car
 * and road move together, and the destination replaces the ride once the car has crossed the
 * screen. The kind goes from scene() to begin(), which drives at once or, for the trip to the
 * fishing place, puts up the coin question first; a paid question leads into the same startRide().
 * From there the kind travels on as the car's tag, which onArrival() turns into the next scene.
 * Music starts with the ride and stops when the scene is left.
 */
#include "playhouse/PH_OnTheWay.h"

#include "app/Globals.h"
#include "app/LanguagePack.h"
#include "app/MEMessageBox.h"
#include "app/SoundHelpers.h"
#include "learning/ChapterScene.h"
#include "learning/Coins.h"
#include "playhouse/CoinQuestion.h"
#include "playhouse/PH_Fishing.h"
#include "playhouse/PH_OverView.h"
#include "playhouse/PH_RoomScenes.h"
#include "playhouse/PH_Supermarket.h"
#include "playhouse/PlayHouseDocuments.h"

using namespace cocos2d;

namespace {

const char* const kMusic = "ph_car_ontheway.mp3";

// A room from its installed file; null, with a log line, when unreadable.
CCScene* roomFromFile(CCScene* (*scene)(Json::Value, const std::string&), const char* fileName)
{
    Json::Value room;
    // A document that parses but is not an object counts as unreadable too, so a room factory is
    // not handed a list or a bare value.
    if (!playhouse::RoomDocument::read(playhouse::documentPath(fileName), room) || !room.isObject()) {
        CCLog("play-house: %s cannot be read", fileName);
        return nullptr;
    }
    return scene(room, fileName);
}

// Where a ride home ends when the parlour cannot be read: the overview, or
// the chapter list when the hub cannot be read either. The pupil is never
// left on the ride's last picture.
CCScene* homeFallback()
{
    Json::Value hub;
    if (playhouse::HomeViewDocument::read(hub) && hub.isObject()) return PH_OverView::scene(hub);
    return ChapterScene::scene(1);
}

}  // namespace

CCScene* PH_OnTheWay::scene(int kind)
{
    CCScene* scene = CCScene::create();
    preloadSoundHelper(kMusic, true);
    PH_OnTheWay* layer = PH_OnTheWay::create();
    scene->addChild(layer);
    layer->begin(kind);
    // Setting this after begin() is early enough: a ride that starts at once gets its kind as an
    // argument, and the coin question, which reads tripKind, is answered by a later touch.
    layer->tripKind = kind;
    return scene;
}

PH_OnTheWay::~PH_OnTheWay() = default;

bool PH_OnTheWay::init() { return CCLayer::init(); }

void PH_OnTheWay::onEnter() { CCLayer::onEnter(); }

void PH_OnTheWay::onExit()
{
    CCLayer::onExit();
    stopBackgroundMusicHelper(true);
    stopAllEffectsHelper();
}

void PH_OnTheWay::begin(int kind)
{
    if (kind != kToFishing) {
        startRide(kind);
        return;
    }
    CCSprite* background = CCSprite::create("ph_ontheway_fishing.png");
    if (background) {
        background->setPosition(screenCenter);
        addChild(background);
    }
    CCLayerColor* shade = CCLayerColor::create(ccc4(0, 0, 0, 125));
    shade->setPosition(CCPointZero);
    addChild(shade);
    playhouse::addCoinQuestion(shade, kFishingFee, this, menu_selector(PH_OnTheWay::onFeePrompt), kTagConfirm,
                               kTagCancel);
}

// Only the confirm tag pays. When the coins cannot be spent, a message appears and no ride starts;
// another tag, or a sender that is no node, leads back to the garage.
void PH_OnTheWay::onFeePrompt(CCObject* sender)
{
    CCNode* item = dynamic_cast<CCNode*>(sender);
    if (item && item->getTag() == kTagConfirm) {
        if (spendCoins(kFishingFee)) {
            startRide(tripKind);
        } else {
            MEMessageBox::create(LanguagePack::getStringForKey("NeedCoinAlert"), this, MEMessageBox::kScreenZOrder,
                                 MEMessageBox::kScreenTag);
        }
        return;
    }
    // Declined: the garage is the way back, whichever screen started the trip.
    if (CCScene* garage = roomFromFile(&PH_Garage::scene, "ph_garage.json"))
        CCDirector::sharedDirector()->replaceScene(garage);
}

void PH_OnTheWay::startRide(int kind)
{
    // This takes away the coin question and its shade as well. An earlier car would go with them,
    // so the pointer is cleared straight after.
    removeAllChildrenWithCleanup(true);
    car = nullptr;
    playBackgroundMusicHelper(kMusic, true);
    const float W = screenWidth;
    const bool fishing = kind == kToFishing || kind == kHomeFromFishing;
    CCSprite* background = CCSprite::create(fishing ? "ph_ontheway_fishing.png" : "ph_ontheway_bg.png");
    car = CCSprite::create("ph_ontheway_car.png");
    if (!background || !car) {
        CCLog("play-house: the ride's pictures are missing");
        car = nullptr;
        return;
    }
    background->setAnchorPoint(ccp(0, 0));
    const bool left = kind == kToMarket || kind == kHomeFromFishing;
    const bool right = kind == kHomeFromMarket || kind == kToFishing;
    // Flipping a sprite does not mirror its children, so the wheels need their own places for the
    // drive to the right: 64 becomes 258 and 247 becomes 75, both pairs adding up to 322.
    const CCPoint wheelsLeft[2] = {ccp(64, 15), ccp(247, 15)};
    const CCPoint wheelsRight[2] = {ccp(258, 15), ccp(75, 15)};
    for (int i = 0; i < 2; ++i) {
        CCSprite* wheel = CCSprite::create("ph_ontheway_wheel.png");
        if (!wheel) continue;
        wheel->setPosition(left ? wheelsLeft[i] : wheelsRight[i]);
        // Positive angles turn clockwise, which is how a wheel rolls to the right. At one turn a
        // second a wheel turns five times in a ride.
        wheel->runAction(CCRepeatForever::create(CCRotateBy::create(1.0f, left ? -360.0f : 360.0f)));
        car->addChild(wheel);
    }
    addChild(background);
    addChild(car, 0, kind);
    // Negative when the road picture is wider than the screen: 1024 - 2048 gives -1024, the place
    // where the picture's right edge meets the screen's. Driving left, the road slides from there
    // to 0; driving right, from 0 to there, so it moves against the car.
    const float travel = W - background->getContentSize().width;
    CCFiniteTimeAction* arrive = CCCallFuncN::create(this, callfuncN_selector(PH_OnTheWay::onArrival));
    if (left) {
        background->setPosition(ccp(travel, 0));
        background->runAction(CCMoveTo::create(kRideSeconds, ccp(0, 0)));
        // Held by its right edge, the car starts inside the screen and is just out of sight when
        // that edge reaches 0. The drive to the right does the same with the left edge.
        car->setAnchorPoint(ccp(1, 0));
        car->setPosition(ccp(W, 100));
        car->runAction(CCSequence::create(CCMoveTo::create(kRideSeconds, ccp(0, 100)), arrive, nullptr));
    } else if (right) {
        background->setPosition(ccp(0, 0));
        background->runAction(CCMoveTo::create(kRideSeconds, ccp(travel, 0)));
        car->setAnchorPoint(ccp(0, 0));
        car->setFlipX(true);
        car->setPosition(ccp(0, 100));
        car->runAction(CCSequence::create(CCMoveTo::create(kRideSeconds, ccp(W, 100)), arrive, nullptr));
    }
}

CCScene* PH_OnTheWay::destinationScene(int kind)
{
    switch (kind) {
    case kToMarket:
        return PH_Supermarket::scene(0);
    case kHomeFromMarket:
    case kHomeFromFishing:
        if (CCScene* parlour = roomFromFile(&PH_Parlour::scene, playhouse::kParlourFileName)) return parlour;
        return homeFallback();
    case kToFishing:
        return PH_Fishing::scene();
    default:
        return nullptr;
    }
}

void PH_OnTheWay::onArrival(CCNode* node)
{
    if (!node) return;
    if (CCScene* next = destinationScene(node->getTag())) CCDirector::sharedDirector()->replaceScene(next);
}
