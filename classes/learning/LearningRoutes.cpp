#include "LearningRoutes.h"

#include "ChapterScene.h"
#if __has_include("accounts/Main.h")
#include "accounts/Main.h"
#define NUMIKO_HAVE_MAIN_SCENE 1
#endif

using namespace cocos2d;

namespace LearningRoutes {

CCScene* chapterScene(int page) { return ChapterScene::scene(page); }

CCScene* mainScene()
{
#ifdef NUMIKO_HAVE_MAIN_SCENE
    return Main::scene();
#else
    CCLog("LearningRoutes: the main menu is not available");
    return nullptr;
#endif
}

CCScene* teacherMainScene()
{
    // The teacher's main screen belongs to the classroom features, which this
    // build does not have yet.
    CCLog("LearningRoutes: the teacher main screen is not available");
    return nullptr;
}

}  // namespace LearningRoutes
