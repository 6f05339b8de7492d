/*
 * Runs a quiz as a chain of touches and cocos2d actions. setUpTurn() puts up the turn's text and
 * stones; a tap that begins and ends on one stone switches touch off and starts the figure's
 * sequence. That sequence ends in crossToBank() or fallIntoRiver(), whose own sequences end in
 * nextTurn(), which sets up another turn or opens the result. The member turn picks both the
 * question and its mark, so it may move on only after the mark is set.
 */
#include "Game_CrossRiver.h"

#include <cstdint>
#include <cstdlib>

#include "GameKit.h"
#include "GameStrips.h"
#include "MiniGameFrame.h"
#include "app/Globals.h"
#include "app/SoundHelpers.h"
#include "app/Utils.h"
#include "learning/PracticeState.h"
#include "learning/PracticeTargets.h"
#include "learning/SectionScene.h"
#include "base/CCJsonText.h"

using namespace cocos2d;

namespace {
// Both ends count: 3 to 4 gives two names, and a from above to gives an empty list.
std::vector<std::string> numbered(const char* prefix, int from, int to)
{
    std::vector<std::string> names;
    for (int i = from; i <= to; ++i) names.push_back(std::string(prefix) + std::to_string(i) + ".png");
    return names;
}
}  // namespace

// create() runs init() before the questions are handed over, so whatever depends on them has to
// wait for onEnter(). A value that is not an array becomes an empty one, and setUpTurn() then ends
// the game without play.
CCScene* Game_CrossRiver::scene(Json::Value questions)
{
    MiniGame::rememberLaunch(9, questions);
    CCScene* scene = CCScene::create();
    Game_CrossRiver* layer = Game_CrossRiver::create();
    if (!layer) return nullptr;
    layer->questions = questions.isArray() ? questions : Json::Value(Json::arrayValue);
    scene->addChild(layer);
    return scene;
}

// Count 3 and k 2 read layouts[1][1], which is (0.5, 0.36). The zero pairs only fill the rows up;
// the range check keeps them from being read.
CCPoint Game_CrossRiver::stoneLayout(int count, int k)
{
    static const float layouts[3][4][2] = {
        {{0.4f, 0.34f}, {0.65f, 0.36f}, {0, 0}, {0, 0}},
        {{0.25f, 0.32f}, {0.5f, 0.36f}, {0.75f, 0.31f}, {0, 0}},
        {{0.14f, 0.32f}, {0.4f, 0.36f}, {0.6f, 0.25f}, {0.85f, 0.31f}},
    };
    if (count < 2 || count > 4 || k < 1 || k > count) return CCPointZero;
    return ccp(layouts[count - 2][k - 1][0], layouts[count - 2][k - 1][1]);
}

// Stone 1 takes 3.6 s, stone 3 takes 1.2 s and stone 4 none. Only the index matters, not the
// number of options.
float Game_CrossRiver::walkSeconds(int k) { return (4 - k) * 1.2f; }

// The x is that of stone 4 in the four-stone layout plus the 50 points jumpToStone() adds, so the
// figure already stands right for that stone.
CCPoint Game_CrossRiver::homePosition() { return ccp(screenWidth * 0.85f + 50, screenHeight * 0.75f); }

bool Game_CrossRiver::init()
{
    if (!CCLayer::init()) return false;
    rightCount = 0;
    CCMenuItemImage* back = CCMenuItemImage::create("Game_CrossRiver_back.png", "Game_CrossRiver_back.png", this,
                                                    menu_selector(Game_CrossRiver::onBack));
    back->setPosition(ccp(screenWidth - 50, screenHeight - 50));
    CCMenu* menu = CCMenu::create(back, nullptr);
    menu->setPosition(CCPointZero);
    addChild(menu, 1);
    GameKit::addBackground(this, "Game_CrossRiver_BG.png", 0);
    CCSprite* river = CCSprite::create("Game_CrossRiver_river1.png");
    river->setPosition(ccp(screenWidth / 2, screenHeight / 3));
    river->setScaleX(wideScreenScale);
    addChild(river, -1);
    river->runAction(CCRepeatForever::create(GameStrips::fileFrames(numbered("Game_CrossRiver_river", 1, 3), 0.35f)));
    CCSprite* figure = CCSprite::create("Game_CrossRiver_ready1.png");
    figure->setPosition(homePosition());
    addChild(figure, 1, kTagFigure);
    // The marks get tags 11 to 20, clear of the stones (1 to 4) and the board (30).
    for (int j = 0; j < kTurns; ++j) {
        CCSprite* mark = CCSprite::create("Game_CrossRiver_mark.png");
        mark->setPosition(ccp(screenWidth / 4 + 50 * j, screenHeight / 22));
        addChild(mark, 0, kTagMarkBase + j);
    }
    preloadSoundHelper("game_crossRiver_stream.mp3", false);
    preloadSoundHelper("game_crossRiver_laugh.mp3", false);
    preloadSoundHelper("game_lotusleaf_splash.mp3", false);
    return true;
}

