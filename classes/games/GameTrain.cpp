/*
 * Plays one question per scene: a train with blanks is laid out and the pupil drags option cars
 * into them. scene() picks the next playable question and lets setupTrain() build it, and
 * onEnter() opens touch. Each drop that lands in a blank calls checkTrain(), which judges the
 * train once no slot is empty and lets nextTurn() run after the closing animation. Turn and score
 * travel from scene to scene as arguments of scene(), since each question gets a new layer.
 */
#include "GameTrain.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "Game_Parking.h"
#include "MiniGameFrame.h"
#include "SceneChain.h"
#include "app/Globals.h"
#include "app/SoundHelpers.h"
#include "base/CCJsonText.h"

using namespace cocos2d;

namespace {
// The text that stands for a missing car in a question's "text" list.
const char* const kBlank = "__";

CCSprite* labelledCar(const std::string& text)
{
    CCSprite* car = CCSprite::create("game_train_car.png");
    if (!car) return nullptr;
    CCLabelTTF* label = CCLabelTTF::create(text.c_str(), "Arial", 32);
    label->setColor(ccc3(40, 40, 40));
    label->setPosition(ccp(car->getContentSize().width / 2, car->getContentSize().height / 2));
    car->addChild(label);
    return car;
}
}  // namespace

CCScene* GameTrain::scene(const Json::Value& questions, int turn, int score)
{
    // Only a fresh start, with turn and score both 0, is remembered; scenes built for later turns
    // leave that record alone.
    if (turn == 0 && score == 0) MiniGame::rememberLaunch(13, questions);
    CCScene* scene = CCScene::create();
    GameTrain* layer = GameTrain::create();
    if (!layer) return nullptr;
    scene->addChild(layer);
    // A question the pupil cannot finish (no blank, or no car to fill one)
    // is passed over instead of waiting for ever.
    layer->turn = SceneChain::nextPlayable(questions, turn, &GameTrain::playable);
    layer->questions = questions;
    layer->score = score;
    // When no playable question is left, only a flag is set. The scene isn't on the stage yet, so
    // onEnter() does the ending.
    if (layer->turn < SceneChain::questionCount(questions))
        layer->setupTrain();
    else
        layer->nothingToPlay = true;
    return scene;
}

// Needs at least one blank and one option with text: "3|__|5" with "4|6" can be played, "3|4|5"
// can't. It doesn't check that there are enough options for all blanks.
bool GameTrain::playable(const Json::Value& question)
{
    const std::vector<std::string> cars = splitText(MiniGame::questionText(question, "text"), "|");
    const std::vector<std::string> options = splitText(MiniGame::questionText(question, "content"), "|");
    const bool blank = std::find(cars.begin(), cars.end(), kBlank) != cars.end();
    const bool option = std::any_of(options.begin(), options.end(), [](const std::string& o) { return !o.empty(); });
    return blank && option;
}

std::vector<std::string> GameTrain::splitText(const std::string& text, const std::string& separator)
{
    return Game_Parking::splitOptions(text, separator);
}

// The 100 is the engine's centre x from setupTrain(), so the first car touches the engine's right
// edge and the rest follow without gaps. An engine 200 wide and cars 120 wide give 100 + 100 + 60
// = 260, then 380 and 500. Fractions are dropped at each step.
std::vector<CCPoint> GameTrain::trainPlaces(int count, float engineWidth, float carWidth)
{
    std::vector<CCPoint> places;
    float x = std::trunc(100 + engineWidth / 2 + carWidth / 2);
    for (int i = 0; i < count; ++i) {
        places.push_back(ccp(x, 375));
        x = std::trunc(x + carWidth);
    }
    return places;
}

