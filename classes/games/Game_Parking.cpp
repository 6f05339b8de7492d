/*
 * Steers a car along a finger's path into one of four bays and scores the bay it reaches. Touches
 * only feed points to the car; update() looks at the car's position each frame and, once it lies
 * in a bay, lets checkBay() judge the answer and parkAt() take over the car. From there one action
 * sequence shows the marks, the result and the next question. The parking flag divides the two
 * phases: while it is set, touches and update() leave the car alone. Index and score travel from
 * scene to scene as arguments of scene().
 */
#include "Game_Parking.h"

#include <cstdlib>

#include "MiniGameFrame.h"
#include "app/Utils.h"
#include "MovableAlong.h"
#include "SceneChain.h"
#include "SheetAnimation.h"
#include "app/Globals.h"
#include "app/SoundHelpers.h"
#include "base/CCJsonText.h"

using namespace cocos2d;

namespace {
// Bands of y (strict bounds) and the option label's y of bays 1 to 4.
const float kBandLow[Game_Parking::kBays] = {137, 282, 427, 572};
// Each band starts where the one below it ends, and both bounds are strict, so a y of exactly 282
// lies in no bay.
const float kBandHigh[Game_Parking::kBays] = {282, 427, 572, 717};
const float kLabelY[Game_Parking::kBays] = {209, 354, 520, 664};
// Kept apart from the label heights because bays 2 and 4 differ: the car stops at 364 and 674, the
// labels stand at 354 and 664.
const float kTargetY[Game_Parking::kBays] = {209, 364, 520, 674};
}  // namespace

CCScene* Game_Parking::scene(const Json::Value& questions, int index, int score)
{
    // Only a start from the first question with no score is remembered; the scenes for later
    // questions must not overwrite it.
    if (index == 0 && score == 0) MiniGame::rememberLaunch(1, questions);
    CCScene* scene = CCScene::create();
    Game_Parking* layer = Game_Parking::create();
    if (!layer) return nullptr;
    scene->addChild(layer);
    layer->index = index;
    layer->score = score;
    layer->questions = questions;
    // Comes last because it reads the index and questions set just above. init() has already run
    // inside create() and could not know them.
    layer->setupQuestion();
    return scene;
}

Game_Parking::~Game_Parking() = default;

std::vector<std::string> Game_Parking::splitOptions(const std::string& text, const std::string& separator)
{
    return splitString(text, separator);
}

float Game_Parking::bayAreaX() { return designOffsetX + 623; }

int Game_Parking::bayAt(const CCPoint& position)
{
    // The x test comes first, so a car still left of the bays is in none of them whatever its
    // height. Beyond it, a y of 300 falls between 282 and 427 and gives bay 2.
    if (position.x <= bayAreaX()) return 0;
    for (int bay = 0; bay < kBays; ++bay)
        if (position.y > kBandLow[bay] && position.y < kBandHigh[bay]) return bay + 1;
    return 0;
}

CCPoint Game_Parking::parkingTarget(int bay)
{
    // Bays count from 1 and the tables from 0; a number outside 1 to 4 gives the origin instead of
    // a read past the table.
    if (bay < 1 || bay > kBays) return CCPointZero;
    return ccp(designOffsetX + 770, kTargetY[bay - 1]);
}

CCPoint Game_Parking::optionPoint(int bay)
{
    if (bay < 1 || bay > kBays) return CCPointZero;
    return ccp(screenWidth / 2 + 240, kLabelY[bay - 1]);
}

