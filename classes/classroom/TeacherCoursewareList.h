// The practices of one assignment or one synchronised courseware, read from
// the local database; a tap opens the practice in its question template or
// mini-game. Which list's practices show follows PracticeMode (set by the
// screen that opened this one). Before a practice opens, the id is kept in
// the user default "global_task_id", through which templates and games come
// back here.
#pragma once

#include <string>

#include "cocos2d.h"
#include "database/DBService.h"

class TeacherCoursewareList : public cocos2d::CCLayer {
public:
    static constexpr float kRowHeight = 130;
    static constexpr int kTagSeparatorBase = 1000;

    static cocos2d::CCScene* scene(int id);
    CREATE_FUNC(TeacherCoursewareList);

    bool init() override;
    void onEnter() override;
    void ccTouchesBegan(cocos2d::CCSet* touches, cocos2d::CCEvent* event) override;
    void ccTouchesMoved(cocos2d::CCSet* touches, cocos2d::CCEvent* event) override;
    void ccTouchesEnded(cocos2d::CCSet* touches, cocos2d::CCEvent* event) override;

    void loadRows();
    void buildRows();
    void openPractice();
    void launchGame(int gameId);
    void onBack(cocos2d::CCObject* sender);
    void snapBack();

    // The type of syn_courseware_practice links listed in a PracticeMode:
    // "assignment", "staying", "courseware", "collection"; "" for any other.
    static const char* practiceTypeFor(int mode);
    // The row under layer height y when the rows end at nextY on a screen
    // of height screenH: (int)((0.9 H - y) / 130) when nextY < y < 0.9 H,
    // else -1. Whether that row exists is the caller's business.
    static int rowIndexAt(float y, float nextY, float screenH);
    // Where the back button leads in a mode; never null.
    static cocos2d::CCScene* backScene(int mode);

    // Read access for tests.
    const DBService::Rows& getRows() const { return rows; }
    int getCoursewareId() const { return coursewareId; }
    int getSelectedIndex() const { return selectedIndex; }
    float getNextY() const { return nextY; }
    cocos2d::CCLayerColor* getHighlight() const { return highlight; }

private:
    cocos2d::CCLayerColor* highlight = nullptr;
    DBService::Rows rows;
    int coursewareId = 0;
    float nextY = 0;
    bool moved = false;
    int selectedIndex = -1;
    float lastStep = 0;  // the last vertical step of a drag, for the fling
};
