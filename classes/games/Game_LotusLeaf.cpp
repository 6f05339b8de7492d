/*
 * Runs the pond crossing as a chain of touches and finished actions. Entering the layer deals
 * labels to the leaves, and a tapped leaf is right when its label equals step, so the ten leaves
 * are walked in label order, both leaves of a pair in turn. A tap leads through jumpToLeaf to
 * landRight or fallIntoWater, and from there to nextStep or finishGame. selectedLeaf is the lock:
 * new touches are refused from an accepted tap until it is back at −1.
 */
#include "Game_LotusLeaf.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ctime>

#include "GameKit.h"
#include "GameStrips.h"
#include "MiniGameFrame.h"
#include "app/Globals.h"
#include "app/SoundHelpers.h"
#include "app/Utils.h"

using namespace cocos2d;

namespace {
// Fractions of the screen size; entry t − 1 belongs to leaf t. Entries 0 and 1 form the first
// pair, 2 and 3 the second, and so on. shuffledOrder swaps labels within these pairs, so the order
// of entries matters.
const float kLeafPositions[10][2] = {{0.7f, 0.8f},  {0.77f, 0.73f}, {0.55f, 0.72f}, {0.65f, 0.6f}, {0.38f, 0.71f},
                                     {0.48f, 0.6f}, {0.2f, 0.6f},   {0.35f, 0.52f}, {0.18f, 0.4f}, {0.34f, 0.33f}};
}  // namespace

CCScene* Game_LotusLeaf::scene(Json::Value questions)
{
    // Remembered so that the result layer's again button can launch the same game and questions.
    MiniGame::rememberLaunch(14, questions);
    CCScene* scene = CCScene::create();
    Game_LotusLeaf* layer = Game_LotusLeaf::create();
    if (!layer) return nullptr;
    // init has already run inside create, so it cannot use the questions; they are in place by
    // onEnter. Anything but an array becomes an empty list, which onEnter ends without play.
    layer->questions = questions.isArray() ? questions : Json::Value(Json::arrayValue);
    scene->addChild(layer);
    return scene;
}

CCPoint Game_LotusLeaf::leafPosition(int tag)
{
    if (tag < 1 || tag > kLeaves) return CCPointZero;
    return ccp(screenWidth * kLeafPositions[tag - 1][0], screenHeight * kLeafPositions[tag - 1][1]);
}

CCPoint Game_LotusLeaf::startPosition() { return ccp(screenWidth * 0.94f, screenHeight * 0.82f); }
CCPoint Game_LotusLeaf::bankPosition() { return ccp(screenWidth / 3, screenHeight / 10); }

// Goes by the signs of from − to: a positive dx means the target lies to the left. On a 1024 × 768
// screen the start (962.56, 629.76) and leaf 1 (716.8, 614.4) give dx 245.76 and dy 15.36; dy is
// under 30 and becomes 0, so the strip is jumpL.
std::string Game_LotusLeaf::jumpImageFor(const CCPoint& from, const CCPoint& to)
{
    float dx = from.x - to.x;
    float dy = from.y - to.y;
    if (std::fabs(dx) < 30) dx = 0;
    if (std::fabs(dy) < 30) dy = 0;
    // Clearing both differences leads to the empty result. On the same screen, start to leaf 3
    // gives 399.36 + 76.8 = 476.16, beyond the limit of 409.6.
    if (std::fabs(dx) + std::fabs(dy) > 0.4f * screenWidth) dx = dy = 0;
    const int sx = dx < 0 ? -1 : (dx > 0 ? 1 : 0);
    const int sy = dy < 0 ? -1 : (dy > 0 ? 1 : 0);
    if (sx < 0 && sy == 0) return "Game_LotusLeaf_jumpR.png";
    if (sx < 0 && sy < 0) return "Game_LotusLeaf_jumpBR.png";
    if (sx >= 0 && sy < 0) return "Game_LotusLeaf_jumpBaBL.png";
    if (sx > 0 && sy == 0) return "Game_LotusLeaf_jumpL.png";
    if (sx >= 0 && sy > 0) return "Game_LotusLeaf_jumpFaFL.png";
    if (sx < 0 && sy > 0) return "Game_LotusLeaf_jumpFR.png";
    return "";
}

