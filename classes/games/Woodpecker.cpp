/*
 * Plays the questions one after another on a single layer. showQuestion puts up the bird, the text
 * and the answer labels; a tap on a label locks input and starts the flight, whose end calls
 * afterPeck. That shows the right or wrong outcome, and the bird's last action calls nextQuestion,
 * which clears the nodes and returns to showQuestion. Since the bird's actions drive these steps,
 * it has to stay on the layer until nextQuestion removes it.
 */
#include "Woodpecker.h"

#include "GameKit.h"
#include "MiniGameFrame.h"
#include "app/Globals.h"
#include "app/SoundHelpers.h"

using namespace cocos2d;

// The questions are set only after create() has run init, so init can't use them; the first
// question waits for onEnterTransitionDidFinish.
CCScene* Woodpecker::scene(Json::Value questions, int)
{
    MiniGame::rememberLaunch(7, questions);
    CCScene* scene = CCScene::create();
    Woodpecker* layer = Woodpecker::create();
    if (!layer) return nullptr;
    layer->questions = questions;
    layer->toPlay = MiniGame::questionsToPlay(questions);
    scene->addChild(layer);
    return scene;
}

Woodpecker::~Woodpecker() = default;

// Gives the label's centre in layer coordinates: option 0 stands at x = designOffsetX + 575, y =
// 612. An index outside 0..3 gives the zero point instead of reading past the tables.
CCPoint Woodpecker::optionPoint(int option)
{
    static const float xs[kHoles] = {575, 808, 542, 970};
    static const float ys[kHoles] = {612, 618, 359, 450};
    if (option < 0 || option >= kHoles) return CCPointZero;
    return ccp(designOffsetX + xs[option], ys[option]);
}

bool Woodpecker::init()
{
    if (!CCLayer::init()) return false;
    // Where the bird lands at each hole; snake and bubble are placed relative to it. For hole 0
    // the bird goes to (462, 561), the snake to (517, 611) and the bubble to (462, 661), with
    // designOffsetX added to each x.
    const float bird[kHoles][2] = {{462, 561}, {781, 511}, {438, 310}, {901, 438}};
    for (int i = 0; i < kHoles; ++i) {
        birdTargets[i] = ccp(designOffsetX + bird[i][0], bird[i][1]);
        snakePoints[i] = ccp(designOffsetX + bird[i][0] + 55, bird[i][1] + 50);
        bubblePoints[i] = ccp(designOffsetX + bird[i][0], bird[i][1] + 100);
    }
    setTouchEnabled(true);
    GameKit::addBackground(this, "woodpecker_background.png");
    GameKit::addBackButton(this, "woodpecker_btn_back.png", this, menu_selector(Woodpecker::onBack));
    GameKit::addProgressIcons(this, "woodpecker_icon_unanswered.png", MiniGame::kQuestionsPerGame, screenWidth * 0.3f,
                              screenHeight * 0.92f, 1.2f, kTagIconBase);
    preloadSoundHelper("game_woodpecker_knock.mp3", false);
    preloadSoundHelper("game_woodpecker_shock.mp3", false);
    return true;
}

void Woodpecker::onEnterTransitionDidFinish()
{
    CCLayer::onEnterTransitionDidFinish();
    // Entering the layer again must not build the first question twice, so an existing bird blocks
    // it. With nothing to play no bird is ever added, and `ended` then keeps the end rule from
    // running again.
    if (index == 0 && !getChildByTag(kTagBird)) showQuestion();
}

void Woodpecker::onExit()
{
    CCLayer::onExit();
    stopBackgroundMusicHelper(true);
    stopAllEffectsHelper();
    knocking = false;
}

void Woodpecker::onBack(CCObject*) { leaveMiniGame(); }

void Woodpecker::showQuestion()
{
    if (index >= toPlay) {
        // A practice with fewer questions than the game shows ends after its last.
        if (!ended) {
            ended = true;
            // Without a single question there was nothing to play for.
            if (toPlay == 0)
                endMiniGameWithoutPlay(this);
            else
                endMiniGame(this, rightCount, true);
        }
        return;
    }
    // Input opens again only here, once the previous question's nodes are gone.
    locked = false;
    chosen = -1;
    const Json::Value& question = MiniGame::questionAt(questions, index);
    CCLog("Woodpecker: question %d of %d", index + 1, toPlay);

    CCSprite* bird = CCSprite::create("woodpecker_pecker.png");
    bird->setPosition(ccp(screenWidth * 0.14f, screenHeight * 0.16f));
    addChild(bird, 2, kTagBird);

    CCLabelTTF* text = CCLabelTTF::create(MiniGame::questionText(question, "text").c_str(), "Arial", 40);
    text->setColor(ccc3(0, 0, 0));
    text->setPosition(ccp(screenWidth * 0.62f, screenHeight * 0.13f));
    addChild(text, 1, kTagQuestion);

    options = MiniGame::options(question);
    // The tree has four holes: further options have nowhere to stand.
    optionCount = static_cast<int>(options.size()) < kHoles ? static_cast<int>(options.size()) : kHoles;
    for (int i = 0; i < optionCount; ++i) {
        CCLabelTTF* label = CCLabelTTF::create(options[i].c_str(), "Arial", 40);
        label->setColor(ccc3(0, 0, 0));
        label->setPosition(optionPoint(i));
        addChild(label, 1, kTagOptionBase + i);
    }
}