// The flag keeps the layer from being added twice, as both onEnter() and nextQuestion() call this.
// Priority -127 comes just after the menu's -128, so the back button sees a touch first.
void Game_CrossRiver::registerTouch()
{
    if (touchRegistered) return;
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, -127, true);
    touchRegistered = true;
}

void Game_CrossRiver::unregisterTouch()
{
    if (!touchRegistered) return;
    CCDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
    touchRegistered = false;
}

void Game_CrossRiver::onEnter()
{
    CCLayer::onEnter();
    registerTouch();
    // A pushed scene popping back enters the layer again: the game goes on.
    if (getChildByTag(kTagBoard) == nullptr && !ended) startGame();
    playBackgroundMusicHelper("game_crossRiver_stream.mp3", true);
}

void Game_CrossRiver::onExit()
{
    stopAllEffectsHelper();
    stopBackgroundMusicHelper(true);
    // The dispatcher retains its delegates, so a layer left registered would stay alive and go on
    // receiving touches.
    unregisterTouch();
    CCLayer::onExit();
}

void Game_CrossRiver::startGame() { setUpTurn(); }

// Runs as the last step of the figure's own sequence, so stopping its actions cuts nothing short.
// Touch has been off since the tap and comes back only when new stones were built.
void Game_CrossRiver::nextQuestion()
{
    if (CCSprite* figure = dynamic_cast<CCSprite*>(getChildByTag(kTagFigure))) {
        figure->stopAllActions();
        figure->setPosition(homePosition());
        GameStrips::showPicture(figure, "Game_CrossRiver_ready1.png");
    }
    if (setUpTurn()) registerTouch();
}

bool Game_CrossRiver::setUpTurn()
{
    // When the practice holds fewer questions than turns, the game ends
    // after its last question through the result layer.
    if (turn >= static_cast<int>(questions.size())) {
        if (!ended) {
            ended = true;
            unregisterTouch();
            // Without a single question there was nothing to play for.
            if (questions.size() == 0)
                endMiniGameWithoutPlay(this);
            else
                endMiniGame(this, rightCount, true);
        }
        return false;
    }
    const Json::Value& question = MiniGame::questionAt(questions, turn);
    const std::vector<std::string> options =
        splitString(MiniGame::questionText(question, "content"), "|", TrailingSeparator::Ignored);
    showText(MiniGame::questionText(question, "text"));
    // Clears all four possible tags, or a two-option question after a four-option one would keep
    // stones 3 and 4. Starting at 1 spares the figure, whose tag is 0.
    for (int k = 1; k <= 4; ++k) removeChildByTag(kTagStoneBase + k, true);
    CCLog("Game_CrossRiver: turn %d of %d", turn + 1, kTurns);
    return buildStones(options, textToIntClamped(MiniGame::questionText(question, "answer")));
}

