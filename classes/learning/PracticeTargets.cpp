#include "PracticeTargets.h"

#include "ChoiceTemplates.h"
#include "DragTemplates.h"
#include "InputTemplate.h"
#include "Tem_Dynamic.h"
#include "accounts/CheckUpdate.h"
#include "accounts/Setting.h"
#include "PracticeState.h"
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
    case 1: return notBuilt("Game_Parking");
    case 2: return notBuilt("Game_ShootBalloon");
    case 4: return notBuilt("Game_Supermarket");
    case 5: return PirateShip::scene(questions, 0);
    case 6: return GreedyCat::scene(questions, 0);
    case 7: return Woodpecker::scene(questions, 0);
    case 8: return notBuilt("Game_CatchRabbit");
    case 9: return notBuilt("Game_CrossRiver");
    case 10: return notBuilt("Game_Digcarrots");
    case 11: return notBuilt("Game_Clearball");
    case 12: return notBuilt("GameMonster");
    case 13: return notBuilt("GameTrain");
    case 14: return notBuilt("Game_LotusLeaf");
    case 15: return notBuilt("Game_Puzzle");
    case 16: return notBuilt("Game_Memory");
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
