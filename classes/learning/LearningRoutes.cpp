#include "LearningRoutes.h"

#include "ChapterScene.h"
#include "accounts/Main.h"

using namespace cocos2d;

namespace LearningRoutes {

CCScene* chapterScene(int page) { return ChapterScene::scene(page); }

CCScene* mainScene() { return Main::scene(); }

CCScene* teacherMainScene()
{
    // The teacher's main screen belongs to the classroom features, which this
    // build does not have yet: the teacher stays on the syllabus list.
    CCLog("LearningRoutes: the teacher main screen is not available");
    return nullptr;
}

}  // namespace LearningRoutes