// Centres the options with gaps of 40 between them. Four cars 120 wide on a window of 1024 start
// at (1024 - 640 + 40) / 2 + 60 = 272, followed by 432, 592 and 752.
std::vector<CCPoint> GameTrain::optionPlaces(int count, float carWidth, float windowWidth)
{
    std::vector<CCPoint> places;
    float x = std::trunc((windowWidth - count * (carWidth + 40) + 40) / 2 + carWidth / 2);
    for (int i = 0; i < count; ++i) {
        places.push_back(ccp(x, 160));
        x = std::trunc(x + carWidth + 40);
    }
    return places;
}

// Compares blank k with answer k, where `placed` counts options from 0 and the answers count from
// 1: {1, 0} matches "2", "1". An unfilled blank (-1) or a missing answer makes it false, while
// surplus answers are ignored.
bool GameTrain::solved(const std::vector<int>& placed, const std::vector<std::string>& answers)
{
    for (size_t k = 0; k < placed.size(); ++k) {
        if (k >= answers.size()) return false;
        if (placed[k] < 0 || placed[k] + 1 != textToIntClamped(answers[k])) return false;
    }
    return true;
}

bool GameTrain::init()
{
    if (!CCLayer::init()) return false;
    preloadSoundHelper("game_train_put.mp3", false);
    preloadSoundHelper("game_train_run.mp3", false);
    const CCSize win = CCDirector::sharedDirector()->getWinSize();
    if (CCSprite* background = CCSprite::create("game_train_bg.png")) {
        background->setPosition(ccp(win.width / 2, win.height / 2));
        background->setScaleX(wideScreenScale);
        addChild(background, 0);
    }
    if (CCMenuItemImage* back = CCMenuItemImage::create("game_train_back_normal.png", "game_train_back_sel.png", this,
                                                        menu_selector(GameTrain::onBack))) {
        // The item sits at the menu's origin, so the menu's position alone places the button.
        back->setPosition(CCPointZero);
        CCMenu* menu = CCMenu::create(back, nullptr);
        menu->setPosition(ccp(70, 700));
        addChild(menu, 0);
    }
    return true;
}

void GameTrain::onEnter()
{
    CCLayer::onEnter();
    if (nothingToPlay) {
        // Past the last playable question there is nothing to judge: a game
        // that played some ends with its score, one that played none without.
        if (SceneChain::nextPlayable(questions, 0, &GameTrain::playable) < SceneChain::questionCount(questions))
            endMiniGame(this, score, true);
        else
            endMiniGameWithoutPlay(this);
        // Cleared so that entering the stage again can't end the game twice; `decided` then keeps
        // touch closed as well.
        nothingToPlay = false;
        decided = true;
        return;
    }
    // Registered while on the stage, so the dispatcher never keeps a gone game.
    if (!decided) CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, 100, true);
}

void GameTrain::onExit()
{
    CCLayer::onExit();
    stopAllEffectsHelper();
    // checkTrain() may have taken the delegate off already; removing one that isn't registered
    // does nothing.
    CCDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
}

