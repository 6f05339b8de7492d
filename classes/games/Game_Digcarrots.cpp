/*
 * Plays questions whose answers name a bed in a square field, such as "C4". showQuestion() puts a
 * sign and a fresh rabbit on the answer's row; a tap on a bed starts dig(), which judges at once
 * and then runs one action sequence: out, dig, mark, back. Its last step, switchTouch() with a
 * non-zero argument, raises index and calls showQuestion() again until the questions run out.
 * index picks the question, its icon and its carrot, so it must hold still during a sequence.
 */
#include "Game_Digcarrots.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "GameKit.h"
#include "GameStrips.h"
#include "MiniGameFrame.h"
#include "app/Globals.h"

using namespace cocos2d;

namespace {
const float kBedWidth = 83.7f;
const float kBedHeight = 59.8f;
const char* const kRabbitStrip = "game_digcarrots_rabbitcartoon.png";
const float kFrameWidth = 142.21f;
const float kFrameHeight = 173.f;

CCAnimate* hop() { return GameStrips::stripFrames(kRabbitStrip, kFrameWidth, kFrameHeight, 5, 9, 0.1f); }
}  // namespace

// The layer builds itself in onEnter(), not in create(), because the questions are set only after
// create() has returned.
CCScene* Game_Digcarrots::scene(Json::Value questions)
{
    MiniGame::rememberLaunch(10, questions);
    CCScene* scene = CCScene::create();
    Game_Digcarrots* layer = Game_Digcarrots::create();
    if (!layer) return nullptr;
    layer->index = 0;
    layer->questions = questions.isArray() ? questions : Json::Value(Json::arrayValue);
    scene->addChild(layer);
    return scene;
}

// Row 0 is the lowest, as y grows upwards. Column 2, row 1 starts 107 + 167.4 = 274.4 points right
// of the design offset, at y 124.8.
CCRect Game_Digcarrots::bedRect(int column, int row)
{
    return CCRect(designOffsetX + 107 + kBedWidth * column, 65 + kBedHeight * row, kBedWidth, kBedHeight);
}

// About the middle of the bed's width (107 + 41.85) and level with its top edge (65 + 59.8), so it
// must follow any change to bedRect().
CCPoint Game_Digcarrots::standPoint(int column, int row)
{
    return ccp(designOffsetX + 149 + kBedWidth * column, 125 + kBedHeight * row);
}

// Columns are the outer loop and both count upwards, so a shared border goes to the lower column
// or row. On a miss, column and row stay untouched.
bool Game_Digcarrots::bedAt(const CCPoint& point, int& column, int& row)
{
    for (int i = 0; i < kBeds; ++i)
        for (int j = 0; j < kBeds; ++j) {
            const CCRect bed = bedRect(i, j);
            // Edges count: a point on a border belongs to the first bed found.
            if (point.x >= bed.getMinX() && point.x <= bed.getMaxX() && point.y >= bed.getMinY() &&
                point.y <= bed.getMaxY()) {
                column = i;
                row = j;
                return true;
            }
        }
    return false;
}

// One hop covers up to 167.4 points, two bed widths: 500 points give 2.99, rounded up to 3 hops.
// Equal points give 0, which dig() has to handle.
int Game_Digcarrots::hopsBetween(const CCPoint& from, const CCPoint& to)
{
    return static_cast<int>(std::ceil(2 * ccpDistance(from, to) / 334.8f));
}

