#include "LearningRoutes.h"

#if __has_include("learning/ChapterScene.h")
#include "learning/ChapterScene.h"
#define NUMIKO_HAVE_CHAPTER_SCENE 1
#endif
#if __has_include("accounts/Main.h")
#include "accounts/Main.h"
#define NUMIKO_HAVE_MAIN_SCENE 1
#endif

using namespace cocos2d;

namespace LearningRoutes {

CCScene* chapterScene(int page)
{
#ifdef NUMIKO_HAVE_CHAPTER_SCENE
    return ChapterScene::scene(page);
#else
    CCLog("LearningRoutes: the chapter list is not available (page %d)", page);
    return nullptr;
#endif
}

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