// trainTexts, trainPlacesList and trainSlots share one index, the car's place in the train. An
// option's index is its place in the "content" list, which solved() compares with the answers.
void GameTrain::setupTrain()
{
    const Json::Value& question = MiniGame::questionAt(questions, turn);
    CCLog("GameTrain: question %d of %d", turn + 1, SceneChain::questionCount(questions));
    trainTexts = splitText(MiniGame::questionText(question, "text"), "|");
    optionTexts = splitText(MiniGame::questionText(question, "content"), "|");
    answers = splitText(MiniGame::questionText(question, "answer"), "|");

    CCSprite* engine = CCSprite::create("game_train_head.png");
    if (engine) {
        engine->setPosition(ccp(100, 415));
        addChild(engine, 0, kTagEngine);
    }
    // Never added to the layer; it only supplies the car width for both rows.
    CCSprite* probe = CCSprite::create("game_train_car.png");
    const float carWidth = probe ? probe->getContentSize().width : 0;
    const float engineWidth = engine ? engine->getContentSize().width : 0;

    trainPlacesList = trainPlaces(static_cast<int>(trainTexts.size()), engineWidth, carWidth);
    // A null slot means a blank still to be filled. Fixed cars take their slots below, and
    // ccTouchEnded() and checkTrain() go by what is left.
    trainSlots.assign(trainTexts.size(), nullptr);
    for (size_t i = 0; i < trainTexts.size(); ++i) {
        if (trainTexts[i] == kBlank) {
            // The blank's place is marked, so the pupil sees where a car is missing.
            if (CCSprite* gap = CCSprite::create("game_train_blank.png")) {
                gap->setPosition(trainPlacesList[i]);
                addChild(gap, 0);
                gapMarks.push_back(gap);
            }
            continue;
        }
        if (CCSprite* car = labelledCar(trainTexts[i])) {
            car->setPosition(trainPlacesList[i]);
            addChild(car, 0);
            trainSlots[i] = car;
        }
    }
    const CCSize win = CCDirector::sharedDirector()->getWinSize();
    optionPlacesList = optionPlaces(static_cast<int>(optionTexts.size()), carWidth, win.width);
    optionCars.clear();
    for (size_t i = 0; i < optionTexts.size(); ++i) {
        CCSprite* car = labelledCar(optionTexts[i]);
        if (!car) continue;
        car->setPosition(optionPlacesList[i]);
        addChild(car, 0);
        optionCars.push_back(car);
    }
}

// Null for any index out of range, including the -1 that `dragged` holds after a drop.
CCSprite* GameTrain::optionCar(int option)
{
    return option >= 0 && option < static_cast<int>(optionCars.size()) ? optionCars[option] : nullptr;
}

CCPoint GameTrain::trainPlace(int slot) const
{
    return slot >= 0 && slot < static_cast<int>(trainPlacesList.size()) ? trainPlacesList[slot] : CCPointZero;
}

CCPoint GameTrain::optionPlace(int option) const
{
    return option >= 0 && option < static_cast<int>(optionPlacesList.size()) ? optionPlacesList[option] : CCPointZero;
}

// Gives -1 for an empty slot and also for a fixed car, which isn't among the option cars.
int GameTrain::optionInSlot(int slot) const
{
    if (slot < 0 || slot >= static_cast<int>(trainSlots.size()) || !trainSlots[slot]) return -1;
    for (size_t i = 0; i < optionCars.size(); ++i)
        if (optionCars[i] == trainSlots[slot]) return static_cast<int>(i);
    return -1;
}

// Claims a touch only when it lands on an option car, whether that car waits in its row or already
// fills a blank.
bool GameTrain::ccTouchBegan(CCTouch* touch, CCEvent*)
{
    if (decided || leaving) return false;
    const CCPoint at = touch->getLocation();
    for (size_t i = 0; i < optionCars.size(); ++i) {
        if (optionCars[i]->boundingBox().containsPoint(at)) {
            dragged = static_cast<int>(i);
            // A car may still be gliding back from a failed drop, and that move would pull it away
            // from the finger.
            optionCars[i]->stopAllActions();
            return true;
        }
    }
    return false;
}

void GameTrain::ccTouchMoved(CCTouch* touch, CCEvent*)
{
    if (CCSprite* car = optionCar(dragged)) car->setPosition(touch->getLocation());
}

void GameTrain::ccTouchEnded(CCTouch* touch, CCEvent*)
{
    CCSprite* car = optionCar(dragged);
    if (!car) return;
    const CCPoint at = touch->getLocation();
    // Taken by reference so that the entry itself is cleared. It comes before the search, so the
    // car can also drop back into the blank it came from.
    for (CCSprite*& slot : trainSlots)
        if (slot == car) slot = nullptr;  // it leaves the blank it was in
    for (size_t i = 0; i < trainSlots.size(); ++i) {
        // Filled slots are passed over, so no car can cover another. The finger's position counts,
        // and the first empty slot nearer than kSnapDistance wins.
        if (trainSlots[i] || ccpDistance(trainPlacesList[i], at) >= kSnapDistance) continue;
        car->setPosition(trainPlacesList[i]);
        trainSlots[i] = car;
        dragged = -1;
        checkTrain();
        return;
    }
    // No blank was close enough, so the car glides back to its own place in the option row.
    car->runAction(CCMoveTo::create(0.2f, optionPlacesList[dragged]));
    dragged = -1;
}

