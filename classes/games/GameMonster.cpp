/*
 * Runs one quiz game on a single layer: each question puts up a board and answer plates while
 * monsters walk towards the goal point. A tap goes through startThrow() to throwStone(), then
 * either through hitMonster() and removeMonster() or through removeStone() and afterMiss(), and
 * both ways meet in nextQuestion(). Touch is off from the accepted tap until nextQuestion(), so
 * one stone flies at a time. The steps are joined by timed actions, so each later step checks
 * `over` before it touches the game, which update() may have ended meanwhile.
 */
#include "GameMonster.h"

#include <cmath>
#include <cstdlib>

#include "GameKit.h"
#include "GameStrips.h"
#include "MiniGameFrame.h"
#include "app/Globals.h"
#include "app/SoundHelpers.h"
#include "app/Utils.h"
#include "base/CCJsonText.h"

using namespace cocos2d;

namespace {
// Index into kKinds for the next scheduled monster. It starts at 1 because spawnFirstMonster()
// always sends out kind 0 itself.
int monsterKind = 1;

// One monster's look: a one-row strip, the size of a frame in it, and the height at which the walk
// begins.
struct Kind {
    const char* strip;
    float width;
    float height;
    float startY;
};
const Kind kKinds[3] = {{"game_monster_monster1.png", 133, 114, 200},
                        {"game_monster_monster2.png", 136, 100, 350},
                        {"game_monster_monster3.png", 123, 129, 400}};
}  // namespace

int GameMonster::nextKind() { return monsterKind; }
void GameMonster::setNextKind(int kind) { monsterKind = kind; }

CCScene* GameMonster::scene(Json::Value questions)
{
    MiniGame::rememberLaunch(12, questions);
    preloadSoundHelper("game_monster_back.mp3", false);
    preloadSoundHelper("game_monster_scream.mp3", false);
    CCScene* scene = CCScene::create();
    GameMonster* layer = GameMonster::create();
    if (!layer) return nullptr;
    scene->addChild(layer);
    layer->questionIndex = 0;
    // Anything but an array is treated as an empty list, so it takes the same way out as a game
    // without questions.
    layer->questions = questions.isArray() ? questions : Json::Value(Json::arrayValue);
    if (layer->questions.empty()) {
        // Without questions there are no plates to throw from: the monsters
        // would only walk to the child for a lost game.
        layer->over = true;
        // init() has already registered touch and started the music, so both are undone here
        // although startGame() never ran.
        layer->stopPlay();
        endMiniGameWithoutPlay(layer);
        return scene;
    }
    layer->startGame();
    return scene;
}

GameMonster::~GameMonster()
{
    // Gives back the references addMonster() took. Monsters that were hit are no longer in the
    // list, since removeMonster() released them itself.
    for (CCSprite* monster : monsters) monster->release();
}

CCPoint GameMonster::goalPoint() { return ccp(designOffsetX + 180, 310); }

// Centres the row with gaps of 40; the lone + 40 takes off the gap after the last plate. Three
// plates 200 wide on a window of 1024 start at (1024 - 720 + 40) / 2 + 100 = 272 and go on at 512
// and 752. Each step is cut to a whole number.
int GameMonster::plateX(int i, int n, float plateWidth, float windowWidth)
{
    int x = static_cast<int>((windowWidth - (plateWidth + 40) * n + 40) / 2 + plateWidth / 2);
    for (int k = 0; k < i; ++k) x = static_cast<int>(x + plateWidth + 40);
    return x;
}