std::vector<int> Game_LotusLeaf::shuffledOrder(std::mt19937& random)
{
    std::vector<int> order(kLeaves);
    for (int j = 0; j < kLeaves; ++j) order[j] = j;
    std::vector<int> pattern = {0, 0, 0, 0, 0, 1, 1, 1, 1, 1};
    std::shuffle(pattern.begin(), pattern.end(), random);
    // Half of the pattern is read, so none to five pairs are swapped. A pattern starting 1, 0, 0,
    // 1, 1 gives 1, 0, 2, 3, 4, 5, 7, 6, 9, 8.
    for (int p = 0; p < 5; ++p)
        if (pattern[p] == 1) std::swap(order[2 * p], order[2 * p + 1]);
    return order;
}

// Looks leafOrder up backwards and returns a tag, hence + 1. Before the leaves are dealt the order
// is empty and the answer is −1.
int Game_LotusLeaf::leafCarrying(int label) const
{
    for (int j = 0; j < static_cast<int>(leafOrder.size()); ++j)
        if (leafOrder[j] == label) return j + 1;
    return -1;
}

bool Game_LotusLeaf::init()
{
    if (!CCLayer::init()) return false;
    // A seedShuffle call after init and before onEnter replaces this seed and makes the order
    // repeatable.
    random.seed(static_cast<unsigned>(std::time(nullptr)));
    CCMenuItemImage* back = CCMenuItemImage::create("Game_LotusLeaf_backN.png", "Game_LotusLeaf_backN.png", this,
                                                    menu_selector(Game_LotusLeaf::onBack));
    back->setAnchorPoint(ccp(0, 1));
    back->setPosition(topLeftCorner);
    CCMenu* menu = CCMenu::create(back, nullptr);
    menu->setPosition(CCPointZero);
    addChild(menu, 1);
    GameKit::addBackground(this, "Game_LotusLeaf_BG.png", 0);
    CCSprite* squirrel = CCSprite::create("Game_LotusLeaf_squirrel.png");
    squirrel->setAnchorPoint(ccp(0.5f, 0));
    squirrel->setPosition(startPosition());
    addChild(squirrel, 1, kTagSquirrel);
    CCSprite* board = CCSprite::create("Game_LotusLeaf_question_board.png");
    board->setAnchorPoint(ccp(0.5f, 0));
    board->setPosition(ccp(screenWidth * 0.7f, 0));
    addChild(board, 1);
    addDecorations();
    preloadSoundHelper("game_parking_successful.mp3", false);
    preloadSoundHelper("game_ballon_scream2.mp3", false);
    return true;
}

void Game_LotusLeaf::addDecorations()
{
    // dx is an offset in points from the screen's centre, y a fraction of its height.
    const struct {
        const char* file;
        float dx;
        float y;
    } decorations[3] = {{"Game_LotusLeaf_space2.png", -300, 0.8f},
                        {"Game_LotusLeaf_space3.png", -100, 0.4f},
                        {"Game_LotusLeaf_space1.png", 250, 0.4f}};
    for (const auto& d : decorations) {
        CCSprite* sprite = CCSprite::create(d.file);
        sprite->setPosition(ccp(0.5f * screenWidth + d.dx, d.y * screenHeight));
        addChild(sprite, 0);
    }
}

void Game_LotusLeaf::onEnter()
{
    CCLayer::onEnter();
    // Registered on each entry because onExit removes it. At −127 the layer is asked after the
    // back menu, whose default is −128.
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, -127, true);
    if (started) return;  // back from a pushed scene: the game goes on
    started = true;
    questionIndex = 0;
    score = 0;
    if (questions.empty()) {
        // Blank leaves could only be guessed in the order they are judged.
        ended = true;
        endMiniGameWithoutPlay(this);
        return;
    }
    startGame();
}

void Game_LotusLeaf::onExit()
{
    CCDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
    CCLayer::onExit();
}

int Game_LotusLeaf::lastQuestion() const { return std::max(0, MiniGame::questionsToPlay(questions) - 1); }

void Game_LotusLeaf::startGame()
{
    texts.clear();
    for (int i = 0; i < kLeaves; ++i)
        texts.push_back(MiniGame::questionText(MiniGame::questionAt(questions, i), "text"));
    // The first question decides for the whole game, and setupLeaves needs the mode to choose its
    // labels.
    sequenceMode = MiniGame::questionText(MiniGame::questionAt(questions, 0), "answer").empty();
    selectedLeaf = -1;
    setupLeaves(false);
    step = 0;
    questionIndex = 0;
}

