/*
 * Runs the chase as a per-frame simulation beside a question loop. scene() hands over the
 * questions once init() has built the picture; then showQuestion() and answer() take turns, with a
 * two-second pause between them. The two halves meet in the speeds: answer() shifts rabbitSpeed,
 * while draw() turns the speeds into movement and detects the end. draw() sets finished before it
 * calls finishGame(), which waits and then lets showResult() report. Moving parts are looked up by
 * tag at each use, so the tag ranges must stay disjoint.
 */
#include "Game_CatchRabbit.h"

#include <algorithm>
#include <cstdio>

#include "GameKit.h"
#include "MiniGameFrame.h"
#include "app/Globals.h"
#include "app/SoundHelpers.h"

using namespace cocos2d;

namespace {
const char* const kBackgrounds[4] = {"game_catchRabbit_backgroundL.png", "game_catchRabbit_backgroundR.png",
                                     "game_catchRabbit_backgroundL.png", "game_catchRabbit_backgroundR.png"};
const char* const kGrounds[4] = {"game_catchRabbit_groundL.png", "game_catchRabbit_groundR.png",
                                 "game_catchRabbit_groundL.png", "game_catchRabbit_groundR.png"};
}  // namespace

CCScene* Game_CatchRabbit::scene(Json::Value questions)
{
    MiniGame::rememberLaunch(8, questions);
    CCScene* scene = CCScene::create();
    // create() runs init() before the questions are known, so the first question is shown from
    // here and not from init().
    Game_CatchRabbit* layer = Game_CatchRabbit::create();
    if (!layer) return nullptr;
    layer->questions = questions.isArray() ? questions : Json::Value(Json::arrayValue);
    scene->addChild(layer);
    if (layer->questions.empty()) {
        // Without questions there are no answer buttons: the wolf would only
        // catch up for a lost race.
        layer->finished = true;
        layer->scrolling = false;
        layer->setDrawsEveryFrame(false);
        stopBackgroundMusicHelper(true);
        endMiniGameWithoutPlay(layer);
        return scene;
    }
    layer->showQuestion();
    return scene;
}

bool Game_CatchRabbit::init()
{
    if (!CCLayer::init()) return false;
    rabbitSpeed = wolfSpeed = scrollSpeed = 5.f;
    answerLocked = finished = won = false;
    scrolling = true;
    answeredCount = rightCount = 0;
    setTouchEnabled(true);
    setupScene();
    // The race is worked out in draw, which must run whether or not anything
    // else on screen changed.
    setDrawsEveryFrame(true);
    return true;
}

void Game_CatchRabbit::setupScene()
{
    preloadSoundHelper("game_catchRabbit_scream.mp3", false);
    preloadSoundHelper("game_catchRabbit_run.mp3", true);
    // The tiles start at x = 0, 1280, 2560 and 3840. Backgrounds lie at depth 0, the animals at 1
    // and the ground at 3; the cave later takes 0 and 2, so the animals pass between its back and
    // its front.
    for (int k = 0; k < 4; ++k) {
        CCSprite* back = CCSprite::create(kBackgrounds[k]);
        back->setAnchorPoint(CCPointZero);
        back->setPosition(ccp(kTileWidth * k, 0));
        addChild(back, 0, kTagBackgroundBase + k);
        CCSprite* ground = CCSprite::create(kGrounds[k]);
        ground->setAnchorPoint(CCPointZero);
        ground->setPosition(ccp(kTileWidth * k, 0));
        addChild(ground, 3, kTagGroundBase + k);
    }
    playBackgroundMusicHelper("game_catchRabbit_run.mp3", true);

    CCSprite* wolf = GameKit::frameSprite("game_catchRabbit_wolf_run.png", CCRect(0, 0, 308, 195));
    // One fifth and four fifths of the width are also the limits that draw() holds the animals to,
    // so both places must change together.
    wolf->setPosition(ccp(screenWidth / 5, screenHeight * 0.41f));
    addChild(wolf, 1, kTagWolf);
    wolf->runAction(CCRepeatForever::create(GameKit::gridAnimation("game_catchRabbit_wolf_run.png", 5, 1, 0.15f)));
    CCSprite* rabbit = GameKit::frameSprite("game_catchRabbit_rabbit_run.png", CCRect(0, 0, 145, 137));
    rabbit->setPosition(ccp(4 * screenWidth / 5, screenHeight * 0.41f));
    addChild(rabbit, 1, kTagRabbit);
    rabbit->runAction(CCRepeatForever::create(GameKit::gridAnimation("game_catchRabbit_rabbit_run.png", 4, 1, 0.075f)));

    CCSprite* panel = CCSprite::create("game_catchRabbit_scorePanel.png");
    panel->setPosition(ccp(screenWidth * 0.85f, screenHeight * 0.9f));
    addChild(panel, 4);
    CCLabelTTF* score = CCLabelTTF::create("0 / 0", "Arial", 30);
    score->setColor(ccc3(0, 0, 0));
    score->setPosition(ccp(screenWidth * 0.87f, screenHeight * 0.9f));
    addChild(score, 4, kTagScore);

    CCSprite* board = CCSprite::create("game_catchRabbit_questionBg.png");
    board->setPosition(ccp(screenWidth * 0.3f, screenHeight * 0.1f));
    addChild(board, 4, kTagBoard);

    CCMenuItemImage* back = CCMenuItemImage::create("game_catchRabbit_btn_back_N.png",
                                                    "game_catchRabbit_btn_back_S.png", this,
                                                    menu_selector(Game_CatchRabbit::onBack));
    back->setAnchorPoint(ccp(0, 1));
    back->setPosition(ccp(20, screenHeight - 20));
    CCMenu* menu = CCMenu::create(back, nullptr);
    menu->setPosition(CCPointZero);
    addChild(menu, 4);
}

