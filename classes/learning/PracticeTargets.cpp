#include "PracticeTargets.h"

#include "PracticeState.h"

using namespace cocos2d;

// Each target is compiled in once its screen is part of the program.
#if __has_include("learning/InputTextLayer.h")
#include "learning/InputTextLayer.h"
#define HAVE_TEMPLATE_1 1
#endif
#if __has_include("learning/DragTextLayer.h")
#include "learning/DragTextLayer.h"
#define HAVE_TEMPLATE_2 1
#endif
#if __has_include("learning/SelectTextLayer.h")
#include "learning/SelectTextLayer.h"
#define HAVE_TEMPLATE_3 1
#endif
#if __has_include("learning/DragImageLayer.h")
#include "learning/DragImageLayer.h"
#define HAVE_TEMPLATE_4 1
#endif
#if __has_include("learning/SelectImageLayer.h")
#include "learning/SelectImageLayer.h"
#define HAVE_TEMPLATE_5 1
#endif
#if __has_include("learning/SelectVerticalTextLayer.h")
#include "learning/SelectVerticalTextLayer.h"
#define HAVE_TEMPLATE_6 1
#endif
#if __has_include("learning/SelectVerticalImageLayer.h")
#include "learning/SelectVerticalImageLayer.h"
#define HAVE_TEMPLATE_7 1
#endif
#if __has_include("learning/Tem_Dynamic.h")
#include "learning/Tem_Dynamic.h"
#define HAVE_TEM_DYNAMIC 1
#endif
#if __has_include("accounts/Setting.h")
#include "accounts/Setting.h"
#define HAVE_SETTING 1
#endif
#if __has_include("accounts/CheckUpdate.h")
#include "accounts/CheckUpdate.h"
#define HAVE_CHECK_UPDATE 1
#endif
#if __has_include("classroom/Synchronous_Courseware.h")
#include "classroom/Synchronous_Courseware.h"
#define HAVE_SYNCHRONOUS_COURSEWARE 1
#endif
#if __has_include("classroom/TaskSelect.h")
#include "classroom/TaskSelect.h"
#define HAVE_TASK_SELECT 1
#endif
#if __has_include("classroom/TeacherCoursewareList.h")
#include "classroom/TeacherCoursewareList.h"
#define HAVE_TEACHER_COURSEWARE_LIST 1
#endif
#if __has_include("classroom/ResolvingQuestion.h")
#include "classroom/ResolvingQuestion.h"
#define HAVE_RESOLVING_QUESTION 1
#endif
#if __has_include("games/Game_Parking.h")
#include "games/Game_Parking.h"
#define HAVE_GAME_1 1
#endif
#if __has_include("games/Game_ShootBalloon.h")
#include "games/Game_ShootBalloon.h"
#define HAVE_GAME_2 1
#endif
#if __has_include("games/Game_Supermarket.h")
#include "games/Game_Supermarket.h"
#define HAVE_GAME_4 1
#endif
#if __has_include("games/PirateShip.h")
#include "games/PirateShip.h"
#define HAVE_GAME_5 1
#endif
#if __has_include("games/GreedyCat.h")
#include "games/GreedyCat.h"
#define HAVE_GAME_6 1
#endif
#if __has_include("games/Woodpecker.h")
#include "games/Woodpecker.h"
#define HAVE_GAME_7 1
#endif
#if __has_include("games/Game_CatchRabbit.h")
#include "games/Game_CatchRabbit.h"
#define HAVE_GAME_8 1
#endif
#if __has_include("games/Game_CrossRiver.h")
#include "games/Game_CrossRiver.h"
#define HAVE_GAME_9 1
#endif
#if __has_include("games/Game_Digcarrots.h")
#include "games/Game_Digcarrots.h"
#define HAVE_GAME_10 1
#endif
#if __has_include("games/Game_Clearball.h")
#include "games/Game_Clearball.h"
#define HAVE_GAME_11 1
#endif
#if __has_include("games/GameMonster.h")
#include "games/GameMonster.h"
#define HAVE_GAME_12 1
#endif
#if __has_include("games/GameTrain.h")
#include "games/GameTrain.h"
#define HAVE_GAME_13 1
#endif
#if __has_include("games/Game_LotusLeaf.h")
#include "games/Game_LotusLeaf.h"
#define HAVE_GAME_14 1
#endif
#if __has_include("games/Game_Puzzle.h")
#include "games/Game_Puzzle.h"
#define HAVE_GAME_15 1
#endif
#if __has_include("games/Game_Memory.h")
#include "games/Game_Memory.h"
#define HAVE_GAME_16 1
#endif