// Runs inside create(), before scene() hands over the questions, so only the parts that don't
// depend on them are built here.
bool GameMonster::init()
{
    if (!CCLayer::init()) return false;
    score = 0;
    CCSprite* background = GameKit::addBackground(this, "game_monster_bg_back.png", 0);
    (void)background;
    CCSprite* front = CCSprite::create("game_monster_bg_front.png");
    front->setAnchorPoint(ccp(1, 0));
    front->setPosition(ccp(screenWidth, 0));
    // Layer 2 lies in front of the monsters on layer 1 and behind the board, plates and stone on
    // layer 3.
    addChild(front, 2);
    CCMenuItemImage* back = CCMenuItemImage::create("game_monster_back_normal.png", "game_monster_back_normal.png",
                                                    this, menu_selector(GameMonster::onBack));
    back->setPosition(ccp(screenWidth * 0.9f, 700));
    CCMenu* menu = CCMenu::create(back, nullptr);
    menu->setPosition(CCPointZero);
    addChild(menu, 4);
    registerTouch();
    playBackgroundMusicHelper("game_monster_back.mp3", true);
    return true;
}

// The flag keeps registrations paired, so callers needn't know the current state. The delegate
// swallows the touches it claims.
void GameMonster::registerTouch()
{
    if (touchRegistered) return;
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, 100, true);
    touchRegistered = true;
}

void GameMonster::unregisterTouch()
{
    if (!touchRegistered) return;
    CCDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
    touchRegistered = false;
}

// The touch dispatcher holds a reference to its delegates, so a layer still registered would
// outlive its scene.
void GameMonster::onExit()
{
    CCLayer::onExit();
    // A layer that left the screen takes no more touches.
    unregisterTouch();
    stopBackgroundMusicHelper(true);
}

void GameMonster::startGame()
{
    showQuestion();
    for (int i = 0; i < kSigns; ++i) {
        CCSprite* sign = CCSprite::create("game_monster_sign_normal.png");
        sign->setPosition(ccp(70 + 50 * i, 630));
        // The tag ties sign i to question i; removeMonster() finds the sign to mark through it.
        addChild(sign, 3, kTagSignBase + i);
    }
    CCSprite* thrower = GameKit::frameSprite("game_monster_throw.png", CCRect(0, 0, 249, 210));
    thrower->setPosition(ccp(designOffsetX + 130, 330));
    addChild(thrower, 3, kTagThrower);
    spawnFirstMonster();
}

// Expects the previous board and plates to be gone, because plates are appended to `selectors`.
// Options and answers are lists separated by "|", and plate i carries option i.
void GameMonster::showQuestion()
{
    const Json::Value& question = MiniGame::questionAt(questions, questionIndex);
    options = splitString(MiniGame::questionText(question, "content"), "|");
    answers = splitString(MiniGame::questionText(question, "answer"), "|");
    CCLog("GameMonster: question %d of %d", questionIndex + 1, static_cast<int>(questions.size()));

    CCSprite* board = CCSprite::create("game_monster_blank.png");
    board->setPosition(ccp(310, 700));
    CCLabelTTF* text = CCLabelTTF::create(MiniGame::questionText(question, "text").c_str(), "Arial", 32);
    text->setColor(ccc3(0, 0, 0));
    text->setAnchorPoint(ccp(0, 0.5f));
    // Anchored at its left edge, the text starts 20 inside the board however long it is.
    text->setPosition(ccp(20, board->getContentSize().height / 2));
    board->addChild(text);
    addChild(board, 3, kTagBoard);

    const float window = CCDirector::sharedDirector()->getWinSize().width;
    const int n = static_cast<int>(options.size());
    for (int i = 0; i < n; ++i) {
        CCSprite* plate = CCSprite::create("game_monster_selector.png");
        plate->setPosition(ccp(static_cast<float>(plateX(i, n, plate->getContentSize().width, window)), 70));
        CCLabelTTF* label = CCLabelTTF::create(options[i].c_str(), "Arial", 32);
        label->setColor(ccc3(0, 0, 0));
        label->setPosition(ccp(plate->getContentSize().width / 2, plate->getContentSize().height / 2));
        plate->addChild(label);
        addChild(plate, 3);
        selectors.push_back(plate);
    }
}

CCAnimate* GameMonster::createFrameAnimation(int frames, const char* file, const CCSize& frameSize, float delay)
{
    return GameStrips::stripFrames(file, frameSize.width, frameSize.height, 0, frames, delay);
}

