/*
 * Holds the launch, question and exit rules that the mini-games share. backRoute and endRoute
 * decide from their arguments alone, while leaveMiniGame and endMiniGame feed them the global
 * state and carry out the scene change. The question readers answer malformed data with empty
 * values, so games can read without checking first. The last launch is kept at file level and so
 * outlives the game's scene.
 */
#include "MiniGameFrame.h"

#include <cstdlib>

#include "Game_Gameover.h"
#include "app/Globals.h"
#include "app/LanguagePack.h"
#include "app/MEMessageBox.h"
#include "app/Utils.h"
#include "learning/PracticeState.h"
#include "learning/PracticeTargets.h"
#include "learning/Tem_Dynamic.h"
#include "learning/SectionScene.h"
#include "base/CCJsonText.h"

using namespace cocos2d;

namespace {
GameId lastGame = 0;
Json::Value lastQuestions(Json::arrayValue);
// questionAt returns a reference, so its fallback must outlive the call; a local empty object
// would leave the caller with a dangling reference.
const Json::Value emptyQuestion(Json::objectValue);

// A null scene leaves the current one running, so callers may pass on a failed creation.
void replaceWith(CCScene* scene)
{
    if (scene) CCDirector::sharedDirector()->replaceScene(scene);
}

// Shows the no-play message once the game's screen is up (the screen before
// has let go of what it held by then), and leaves the game by the back rule
// once the message is closed.
class NoPlayExit : public CCNode {
public:
    CREATE_FUNC(NoPlayExit);
    void onEnter() override
    {
        CCNode::onEnter();
        // Entering again after the message has been shown must not start a second one.
        if (!shown) scheduleOnce(schedule_selector(NoPlayExit::show), 0.3f);
    }
    void show(float)
    {
        CCNode* game = getParent();
        if (!game || shown) return;
        shown = true;
        // Without a message there is nothing for the pupil to close, so the game is left at once.
        if (!MEMessageBox::create(LanguagePack::getStringForKey("game_no_questions"), game, 1000,
                                  MiniGame::kTagNoPlayMessage)) {
            leaveMiniGame();
            return;
        }
        schedule(schedule_selector(NoPlayExit::watch), 0.1f);
    }
    // Polls every 0.1 s until the message's tag is gone from the game, which means it was closed.
    // The timer stops before leaving, so the exit runs once.
    void watch(float)
    {
        CCNode* game = getParent();
        if (!game || game->getChildByTag(MiniGame::kTagNoPlayMessage)) return;
        unscheduleAllSelectors();
        leaveMiniGame();
    }

private:
    bool shown = false;
};

// The class waiting screen, turning the page backwards.
void openClassWaiting()
{
    if (CCScene* waiting = PracticeTargets::studentWaitingScene())
        replaceWith(CCTransitionPageTurn::create(0.5f, waiting, true));
}
}  // namespace

CCScene* createMiniGameScene(GameId id, const Json::Value& questions)
{
    return PracticeTargets::gameScene(id, questions);
}

namespace MiniGame {

// The order decides when several conditions hold: a pupil in class goes to the waiting screen even
// from a courseware page. A teacher in class skips the first rule, so with no courseware page and
// practiceMode 2 the route is CoursewareList.
BackRoute backRoute(bool teacherEdition, bool inClass, bool coursewarePage, int practiceMode)
{
    if (!teacherEdition && inClass) return BackRoute::ClassWaiting;
    if (coursewarePage) return BackRoute::CoursewarePage;
    if (practiceMode != 0) return BackRoute::CoursewareList;
    return BackRoute::SectionList;
}

EndRoute endRoute(bool teacherEdition, bool inClass)
{
    return (teacherEdition || !inClass) ? EndRoute::ResultLayer : EndRoute::ClassWaiting;
}

std::vector<std::string> options(const Json::Value& question)
{
    return splitString(questionText(question, "content"), "|");
}

bool isRightOption(const Json::Value& question, int index)
{
    // An answer of "2" makes index 1 right. The lower bound matters because callers pass -1 for no
    // choice, which would otherwise become 0 and match an answer of 0.
    return index >= 0 && index + 1 == textToIntClamped(questionText(question, "answer"));
}

// The reference points into the caller's array, so it holds only while that array is unchanged. An
// element that is not an object is treated like an index out of range.
const Json::Value& questionAt(const Json::Value& questions, int index)
{
    if (!questions.isArray() || index < 0 || index >= static_cast<int>(questions.size())) return emptyQuestion;
    const Json::Value& q = questions[static_cast<Json::ArrayIndex>(index)];
    return q.isObject() ? q : emptyQuestion;
}

std::string questionText(const Json::Value& question, const char* key)
{
    return cocos2d::jsonText(cocos2d::jsonMember(question, key));
}

// Three questions give 3, fourteen give 10, and a value that is not an array gives 0.
int questionsToPlay(const Json::Value& questions)
{
    const int held = questions.isArray() ? static_cast<int>(questions.size()) : 0;
    return held < kQuestionsPerGame ? held : kQuestionsPerGame;
}

void rememberLaunch(GameId id, const Json::Value& questions)
{
    lastGame = id;
    // Stores a copy, so a replay does not depend on the game layer that held the questions.
    lastQuestions = questions;
}

GameId launchedGame() { return lastGame; }
const Json::Value& launchedQuestions() { return lastQuestions; }

}  // namespace MiniGame

void leaveMiniGame()
{
    switch (MiniGame::backRoute(isTeacherEdition, isInClass, isCoursewarePage, PracticeMode)) {
    case MiniGame::BackRoute::ClassWaiting:
        openClassWaiting();
        return;
    case MiniGame::BackRoute::CoursewarePage:
        // The saved document is put back before the page scene is built.
        practiceDocument = savedPracticeDocument;
        if (CCScene* page = Tem_Dynamic::scene(Utils::base_int_decode("classroompage", 0)))
            replaceWith(CCTransitionFade::create(0.5f, page));
        return;
    case MiniGame::BackRoute::CoursewareList:
        replaceWith(PracticeTargets::teacherCoursewareListScene(Utils::base_int_decode("global_task_id", 0)));
        return;
    case MiniGame::BackRoute::SectionList:
        replaceWith(CCTransitionMoveInL::create(0.5f, SectionScene::scene(chapterDocument)));
        return;
    }
}

void endMiniGame(CCLayer* game, int score, bool success)
{
    // Checked before the null test, since the class route does not need the game layer.
    if (MiniGame::endRoute(isTeacherEdition, isInClass) == MiniGame::EndRoute::ClassWaiting) {
        openClassWaiting();
        return;
    }
    if (!game) return;
    if (Game_Gameover* result = Game_Gameover::create(score, success)) game->addChild(result, 100);
}

void endMiniGameWithoutPlay(CCLayer* game)
{
    // The exit node's tag makes a second call do nothing, so one message and one exit are started.
    if (!game || game->getChildByTag(MiniGame::kTagNoPlayExit)) return;
    CCLog("MiniGame: the practice holds no question this game can play; it ends without a result");
    game->addChild(NoPlayExit::create(), 0, MiniGame::kTagNoPlayExit);
}