void Game_LotusLeaf::setupLeaves(bool again)
{
    leafOrder = shuffledOrder(random);
    std::vector<std::string> labels;
    if (sequenceMode) {
        // One question supplies the whole path: a|b|c puts a, b and c on labels 0 to 2. The resize
        // below also cuts a list longer than ten.
        labels = splitString(MiniGame::questionText(MiniGame::questionAt(questions, questionIndex), "content"), "|",
                             TrailingSeparator::Ignored);
    } else {
        // Label i is the answer to question i. step and questionIndex advance together on right
        // landings, so the leaf matching step answers the question shown.
        for (int i = 0; i < kLeaves; ++i)
            labels.push_back(MiniGame::questionText(MiniGame::questionAt(questions, i), "answer"));
    }
    // A list of fewer than ten items leaves the other leaves blank.
    labels.resize(kLeaves);
    if (CCNode* squirrel = getChildByTag(kTagSquirrel)) squirrel->setPosition(startPosition());
    step = 0;
    showQuestionText();
    buildLeaves(labels, again);
    CCLog("Game_LotusLeaf: question %d", questionIndex + 1);
}

// Needs ten labels, since leafOrder indexes them with 0 to 9. On a later path the sprites are kept
// and just their text and label number change.
void Game_LotusLeaf::buildLeaves(const std::vector<std::string>& labels, bool again)
{
    for (int j = 0; j < kLeaves; ++j) {
        const int label = leafOrder[j];
        CCNode* leaf = getChildByTag(kTagLeafBase + j + 1);
        if (!again || !leaf) {
            CCSprite* sprite = CCSprite::create("Game_LotusLeaf_leaf.png");
            sprite->setPosition(leafPosition(j + 1));
            CCLabelTTF* text = CCLabelTTF::create(labels[label].c_str(), "Arial", 25);
            text->setColor(ccc3(0, 0, 0));
            text->setPosition(ccp(sprite->getContentSize().width * 0.5f, sprite->getContentSize().height * 0.7f));
            sprite->addChild(text, 0, kTagLeafLabel);
            addChild(sprite, 0, kTagLeafBase + j + 1);
            leaf = sprite;
        } else if (CCLabelTTF* text = dynamic_cast<CCLabelTTF*>(leaf->getChildByTag(kTagLeafLabel))) {
            text->setString(labels[label].c_str());
        }
        // The label number itself is stored in the pointer, so there is nothing to free;
        // ccTouchEnded casts it back.
        leaf->setUserData(reinterpret_cast<void*>(static_cast<intptr_t>(label)));
    }
}

void Game_LotusLeaf::showQuestionText()
{
    const std::string text = questionIndex < static_cast<int>(texts.size()) ? texts[questionIndex] : "";
    CCLabelTTF* label = dynamic_cast<CCLabelTTF*>(getChildByTag(kTagQuestion));
    if (!label) {
        label = CCLabelTTF::create(text.c_str(), "Arial", 50);
        label->setColor(ccc3(0, 0, 0));
        label->setPosition(ccp(screenWidth * 0.7f, screenHeight / 12));
        addChild(label, 2, kTagQuestion);
        return;
    }
    label->setString(text.c_str());
}

bool Game_LotusLeaf::ccTouchBegan(CCTouch* touch, CCEvent*)
{
    // Keeps a second finger or tap from starting another jump while one is running.
    if (selectedLeaf >= 1 || ended) return false;
    const CCPoint point = touch->getLocation();
    // The leaves share one z and were added in rising order, so counting down picks the one drawn
    // on top where two overlap.
    for (int tag = kLeaves; tag >= 1; --tag) {
        CCNode* leaf = getChildByTag(kTagLeafBase + tag);
        if (leaf && leaf->isVisible() && leaf->boundingBox().containsPoint(point)) {
            selectedLeaf = tag;
            return true;
        }
    }
    return false;
}

void Game_LotusLeaf::ccTouchEnded(CCTouch* touch, CCEvent*)
{
    if (selectedLeaf < 0) return;
    CCNode* leaf = getChildByTag(kTagLeafBase + selectedLeaf);
    // Lifting the finger away from the leaf cancels the choice.
    if (leaf && leaf->boundingBox().containsPoint(touch->getLocation())) {
        // Judged before jumpToLeaf raises step: at the first tap step is 0, so label 0 is right.
        const bool right = static_cast<int>(reinterpret_cast<intptr_t>(leaf->getUserData())) == step;
        std::printf("%s\n", right ? "Right Answer" : "Wrong Answer");
        std::fflush(stdout);
        jumpToLeaf(right);
    } else {
        selectedLeaf = -1;
    }
}

