// The pupil edition's start screen: the textbook, the users who signed in on
// this machine as avatars, the start, login and parents buttons. Built anew on
// every visit; the user list and the current user are re-read each time.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "cocos2d.h"
#include "cocos-ext.h"

class ExerciseImageLoader;
class Register;
class ReplyReader;

// Entries of the "setting" user list as last loaded by the menu.
extern int localUserCount;
// True at program start; the first menu build of the run clears it.
extern bool startHintPending;

class Main : public cocos2d::CCLayer {
public:
    // Node tags.
    static constexpr int kTagLayer = 101;  // the menu layer in its scene
    static constexpr int kTagButtonMenu = 333;
    static constexpr int kTagBookCover = 334;
    static constexpr int kTagMask = 555;  // version block, start hint, download dialog
    static constexpr int kTagHintPicture = 666;
    static constexpr int kTagAvatarBase = 1000;  // + slot 0, 1, 2
    // The dialog that downloads a book again after a failed download.
    static constexpr int kTagDialog = 222;
    static constexpr int kTagBarBackground = 335;
    static constexpr int kTagBar = 336;

    Main();
    ~Main() override;

    static cocos2d::CCScene* scene();
    static Main* create();

    bool init() override;
    void onEnter() override;

    void ccTouchesBegan(cocos2d::CCSet* touches, cocos2d::CCEvent* event) override;
    void ccTouchesMoved(cocos2d::CCSet* touches, cocos2d::CCEvent* event) override;
    void ccTouchesEnded(cocos2d::CCSet* touches, cocos2d::CCEvent* event) override;

    // Makes list entry index (1-based) the current user and settles the
    // coins an ended run of theirs left.
    void selectUser(int index);

    void onLoginButton(cocos2d::CCObject* sender);
    void onParentsButton(cocos2d::CCObject* sender);
    void onStartButton(cocos2d::CCObject* sender);
    // Deliberate: its button is "helpscene_bt_goon.png" ("go on"), the art's own name.
    void onStartHintGoOn(cocos2d::CCObject* sender);

    bool checkAppVersion();
    void loadUsers();
    // The login and parents buttons and, once the users are loaded, the
    // name, the start button and the avatars.
    void buildMenu();
    void buildMenuLater(float dt);
    void buildUserAvatars();
    void layoutUserAvatars();
    void showStartHint();
    // Give the full-screen background and the book cover their pictures if
    // they have none yet.
    void showBackground();
    void showCover();

    // Repair of a book download that failed earlier: fetches the book again,
    // then its images under a progress bar, and opens the chapter list.
    void startBookRedownload();
    void onBookRedownloadReply(cocos2d::extension::CCHttpClient* client, cocos2d::extension::CCHttpResponse* response);
    // The book, once a worker has read it.
    void onBookRedownloadRead(ReplyReader& read);
    void pollBookRedownload(float dt);
    void finishBookRedownload();
    // The re-downloaded book is stored: the user's book follows it.
    void recordRedownloadedBook();
    void closeRedownloadDialog();

    // Read access for tests and the headless driver.
    cocos2d::CCArray* getAvatars() const { return avatars; }
    cocos2d::CCLabelTTF* getNameLabel() const { return nameLabel; }
    const std::vector<std::string>& getUserNames() const { return userNames; }
    ExerciseImageLoader* getImageLoader() const { return imageLoader; }
    cocos2d::CCSprite* getBackground() const { return background; }
    cocos2d::CCSprite* getCover() const { return cover; }

private:
    // What hides the menu when its first frame is drawn.
    enum class Cover { None, StartHint, FirstLoginPanel };

    Register* openRegistration();
    void chooseUser(int index);
    void settleCoins();
    void buildUserMenu();

    cocos2d::CCSprite* background = nullptr;  // children of this layer
    cocos2d::CCSprite* cover = nullptr;
    Cover coveredAtStart = Cover::None;
    bool usersLoaded = false;  // the user list was read (no version block, no first login)
    // Shared with the picture loader.
    std::shared_ptr<const std::string> bookText;
    ExerciseImageLoader* imageLoader = nullptr;
    cocos2d::CCPoint touchStartPoint;
    bool touchOnAvatar = false;
    bool touchMoved = false;
    int touchedSlot = 0;
    int touchedUserId = -1;
    std::vector<std::string> userNames;
    std::vector<int> userIds;
    std::vector<int> userImageIds;
    cocos2d::CCLabelTTF* nameLabel = nullptr;
    cocos2d::CCArray* avatars = nullptr;
};
