/*
 * Counts the practices stored for the current user's classroom courseware and chooses by that:
 * none returns false, one replaces the scene with the courseware's own, several lead to the tabs.
 */
#include "learning/ClassroomWayBack.h"

#include "app/Globals.h"
#include "cocos2d.h"
#include "database/DBService.h"
#include "learning/PracticeTargets.h"

using namespace cocos2d;

bool leaveClassroomPractice()
{
    CCDirector* director = CCDirector::sharedDirector();
    const DBService::Rows rows =
        DBService::syn_practice_getPracticesOfCourseware(currentUserId, currentCoursewareId, "classroom");
    // The tabs push a plain practice over themselves: they are still below it.
    if (rows.size() > 1 && director->getSceneCount() > 1) {
        // Replacing here would put a second tabs scene above the one still on the stack.
        director->popScene();
        return true;
    }
    CCScene* target = nullptr;
    if (rows.size() == 1)
        target = PracticeTargets::synchronousCoursewareScene(0, false);
    else if (rows.size() > 1)
        target = PracticeTargets::synchronousPracticeScene(rows);
    if (!target) return false;
    director->replaceScene(CCTransitionProgressOutIn::create(0.3f, target));
    return true;
}