bool Game_Parking::init()
{
    if (!CCLayer::init()) return false;
    parking = false;
    score = 0;

    CCSprite* background = CCSprite::create("game_carport_park_bg.png");
    if (background) {
        const CCSize size = CCDirector::sharedDirector()->getWinSize();
        background->setPosition(ccp(size.width / 2, size.height / 2));
        background->setScaleX(wideScreenScale);
        addChild(background);
    }

    MovableAlong* vehicle = MovableAlong::create("game_carport_car.png");
    // The game cannot be played without the car, so a missing image makes create() fail and
    // scene() return null. The background and the back button may be missing.
    if (!vehicle) return false;
    vehicle->setPosition(ccp(100, 384));
    vehicle->setScale(0.8f);
    addChild(vehicle, 1, kTagCar);

    CCMenuItemImage* back = CCMenuItemImage::create("game_monster_back_normal.png", "game_monster_back_normal.png",
                                                    this, menu_selector(Game_Parking::onBack));
    if (back) {
        back->setPosition(ccp(70, 700));
        CCMenu* menu = CCMenu::create(back, nullptr);
        menu->setPosition(CCPointZero);
        addChild(menu, 2);
    }

    preloadSoundHelper("game_parking_fail.mp3", false);
    preloadSoundHelper("game_parking_successful.mp3", false);
    // Needed for the game to notice a bay at all: it is update(), not a touch, that finds the car
    // has arrived.
    scheduleUpdate();
    return true;
}

void Game_Parking::onEnter()
{
    CCLayer::onEnter();
    // Registered while on the stage, so the dispatcher never keeps a gone game.
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, 100, true);
}

void Game_Parking::onExit()
{
    CCLayer::onExit();
    // Removal with cleanup also stops the car's actions, so no parking callback comes after this.
    // From here car() returns null, which its callers check.
    removeChildByTag(kTagCar, true);
    CCDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
}

MovableAlong* Game_Parking::car() { return dynamic_cast<MovableAlong*>(getChildByTag(kTagCar)); }

CCLabelTTF* Game_Parking::optionLabel(int bay) { return bay >= 1 && bay <= kBays ? options[bay - 1] : nullptr; }

void Game_Parking::setupQuestion()
{
    const Json::Value& question = MiniGame::questionAt(questions, index);
    CCLog("Game_Parking: question %d of %d", index + 1, SceneChain::questionCount(questions));
    if (MovableAlong* vehicle = car()) {
        const CCSize size = vehicle->getContentSize();
        // The text is a child of the car, so it moves, turns and scales with it; its position is
        // in the car's own unscaled coordinates.
        CCLabelTTF* text = CCLabelTTF::create(MiniGame::questionText(question, "text").c_str(), "Arial", 40, size,
                                              kCCTextAlignmentCenter, kCCVerticalTextAlignmentCenter);
        text->setColor(ccc3(255, 250, 250));
        text->setPosition(ccp(size.width / 2, size.height / 4));
        vehicle->addChild(text);
    }
    // A content of "3|5" labels bays 1 and 2 and leaves 3 and 4 blank; options after the fourth
    // are not shown.
    const std::vector<std::string> texts = splitOptions(MiniGame::questionText(question, "content"), "|");
    for (int bay = 1; bay <= kBays; ++bay) {
        // A question with fewer options leaves its last bays blank.
        const std::string text = bay <= static_cast<int>(texts.size()) ? texts[bay - 1] : "";
        CCLabelTTF* label = CCLabelTTF::create(text.c_str(), "Arial", 40);
        label->setColor(ccc3(255, 0, 0));
        label->setPosition(optionPoint(bay));
        addChild(label);
        options[bay - 1] = label;
    }
}

bool Game_Parking::ccTouchBegan(CCTouch* touch, CCEvent*)
{
    MovableAlong* vehicle = car();
    // Returning false leaves the touch unclaimed, so no move events follow for it. Only a touch
    // that begins on the car can draw a path.
    if (parking || !vehicle) return false;
    const CCPoint at = touch->getLocation();
    if (!vehicle->boundingBox().containsPoint(at)) return false;
    // A new stroke replaces the old one: the points still waiting and the old streak go before
    // anything is added.
    vehicle->clearPoints();
    removeChildByTag(kTagStreak, true);
    CCMotionStreak* streak = CCMotionStreak::create(2.0f, 3.0f, 5.0f, ccc3(255, 255, 255), "game_carport_streak.png");
    if (streak) {
        streak->setPosition(vehicle->getPosition());
        addChild(streak, 0, kTagStreak);
    }
    return true;
}