// Lists the blanks from left to right with the option in each. For "__|7|__" holding options 2 and
// 0 the list is {2, 0}, which the answers "3" and "1" solve.
bool GameTrain::isSolved()
{
    std::vector<int> placed;
    for (size_t i = 0; i < trainTexts.size(); ++i)
        if (trainTexts[i] == kBlank) placed.push_back(optionInSlot(static_cast<int>(i)));
    return solved(placed, answers);
}

// Called after every car that lands. With a blank still open it only plays the sound; a full train
// is final, right or wrong.
void GameTrain::checkTrain()
{
    for (CCSprite* slot : trainSlots) {
        if (!slot) {
            playEffectHelper("game_train_put.mp3", false);
            return;
        }
    }
    // Closes the question: ccTouchBegan() refuses from here on, and onEnter() won't register touch
    // again.
    decided = true;
    CCDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
    const bool right = isSolved();
    CCLog("GameTrain: train %d %s", turn + 1, right ? "right" : "wrong");
    if (right) {
        ++score;
        playEffectHelper("game_train_run.mp3", false);
        if (CCNode* engine = getChildByTag(kTagEngine)) engine->runAction(CCMoveBy::create(2.f, ccp(-1000, 0)));
        for (CCSprite* car : trainSlots) car->runAction(CCMoveBy::create(2.f, ccp(-1000, 0)));
        // The marks lie under the option cars and would show on the empty track once the train
        // pulls out.
        for (CCSprite* gap : gapMarks) gap->setVisible(false);
        // Waits out the 2 s the train needs to drive off.
        runAction(CCSequence::create(CCDelayTime::create(2.f),
                                     CCCallFunc::create(this, callfunc_selector(GameTrain::nextTurn)), nullptr));
        return;
    }
    for (size_t i = 0; i < trainSlots.size(); ++i) {
        // Only the cars the pupil placed shake; the fixed ones stay still.
        if (trainTexts[i] != kBlank) continue;
        // The turns of 10, -20 and 10 add up to 0, so the car ends upright. One wobble takes 0.4 s
        // and six take 2.4 s, as long as the jump and the wait before nextTurn().
        CCActionInterval* wobble = CCSequence::create(CCRotateBy::create(0.1f, 10), CCRotateBy::create(0.2f, -20),
                                                      CCRotateBy::create(0.1f, 10), nullptr);
        trainSlots[i]->runAction(
            CCSpawn::create(CCRepeat::create(wobble, 6), CCJumpBy::create(2.4f, CCPointZero, 10, 25), nullptr));
    }
    runAction(CCSequence::create(CCDelayTime::create(2.4f),
                                 CCCallFunc::create(this, callfunc_selector(GameTrain::nextTurn)), nullptr));
}

void GameTrain::nextTurn()
{
    if (leaving) return;
    // The next question the pupil can finish; none left ends the game here.
    const int next = SceneChain::nextPlayable(questions, turn + 1, &GameTrain::playable);
    if (next >= SceneChain::questionCount(questions))
        CCDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
    // Passing next - 1 instead of `turn` skips unplayable questions: with turn 2 and question 3
    // unplayable, next is 4 and 3 is handed over. GameTrain::scene goes along as the function that
    // builds a turn's scene.
    turn = SceneChain::advance(this, questions, next - 1, score, &GameTrain::scene,
                               SceneChain::Transition::SlideFromRight, 0.5f);
}

void GameTrain::onBack(CCObject*)
{
    // Set first, so that neither a new drag nor nextTurn() can act once the pupil is leaving.
    leaving = true;
    // Cancels the pending wait for nextTurn(), which runs on this layer; the cars' own moves
    // aren't affected.
    stopAllActions();
    leaveMiniGame();
}
