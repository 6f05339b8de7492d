#include "LearningRoutes.h"

#include "ChapterScene.h"
#include "PracticeTargets.h"

using namespace cocos2d;

namespace LearningRoutes {

CCScene* chapterScene(int page) { return ChapterScene::scene(page); }

CCScene* mainScene()
{
    if (auto scene = PracticeTargets::table().screens.mainMenu) return scene();
    CCLog("LearningRoutes: the main menu is not part of this build (no row in the practice-target table)");
    return nullptr;
}

CCScene* teacherMainScene()
{
    // The teacher's main screen belongs to the classroom; until it fills its
    // row the teacher stays on the syllabus list.
    if (auto scene = PracticeTargets::table().screens.teacherMain) return scene();
    CCLog("LearningRoutes: the teacher main screen is not available");
    return nullptr;
}

}  // namespace LearningRoutes