// Sends a monster from the right edge to the goal in a straight line lasting `seconds`, with its
// walking frames looping alongside. The extra retain keeps the pointer in `monsters` valid until
// removeMonster() or the destructor releases it.
void GameMonster::addMonster(int kind, float seconds)
{
    const Kind& k = kKinds[kind % 3];
    CCSprite* monster = GameKit::frameSprite(k.strip, CCRect(0, 0, k.width, k.height));
    monster->setPosition(ccp(screenWidth, k.startY));
    addChild(monster, 1);
    monster->runAction(CCRepeatForever::create(createFrameAnimation(3, k.strip, CCSize(k.width, k.height), 0.3f)));
    monster->runAction(CCMoveTo::create(seconds, goalPoint()));
    monster->retain();
    monsters.push_back(monster);
}

// Monsters leave 6 s apart and later ones walk no faster, so the front of the list is also the one
// furthest along. When the first arrives after 20 s, the second has done 14 of its 22 s.
void GameMonster::spawnFirstMonster()
{
    addMonster(0, 20.f);
    schedule(schedule_selector(GameMonster::spawnMonster), 6.f);
    scheduleUpdate();
}

void GameMonster::spawnMonster(float)
{
    addMonster(monsterKind, 22.f);
    ++monsterKind;
    // The kinds come round as 1, 2, 0, 1 and so on.
    if (monsterKind % 3 == 0) monsterKind = 0;
}

// Stops input, new monsters, the per-frame check and the walking. Sequences already running on the
// layer or on a stone go on, which is why their callbacks test `over`.
void GameMonster::stopPlay()
{
    unregisterTouch();
    unschedule(schedule_selector(GameMonster::spawnMonster));
    unscheduleUpdate();
    for (CCSprite* monster : monsters) monster->stopAllActions();
    stopBackgroundMusicHelper(true);
}

void GameMonster::update(float)
{
    if (monsters.empty() || over) return;
    // Only x is compared, and only for the front monster, as no other can get there earlier.
    if (monsters.front()->getPositionX() <= goalPoint().x) {
        over = true;
        stopBackgroundMusicHelper(true);
        playEffectHelper("game_monster_scream.mp3", false);
        stopPlay();
        CCLog("GameMonster: the monster reached the child");
        endMiniGame(this, score, false);
    }
}

bool GameMonster::ccTouchBegan(CCTouch* touch, CCEvent*)
{
    // Without a monster there is no target, so the tap is left unclaimed and the question stays
    // open.
    if (monsters.empty() || over) return false;
    const CCPoint point = touch->getLocation();
    for (size_t i = 0; i < selectors.size(); ++i) {
        if (selectors[i]->boundingBox().containsPoint(point)) {
            // Switched off at once, so a second tap can't start another throw; nextQuestion()
            // switches it on again.
            unregisterTouch();
            // Counted from 1, as the answers are: the second plate gives 2.
            selectedOption = static_cast<int>(i) + 1;
            startThrow();
            return true;
        }
    }
    return false;
}

void GameMonster::startThrow()
{
    if (CCNode* thrower = getChildByTag(kTagThrower))
        thrower->runAction(createFrameAnimation(6, "game_monster_throw.png", CCSize(249, 210), 0.1f));
    // The stone appears after 0.2 s, when two of the throw's six 0.1 s frames have been shown.
    runAction(CCSequence::create(CCDelayTime::create(0.2f),
                                 CCCallFunc::create(this, callfunc_selector(GameMonster::throwStone)), nullptr));
}