void Game_Parking::ccTouchMoved(CCTouch* touch, CCEvent*)
{
    const CCPoint at = touch->getLocation();
    // The streak follows the finger, while the car comes after it along the collected points.
    if (CCNode* streak = getChildByTag(kTagStreak)) streak->setPosition(at);
    MovableAlong* vehicle = car();
    // A finger still down when parking starts must add no more points, or the path would pull
    // against the parking actions.
    if (!vehicle || parking) return;
    vehicle->addPoint(at);
    // Only an idle car has to be set going; while it is moving, the new point is just added to its
    // path.
    if (!vehicle->isMoving()) vehicle->moveToNextPoint();
}

// Lifting the finger decides nothing: the points stay with the car, and the bay is judged by where
// the car gets to.
void Game_Parking::ccTouchEnded(CCTouch*, CCEvent*) {}

void Game_Parking::update(float)
{
    if (parking) return;
    MovableAlong* vehicle = car();
    if (!vehicle) return;
    const int bay = bayAt(vehicle->getPosition());
    if (bay == 0) return;
    // Judged before the drive starts, because showResult() later only reads the stored outcome.
    checkBay(bay);
    parkAt(parkingTarget(bay), bay);
}

void Game_Parking::checkBay(int bay)
{
    // The answer is the number of the bay, not the text of the option: "3" makes bay 3 the right
    // one. The score grows at most once per scene, since parking keeps update() from coming back
    // here.
    right = bay == textToIntClamped(MiniGame::questionText(MiniGame::questionAt(questions, index), "answer"));
    if (right) ++score;
}

void Game_Parking::parkAt(const CCPoint& target, int)
{
    MovableAlong* vehicle = car();
    if (!vehicle) return;
    // The remaining path is dropped and the car set straight before the fixed drive takes over.
    vehicle->clearPoints();
    vehicle->setRotation(0);
    // For bay 2 the car first lines up at the edge of the bay area at height 364, where the
    // braking marks are placed, and then rolls 147 points into the bay. The result shows after 1.3
    // seconds and the next question comes 2 seconds later.
    vehicle->runAction(CCSequence::create(
        CCMoveTo::create(0.3f, ccp(bayAreaX(), target.y)),
        CCCallFunc::create(this, callfunc_selector(Game_Parking::showBraking)), CCMoveTo::create(1.0f, target),
        CCCallFunc::create(this, callfunc_selector(Game_Parking::showResult)), CCDelayTime::create(2.0f),
        CCCallFunc::create(this, callfunc_selector(Game_Parking::nextQuestion)), nullptr));
    // Not cleared again in this scene, so a car that has reached a bay can be neither steered nor
    // judged a second time.
    parking = true;
}

void Game_Parking::showBraking()
{
    MovableAlong* vehicle = car();
    CCSprite* marks = CCSprite::create("game_carport_park_braking.png");
    if (!vehicle || !marks) return;
    marks->setPosition(vehicle->getPosition());
    addChild(marks, 0);
}

void Game_Parking::showResult()
{
    CCSprite* animation = nullptr;
    if (right) {
        playEffectHelper("game_parking_successful.mp3", false);
        animation = SheetAnimation::createSprite(3, "game_carport_right.plist", SheetAnimation::Play::Once, 0.3f);
    } else {
        playEffectHelper("game_parking_fail.mp3", false);
        animation = SheetAnimation::createSprite(4, "game_carport_wrong.plist", SheetAnimation::Play::Once, 0.3f);
    }
    // Without the animation the sound alone tells the result, and the sequence still goes on to
    // the next question.
    if (!animation) return;
    animation->setPosition(ccp(designOffsetX + 700, 150));
    addChild(animation, 2);
}

void Game_Parking::nextQuestion()
{
    if (leaving) return;
    index =
        SceneChain::advance(this, questions, index, score, &Game_Parking::scene, SceneChain::Transition::Fade, 1.0f);
}

void Game_Parking::onBack(CCObject*)
{
    // Back during parking leaves at once: the parking drive must not move on
    // to a next question behind the leaving scene.
    leaving = true;
    // Stopping the actions drops the callbacks still to come, nextQuestion() among them; the
    // leaving flag makes that method do nothing even if it is reached.
    if (MovableAlong* vehicle = car()) vehicle->stopAllActions();
    leaveMiniGame();
}
