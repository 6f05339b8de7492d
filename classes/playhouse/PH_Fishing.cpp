/*
 * Runs one timed fishing round on a single layer: schedulers count the clock down, add fish and
 * turn them along their paths, while a touch starts a cast. The cast is a sequence of actions on
 * the hook: out to the touched point, checkCatch, back to the bottom, then onActionDone. Meanwhile
 * update stretches the rope after the hook and carries a caught fish with it. casting stays true
 * from cast until onActionDone, so there is one hook, one rope and at most one caught fish at a
 * time. Once over is set no new cast starts, and the panels lead on through onMenu.
 */
#include "playhouse/PH_Fishing.h"

#include <cmath>
#include <cstdio>

#include "app/Globals.h"
#include "app/LanguagePack.h"
#include "app/MEMessageBox.h"
#include "app/SoundHelpers.h"
#include "app/Utils.h"
#include "games/ShuffleSource.h"
#include "learning/Coins.h"
#include "playhouse/PH_OnTheWay.h"
#include "playhouse/VRope.h"

using namespace cocos2d;

namespace {
const char* const kMusic = "ph_fishing_back.mp3";
const char* const kCatchSound = "ph_fishing_catched.mp3";
constexpr float kRadiansToDegrees = 57.29578f;
}  // namespace

// The index is the kind from drawFishKind, so the order decides how common a picture is: the third
// and fourth come most often, the first and last least. spawnFish cuts each picture into six
// frames side by side.
const char* const PH_Fishing::kFishPictures[kFishKinds] = {
    "ph_fishing_blackfish.png", "ph_fishing_jinfish.png",    "ph_fishing_nianfish.png",
    "ph_fishing_redfish.png",   "ph_fishing_shirenfish.png", "ph_fishing_smallfish.png",
};

FishSprite* FishSprite::create()
{
    FishSprite* fish = new FishSprite();
    if (fish->init()) {
        fish->autorelease();
        return fish;
    }
    delete fish;
    return nullptr;
}

CCScene* PH_Fishing::scene()
{
    CCScene* scene = CCScene::create();
    scene->addChild(PH_Fishing::create());
    return scene;
}

// The two draws stand in separate statements so that their order is fixed, which a seeded source
// needs to repeat a game. Numbers 7 and 9 give 7 % 3 = 1 and 9 % 4 = 1, so kind 2; the largest
// sum, 2 + 3 = 5, is still a valid index of kFishPictures.
int PH_Fishing::drawFishKind(std::mt19937& source)
{
    const int a = static_cast<int>(source() % 3);
    return a + static_cast<int>(source() % 4);
}

// Minutes are not padded, seconds are: 125 becomes "2:05". A negative count shows as "0:00".
std::string PH_Fishing::clockText(int seconds)
{
    if (seconds < 0) seconds = 0;
    char text[16];
    std::snprintf(text, sizeof text, "%d:%02d", seconds / 60, seconds % 60);
    return text;
}

// Gives 0 to range - 1, so draw(4) picks one of four sides. A range of 0 or less gives 0 without
// taking a number from the source.
int PH_Fishing::draw(int range) { return range > 0 ? static_cast<int>(ShuffleSource::source()() % range) : 0; }

PH_Fishing::~PH_Fishing()
{
    // The rope's sprites live in the batch node, still a child here.
    if (rope) rope->release();
    if (fishList) fishList->release();
}