// The board is made on the first call and kept; later calls change just its label. onEnter() takes
// its presence as the sign that the game has started.
void Game_CrossRiver::showText(const std::string& text)
{
    CCNode* board = getChildByTag(kTagBoard);
    if (!board) {
        board = CCSprite::create("Game_CrossRiver_board.png");
        board->setAnchorPoint(ccp(0, 1));
        board->setPosition(ccp(0, screenHeight));
        addChild(board, 0, kTagBoard);
        CCLabelTTF* label = CCLabelTTF::create(text.c_str(), "Arial", 50);
        label->setColor(ccc3(0, 0, 0));
        label->setPosition(ccp(board->getContentSize().width / 2, board->getContentSize().height / 2));
        board->addChild(label, 0, kTagBoardLabel);
        return;
    }
    if (CCLabelTTF* label = dynamic_cast<CCLabelTTF*>(board->getChildByTag(kTagBoardLabel)))
        label->setString(text.c_str());
}

// The answer is compared with the 1-based k, so at most one stone is right. An answer outside 1 to
// optionCount leaves every stone wrong.
bool Game_CrossRiver::buildStones(const std::vector<std::string>& options, int answer)
{
    optionCount = static_cast<int>(options.size());
    if (optionCount < 2 || optionCount > 4) {
        CCLog("2-4 options is fine ,the others amount of options would be out of control");
        ended = true;
        unregisterTouch();
        if (PracticeMode != 0) {
            if (CCScene* list =
                    PracticeTargets::teacherCoursewareListScene(Utils::base_int_decode("global_task_id", 0)))
                CCDirector::sharedDirector()->replaceScene(list);
        } else {
            CCDirector::sharedDirector()->replaceScene(
                CCTransitionMoveInL::create(0.5f, SectionScene::scene(Json::Value(chapterDocument))));
        }
        return false;
    }
    for (int k = 1; k <= optionCount; ++k) {
        const CCPoint at = stoneLayout(optionCount, k);
        CCSprite* stone = CCSprite::create("Game_CrossRiver_stone1.png");
        stone->setPosition(ccp(screenWidth * at.x, screenHeight * at.y));
        stone->runAction(
            CCRepeatForever::create(GameStrips::fileFrames(numbered("Game_CrossRiver_stone", 1, 3), 0.2f)));
        CCLabelTTF* label = CCLabelTTF::create(options[k - 1].c_str(), "Arial", 32);
        label->setColor(ccc3(0, 0, 0));
        label->setPosition(ccp(stone->getContentSize().width * 0.6f, stone->getContentSize().height * 0.7f));
        stone->addChild(label);
        // The pointer holds a plain 1 or 0, not an address: ccTouchBegan() turns it back into a
        // number, and it must not be dereferenced or freed.
        stone->setUserData(reinterpret_cast<void*>(static_cast<intptr_t>(k == answer ? 1 : 0)));
        addChild(stone, 0, kTagStoneBase + k);
    }
    return true;
}

// Packs the stone and its verdict into one number: stone 3 gives 31 when right and 30 when wrong.
// Returning true claims the touch, without which ccTouchEnded() would not be called.
bool Game_CrossRiver::ccTouchBegan(CCTouch* touch, CCEvent*)
{
    const CCPoint point = touch->getLocation();
    for (int k = 1; k <= optionCount; ++k) {
        CCNode* stone = getChildByTag(kTagStoneBase + k);
        if (stone && stone->boundingBox().containsPoint(point)) {
            selection = k * 10 + static_cast<int>(reinterpret_cast<intptr_t>(stone->getUserData()));
            return true;
        }
    }
    return false;
}

void Game_CrossRiver::ccTouchEnded(CCTouch* touch, CCEvent*)
{
    CCNode* stone = getChildByTag(kTagStoneBase + selection / 10);
    // The index must be at least 1, since a selection of 0 would look up tag 0 and find the
    // figure. Lifting the finger elsewhere cancels the choice.
    if (selection / 10 >= 1 && stone && stone->boundingBox().containsPoint(touch->getLocation())) {
        // Touch goes off first, so a second tap can't start another sequence on the figure and
        // count the turn twice.
        unregisterTouch();
        jumpToStone();
    } else {
        selection = 0;
    }
}