int Game_CatchRabbit::answersForCave() const
{
    return std::min(MiniGame::kQuestionsPerGame, static_cast<int>(questions.size()));
}

void Game_CatchRabbit::showQuestion()
{
    removeChildByTag(kTagAnswerMenu, true);
    answerLocked = false;
    // Once the race outlasts the practice's questions, no further question
    // is shown; the race itself goes on to its end.
    if (finished || answeredCount >= static_cast<int>(questions.size())) {
        // The empty list makes answer() turn down every index, although the lock was just
        // released.
        options.clear();
        return;
    }
    // answeredCount doubles as the index of the current question, so it may move only when an
    // answer is taken.
    const Json::Value& question = MiniGame::questionAt(questions, answeredCount);
    options = MiniGame::options(question);
    CCLog("Game_CatchRabbit: question %d", answeredCount + 1);

    CCMenu* menu = CCMenu::create();
    menu->setPosition(CCPointZero);
    addChild(menu, 4, kTagAnswerMenu);
    for (size_t i = 0; i < options.size(); ++i) {
        CCMenuItemImage* button = CCMenuItemImage::create("game_catchRabbit_btn_answer_N.png",
                                                          "game_catchRabbit_btn_answer_S.png", this,
                                                          menu_selector(Game_CatchRabbit::onAnswer));
        button->setTag(static_cast<int>(i));
        button->setPosition(ccp(screenWidth * 0.65f + i * 1.1f * button->getContentSize().width, screenHeight * 0.1f));
        menu->addChild(button);
    }
    if (CCNode* board = getChildByTag(kTagBoard)) {
        board->removeChildByTag(kTagQuestionText, true);
        CCLabelTTF* text = CCLabelTTF::create(MiniGame::questionText(question, "text").c_str(), "Arial", 48);
        text->setColor(ccc3(0, 0, 0));
        text->setAnchorPoint(ccp(0, 0.5f));
        text->setPosition(ccp(board->getContentSize().width * 0.15f, board->getContentSize().height / 2));
        board->addChild(text, 5, kTagQuestionText);
    }
    // The labels are children of the layer, not of the buttons, so answer() has to remove them one
    // by one. Their step of 95 points matches the buttons' step of 1.1 widths when a button is
    // about 86 points wide.
    for (size_t j = 0; j < options.size(); ++j) {
        CCLabelTTF* label = CCLabelTTF::create(options[j].c_str(), "Arial", 40);
        label->setColor(ccc3(0, 0, 0));
        label->setPosition(ccp(screenWidth * 0.65f + 95 * j, screenHeight * 0.1f));
        addChild(label, 5, kTagOptionBase + static_cast<int>(j));
    }
}