bool PH_Fishing::init()
{
    if (!CCLayer::init()) return false;
    setTouchEnabled(true);
    // The array is created autoreleased, so it is retained here until the destructor. It must
    // exist before spawnFish and turnFish run.
    fishList = CCArray::create();
    fishList->retain();
    const float W = screenWidth, H = screenHeight;
    if (CCSprite* background = CCSprite::create("ph_fishing_bg.png")) {
        background->setPosition(ccp(W / 2, H / 2));
        addChild(background, 0);
    }
    if (CCSprite* zone = CCSprite::create("ph_fishing_playZone.png")) {
        zone->setAnchorPoint(ccp(0.5f, 0));
        zone->setPosition(ccp(W / 2, 0));
        addChild(zone, 3);
    }
    CCMenu* menu = CCMenu::create();
    menu->setPosition(CCPointZero);
    if (CCMenuItemImage* back = CCMenuItemImage::create("ph_fishing_bt_back_N.png", "ph_fishing_bt_back_S.png", this,
                                                        menu_selector(PH_Fishing::onMenu))) {
        back->setPosition(ccp(70, 700));
        menu->addChild(back, 0, kTagBack);
    }
    addChild(menu, 10);
    clockLabel = CCLabelTTF::create(clockText(secondsLeft).c_str(), "Verdana-Bold", 30);
    clockLabel->setPosition(ccp(W / 2 - 160, 33));
    addChild(clockLabel, 10);
    scoreLabel = CCLabelTTF::create("0", "Verdana-Bold", 30);
    scoreLabel->setPosition(ccp(W / 2 + 160, 33));
    addChild(scoreLabel, 10);
    preloadSoundHelper(kMusic, true);
    preloadSoundHelper(kCatchSound, false);
    schedule(schedule_selector(PH_Fishing::tickClock), 1.0f);
    schedule(schedule_selector(PH_Fishing::spawnFish), 8.0f);
    schedule(schedule_selector(PH_Fishing::turnFish));
    scheduleUpdate();
    // The schedule calls spawnFish for the first time after 8 seconds; this call puts a fish in
    // the pond at once.
    spawnFish(0);
    return true;
}

// The music starts here and not in init because payRetry builds the new game while the old one is
// still on screen. The old layer's onExit stops the music, and only then does the new layer enter.
void PH_Fishing::onEnter()
{
    CCLayer::onEnter();
    playBackgroundMusicHelper(kMusic, true);
}

void PH_Fishing::onExit()
{
    CCLayer::onExit();
    stopAllEffectsHelper();
    stopBackgroundMusicHelper(true);
}

// Each number is drawn in its own statement, so a seeded source gives the same fish again;
// changing the order of the draws changes every later fish. All are drawn before the picture is
// loaded, and a fish without a picture is simply left out.
void PH_Fishing::spawnFish(float)
{
    const float W = screenWidth, H = screenHeight;
    const int kind = drawFishKind(ShuffleSource::source());
    const int x = draw(static_cast<int>(W));
    const int y = draw(static_cast<int>(H));
    const int side = draw(4);
    // Left, right, top and bottom, each 100 units outside the screen, so that the fish swims into
    // view instead of popping up.
    const CCPoint starts[4] = {ccp(-100, y), ccp(W + 100, y), ccp(x, H + 100), ccp(x, -100)};
    FishSprite* fish = makeFish(kFishPictures[kind], 6, 0.1f);
    if (!fish) return;
    fish->setPosition(starts[side]);
    fish->lastPosition = starts[side];
    swim(fish);
    ++fishSpawned;
    fishList->addObject(fish);
    addChild(fish, 2);
}

FishSprite* PH_Fishing::makeFish(std::string image, int frames, float delay)
{
    CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(image.c_str());
    if (!texture || frames <= 0) {
        CCLog("play-house: fish picture \"%s\" is missing", image.c_str());
        return nullptr;
    }
    const CCSize size = texture->getContentSize();
    const float frameWidth = size.width / frames, frameHeight = size.height;
    CCAnimation* animation = CCAnimation::create();
    animation->setDelayPerUnit(delay);
    for (int i = 0; i < frames; ++i)
        animation->addSpriteFrameWithTexture(texture, CCRect(i * frameWidth, 0, frameWidth, frameHeight));
    FishSprite* fish = FishSprite::create();
    fish->initWithTexture(texture, CCRect(0, 0, frameWidth, frameHeight));
    fish->runAction(CCRepeatForever::create(CCAnimate::create(animation)));
    return fish;
}