// The first character is the row: "C4" gives 2. A lower-case letter or one past J gives -1, as
// does an answer shorter than two characters.
int Game_Digcarrots::answerRow(const std::string& answer)
{
    if (answer.size() < 2) return -1;
    const std::string letters = "ABCDEFGHIJ";
    const size_t at = letters.find(answer[0]);
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

// The second character is the column, counted from 0: "C4" gives 4. Anything after it is ignored.
int Game_Digcarrots::answerColumn(const std::string& answer)
{
    if (answer.size() < 2) return -1;
    const std::string digits = "0123456789";
    const size_t at = digits.find(answer[1]);
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

int Game_Digcarrots::signRow(const std::string& answer)
{
    // Too short to name a row: the sign stands at the first row, never off the field.
    if (answer.size() < 2) return 0;
    return static_cast<unsigned char>(answer[0]) - 'A';
}

// An answer that can't be read makes every bed wrong; the checks for -1 keep it from matching a
// column or row of -1.
bool Game_Digcarrots::isRightBed(const std::string& answer, int column, int row)
{
    const int rightRow = answerRow(answer);
    const int rightColumn = answerColumn(answer);
    return rightRow >= 0 && rightColumn >= 0 && column == rightColumn && row == rightRow;
}

void Game_Digcarrots::onEnter()
{
    CCLayer::onEnter();
    if (built) return;  // back from a pushed scene: the game goes on
    built = true;
    setTouchEnabled(true);
    rightCount = 0;
    GameKit::addBackground(this, "game_digcarrots_background.png", 0);
    const CCSize window = CCDirector::sharedDirector()->getWinSize();
    CCMenuItemImage* back = CCMenuItemImage::create("game_digcarrots_back.png", "game_digcarrots_back.png", this,
                                                    menu_selector(Game_Digcarrots::onBack));
    back->setPosition(ccp(window.width / 9 - 20, window.height - 50));
    CCMenu* menu = CCMenu::create(back, nullptr);
    menu->setPosition(CCPointZero);
    addChild(menu, 0);
    for (int k = 0; k < kQuestions; ++k) {
        CCSprite* icon = CCSprite::create("game_digcarrots_unsolve.png");
        icon->setPosition(ccp(250 + 60 * k, 700));
        addChild(icon, 0, kTagIconBase + k);
    }
    showQuestion();
}

// From the second question on, this is called by the last step of the old rabbit's own sequence.
// Clearing the pointer matters when the game ends here, since no new rabbit replaces it.
void Game_Digcarrots::showQuestion()
{
    if (rabbit) {
        rabbit->removeFromParentAndCleanup(true);
        rabbit = nullptr;
    }
    removeChildByTag(kTagSign, true);
    // Ten questions, or as many as the practice holds.
    if (index >= MiniGame::questionsToPlay(questions)) {
        if (!ended) {
            ended = true;
            // Without a single question there was nothing to play for.
            if (MiniGame::questionsToPlay(questions) == 0)
                endMiniGameWithoutPlay(this);
            else
                endMiniGame(this, rightCount, true);
        }
        return;
    }
    const Json::Value& question = MiniGame::questionAt(questions, index);
    const int row = signRow(MiniGame::questionText(question, "answer"));
    CCLog("Game_Digcarrots: question %d", index + 1);
    CCSprite* sign = CCSprite::create("game_digcarrots_sign.png");
    sign->setPosition(ccp(designOffsetX + 150, 125 + kBedHeight * row));
    CCLabelTTF* text = CCLabelTTF::create(MiniGame::questionText(question, "text").c_str(), "Arial", 20, CCSize(80, 60),
                                          kCCTextAlignmentCenter, kCCVerticalTextAlignmentCenter);
    text->setColor(ccc3(0, 0, 0));
    text->setPosition(ccp(50, 100));
    sign->addChild(text);
    addChild(sign, 0, kTagSign);
    rabbit = CCSprite::create("game_digcarrots_rabbitwait.png");
    // Same height as standPoint() gives for this row, so a dig in the sign's row is a level run.
    rabbit->setPosition(ccp(screenWidth / 2 + 468, 125 + kBedHeight * row));
    addChild(rabbit, 0);
}

void Game_Digcarrots::ccTouchesBegan(CCSet* touches, CCEvent*)
{
    // Locked here, not by the dig's first step: that step runs a frame later,
    // and a second tap in between would be judged and counted again.
    if (!rabbit || ended || digging) return;
    int column = 0;
    int row = 0;
    if (!bedAt(GameKit::firstTouchPoint(touches), column, row)) return;
    digging = true;
    dig(column, row);
}

// The sequence is put together in full before it runs, so the verdict, the hops and the way back
// are all fixed at the tap.
void Game_Digcarrots::dig(int column, int row)
{
    const CCPoint start = rabbit->getPosition();
    const CCPoint target = standPoint(column, row);
    const int hops = hopsBetween(start, target);
    const float travel = 0.9f * hops;
    // judge() also raises rightCount, so call it just once per dig.
    const bool right = judge(column, row);
    // This local hides the member flag of the same name, which ccTouchesBegan() has already set.
    CCAnimate* digging = right ? GameStrips::stripFrames(kRabbitStrip, kFrameWidth, kFrameHeight, 0, 2, 0.15f)
                               : GameStrips::stripFrames(kRabbitStrip, kFrameWidth, kFrameHeight, 2, 3, 0.1f);
    CCArray* steps = CCArray::create();
    steps->addObject(CCCallFuncND::create(this, callfuncND_selector(Game_Digcarrots::switchTouch),
                                          reinterpret_cast<void*>(static_cast<intptr_t>(0))));
    if (hops > 0)
        steps->addObject(CCSpawn::create(CCRepeat::create(hop(), hops), CCMoveTo::create(travel, target), nullptr));
    steps->addObject(CCRepeat::create(digging, right ? 6 : 4));
    steps->addObject(CCCallFuncND::create(this, callfuncND_selector(Game_Digcarrots::markCarrot),
                                          reinterpret_cast<void*>(static_cast<intptr_t>(right ? 1 : 0))));
    // Turns the rabbit for the way home. Nothing turns it back, as showQuestion() makes a new one.
    steps->addObject(CCFlipX::create(true));
    if (hops > 0)
        steps->addObject(CCSpawn::create(CCRepeat::create(hop(), hops), CCMoveTo::create(travel, start), nullptr));
    steps->addObject(CCCallFuncND::create(this, callfuncND_selector(Game_Digcarrots::switchTouch),
                                          reinterpret_cast<void*>(static_cast<intptr_t>(1))));
    rabbit->runAction(CCSequence::create(steps));
}

bool Game_Digcarrots::judge(int column, int row)
{
    const bool right =
        isRightBed(MiniGame::questionText(MiniGame::questionAt(questions, index), "answer"), column, row);
    if (right) ++rightCount;
    return right;
}

// The pointer is a plain 1 or 0. The carrot takes over the place of the question's icon, so this
// step must come before switchTouch() raises index.
void Game_Digcarrots::markCarrot(CCNode*, void* right)
{
    CCNode* icon = getChildByTag(kTagIconBase + index);
    if (!icon) return;
    const CCPoint at = icon->getPosition();
    removeChild(icon, true);
    CCSprite* carrot = CCSprite::create(right ? "game_digcarrots_rightcarrot.png" : "game_digcarrots_wrongcarrot.png");
    carrot->setPosition(at);
    addChild(carrot, 0, kTagCarrotBase + index);
}

// A null argument opens the dig and a non-zero one closes it. digging is released only after
// showQuestion() has put up the next question; if that ended the game, ended still blocks taps
// although touch is on again.
void Game_Digcarrots::switchTouch(CCNode*, void* on)
{
    if (!on) {
        setTouchEnabled(false);
        return;
    }
    if (index < kQuestions) {
        ++index;
        showQuestion();
    }
    digging = false;
    setTouchEnabled(true);
}

void Game_Digcarrots::onBack(CCObject*) { leaveMiniGame(); }