void Game_CatchRabbit::onAnswer(CCObject* sender)
{
    CCNode* button = dynamic_cast<CCNode*>(sender);
    if (button) answer(button->getTag());
}

void Game_CatchRabbit::answer(int option)
{
    // Once the race is decided, answers no longer count.
    if (answerLocked || finished) return;
    if (option < 0 || option >= static_cast<int>(options.size())) return;
    // Judged before answeredCount moves on, while it still points at the question on the screen.
    const bool right = MiniGame::isRightOption(MiniGame::questionAt(questions, answeredCount), option);
    if (right) {
        // Until the cave comes, draw() moves both animals by the speed difference, so one answer
        // counts double. From 5 against 5, a wrong answer gives 4 against 5: the wolf advances one
        // point per frame and the rabbit falls back one.
        rabbitSpeed += 1.f;
        ++rightCount;
    } else {
        rabbitSpeed -= 1.f;
    }
    ++answeredCount;
    char text[32];
    std::snprintf(text, sizeof text, "%d / %d", rightCount, answeredCount);
    if (CCLabelTTF* score = dynamic_cast<CCLabelTTF*>(getChildByTag(kTagScore))) score->setString(text);

    // Answers may go on while the cave is on its way, so the tag check keeps it from being added
    // twice.
    if (answeredCount >= answersForCave() && !getChildByTag(kTagCaveBack)) {
        const CCPoint cave = ccp(screenWidth * 1.5f, screenHeight * 0.4f);
        CCSprite* back = CCSprite::create("game_catchRabbit_cave_back.png");
        back->setPosition(cave);
        addChild(back, 0, kTagCaveBack);
        CCSprite* front = CCSprite::create("game_catchRabbit_cave_front.png");
        front->setPosition(cave);
        addChild(front, 2, kTagCaveFront);
    }
    // Text and labels vanish at once, but the buttons stay until showQuestion() replaces them. The
    // lock covers that pause, when options still holds the old list and answeredCount already
    // names the next question.
    if (CCNode* board = getChildByTag(kTagBoard)) board->removeChildByTag(kTagQuestionText, true);
    for (size_t i = 0; i < options.size(); ++i) removeChildByTag(kTagOptionBase + static_cast<int>(i), true);

    answerLocked = true;
    runAction(CCSequence::create(CCDelayTime::create(2.f),
                                 CCCallFunc::create(this, callfunc_selector(Game_CatchRabbit::showQuestion)), nullptr));
}

void Game_CatchRabbit::setSpeeds(float rabbit, float wolf, float scroll)
{
    rabbitSpeed = rabbit;
    wolfSpeed = wolf;
    scrollSpeed = scroll;
}