// Sends the fish along a Bezier curve with two random control points on the screen to an end 100
// units outside a random side, which may be the side it came from. At the end onActionDone gets
// data 0 and removes the fish.
void PH_Fishing::swim(FishSprite* fish)
{
    const float W = screenWidth, H = screenHeight;
    const int side = draw(4);
    const int x = draw(static_cast<int>(W));
    const int y = draw(static_cast<int>(H));
    ccBezierConfig path;
    path.controlPoint_1.y = static_cast<float>(draw(static_cast<int>(H)));
    path.controlPoint_1.x = static_cast<float>(draw(static_cast<int>(W)));
    path.controlPoint_2.y = static_cast<float>(draw(static_cast<int>(H)));
    path.controlPoint_2.x = static_cast<float>(draw(static_cast<int>(W)));
    const CCPoint ends[4] = {ccp(-100, y), ccp(W + 100, y), ccp(x, H + 100), ccp(x, -100)};
    path.endPosition = ends[side];
    // draw(5) gives 0 to 4, so a crossing takes 4 to 8 seconds whatever its length.
    const float seconds = static_cast<float>(draw(5) + 4);
    CCAction* swimming = CCSequence::create(
        CCBezierTo::create(seconds, path),
        CCCallFuncND::create(this, callfuncND_selector(PH_Fishing::onActionDone), reinterpret_cast<void*>(0)), nullptr);
    // The tag lets checkCatch stop the swimming alone, while the frame animation goes on.
    swimming->setTag(kActionSwim);
    fish->runAction(swimming);
}

// Runs every frame and takes the heading from the step since lastPosition. A fish that has not
// moved sideways keeps its heading, and its lastPosition stays too, so the next step is measured
// from there.
void PH_Fishing::turnFish(float)
{
    for (unsigned i = 0; i < fishList->count(); ++i) {
        FishSprite* fish = static_cast<FishSprite*>(fishList->objectAtIndex(i));
        const CCPoint at = fish->getPosition();
        if (at.x == fish->lastPosition.x) continue;
        const float dx = at.x - fish->lastPosition.x, dy = at.y - fish->lastPosition.y;
        // Cocos2d turns clockwise for positive angles, hence the minus sign. Swimming straight
        // left gives atan2 = 180 degrees and a rotation of -360, the picture as drawn; straight
        // right gives -180.
        fish->setRotation(-(std::atan2(dy, dx) * kRadiansToDegrees + 180));
        fish->lastPosition = at;
    }
}

// At zero the panel is shown and the tick unscheduled, so showTimeOver runs once; the label is
// still written afterwards and ends on "0:00". Fish keep coming, and a cast already under way runs
// to its end and can still score.
void PH_Fishing::tickClock(float)
{
    --secondsLeft;
    if (secondsLeft <= 0) {
        secondsLeft = 0;
        showTimeOver();
        unschedule(schedule_selector(PH_Fishing::tickClock));
    }
    clockLabel->setString(clockText(secondsLeft).c_str());
}

bool PH_Fishing::cast(CCPoint p)
{
    if (casting || over) return false;
    const float W = screenWidth;
    const CCPoint anchor(W / 2, 0);
    const float d = std::sqrt((p.x - anchor.x) * (p.x - anchor.x) + (p.y - anchor.y) * (p.y - anchor.y));
    // Both legs take this time. A touch 560 units straight above the anchor gives 560 / 280 = 2
    // seconds out and 2 back; the way out starts at y = 80 and so runs a little slower.
    const float t = d / kHookSpeed;
    CCSprite* hook = CCSprite::create("ph_fishing_hook.png");
    if (!hook) return false;
    removeChildByTag(kTagHook, true);
    removeChildByTag(kTagRope, true);
    hook->setPosition(ccp(W / 2, 80));
    // The hook picture points up at rotation 0: a touch straight above the anchor gives 90 - 90 =
    // 0, one at 45 degrees to the right gives -(45 - 90) = 45, a clockwise tilt.
    if (p.x != 0) hook->setRotation(-(std::atan2(p.y, p.x - W / 2) * kRadiansToDegrees - 90));
    addChild(hook, 1, kTagHook);
    hook->runAction(CCSequence::create(
        CCMoveTo::create(t, p), CCCallFunc::create(this, callfunc_selector(PH_Fishing::checkCatch)),
        CCMoveTo::create(t, anchor),
        CCCallFuncND::create(this, callfuncND_selector(PH_Fishing::onActionDone), reinterpret_cast<void*>(1)),
        nullptr));
    // Without its picture the rope is still simulated, only not drawn.
    CCSpriteBatchNode* batch = CCSpriteBatchNode::create("ph_fishing_rope.png");
    if (rope) rope->release();
    rope = new VRope(hook->getPosition(), anchor, batch, d * 0.5f);
    // update goes on only while a child carries kTagRope, so an empty node stands in when the
    // batch could not be made.
    addChild(batch ? batch : CCNode::create(), 0, kTagRope);
    casting = true;
    return true;
}

