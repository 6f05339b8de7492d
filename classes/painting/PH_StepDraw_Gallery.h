// The painting gallery, the entry of step-by-step painting: the paintings of
// one tab (shared, own, models to learn from, colouring pages) in pages of
// six framed pictures. A tap opens a painting's view, or, for 200 coins, the
// learn-to-draw scene or the colouring editor; "new" opens the editor for a
// new painting; back returns to the parlour.
#pragma once

#include <string>
#include <vector>

#include "app/MEMessageBox.h"
#include "cocos2d.h"

class ShowArce;
class StepDraw_ListData;

// Carries the index of the next frame to fill through the fill chain.
class TmpObject : public cocos2d::CCObject {
public:
    explicit TmpObject(int value) : value(value) {}
    int value;
};

class PH_StepDraw_Gallery : public MEPromptBox {
public:
    static constexpr int kAddTag = 398;
    static constexpr int kBackTag = 399;
    static constexpr int kFirstTabTag = 400;
    static constexpr int kCoinLabelTag = 500;
    static constexpr int kFirstPageDotTag = 300;
    static constexpr int kFirstFrameTag = 2000;
    static constexpr int kFirstPictureTag = 1000;
    static constexpr int kMostIds = 60;
    static constexpr int kPerPage = 6;
    static constexpr int kPrice = 200;

    CREATE_FUNC(PH_StepDraw_Gallery);
    static cocos2d::CCScene* scene(int tab);

    bool init() override;
    void onEnter() override;
    void onExit() override;

    void setupGallery();
    void setupMenu();
    void addCoinDisplay();
    void loadMoreIds();
    void waitForDownload();
    // While the download goes on after the gallery showed: lists again when
    // new paintings were stored (see relistWhenCalm).
    void followDownload(float dt);
    void buildFrames();
    void updatePageDots();
    void onPageMoved();
    void fillFrames(cocos2d::CCObject* next);
    void openPainting(int index);
    void menuCallback(cocos2d::CCObject* sender);
    void backToParlour();

    // The slot of a frame: six to a page, pages side by side.
    static cocos2d::CCPoint getPosition(int index);
    // Pages for this many listed ids (at least one).
    static int pageCount(int idCount);

    bool ccTouchBegan(cocos2d::CCTouch* touch, cocos2d::CCEvent* event) override;
    void ccTouchMoved(cocos2d::CCTouch* touch, cocos2d::CCEvent* event) override;
    void ccTouchEnded(cocos2d::CCTouch* touch, cocos2d::CCEvent* event) override;
    void ccTouchCancelled(cocos2d::CCTouch* touch, cocos2d::CCEvent* event) override;

    void onLeftButtonClicked() override;
    void onRightButtonClicked() override;

    const std::vector<std::string>& getIds() const { return ids; }
    int getPage() const { return page; }
    int getTab() const { return tab; }
    const std::string& getType() const { return type; }
    bool isReady() const { return ready; }
    bool isSliding() const { return sliding; }
    // New paintings were stored and wait to be listed (the pupil is on a
    // later page, or touching the gallery).
    bool isRelistPending() const { return relistPending; }
    // The waiting indicator: in the middle before the gallery shows, small
    // in the corner while more paintings come.
    cocos2d::CCNode* getWaitingSprite() const { return waitingSprite; }
    cocos2d::CCMenu* getMenu() const { return menu; }

    cocos2d::CCLayer* frameLayer = nullptr;
    cocos2d::CCLayer* pageDotLayer = nullptr;
    std::string selectedId;

    static constexpr int kWaitingTag = 600;
    // While the download goes on, the gallery lists again at most this often
    // (and when it ends), so the first page does not change under the pupil's
    // eyes with every page that arrives.
    static constexpr float kRelistSeconds = 3;

private:
    // Lists the newest stored paintings again, when the pupil is on the
    // first page and neither touching nor sliding it: the new paintings come
    // in at the front, where the pupil is looking, and a later page the
    // pupil is looking at never changes under the finger. Otherwise the
    // listing waits until the pupil is back on the first page.
    void relistWhenCalm();
    void relist();
    // The current page's pictures made, the others held, the page filled.
    void showPage();
    void startFill(int index);
    void showPicture(int index);
    void makeFrameShown(int index);
    ShowArce* ensurePicture(int index);
    void slideBy(int pages);

    int idCount = 0;
    StepDraw_ListData* listData = nullptr;
    cocos2d::CCPoint touchStart;
    int page = 0;
    cocos2d::CCMenu* menu = nullptr;
    bool ready = false;
    bool sliding = false;
    int tab = 0;
    std::string type;
    std::vector<std::string> ids;
    cocos2d::CCNode* waitingSprite = nullptr;
    bool touching = false;
    bool relistPending = false;
    // The download's stored-row count when the list was made, and the time since.
    long listedRows = 0;
    float secondsSinceListing = 0;
};
