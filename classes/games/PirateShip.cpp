/*
 * Runs a shooting quiz: the answers sail across as ships and the pupil fires at one of them per
 * question. showQuestion resets the sea and launches the ships; a tap then passes through
 * aimCannon, lightFuse, fireCannon, afterFire and judgeShot, each step normally started by the end
 * of the previous animation. judgeShot and shipGone both finish in finishQuestionIfClear, which
 * moves on when no ship is sailing and no shot is running. That rests on shipsSailing, so a ship
 * leaving play must be counted off exactly once.
 */
#include "PirateShip.h"

#include <cmath>
#include <cstdlib>
#include <ctime>

#include "GameKit.h"
#include "MiniGameFrame.h"
#include "app/Globals.h"
#include "app/LanguagePack.h"
#include "app/SoundHelpers.h"

using namespace cocos2d;

namespace {
// An icon's user data marks a question judged right: nothing changes it after.
void* const kRightMark = reinterpret_cast<void*>(1);
}  // namespace

// Notes the launch under id 5 for a replay. As create() has already run init, the questions and
// toPlay are not available there.
CCScene* PirateShip::scene(Json::Value questions, int)
{
    MiniGame::rememberLaunch(5, questions);
    CCScene* scene = CCScene::create();
    PirateShip* layer = PirateShip::create();
    if (!layer) return nullptr;
    layer->questions = questions;
    layer->toPlay = MiniGame::questionsToPlay(questions);
    scene->addChild(layer);
    return scene;
}

PirateShip::~PirateShip() = default;

// A strip is one image cut into a single row of frames; otherwise name is the prefix of a series
// of image files.
CCAnimate* PirateShip::createAnimation(bool fromStrip, const char* name, int frames, float delay)
{
    return fromStrip ? GameKit::gridAnimation(name, frames, 1, delay)
                     : GameKit::fileSequenceAnimation(name, frames, delay);
}

bool PirateShip::init()
{
    if (!CCLayer::init()) return false;
    setTouchEnabled(true);
    GameKit::addBackground(this, "pirateShip_background.png");
    GameKit::addBackButton(this, "pirateShip_btn_back.png", this, menu_selector(PirateShip::onBack));
    GameKit::addProgressIcons(this, "pirateShip_icon_unanswered.png", MiniGame::kQuestionsPerGame, screenWidth / 2,
                              screenHeight * 0.95f, 1.f, kTagIconBase);
    // Icons start unmarked, because judgeIcon reads their user data to see whether a question was
    // already judged right.
    for (int i = 0; i < MiniGame::kQuestionsPerGame; ++i)
        if (CCNode* icon = getChildByTag(kTagIconBase + i)) icon->setUserData(nullptr);
    if (CCSprite* sky = CCSprite::create("pirateShip_background_sky.png")) {
        sky->setScaleX(wideScreenScale);
        sky->setAnchorPoint(ccp(0.5f, 1));
        sky->setPosition(ccp(screenWidth / 2, screenHeight));
        addChild(sky, -1);
    }
    if (CCSprite* wall = CCSprite::create("pirateShip_wall_right.png")) {
        wall->setAnchorPoint(ccp(1, 0));
        wall->setPosition(ccp(screenWidth, 0));
        addChild(wall, 2);
    }
    // Drawn at 6, over the cannon at 5 and the wall at 2; ships, clouds and birds at 1 pass behind
    // them all.
    if (CCSprite* rest = CCSprite::create("pirateShip_cannon_rest.png")) {
        rest->setAnchorPoint(ccp(1, 0));
        rest->setPosition(ccp(screenWidth, 0));
        addChild(rest, 6);
    }
    preloadSoundHelper("game_pirateship_battle.mp3", false);
    preloadSoundHelper("game_pirateship_bomb.mp3", false);
    return true;
}

void PirateShip::onEnterTransitionDidFinish()
{
    CCLayer::onEnterTransitionDidFinish();
    // Guards against the hook running again during the first question, which would rebuild the
    // ships and restart the music.
    if (index != 0 || getChildByTag(kTagCannon)) return;
    showQuestion();
    playBackgroundMusicHelper("game_pirateship_battle.mp3", true);
}

// Covers every way out of the scene, so neither the looping battle music nor a late bomb sound
// carries on into the next screen.
void PirateShip::onExit()
{
    CCLayer::onExit();
    stopBackgroundMusicHelper(true);
    stopAllEffectsHelper();
}

void PirateShip::onBack(CCObject*)
{
    // The ships go first, so none of their crossings ends after leaving.
    for (int tag = kTagShipBase; getChildByTag(tag); ++tag) removeChildByTag(tag, true);
    leaveMiniGame();
}