namespace PracticeTargets {

namespace {
CCScene* missing(const char* what, int id)
{
    CCLog("PracticeTargets: %s %d is not available", what, id);
    return nullptr;
}
}  // namespace

bool isKnownTemplate(int templateId) { return templateId >= TEMPLATE_INPUT_TEXT && templateId <= TEMPLATE_DYNAMIC; }

bool isKnownGame(int gameId) { return gameId >= 1 && gameId <= 16 && gameId != 3; }

CCScene* templateScene(int templateId, int questionIndex)
{
    switch (templateId) {
#ifdef HAVE_TEMPLATE_1
    case 1: return InputTextLayer::scene(questionIndex);
#endif
#ifdef HAVE_TEMPLATE_2
    case 2: return DragTextLayer::scene(questionIndex);
#endif
#ifdef HAVE_TEMPLATE_3
    case 3: return SelectTextLayer::scene(questionIndex);
#endif
#ifdef HAVE_TEMPLATE_4
    case 4: return DragImageLayer::scene(questionIndex);
#endif
#ifdef HAVE_TEMPLATE_5
    case 5: return SelectImageLayer::scene(questionIndex);
#endif
#ifdef HAVE_TEMPLATE_6
    case 6: return SelectVerticalTextLayer::scene(questionIndex);
#endif
#ifdef HAVE_TEMPLATE_7
    case 7: return SelectVerticalImageLayer::scene(questionIndex);
#endif
#ifdef HAVE_TEM_DYNAMIC
    // Pages of the dynamic template are numbered from 1, like questions.
    case 8: return Tem_Dynamic::scene(questionIndex);
#endif
    default: break;
    }
    (void)questionIndex;
    return missing(isKnownTemplate(templateId) ? "question template" : "unknown template id", templateId);
}

CCScene* gameScene(int gameId, const Json::Value& questions)
{
    // Every further argument of a game's scene is 0 when a practice opens it.
    switch (gameId) {
#ifdef HAVE_GAME_1
    case 1: return Game_Parking::scene(questions, 0, 0);
#endif
#ifdef HAVE_GAME_2
    case 2: return Game_ShootBalloon::scene(questions, 0, 0);
#endif
#ifdef HAVE_GAME_4
    case 4: return Game_Supermarket::scene(questions, 0, 0);
#endif
#ifdef HAVE_GAME_5
    case 5: return PirateShip::scene(questions, 0);
#endif
#ifdef HAVE_GAME_6
    case 6: return GreedyCat::scene(questions, 0);
#endif
#ifdef HAVE_GAME_7
    case 7: return Woodpecker::scene(questions, 0);
#endif
#ifdef HAVE_GAME_8
    case 8: return Game_CatchRabbit::scene(questions);
#endif
#ifdef HAVE_GAME_9
    case 9: return Game_CrossRiver::scene(questions);
#endif
#ifdef HAVE_GAME_10
    case 10: return Game_Digcarrots::scene(questions);
#endif
#ifdef HAVE_GAME_11
    case 11: return Game_Clearball::scene(questions);
#endif
#ifdef HAVE_GAME_12
    case 12: return GameMonster::scene(questions);
#endif
#ifdef HAVE_GAME_13
    case 13: return GameTrain::scene(questions, 0, 0);
#endif
#ifdef HAVE_GAME_14
    case 14: return Game_LotusLeaf::scene(questions);
#endif
#ifdef HAVE_GAME_15
    case 15: return Game_Puzzle::scene(questions);
#endif
#ifdef HAVE_GAME_16
    case 16: return Game_Memory::scene(questions);
#endif
    default: break;
    }
    (void)questions;
    return missing(isKnownGame(gameId) ? "mini-game" : "unknown game id", gameId);
}

CCScene* temDynamicScene(int pageIndex)
{
#ifdef HAVE_TEM_DYNAMIC
    return Tem_Dynamic::scene(pageIndex);
#else
    return missing("dynamic courseware page", pageIndex);
#endif
}

CCScene* teacherCoursewareListScene(int id)
{
#ifdef HAVE_TEACHER_COURSEWARE_LIST
    return TeacherCoursewareList::scene(id);
#else
    return missing("courseware practice list", id);
#endif
}

CCScene* synchronousCoursewareScene(int mode, bool fetch)
{
#ifdef HAVE_SYNCHRONOUS_COURSEWARE
    return Synchronous_Courseware::scene(mode, fetch);
#else
    (void)fetch;
    return missing("courseware list of mode", mode);
#endif
}

CCScene* taskSelectScene(bool fromReminder)
{
#ifdef HAVE_TASK_SELECT
    return TaskSelect::scene(fromReminder);
#else
    return missing("assignment list", fromReminder ? 1 : 0);
#endif
}

CCScene* resolvingQuestionScene()
{
#ifdef HAVE_RESOLVING_QUESTION
    return ResolvingQuestion::scene();
#else
    return missing("class answer screen", 0);
#endif
}

CCScene* playHouseScene() { return missing("play-house", 0); }

CCLayer* settingLayer()
{
#ifdef HAVE_SETTING
    return Setting::create();
#endif
    CCLog("PracticeTargets: the settings screen is not available");
    return nullptr;
}

CCNode* checkUpdateNode()
{
#ifdef HAVE_CHECK_UPDATE
    // Made only while an update check is pending; null otherwise.
    return CheckUpdate::create();
#endif
    CCLog("PracticeTargets: the update check is not available");
    return nullptr;
}

bool sendStartPractice(CCNode* notificationNode, int bookId, int chapter, int section, int practice)
{
    if (!notificationNode) return false;
    CCLog("PracticeTargets: the classroom service cannot start practice %d/%d/%d/%d", bookId, chapter, section,
          practice);
    return false;
}

}  // namespace PracticeTargets