void PH_Fishing::ccTouchesBegan(CCSet*, CCEvent*)
{
    if (!casting && !over) removeChildByTag(kTagRope, true);
}

void PH_Fishing::ccTouchesMoved(CCSet*, CCEvent*) {}

void PH_Fishing::ccTouchesEnded(CCSet* touches, CCEvent*)
{
    CCTouch* touch = touches ? static_cast<CCTouch*>(touches->anyObject()) : nullptr;
    if (touch) cast(convertToNodeSpace(touch->getLocation()));
}

// Does nothing between casts, when the hook or rope is gone. During a cast the rope is stepped
// between the fixed bottom point and the hook's present position before its sprites are refreshed.
void PH_Fishing::update(float dt)
{
    CCNode* hook = getChildByTag(kTagHook);
    if (!rope || !hook || !getChildByTag(kTagRope)) return;
    const CCPoint k = hook->getPosition();
    rope->stepBetween(ccp(screenWidth / 2, 0), k, dt);
    rope->refreshSprites();
    if (caughtFish) caughtFish->setPosition(k);
}

// Called once per cast, at the moment the hook reaches the touched point, so fish that it passes
// on the way do not count. Hook and fish are both children of this layer, so their bounding boxes
// can be compared directly.
void PH_Fishing::checkCatch()
{
    CCNode* hook = getChildByTag(kTagHook);
    if (!hook || caughtFish) return;
    const CCRect hookBox = hook->boundingBox();
    // One fish a cast: the first of the list under the hook. The others
    // swim on (and leave by their paths) rather than stopping in place.
    for (unsigned i = 0; i < fishList->count(); ++i) {
        FishSprite* fish = static_cast<FishSprite*>(fishList->objectAtIndex(i));
        if (!fish->boundingBox().intersectsRect(hookBox)) continue;
        ++score;
        scoreLabel->setString(formatInt(score).c_str());
        caughtFish = fish;
        // Stopping the sequence also drops its closing callback, which would otherwise remove the
        // fish while caughtFish still points to it.
        fish->stopActionByTag(kActionSwim);
        playEffectHelper(kCatchSound, false);
        return;
    }
}

// Ends two kinds of action, told apart by data: 0 for a fish that finished its path, 1 for a hook
// that is back at the bottom.
void PH_Fishing::onActionDone(CCNode* node, void* data)
{
    if (data == reinterpret_cast<void*>(0)) {
        if (!node) return;
        fishList->removeObject(node);
        node->removeFromParentAndCleanup(true);
        return;
    }
    // The rope goes before its batch node is removed below, because its sprites live in that node.
    if (rope) {
        rope->release();
        rope = nullptr;
    }
    if (caughtFish) {
        FishSprite* fish = caughtFish;
        caughtFish = nullptr;
        fish->retain();
        fishList->removeObject(fish);
        fish->removeFromParentAndCleanup(true);
        fish->release();
    }
    removeChildByTag(kTagRope, true);
    // The hook runs this very call: it leaves once the call is over.
    if (CCNode* hook = getChildByTag(kTagHook)) {
        // Without its tag the hook is no longer found by update or by the next cast, though it
        // stays a child until the removal action runs.
        hook->setTag(-1);
        hook->runAction(CCRemoveSelf::create());
    }
    casting = false;
}