void PirateShip::showQuestion()
{
    for (int i = 0; i < kMaxShips; ++i) removeChildByTag(kTagShipBase + i, true);
    // The cloud and bird counts are the bounds of these loops, so they may be reset only
    // afterwards. Ships use the fixed limit instead.
    for (int i = 0; i < clouds; ++i) removeChildByTag(kTagCloudBase + i, true);
    for (int i = 0; i < birds; ++i) removeChildByTag(kTagBirdBase + i, true);
    // Stopped here as well as restarted below, because the end branch returns early and would
    // otherwise leave clouds and birds spawning behind the result.
    unschedule(schedule_selector(PirateShip::spawnCloud));
    unschedule(schedule_selector(PirateShip::spawnBird));
    shipsCreated = shipsSailing = clouds = birds = 0;
    removeChildByTag(kTagQuestion, true);
    removeChildByTag(kTagCannon, true);
    shooting = false;
    shotThisQuestion = false;
    target = -1;

    if (index >= toPlay) {
        // A practice with fewer questions than the game shows ends after its last.
        if (!ended) {
            ended = true;
            stopBackgroundMusicHelper(true);
            // Without a single question there was nothing to play for.
            if (toPlay == 0)
                endMiniGameWithoutPlay(this);
            else
                endMiniGame(this, sunk, true);
        }
        return;
    }
    const Json::Value& question = MiniGame::questionAt(questions, index);
    CCLog("PirateShip: question %d of %d", index + 1, toPlay);

    CCSprite* cannon = CCSprite::create("pirateShip_cannon_normal.png");
    // The cannon turns about its anchor, so this point near the picture's lower right corner acts
    // as its mount.
    cannon->setAnchorPoint(ccp(0.95f, 0.05f));
    cannon->setPosition(ccp(screenWidth * 0.96f, -15));
    addChild(cannon, 5, kTagCannon);

    const std::string text = LanguagePack::getStringForKey("shoot") + MiniGame::questionText(question, "text");
    CCLabelTTF* label = CCLabelTTF::create(text.c_str(), "Arial", 32);
    label->setColor(ccc3(0, 0, 0));
    label->setPosition(ccp(screenWidth - 400, screenHeight / 18));
    addChild(label, 11, kTagQuestion);

    options = MiniGame::options(question);
    createShips();
    // The timer first fires after 10 s, so one cloud is made directly to keep the sky from
    // starting empty.
    spawnCloud(0);
    schedule(schedule_selector(PirateShip::spawnCloud), 10.f);
    schedule(schedule_selector(PirateShip::spawnBird), 2.f);
}

// Launches one ship per option, up to kMaxShips. The tag offset equals the option index because
// showQuestion has just reset shipsCreated; ccTouchesEnded relies on this to turn a tapped ship
// into an answer.
void PirateShip::createShips()
{
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    // Only four ships fit the sea; further options are left out.
    const int count = static_cast<int>(options.size()) < kMaxShips ? static_cast<int>(options.size()) : kMaxShips;
    for (int i = 0; i < count; ++i) {
        CCSprite* ship = GameKit::frameSprite("pirateShip_ship_normal.png", CCRect(0, 0, 223, 170));
        // Each ship starts 160 further left, so they arrive one after another: option 0 at -100,
        // option 3 at -580. Moving screenWidth + 600 still takes the last one to screenWidth + 20,
        // with its centre past the right edge. Heights run from 320 to 569.
        ship->setPosition(ccp(-100 - 160 * i, 320 + std::rand() % 250));
        ship->runAction(CCRepeatForever::create(createAnimation(true, "pirateShip_ship_normal.png", 3, 0.5f)));
        // Runs beside the endless frame loop. Its end calls shipGone, which is how an unshot ship
        // is counted off.
        ship->runAction(CCSequence::create(CCMoveBy::create(shipTime, ccp(screenWidth + 600, 0)),
                                           CCCallFuncN::create(this, callfuncN_selector(PirateShip::shipGone)),
                                           nullptr));
        addChild(ship, 1, kTagShipBase + shipsCreated);
        CCLabelTTF* label = CCLabelTTF::create(options[i].c_str(), "Arial", 32);
        label->setColor(ccc3(0, 0, 0));
        label->setPosition(ccp(118, 110));
        ship->addChild(label, 1, kTagShipLabelBase + shipsCreated);
        ++shipsCreated;
        ++shipsSailing;
    }
}

// Also called directly by showQuestion. The cloud drifts for 60 s between two random heights from
// 600 to 767, and stays a child until the next showQuestion removes it by tag.
void PirateShip::spawnCloud(float)
{
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    CCSprite* cloud = CCSprite::create("pirateShip_cloud.png");
    if (!cloud) return;
    cloud->setPosition(ccp(-100, 600 + std::rand() % 168));
    cloud->runAction(CCMoveTo::create(60.f, ccp(screenWidth + 100, 600 + std::rand() % 168)));
    // A cloud too small to see would look like a mistake: at least half size.
    cloud->setScale(0.5f + (std::rand() % 10) * 0.05f);
    addChild(cloud, 1, kTagCloudBase + clouds);
    ++clouds;
}

