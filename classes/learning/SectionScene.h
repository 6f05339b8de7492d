// The list of one chapter: its sections and their practices (icon, name,
// target, best stars, start button), scrolling under a fixed frame. Tapping
// a practice makes it the running practice and opens its template or game.
#pragma once

#include <map>
#include <string>
#include <utility>

#include <json/json.h>

#include "cocos2d.h"

class SectionScene : public cocos2d::CCLayer {
public:
    // Node tags.
    static constexpr int kTagStartButtonBase = 1000;
    static constexpr int kTagStarRowBase = 2000;
    static constexpr int kTagIconBase = 3000;
    static constexpr int kTagAdvert = 5000;
    static constexpr int kTagClassPopup = 5321;

    SectionScene();
    ~SectionScene() override;

    // `chapter` is not read: the list shows `chapterDocument`.
    static cocos2d::CCScene* scene(const Json::Value& chapter);
    CREATE_FUNC(SectionScene);

    bool init() override;
    void onEnter() override;
    void onExit() override;
    void visit() override;
    void ccTouchesBegan(cocos2d::CCSet* touches, cocos2d::CCEvent* event) override;
    void ccTouchesMoved(cocos2d::CCSet* touches, cocos2d::CCEvent* event) override;
    void ccTouchesEnded(cocos2d::CCSet* touches, cocos2d::CCEvent* event) override;

    // Item index of a practice row: section * kPracticeStride + practice
    // (both 0-based). The stride is wide enough for any section, so an
    // eleventh practice addresses itself, not the next section.
    static constexpr int kPracticeStride = 1000;
    static int itemIndex(int section, int practice) { return section * kPracticeStride + practice; }

    // Records the practice of an item and opens it.
    void launchPractice(int index);
    // Opens a mini-game for the running practice; false when no game has that id.
    static bool launchGame(int gameId);

    void onBack(cocos2d::CCObject* sender);
    void showClassModePopup();
    void onClassModePopupItem(cocos2d::CCObject* sender);

    cocos2d::CCNode* createStarRow(int stars);
    int getPracticeStars(const std::string& section, const std::string& practice);
    cocos2d::CCNode* createMedalBoard();
    void settleScroll();

    void buildPracticeList();
    void buildFrame();

    float getListBottomY() const { return listBottomY; }
    // Highest layer y the list may scroll to.
    float scrollLimit() const;
    int getThemeId() const { return themeId; }

protected:
    cocos2d::CCNode* findItemAt(const cocos2d::CCPoint& layerPoint);
    // Reads the stored stars of every practice of the chapter at once, so
    // building the list opens the database once instead of once per row.
    void loadChapterStars();
    void moveTo(float y, float seconds);

    std::string chapterName;
    int themeId = 1;
    float listBottomY = 0;
    float touchPrevY = 0;
    float touchLastY = 0;
    bool touchMoved = false;
    cocos2d::CCNode* selectedItem = nullptr;
    bool ignoringTouch = false;
    std::map<std::pair<std::string, std::string>, int> chapterStars;  // (section, practice) texts → stars
    bool chapterStarsLoaded = false;
};
