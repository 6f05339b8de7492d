// The pupil's assignment list: the assignments stored in the local database
// in three tabs (not done, done, all), one row each with its deadline, topic
// and remark and a start button that opens its practices. Opened from the
// chapter list it first brings the stored assignments up to date with the
// server; opened from the start-up reminder (which has just done so) it
// does not.
#pragma once

#include <string>
#include <vector>

#include <json/json.h>

#include "base/PendingWork.h"
#include "cocos2d.h"
#include "cocos-ext.h"
#include "database/DBService.h"

class ExerciseImageLoader;
class SlicedStore;

class TaskSelect : public cocos2d::CCLayer {
public:
    // Tags of the layer's children.
    static constexpr int kTagTabs = 0;
    static constexpr int kTagContent = 4;
    static constexpr int kTagPanel = 5;
    static constexpr int kTagWaiting = 7;
    static constexpr int kTagEmptyMessage = 8;
    static constexpr int kTagStartMenu = 9;
    static constexpr int kTagLoadingText = 10;  // "loading" while a reply is read and stored
    // Tags of the tab toggles.
    static constexpr int kTabUndone = 1;
    static constexpr int kTabDone = 2;
    static constexpr int kTabAll = 3;

    // fromReminder: opened by the start-up reminder, which has just
    // synchronised; otherwise the assignments are requested at once.
    static cocos2d::CCScene* scene(bool fromReminder);
    CREATE_FUNC(TaskSelect);
    ~TaskSelect() override;

    bool init() override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    bool ccTouchBegan(cocos2d::CCTouch* touch, cocos2d::CCEvent* event) override;
    void ccTouchMoved(cocos2d::CCTouch* touch, cocos2d::CCEvent* event) override;
    void ccTouchEnded(cocos2d::CCTouch* touch, cocos2d::CCEvent* event) override;

    // Synchronisation.
    void requestAssignments();
    void onAssignmentsReply(cocos2d::extension::CCHttpClient* client, cocos2d::extension::CCHttpResponse* response);
    // Takes a reply's text: read on a worker, its pictures fetched, then
    // stored a slice per frame; the list is shown again once it is stored.
    void takeReplyText(std::string text);
    void pollReply(float dt);
    // Reads the stored rows' ids and states a page at a time until a
    // frame's share is spent; the list is complete once all are read.
    void readListing(float dt);
    bool isListingRead() const { return listingDone; }
    // Rows read per page, and what one frame spends reading them (at least
    // one page; tests set 0 for a page a frame).
    static constexpr int kListingPage = 500;
    static double listingSeconds;
    // The store under way, if any (tests and benchmarks).
    SlicedStore* getStore() const { return store; }

    // The list.
    void refreshList(bool announceEmpty);
    void addAssignmentRow(bool done, const DBService::Row& row, cocos2d::CCMenu* menu);
    void buildTabs();
    void onTabSelected(cocos2d::CCObject* sender);
    void onStartAssignment(cocos2d::CCObject* sender);
    void onClose(cocos2d::CCObject* sender);

    // Whether a row whose assignment_submitted is `submitted` is listed in
    // the tab: not done is exactly "0", done is any text after "0" in byte
    // order; anything else ("", "-1") is listed in no tab.
    static bool listedInTab(int tab, const std::string& submitted);

    // Read access for tests.
    int selectedTab() const;
    cocos2d::CCLayer* getContent() const { return content; }
    float getNextY() const { return nextY; }
    bool closesToMainMenu() const { return returnToMainMenu; }
    // The listed assignments' ids and states (syn_assignment_getListing).
    const DBService::Rows& getRows() const { return rows; }
    ExerciseImageLoader* getImageLoader() const { return imageLoader; }

    // Makes the nodes of the listed rows that are within a screen of what
    // shows and have none yet.
    void buildRowsInView();

private:
    struct ListedRow {
        size_t index;  // into rows
        bool done;
        float top;  // the row's first line, in the row layer
        bool built;
    };

    cocos2d::CCMenuItemToggle* tab(int tag) const;
    float panelWidth();
    void followStore(SlicedStore* next);
    // Where the waiting indicator turns, in the title band.
    static cocos2d::CCPoint waitingPosition();
    static constexpr float kWaitingScale = 0.5f;
    void showLoadingText();
    // The empty tab's message, or the way back to the main menu.
    void finishListing();

    cocos2d::CCLayer* content = nullptr;
    float nextY = 0;
    bool dragging = false;
    bool returnToMainMenu = false;
    SlicedStore* store = nullptr;  // retained while it is followed
    bool picturesAsked = false;
    bool wholeList = false;  // the request asked from the start
    DBService::Rows rows;
    ExerciseImageLoader* imageLoader = nullptr;
    cocos2d::CCMenu* tabs = nullptr;
    cocos2d::CCMenuItemImage* closeButton = nullptr;
    std::vector<ListedRow> listed;  // the rows of the selected tab, in order
    float listingTop = 0;           // where the next listed row goes
    bool listingDone = true;
    numiko::PendingWork::Job reading;  // while rows are left to read on the stage
    bool announceEmptyWhenRead = false;
};