void PirateShip::spawnBird(float)
{
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    CCSprite* bird = CCSprite::create("pirateShip_bird.png");
    if (!bird) return;
    const int w = static_cast<int>(screenWidth);
    // The check on w avoids a remainder by zero when the screen width is below one point.
    bird->setPosition(ccp(w > 0 ? std::rand() % w : 0, screenHeight));
    bird->runAction(CCSpawn::create(CCScaleTo::create(5.f, 0), CCMoveBy::create(5.f, ccp(150, -150)), nullptr));
    bird->setScale((std::rand() % 10) * 0.1f);
    addChild(bird, 1, kTagBirdBase + birds);
    ++birds;
}

void PirateShip::ccTouchesBegan(CCSet*, CCEvent*) {}

void PirateShip::ccTouchesEnded(CCSet* touches, CCEvent*)
{
    // One shot at a time, and one per question: a second shot could judge
    // the next question or end the game twice.
    if (shooting || shotThisQuestion || ended) return;
    const CCPoint at = GameKit::firstTouchPoint(touches);
    // Ships are tried in option order, so the lower option is taken where two overlap. Tags of
    // ships that have already left give null and are skipped.
    for (int i = 0; i < shipsCreated; ++i) {
        CCNode* ship = getChildByTag(kTagShipBase + i);
        if (ship && ship->boundingBox().containsPoint(at)) {
            aimCannon(i);
            return;
        }
    }
}

// Starts the shot. shooting covers the time until judgeShot has run, while shotThisQuestion stays
// set until showQuestion, so a miss gives no second try.
void PirateShip::aimCannon(int option)
{
    CCNode* cannon = getChildByTag(kTagCannon);
    CCNode* ship = getChildByTag(kTagShipBase + option);
    if (!cannon || !ship) return;
    shooting = true;
    shotThisQuestion = true;
    target = option;
    // Each shot shortens the crossing by 2 s for later questions until the limit is reached. Ships
    // already under way keep the duration they were started with.
    if (shipTime > kFastestShipTime) shipTime -= 2;
    // The angle from cannon to ship is measured anticlockwise from the right, while rotation is
    // clockwise, hence 140 - angle. A ship at 140 degrees needs no turn; one straight above, at
    // 90, needs 50 degrees clockwise.
    const float angle =
        std::atan2(ship->getPositionY() - cannon->getPositionY(), ship->getPositionX() - cannon->getPositionX()) *
        57.29578f;
    cannon->runAction(CCSequence::create(CCRotateTo::create(1.0f, 140 - angle),
                                         CCCallFunc::create(this, callfunc_selector(PirateShip::lightFuse)), nullptr));
}

void PirateShip::lightFuse()
{
    CCSprite* fuse = CCSprite::create("pirateShip_fireRope1.png");
    // Without the fuse picture the shot goes on directly. Stopping here would leave shooting set,
    // and finishQuestionIfClear would not move on.
    if (!fuse) return fireCannon();
    fuse->setPosition(ccp(screenWidth - 40, 40));
    addChild(fuse, 11, kTagFuse);
    fuse->runAction(CCSequence::create(createAnimation(false, "pirateShip_fireRope", 3, 0.1f),
                                       CCCallFunc::create(this, callfunc_selector(PirateShip::fireCannon)), nullptr));
}

void PirateShip::fireCannon()
{
    removeChildByTag(kTagFuse, true);
    CCNode* cannon = getChildByTag(kTagCannon);
    // Judging at once keeps the chain complete when there is no cannon to animate.
    if (!cannon) return judgeShot();
    cannon->runAction(CCSequence::create(createAnimation(false, "pirateShip_cannon_fire", 2, 0.1f),
                                         CCCallFunc::create(this, callfunc_selector(PirateShip::afterFire)), nullptr));
}

void PirateShip::afterFire()
{
    playEffectHelper("game_pirateship_bomb.mp3", false);
    CCSprite* cannon = dynamic_cast<CCSprite*>(getChildByTag(kTagCannon));
    if (!cannon) return judgeShot();
    // The firing animation swaps the sprite's frame, so the resting picture is set again. The
    // rectangle must be set too, because setTexture leaves the old one in place.
    if (CCTexture2D* normal = CCTextureCache::sharedTextureCache()->addImage("pirateShip_cannon_normal.png")) {
        cannon->setTexture(normal);
        cannon->setTextureRect(CCRect(0, 0, normal->getContentSize().width, normal->getContentSize().height));
    }
    CCSprite* smoke = GameKit::frameSprite("pirateShip_smoking.png", CCRect(0, 0, 338, 300));
    smoke->setPosition(ccp(150, 400));
    // As a child of the cannon the smoke turns with it, so a fixed position suits every aim.
    cannon->addChild(smoke, 10, kTagSmoke);
    smoke->runAction(CCSequence::create(createAnimation(true, "pirateShip_smoking.png", 3, 0.1f),
                                        CCCallFunc::create(this, callfunc_selector(PirateShip::judgeShot)), nullptr));
}