// Advances the race by one step per drawn frame, whatever time has passed, so the pace follows the
// frame rate. The catch is tested before anything moves, on the positions left by the last frame.
void Game_CatchRabbit::draw()
{
    CCLayer::draw();
    if (finished) return;
    // The wolf gains 0.001 per frame on the rabbit. From equal speeds and without answers it is
    // one point per frame faster after 1000 frames, so waiting loses the race.
    wolfSpeed += 0.009f;
    rabbitSpeed += 0.008f;
    scrollSpeed += 0.003f;
    CCNode* wolf = getChildByTag(kTagWolf);
    CCNode* rabbit = getChildByTag(kTagRabbit);
    if (!wolf || !rabbit) return;
    // finishGame(false) removes both animals from the layer, so their pointers must not be used
    // after it.
    if (ccpDistance(wolf->getPosition(), rabbit->getPosition()) < 50) {
        finished = true;
        finishGame(false);
        return;
    }
    // While the cave scrolls in from 1.5 to 0.9 of the width, the gap between the animals is
    // frozen. On a 1280-point screen that is 768 points, about 128 frames at a steady speed of 6.
    // Then the landscape stops and the animals cross the screen themselves, at half their speeds.
    if (CCNode* caveBack = getChildByTag(kTagCaveBack)) {
        CCNode* caveFront = getChildByTag(kTagCaveFront);
        if (caveBack->getPositionX() > screenWidth * 0.9f) {
            caveBack->setPosition(ccp(caveBack->getPositionX() - scrollSpeed, caveBack->getPositionY()));
            if (caveFront) caveFront->setPosition(caveBack->getPosition());
        } else {
            scrolling = false;
            wolf->setPositionX(wolf->getPositionX() + wolfSpeed / 2);
            rabbit->setPositionX(rabbit->getPositionX() + rabbitSpeed / 2);
        }
        if (ccpDistance(wolf->getPosition(), caveBack->getPosition()) < 150) {
            finished = true;
            // The endless run cycle has to stop first, or it would keep changing the wolf's
            // picture during the fail animation.
            wolf->stopAllActions();
            rabbit->stopAllActions();
            wolf->runAction(GameKit::gridAnimation("game_catchRabbit_wolf_fail.png", 6, 1, 0.4f));
            finishGame(true);
            return;
        }
    } else {
        // Both animals move by the same amount in opposite directions, so they close in on the
        // middle of the screen. The clamps mean that a faster rabbit only wins back the starting
        // gap and never widens it.
        const float wolfX = wolf->getPositionX();
        if (wolfX >= screenWidth / 5 && wolfX < screenWidth / 2) {
            wolf->setPositionX(std::max(wolfX + wolfSpeed - rabbitSpeed, screenWidth / 5));
            rabbit->setPositionX(std::min(rabbit->getPositionX() + rabbitSpeed - wolfSpeed, 4 * screenWidth / 5));
        }
    }
    if (!scrolling) return;
    // All tiles move before any is wrapped, so the neighbour's position read in the next loop is
    // current. The ground runs at 0.8 of the background's speed and therefore wraps at other
    // times.
    for (int k = 0; k < 4; ++k) {
        CCNode* back = getChildByTag(kTagBackgroundBase + k);
        CCNode* ground = getChildByTag(kTagGroundBase + k);
        if (back) back->setPositionX(back->getPositionX() - scrollSpeed);
        if (ground) ground->setPositionX(ground->getPositionX() - 0.8f * scrollSpeed);
    }
    for (int k = 0; k < 4; ++k) {
        CCNode* back = getChildByTag(kTagBackgroundBase + k);
        // Tile k goes behind its neighbour in the ring, (k + 3) % 4, which for tile 0 is tile 3.
        // With tile 0 at −1283 and tile 3 at 2557 it lands at 3837, so the overshoot of 3 points
        // leaves no gap.
        if (back && back->getPositionX() <= -kTileWidth) {
            CCNode* before = getChildByTag(kTagBackgroundBase + (k + 3) % 4);
            if (before) back->setPositionX(before->getPositionX() + kTileWidth);
        }
        CCNode* ground = getChildByTag(kTagGroundBase + k);
        if (ground && ground->getPositionX() <= -kTileWidth)
            ground->setPositionX(ground->getPositionX() + 4 * kTileWidth);
    }
}

void Game_CatchRabbit::finishGame(bool hasWon)
{
    won = hasWon;
    stopBackgroundMusicHelper(true);
    CCLog("Game_CatchRabbit: %s after %d answers", hasWon ? "escaped" : "caught", answeredCount);
    float wait = 4.f;
    if (!hasWon) {
        playEffectHelper("game_catchRabbit_scream.mp3", false);
        removeChildByTag(kTagWolf, true);
        removeChildByTag(kTagRabbit, true);
        CCSprite* lose = CCSprite::create("game_catchRabbit_lose.png");
        lose->setPosition(ccp(screenWidth / 2, screenHeight * 0.41f));
        // Depth 0 but added after the backgrounds, so it is drawn over them and behind the ground.
        addChild(lose, 0);
        wait = 2.f;
    }
    runAction(CCSequence::create(CCDelayTime::create(wait),
                                 CCCallFunc::create(this, callfunc_selector(Game_CatchRabbit::showResult)), nullptr));
}

void Game_CatchRabbit::showResult()
{
    // The race is over: the screen may rest again under the result layer.
    setDrawsEveryFrame(false);
    endMiniGame(this, rightCount, won);
}

void Game_CatchRabbit::onExit()
{
    // Runs whenever the layer leaves the stage, so the looping music also ends when the race is
    // broken off.
    CCLayer::onExit();
    stopBackgroundMusicHelper(true);
}

void Game_CatchRabbit::onBack(CCObject*)
{
    stopBackgroundMusicHelper(true);
    leaveMiniGame();
}
