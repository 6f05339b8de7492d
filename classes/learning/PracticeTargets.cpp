#include "PracticeTargets.h"

#include "ChoiceTemplates.h"
#include "DragTemplates.h"
#include "InputTemplate.h"
#include "Tem_Dynamic.h"
#include "accounts/CheckUpdate.h"
#include "accounts/Setting.h"
#include "PracticeState.h"
#include "games/GameTrain.h"
#include "games/Game_Clearball.h"
#include "games/Game_Memory.h"
#include "games/Game_Parking.h"
#include "games/Game_Puzzle.h"
#include "games/Game_ShootBalloon.h"
#include "games/Game_Supermarket.h"
#include "games/GameMonster.h"
#include "games/Game_CatchRabbit.h"
#include "games/Game_CrossRiver.h"
#include "games/Game_Digcarrots.h"
#include "games/Game_LotusLeaf.h"
#include "games/GreedyCat.h"
#include "games/PirateShip.h"
#include "games/Woodpecker.h"

using namespace cocos2d;

namespace PracticeTargets {

namespace {
CCScene* missing(const char* what, int id)
{
    CCLog("PracticeTargets: %s %d is not available", what, id);
    return nullptr;
}

// A screen this program does not have yet: the caller stays where it is.
// When the screen lands, its case calls its scene directly.
CCScene* notBuilt(const char* screen)
{
    CCLog("PracticeTargets: %s is not part of this build", screen);
    return nullptr;
}
}  // namespace

bool isKnownTemplate(int templateId) { return templateId >= TEMPLATE_INPUT_TEXT && templateId <= TEMPLATE_DYNAMIC; }

bool isKnownGame(int gameId) { return gameId >= 1 && gameId <= 16 && gameId != 3; }

CCScene* templateScene(int templateId, int questionIndex)
{
    switch (templateId) {
    case 1: return InputTextLayer::scene(questionIndex);
    case 2: return DragTextLayer::scene(questionIndex);
    case 3: return SelectTextLayer::scene(questionIndex);
    case 4: return DragImageLayer::scene(questionIndex);
    case 5: return SelectImageLayer::scene(questionIndex);
    case 6: return SelectVerticalTextLayer::scene(questionIndex);
    case 7: return SelectVerticalImageLayer::scene(questionIndex);
    case 8: return Tem_Dynamic::scene(questionIndex);
    default: break;
    }
    (void)questionIndex;
    return missing(isKnownTemplate(templateId) ? "question template" : "unknown template id", templateId);
}

CCScene* gameScene(int gameId, const Json::Value& questions)
{
    // Every further argument of a game's scene is 0 when a practice opens it.
    switch (gameId) {
    case 1: return Game_Parking::scene(questions, 0, 0);
    case 2: return Game_ShootBalloon::scene(questions, 0, 0);
    case 4: return Game_Supermarket::scene(questions, 0, 0);
    case 5: return PirateShip::scene(questions, 0);
    case 6: return GreedyCat::scene(questions, 0);
    case 7: return Woodpecker::scene(questions, 0);
    case 8: return Game_CatchRabbit::scene(questions);
    case 9: return Game_CrossRiver::scene(questions);
    case 10: return Game_Digcarrots::scene(questions);
    case 11: return Game_Clearball::scene(questions, 0);
    case 12: return GameMonster::scene(questions);
    case 13: return GameTrain::scene(questions, 0, 0);
    case 14: return Game_LotusLeaf::scene(questions);
    case 15: return Game_Puzzle::scene(questions, 0);
    case 16: return Game_Memory::scene(questions, 0);
    default: break;
    }
    return missing(isKnownGame(gameId) ? "mini-game" : "unknown game id", gameId);
}

CCScene* teacherCoursewareListScene(int id)
{
    (void)id;
    return notBuilt("TeacherCoursewareList");
}

CCScene* synchronousCoursewareScene(int mode, bool fetch)
{
    (void)mode;
    (void)fetch;
    return notBuilt("Synchronous_Courseware");
}

CCScene* taskSelectScene(bool fromReminder)
{
    (void)fromReminder;
    return notBuilt("TaskSelect");
}

CCScene* resolvingQuestionScene() { return notBuilt("ResolvingQuestion"); }

CCScene* studentWaitingScene() { return notBuilt("StudentWaiting"); }

CCScene* synchronousPracticeScene(const std::vector<std::map<std::string, std::string>>& rows)
{
    (void)rows;
    return notBuilt("Synchronous_Practice");
}

CCScene* playHouseScene() { return notBuilt("the play-house"); }

CCLayer* settingLayer() { return Setting::create(); }

CCNode* checkUpdateNode()
{
    // Made only while an update check is pending; null otherwise.
    return CheckUpdate::create();
}

bool sendStartPractice(CCNode* notificationNode, int bookId, int chapter, int section, int practice)
{
    if (!notificationNode) return false;
    CCLog("PracticeTargets: the classroom service cannot start practice %d/%d/%d/%d", bookId, chapter, section,
          practice);
    return false;
}

}  // namespace PracticeTargets
