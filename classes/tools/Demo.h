// The worked demonstrations of one question: the ones that come with the
// practice data and those the web service keeps for the question, shown one
// at a time in the player under a bar of playback controls, with a sliding
// list of all of them at the right edge. From here the pupil deletes a
// stored demonstration or opens the recorder to make a new one.
//
// Every toolbox (question pages, dynamic pages, the scratch pad) opens it the
// same way:
//     CCDirector::sharedDirector()->pushScene(Demo::scene(...seven texts...));
#pragma once

#include <string>
#include <vector>

#include "app/MEMessageBox.h"
#include "cocos-ext.h"
#include "cocos2d.h"

class Player;
class ReplyReader;

class Demo : public MEPromptBox {
public:
    // The texts, in order: the picture of the question page, the practice's
    // id and "demo", the question's id and "demo", the user id and the
    // user's request key. The caller pushes the scene; the list pops itself.
    static cocos2d::CCScene* scene(std::string snapshotPath, std::string practiceId, std::string practiceDemo,
                                   std::string questionId, std::string questionDemo, std::string userId,
                                   std::string loginKey);
    static Demo* create();

    bool init() override;
    void onEnter() override;
    void onExit() override;
    bool ccTouchBegan(cocos2d::CCTouch* touch, cocos2d::CCEvent* event) override;
    void ccTouchMoved(cocos2d::CCTouch* touch, cocos2d::CCEvent* event) override;
    void ccTouchEnded(cocos2d::CCTouch* touch, cocos2d::CCEvent* event) override;

    // The prompt shown when there is nothing to watch: leave, or record.
    void onLeftButtonClicked() override;
    void onRightButtonClicked() override;

    // The caption of the demonstration shown (step titles, "watching").
    void showText(const std::string& text);

    void onMenu(cocos2d::CCObject* sender);
    void onListItem(cocos2d::CCObject* sender);
    void onDemosReply(cocos2d::extension::CCHttpClient* client, cocos2d::extension::CCHttpResponse* response);
    void onDeleteReply(cocos2d::extension::CCHttpClient* client, cocos2d::extension::CCHttpResponse* response);
    // The replies once a worker has read them; null when the transfer failed.
    void onDemosRead(ReplyReader* read);
    void onDeleteRead(ReplyReader* read);

    enum Tag {
        TAG_BACK = 400,
        TAG_REPLAY = 401,
        TAG_HIDE = 402,
        TAG_SLOW = 403,
        TAG_PAUSE = 404,
        TAG_QUICK = 405,
        TAG_DELETE = 406,
        TAG_NEW = 407,
        TAG_CAPTION = 408,
        TAG_LIST_TOGGLE = 409,
        TAG_FIRST_ENTRY = 410,
        TAG_DIALOG = 1642,
        TAG_LIST_LOADING = 8576,
        TAG_DELETE_LOADING = 8577,
    };
    // At most this many stored demonstrations of a reply are listed.
    static const int kMostStoredDemos = 30;

    // The request bodies, exactly as sent.
    std::string listBody() const;
    std::string deleteBody() const;

    const std::vector<std::string>& getDemoTexts() const { return demoTexts; }
    const std::vector<std::string>& getDemoNames() const { return demoNames; }
    const std::vector<std::string>& getDemoIds() const { return demoIds; }
    int getSelected() const { return selected; }
    Player* getPlayer() { return player_; }
    cocos2d::CCMenuItem* getReplayButton() { return replayButton; }
    cocos2d::CCMenuItem* getDeleteButton() { return deleteButton; }
    cocos2d::CCMenuItemToggle* getSlowToggle() { return slowToggle; }
    cocos2d::CCMenuItemToggle* getPauseToggle() { return pauseToggle; }
    cocos2d::CCMenuItemToggle* getQuickToggle() { return quickToggle; }
    cocos2d::CCMenuItemToggle* getListToggle() { return listToggle; }
    cocos2d::CCSprite* getListBar() { return listBar; }
    cocos2d::CCSprite* getBottomBar() { return bottomBar; }
    std::string getCaption();

private:
    // Deliberate: the control bar is "demo_player_bottonBar.png", the art's own name.
    void setupPlayerPage(const std::string& demoText);
    void buildList();
    void openDemo(const std::string& demoText);
    void requestDemos(const std::string& body);
    void requestDelete(const std::string& body);
    void post(const std::string& url, const std::string& body, cocos2d::extension::SEL_HttpResponse selector,
              int loadingTag);
    void slideList();
    bool listInSight() const;
    // A reply that arrives after the pupil left the page changes nothing.
    bool gone();
    void leave();
    void openRecorder();

    std::string snapshotPath_, practiceId_, practiceDemo_, questionId_, questionDemo_, userId_, loginKey_;
    std::vector<std::string> demoTexts, demoNames, demoIds;
    int selected = 0;
    Player* player_ = nullptr;
    cocos2d::CCMenuItem* replayButton = nullptr;
    cocos2d::CCMenuItemToggle* slowToggle = nullptr;
    cocos2d::CCMenuItemToggle* pauseToggle = nullptr;
    cocos2d::CCMenuItemToggle* quickToggle = nullptr;
    cocos2d::CCMenuItem* deleteButton = nullptr;
    cocos2d::CCMenuItemToggle* listToggle = nullptr;
    cocos2d::CCSprite* listBar = nullptr;
    cocos2d::CCSprite* bottomBar = nullptr;
    cocos2d::CCSize listBarSize, bottomBarSize;
    bool leaving = false;
    bool deleting = false;
};