// A right mark is final, a wrong one is not. After a hit, finishQuestionIfClear calls this again
// with -1, and the user data keeps that call from turning the icon wrong.
void PirateShip::judgeIcon(int option)
{
    CCNode* icon = getChildByTag(kTagIconBase + index);
    if (!icon || icon->getUserData() == kRightMark) return;
    if (MiniGame::isRightOption(MiniGame::questionAt(questions, index), option)) {
        GameKit::markProgressIcon(this, kTagIconBase + index, "pirateShip_icon_right.png");
        icon->setUserData(kRightMark);
    } else {
        GameKit::markProgressIcon(this, kTagIconBase + index, "pirateShip_icon_wrong.png");
    }
}

// Settles the shot: a right ship sinks, a wrong one gets a splash, and the ships still afloat are
// sent off quickly. The question ends here if none is left, otherwise with the last shipGone.
void PirateShip::judgeShot()
{
    if (CCNode* cannon = getChildByTag(kTagCannon)) cannon->removeChildByTag(kTagSmoke, true);
    const int option = target;
    if (getChildByTag(kTagIconBase + index)) {
        const bool right = MiniGame::isRightOption(MiniGame::questionAt(questions, index), option);
        judgeIcon(option);
        CCNode* ship = getChildByTag(kTagShipBase + option);
        if (right && ship) {
            // The sinking ship no longer sails: its crossing will not end.
            ship->stopAllActions();
            // Stands in for the shipGone call that stopping the actions has just cancelled;
            // without it the count would not reach zero.
            --shipsSailing;
            if (ship->getTag() != kTagSunk) ++sunk;
            ship->removeAllChildrenWithCleanup(true);
            // The new tag hides the wreck from the loop below, which would send it sailing again,
            // and from the cleanup in showQuestion, so it can finish sinking during the next
            // question.
            ship->setTag(kTagSunk);
            ship->runAction(CCSequence::create(createAnimation(true, "pirateShip_ship_hit.png", 9, 0.2f),
                                               CCCallFuncN::create(this, callfuncN_selector(PirateShip::removeNode)),
                                               nullptr));
        } else if (ship) {
            CCSprite* splash = GameKit::frameSprite("pirateShip_ship_miss.png", CCRect(0, 0, 196, 126));
            splash->setPosition(ccp(ship->getPositionX() + 50, ship->getPositionY() - 50));
            addChild(splash, 1);
            splash->runAction(CCSequence::create(createAnimation(true, "pirateShip_ship_miss.png", 5, 0.2f),
                                                 CCCallFuncN::create(this, callfuncN_selector(PirateShip::removeNode)),
                                                 nullptr));
        }
    }
    for (int i = 0; i < kMaxShips; ++i) {
        CCNode* ship = getChildByTag(kTagShipBase + i);
        if (!ship) continue;
        // Drops the old crossing along with its shipGone call, so the ship is counted off once, by
        // the one-second move below. The frame loop is stopped too and has to be started again.
        ship->stopAllActions();
        ship->runAction(CCRepeatForever::create(createAnimation(true, "pirateShip_ship_normal.png", 3, 0.5f)));
        ship->runAction(CCSequence::create(CCMoveTo::create(1.0f, ccp(screenWidth + 200, ship->getPositionY())),
                                           CCCallFuncN::create(this, callfuncN_selector(PirateShip::shipGone)),
                                           nullptr));
    }
    // Must come before the call below, which returns while a shot is running. If every ship has
    // left by now, their own calls were turned away for that reason, and this one moves the game
    // on.
    shooting = false;
    finishQuestionIfClear();
}

// Ends a crossing, whether at normal speed or hurried by judgeShot. The count drops first, so the
// check sees the ship as gone.
void PirateShip::shipGone(CCNode* ship)
{
    --shipsSailing;
    if (ship) ship->removeFromParentAndCleanup(true);
    finishQuestionIfClear();
}

void PirateShip::finishQuestionIfClear()
{
    if (shipsSailing > 0 || shooting || ended) return;
    // Ships that crossed unshot leave the question wrong.
    judgeIcon(-1);
    // Raised after judging, because judgeIcon uses index to find both the icon and the question.
    ++index;
    showQuestion();
}

// Used for wrecks and splashes instead of shipGone, since neither may change shipsSailing.
void PirateShip::removeNode(CCNode* node)
{
    if (node) node->removeFromParentAndCleanup(true);
}