void PH_Fishing::showTimeOver()
{
    // Set before the panel is loaded, so casting ends even if the picture is missing.
    over = true;
    const float W = screenWidth, H = screenHeight;
    CCSprite* panel = CCSprite::create("ph_fishing_finish_pop.png");
    if (!panel) return;
    const CCSize size = panel->getContentSize();
    const float w = size.width, h = size.height;
    if (CCSprite* timeout = CCSprite::create("ph_fishing_timeout.png")) {
        timeout->setPosition(ccp(w / 2, h / 2));
        panel->addChild(timeout, 1, kTagTimeOverPicture);
    }
    CCMenu* menu = CCMenu::create();
    menu->setPosition(CCPointZero);
    if (CCMenuItemImage* again = CCMenuItemImage::create("ph_fishing_tryagain_N.png", "ph_fishing_tryagain_S.png", this,
                                                         menu_selector(PH_Fishing::onMenu))) {
        again->setPosition(ccp(0.29f * w, 0.2f * h));
        menu->addChild(again, 0, kTagTryAgain);
    }
    if (CCMenuItemImage* home = CCMenuItemImage::create("ph_fishing_gohome_N.png", "ph_fishing_gohome_S.png", this,
                                                        menu_selector(PH_Fishing::onMenu))) {
        home->setPosition(ccp(0.71f * w, 0.2f * h));
        menu->addChild(home, 0, kTagGoHome);
    }
    panel->addChild(menu);
    // The panel starts just above the screen and drops by its own height until its top edge meets
    // the screen's: with H = 768 and h = 400 its centre moves from 968 to 568.
    panel->setPosition(ccp(W * 0.5f, H + h * 0.5f));
    addChild(panel, 15, kTagTimeOverPanel);
    panel->runAction(CCEaseElasticOut::create(CCMoveBy::create(1.0f, ccp(0, -h))));
}

// Replaces the time-over panel with the price, at the place where that panel came to rest.
// retryPanel keeps a second prompt from being stacked on the first.
void PH_Fishing::showRetryPrompt()
{
    removeChildByTag(kTagTimeOverPanel, true);
    if (retryPanel) return;
    const float W = screenWidth, H = screenHeight;
    CCSprite* panel = CCSprite::create("ph_fishing_finish_pop.png");
    if (!panel) return;
    const CCSize size = panel->getContentSize();
    const float w = size.width, h = size.height;
    panel->setPosition(ccp(W * 0.5f, H - h * 0.5f));
    if (CCSprite* coins = CCSprite::create("ph_fishing_consumeCoin.png")) {
        coins->setPosition(ccp(w / 2, h / 2));
        panel->addChild(coins);
    }
    CCLabelTTF* price = CCLabelTTF::create(formatInt(kRetryPrice).c_str(), "Verdana-Bold", 36);
    price->setPosition(ccp(0.58f * w, h / 2));
    panel->addChild(price);
    CCMenu* menu = CCMenu::create();
    menu->setPosition(CCPointZero);
    if (CCMenuItemImage* sure = CCMenuItemImage::create("ph_fishing_sure_N.png", "ph_fishing_sure_S.png", this,
                                                        menu_selector(PH_Fishing::onMenu))) {
        sure->setPosition(ccp(0.29f * w, 0.2f * h));
        menu->addChild(sure, 0, kTagPayRetry);
    }
    if (CCMenuItemImage* home = CCMenuItemImage::create("ph_fishing_gohome_N.png", "ph_fishing_gohome_S.png", this,
                                                        menu_selector(PH_Fishing::onMenu))) {
        home->setPosition(ccp(0.71f * w, 0.2f * h));
        menu->addChild(home, 0, kTagGoHome);
    }
    panel->addChild(menu);
    addChild(panel, 15);
    retryPanel = panel;
}

// A paid retry is a whole new scene, which resets clock, score and fish together. If the coins are
// not spent the prompt stays up behind the message, so the way home remains open.
void PH_Fishing::payRetry()
{
    if (spendCoins(kRetryPrice)) {
        CCDirector::sharedDirector()->replaceScene(PH_Fishing::scene());
    } else {
        MEMessageBox::create(LanguagePack::getStringForKey("NeedCoinAlert"), this, MEMessageBox::kScreenZOrder,
                             MEMessageBox::kScreenTag);
    }
}

// Serves the back button and both panels; the tag of the tapped item chooses the action.
void PH_Fishing::onMenu(CCObject* sender)
{
    CCNode* item = dynamic_cast<CCNode*>(sender);
    if (!item) return;
    switch (item->getTag()) {
    case kTagBack:
    case kTagGoHome:
        stopBackgroundMusicHelper(true);
        CCDirector::sharedDirector()->replaceScene(PH_OnTheWay::scene(PH_OnTheWay::kHomeFromFishing));
        return;
    case kTagTryAgain:
        showRetryPrompt();
        return;
    case kTagPayRetry:
        payRetry();
        return;
    default:
        return;
    }
}
