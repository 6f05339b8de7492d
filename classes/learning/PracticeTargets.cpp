#include "PracticeTargets.h"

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

namespace PracticeTargets {

namespace {
CCScene* missing(const char* what, int id)
{
    CCLog("PracticeTargets: %s %d is not available", what, id);
    return nullptr;
}
}  // namespace

bool isKnownTemplate(int templateId) { return templateId >= 1 && templateId <= 8; }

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
    // The dynamic template starts at its first page.
    case 8: return Tem_Dynamic::scene(questionIndex - 1);
#endif
    default: break;
    }
    (void)questionIndex;
    return missing(isKnownTemplate(templateId) ? "question template" : "unknown template id", templateId);
}

CCScene* gameScene(int gameId, const Json::Value& questions)
{
    // The mini-games come with their own subsystem; none is built yet.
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

CCScene* teacherCoursewareListScene(int id) { return missing("courseware practice list", id); }

CCScene* synchronousCoursewareScene(int mode, bool fetch)
{
    (void)fetch;
    return missing("courseware list of mode", mode);
}

CCScene* taskSelectScene(bool fromReminder) { return missing("assignment list", fromReminder ? 1 : 0); }

CCScene* resolvingQuestionScene() { return missing("class answer screen", 0); }

CCScene* playHouseScene() { return missing("play-house", 0); }

CCLayer* settingLayer()
{
    CCLog("PracticeTargets: the settings screen is not available");
    return nullptr;
}

CCNode* checkUpdateNode()
{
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
