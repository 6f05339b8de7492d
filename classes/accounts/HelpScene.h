// The help pages (a row of full-screen pictures paged by swiping or with the
// next-page button) and, in the teacher edition, the teacher cover.
#pragma once

#include <string>
#include <vector>

#include "cocos2d.h"
#include "cocos-ext.h"

class HelpScene : public cocos2d::CCLayer {
public:
    static constexpr int kTagDotBase = 99;  // + dot index
    static constexpr int kTagNextMenu = 111;

    ~HelpScene() override;

    // kind "teacherCover" builds the teacher cover, anything else the help pages.
    static cocos2d::CCScene* scene(const std::string& kind);
    static HelpScene* create();

    bool init() override;

    void ccTouchesBegan(cocos2d::CCSet* touches, cocos2d::CCEvent* event) override;
    void ccTouchesMoved(cocos2d::CCSet* touches, cocos2d::CCEvent* event) override;
    void ccTouchesEnded(cocos2d::CCSet* touches, cocos2d::CCEvent* event) override;

    void showHelpPages();
    void showTeacherCover();

    void onNextPage(cocos2d::CCObject* sender);
    // Deliberate: the user-defaults key "IS_READED_HELPINFO" is the system's own (the launch reads it too).
    void onFinish(cocos2d::CCObject* sender);
    void onTeacherGoOn(cocos2d::CCObject* sender);
    void turnPage(bool forward);
    // Gives page `page` (from 1) its picture if it has none yet.
    void loadPage(int page);
    void loadPagesNearView(float dt);
    void onTeacherLoginFinished(cocos2d::extension::CCHttpClient* client, cocos2d::extension::CCHttpResponse* response);

    int getCurrentPage() const { return currentPage; }
    int getPageCount() const { return pageCount; }
    cocos2d::CCSprite* getSelectedDot() const { return selectedDot; }
    const std::vector<cocos2d::CCPoint>& getDotPositions() const { return dotPositions; }

private:
    std::string pageFile(int page) const;

    std::vector<cocos2d::CCSprite*> pages;  // children of this layer, in order
    std::string pagePrefix;
    cocos2d::CCSprite* selectedDot = nullptr;
    std::vector<cocos2d::CCPoint> dotPositions;
    int currentPage = 1;
    float touchStartX = 0;
    float touchEndX = 0;
    int pageCount = 5;
};