// Collects the steps in an array because the walk is optional. The last digit of selection chooses
// the final callback, so the verdict is already fixed by the tap.
void Game_CrossRiver::jumpToStone()
{
    const int k = selection / 10;
    CCNode* figure = getChildByTag(kTagFigure);
    CCNode* stone = getChildByTag(kTagStoneBase + k);
    if (!figure || !stone) return;
    // Kept in a member because crossToBank() needs the place after this method has returned.
    stonePoint = stone->getPosition();
    CCArray* steps = CCArray::create();
    // For stone 2 the walk lasts 2.4 s and its three frames of 0.1 s repeat 4 * 2 = 8 times, also
    // 2.4 s. Change the speed in both places, or the legs and the movement end apart.
    const float walk = walkSeconds(k);
    // The last stone of four lies straight below the figure: no walk at all.
    if (walk > 0)
        steps->addObject(CCSpawn::create(
            CCMoveTo::create(walk, ccp(stonePoint.x + 50, figure->getPositionY())),
            CCRepeat::create(GameStrips::fileFrames(numbered("Game_CrossRiver_ready", 1, 3), 0.1f), 4 * (4 - k)),
            nullptr));
    steps->addObject(GameStrips::fileFrames(numbered("Game_CrossRiver_ready", 3, 4), 0.3f));
    steps->addObject(CCSpawn::create(GameStrips::fileFrames(numbered("Game_CrossRiver_jump", 1, 2), 0.3f),
                                     CCMoveTo::create(0.6f, ccp(stonePoint.x + 50, stonePoint.y + 190)), nullptr));
    steps->addObject(selection % 10 != 0 ? CCCallFunc::create(this, callfunc_selector(Game_CrossRiver::crossToBank))
                                         : CCCallFunc::create(this, callfunc_selector(Game_CrossRiver::fallIntoRiver)));
    figure->runAction(CCSequence::create(steps));
}

// Counts the turn on landing, before the second leap. The figure sinks 40 points with the stone,
// from 190 to 150 above its centre, then leaps down to a quarter of the screen height and rests 2
// s before nextTurn().
void Game_CrossRiver::crossToBank()
{
    ++rightCount;
    markAnswer(true);
    CCNode* figure = getChildByTag(kTagFigure);
    if (!figure) return;
    const float x = stonePoint.x + 50;
    figure->runAction(
        CCSequence::create(CCSpawn::create(GameStrips::fileFrames({"Game_CrossRiver_ready4.png"}, 0.2f),
                                           CCMoveTo::create(0.3f, ccp(x, stonePoint.y + 150)), nullptr),
                           CCDelayTime::create(0.3f),
                           CCSpawn::create(GameStrips::fileFrames(numbered("Game_CrossRiver_jump", 1, 3), 0.2f),
                                           CCMoveTo::create(0.6f, ccp(x, screenHeight * 0.25f)), nullptr),
                           GameStrips::fileFrames({"Game_CrossRiver_jump4.png"}, 0.2f), CCDelayTime::create(2.f),
                           CCCallFunc::create(this, callfunc_selector(Game_CrossRiver::nextTurn)), nullptr));
    playEffectHelper("game_crossRiver_laugh.mp3", false);
}

void Game_CrossRiver::fallIntoRiver()
{
    markAnswer(false);
    CCNode* figure = getChildByTag(kTagFigure);
    if (!figure) return;
    figure->runAction(CCSequence::create(
        CCSpawn::create(CCMoveBy::create(0.1f, ccp(0, -15)),
                        GameStrips::stripFrames("Game_CrossRiver_drop.png", 244, 290, 1, 4, 0.2f, true), nullptr),
        CCCallFunc::create(this, callfunc_selector(Game_CrossRiver::nextTurn)), nullptr));
    playEffectHelper("game_lotusleaf_splash.mp3", false);
}

void Game_CrossRiver::markAnswer(bool right)
{
    GameKit::markProgressIcon(this, kTagMarkBase + turn,
                              right ? "Game_CrossRiver_markRight.png" : "Game_CrossRiver_markWrong.png");
}

// Ten turns end the game here. With only 6 questions, turn 6 still goes to nextQuestion(), where
// setUpTurn() finds 6 >= 6 and ends it instead.
void Game_CrossRiver::nextTurn()
{
    ++turn;
    if (turn < kTurns) {
        nextQuestion();
        return;
    }
    if (!ended) {
        ended = true;
        endMiniGame(this, rightCount, true);
    }
}

void Game_CrossRiver::onBack(CCObject*) { leaveMiniGame(); }
