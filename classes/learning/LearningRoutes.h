// The scenes of other screens that the syllabus and book choice open. A null
// scene means the screen is not part of this program build; callers then
// stay where they are.
#pragma once

#include "cocos2d.h"

namespace LearningRoutes {
cocos2d::CCScene* chapterScene(int page);  // ChapterScene::scene
cocos2d::CCScene* mainScene();             // Main::scene
cocos2d::CCScene* teacherMainScene();      // TeacherMain::scene
}  // namespace LearningRoutes