void GameMonster::throwStone()
{
    // The front monster may have reached the goal during the 0.2 s delay.
    if (over || monsters.empty()) return;
    CCSprite* stone = CCSprite::create("game_monster_stone.png");
    stone->setPosition(ccp(designOffsetX + 130, 370));
    addChild(stone, 3, kTagStone);
    // Only the first listed answer counts; a question without one makes every plate wrong.
    const bool right = !answers.empty() && textToIntClamped(answers[0]) == selectedOption;
    CCSprite* oldest = monsters.front();
    ccBezierConfig curve;
    curve.controlPoint_1 = ccp(designOffsetX + 130, 370);
    curve.controlPoint_2 = ccp(designOffsetX + 135, 390);
    if (right) {
        ++score;
        // The monster has to stand still, because the flight's end point is fixed now and the
        // stone needs 0.3 s to get there.
        oldest->stopAllActions();
        curve.endPosition = ccp(oldest->getPositionX() - 50, oldest->getPositionY() + 30);
        stone->runAction(CCSequence::create(CCBezierTo::create(0.3f, curve),
                                            CCCallFunc::create(this, callfunc_selector(GameMonster::hitMonster)),
                                            nullptr));
    } else {
        // Ends 200 to the right of the monster, which walks on unharmed.
        curve.endPosition = ccp(oldest->getPositionX() + 200, oldest->getPositionY() + 30);
        stone->runAction(CCBezierTo::create(0.3f, curve));
        // Runs on the layer because the stone is removed halfway, and its own actions would end
        // with it. The stone goes after 0.3 s and the next question comes after 2.3 s.
        runAction(CCSequence::create(
            CCDelayTime::create(0.3f), CCCallFunc::create(this, callfunc_selector(GameMonster::removeStone)),
            CCDelayTime::create(2.f), CCCallFunc::create(this, callfunc_selector(GameMonster::afterMiss)), nullptr));
    }
}

void GameMonster::removeStone() { removeChildByTag(kTagStone, true); }

void GameMonster::hitMonster()
{
    removeStone();
    if (over || monsters.empty()) return;
    CCSprite* oldest = monsters.front();
    CCSprite* effect = GameKit::frameSprite("game_monster_effect.png", CCRect(0, 0, 56, 63));
    effect->setPosition(ccp(oldest->getPositionX() - 50, oldest->getPositionY() + 30));
    addChild(effect, 3);
    // The monster stays in place for the effect's 3 × 0.2 = 0.6 s, and the effect then passes
    // itself to removeMonster().
    effect->runAction(CCSequence::create(createFrameAnimation(3, "game_monster_effect.png", CCSize(56, 63), 0.2f),
                                         CCCallFuncN::create(this, callfuncN_selector(GameMonster::removeMonster)),
                                         nullptr));
}

void GameMonster::removeMonster(CCNode* sender)
{
    if (sender) sender->removeFromParentAndCleanup(true);
    if (over) return;
    if (!monsters.empty()) {
        CCSprite* oldest = monsters.front();
        // New monsters join at the back, so the front one is still the one that was hit.
        monsters.erase(monsters.begin());
        oldest->removeFromParentAndCleanup(true);
        // Matches the retain in addMonster() and comes last, since the sprite may be destroyed
        // here.
        oldest->release();
    }
    // Questions beyond the tenth have no sign to mark.
    if (CCNode* sign = getChildByTag(kTagSignBase + questionIndex)) {
        CCSprite* mark = CCSprite::create("game_monster_sign_sel.png");
        mark->setPosition(sign->getPosition());
        addChild(mark, 3);
    }
    // Has to follow the marking, because it advances the questionIndex used to find the sign.
    nextQuestion();
}

void GameMonster::afterMiss() { nextQuestion(); }

void GameMonster::nextQuestion()
{
    if (over) return;
    // Also done after the last question, where stopPlay() below takes it back.
    registerTouch();
    removeChildByTag(kTagBoard, true);
    for (CCSprite* plate : selectors) plate->removeFromParentAndCleanup(true);
    selectors.clear();
    ++questionIndex;
    if (questionIndex >= static_cast<int>(questions.size())) {
        over = true;
        stopPlay();
        CCLog("GameMonster: every question answered");
        endMiniGame(this, score, true);
        // Steps back onto the last question, so the showQuestion() that still follows reads an
        // existing entry.
        --questionIndex;
    }
    showQuestion();
}

void GameMonster::onBack(CCObject*) { leaveMiniGame(); }
