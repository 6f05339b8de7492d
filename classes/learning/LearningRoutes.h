// The scenes of other screens that the syllabus and book choice open. The
// main menu and the teacher's main screen come from the practice-target
// table (PracticeTargets.h), which the program fills; a null scene means the
// row is empty and callers stay where they are.
#pragma once

#include "cocos2d.h"

namespace LearningRoutes {
cocos2d::CCScene* chapterScene(int page);  // ChapterScene::scene
cocos2d::CCScene* mainScene();             // Main::scene
cocos2d::CCScene* teacherMainScene();      // TeacherMain::scene
}  // namespace LearningRoutes