// The labels are children of this layer, so their bounding boxes and `point` must share its
// coordinates. The hit area is as large as the written text; where boxes overlap, the lowest
// option wins.
int Woodpecker::optionAt(const CCPoint& point)
{
    for (int i = 0; i < optionCount; ++i) {
        CCNode* label = getChildByTag(kTagOptionBase + i);
        if (label && label->boundingBox().containsPoint(point)) return i;
    }
    return -1;
}

void Woodpecker::ccTouchesBegan(CCSet*, CCEvent*) {}

void Woodpecker::ccTouchesEnded(CCSet* touches, CCEvent*)
{
    if (locked || ended) return;
    const int option = optionAt(GameKit::firstTouchPoint(touches));
    if (option < 0) return;
    chosen = option;
    // Locked before the flight starts: a second tap would otherwise start another flight, and the
    // question would be counted and left twice.
    locked = true;
    flyToHole(option);
}

void Woodpecker::flyToHole(int option)
{
    CCNode* bird = getChildByTag(kTagBird);
    if (!bird) return;
    const bool right = MiniGame::isRightOption(MiniGame::questionAt(questions, index), option);
    // The spawn ends when the longer of the move and the wing animation is done, and only then
    // does afterPeck run. The outcome travels in the data pointer as a plain number, 0 for right
    // and 1 for wrong; it is never dereferenced.
    bird->runAction(CCSequence::create(
        CCSpawn::create(CCMoveTo::create(1.0f, birdTargets[option]),
                        GameKit::gridAnimation("woodpecker_pecker_fly.png", 9, 2, 0.15f), nullptr),
        CCCallFuncND::create(this, callfuncND_selector(Woodpecker::afterPeck), reinterpret_cast<void*>(right ? 0 : 1)),
        nullptr));
}

void Woodpecker::afterPeck(CCNode* bird, void* data)
{
    const bool wrong = reinterpret_cast<intptr_t>(data) == 1;
    playEffectHelper("game_woodpecker_knock.mp3", true);
    knocking = true;
    // Falls back to hole 0 so that the point arrays are never read out of range.
    const int hole = chosen >= 0 && chosen < kHoles ? chosen : 0;
    if (wrong) {
        GameKit::markProgressIcon(this, kTagIconBase + index, "woodpecker_icon_wrong.png");
        CCSprite* snake = GameKit::frameSprite("woodpecker_snake.png", CCRect(0, 0, 45, 56));
        snake->setAnchorPoint(ccp(0.8f, 0.23f));
        snake->setPosition(snakePoints[hole]);
        addChild(snake, 1, kTagSnake);
        // The snake's own sequence ends in snakeBite, independently of the bird's sequence that
        // ends the question.
        snake->runAction(
            CCSequence::create(CCDelayTime::create(0.5f), GameKit::gridAnimation("woodpecker_snake.png", 5, 1, 0.3f),
                               CCCallFunc::create(this, callfunc_selector(Woodpecker::snakeBite)), nullptr));
        CCSprite* bubble = CCSprite::create("woodpecker_amazed.png");
        bubble->setPosition(bubblePoints[hole]);
        bubble->setVisible(false);
        addChild(bubble, 5);
        // The bubble has no tag for nextQuestion to find it by, so it removes itself: shown after
        // 1.8 s, gone 0.2 s later.
        bubble->runAction(CCSequence::create(CCDelayTime::create(1.8f), CCShow::create(), CCDelayTime::create(0.2f),
                                             CCRemoveSelf::create(), nullptr));
        bird->runAction(CCSequence::create(
            GameKit::gridAnimation("woodpecker_pecker_fail.png", 10, 2, 0.2f), CCDelayTime::create(1.0f),
            CCCallFunc::create(this, callfunc_selector(Woodpecker::nextQuestion)), nullptr));
    } else {
        // This count is the score handed to the end rule after the last question.
        ++rightCount;
        GameKit::markProgressIcon(this, kTagIconBase + index, "woodpecker_icon_right.png");
        CCSprite* bubble = CCSprite::create("woodpecker_think.png");
        bubble->setPosition(bubblePoints[hole]);
        bubble->setVisible(false);
        addChild(bubble, 5);
        bubble->runAction(CCSequence::create(CCDelayTime::create(1.0f), CCShow::create(), CCDelayTime::create(0.5f),
                                             CCRemoveSelf::create(), nullptr));
        bird->runAction(CCSequence::create(
            GameKit::gridAnimation("woodpecker_pecker_success.png", 9, 2, 0.2f), CCDelayTime::create(1.0f),
            CCCallFunc::create(this, callfunc_selector(Woodpecker::nextQuestion)), nullptr));
    }
}

// Stops all effects, not just the knock, so a new sound has to be started after this call, as
// snakeBite does.
void Woodpecker::stopKnocking()
{
    stopAllEffectsHelper();
    knocking = false;
}

void Woodpecker::snakeBite()
{
    stopKnocking();
    playEffectHelper("game_woodpecker_shock.mp3", false);
}

// The old labels must go before showQuestion, which overwrites `optionCount` and uses the same
// tags again. With three options, tags 3 to 5 are removed here. The snake is there only after a
// wrong answer.
void Woodpecker::nextQuestion()
{
    stopKnocking();
    ++index;
    removeChildByTag(kTagBird, true);
    removeChildByTag(kTagQuestion, true);
    for (int i = 0; i < optionCount; ++i) removeChildByTag(kTagOptionBase + i, true);
    removeChildByTag(kTagSnake, true);
    showQuestion();
}