void Game_LotusLeaf::jumpToLeaf(bool right)
{
    CCNode* squirrel = getChildByTag(kTagSquirrel);
    CCNode* leaf = getChildByTag(kTagLeafBase + selectedLeaf);
    if (!squirrel || !leaf) {
        selectedLeaf = -1;
        return;
    }
    const std::string image = jumpImageFor(squirrel->getPosition(), leaf->getPosition());
    // A leaf too near or out of reach costs nothing: step stays and the lock opens for another
    // tap.
    if (image.empty()) {
        selectedLeaf = -1;
        return;
    }
    // Raised at take-off, so landRight sees 1 after the first jump and 10 after the tenth.
    ++step;
    squirrel->runAction(
        CCSequence::create(CCSpawn::create(GameStrips::stripFrames(image.c_str(), 170, 153, 0, 10, 0.1f),
                                           CCMoveTo::create(1.f, leaf->getPosition()), nullptr),
                           right ? CCCallFunc::create(this, callfunc_selector(Game_LotusLeaf::landRight))
                                 : CCCallFunc::create(this, callfunc_selector(Game_LotusLeaf::fallIntoWater)),
                           nullptr));
}

void Game_LotusLeaf::landRight()
{
    ++score;
    playEffectHelper("game_parking_successful.mp3", false);
    // In answer mode a landing settles one question, so nextStep goes on or ends a shorter
    // practice. In sequence mode the same question lasts for ten leaves. After the tenth landing
    // the lock stays closed until the squirrel is on the bank.
    if (step <= 9) {
        selectedLeaf = -1;
        if (!sequenceMode) nextStep();
        return;
    }
    CCNode* squirrel = getChildByTag(kTagSquirrel);
    if (!squirrel) return;
    const std::string image = jumpImageFor(squirrel->getPosition(), bankPosition());
    CCArray* steps = CCArray::create();
    steps->addObject(CCDelayTime::create(0.5f));
    // Unlike in jumpToLeaf, a missing strip does not cancel the move: the sequence has to reach
    // nextStep, or the game would stand still.
    if (image.empty())
        steps->addObject(CCMoveTo::create(1.f, bankPosition()));
    else
        steps->addObject(CCSpawn::create(GameStrips::stripFrames(image.c_str(), 170, 153, 0, 10, 0.1f),
                                         CCMoveTo::create(1.f, bankPosition()), nullptr));
    steps->addObject(CCDelayTime::create(0.5f));
    steps->addObject(CCCallFunc::create(this, callfunc_selector(Game_LotusLeaf::nextStep)));
    squirrel->runAction(CCSequence::create(steps));
}

void Game_LotusLeaf::fallIntoWater()
{
    playEffectHelper("game_ballon_scream2.mp3", false);
    // Hidden, not removed, so that nextStep can show it again.
    if (CCNode* leaf = getChildByTag(kTagLeafBase + selectedLeaf)) leaf->setVisible(false);
    CCNode* squirrel = getChildByTag(kTagSquirrel);
    if (!squirrel) return;
    // Not undone here; setupLeaves puts the squirrel back at the start when another path follows.
    squirrel->setPosition(ccpAdd(squirrel->getPosition(), ccp(0, -50)));
    squirrel->runAction(
        CCSequence::create(GameStrips::stripFrames("Game_LotusLeaf_drop.png", 260, 200, 0, 5, 0.2f, true),
                           CCCallFunc::create(this, callfunc_selector(Game_LotusLeaf::finishGame)), nullptr));
}

void Game_LotusLeaf::nextStep()
{
    // finishGame calls back under the opposite condition on questionIndex, so the two cannot call
    // each other endlessly.
    if (questionIndex >= lastQuestion()) {
        finishGame();
        return;
    }
    ++questionIndex;
    // A sunk leaf comes back for the next path, whatever step it sank on.
    if (selectedLeaf >= 1) {
        if (CCNode* leaf = getChildByTag(kTagLeafBase + selectedLeaf)) leaf->setVisible(true);
        selectedLeaf = -1;
    }
    if (!sequenceMode) {
        showQuestionText();
        return;
    }
    selectedLeaf = -1;
    runAction(CCBlink::create(0.5f, 1));
    setupLeaves(true);
}

void Game_LotusLeaf::finishGame()
{
    if (ended) return;
    // A fall in sequence mode ends the path, not the game, while questions remain.
    if (sequenceMode && questionIndex < lastQuestion()) {
        nextStep();
        return;
    }
    ended = true;
    // Ten right landings make one point and the rest is dropped: paths with 10 and 4 right
    // landings give 14 / 10 = 1.
    if (sequenceMode) score /= 10;
    endMiniGame(this, score, questionIndex == lastQuestion() && questions.size() > 0);
}

void Game_LotusLeaf::onBack(CCObject*) { leaveMiniGame(); }
