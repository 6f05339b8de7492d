// The pupil's settings layer over the chapter list: the profile (nickname or,
// for a guest, the parent's e-mail, names, birth year, login name, password,
// avatar) with its save request, the class row, the parents' and teachers'
// web pages, the medal board with the coin balance and the book row.
// Setting.cpp builds the screen; SettingProfile.cpp saves the profile and the
// class, SettingBook.cpp downloads the book again; SettingRules.h holds the
// rules the tests check without a screen.
#pragma once

#include <memory>
#include <string>

#include <json/json.h>

#include "cocos2d.h"
#include "cocos-ext.h"

#include "accounts/SettingRules.h"

class ExerciseImageLoader;
class MyTextField;
class ReplyReader;
class Tools_SelectScroll;

class Setting : public cocos2d::CCLayer {
public:
    static constexpr int kTagMenu = 0;
    static constexpr int kTagSave = 1;
    static constexpr int kTagFirstRow = 100;
    static constexpr int kTagFirstName = 101;
    static constexpr int kTagLastName = 102;
    static constexpr int kTagYearPicker = 103;
    static constexpr int kTagLoginName = 104;
    static constexpr int kTagPassword = 105;
    static constexpr int kTagClassField = 106;
    static constexpr int kTagClassToggle = 108;
    static constexpr int kTagPopupCancel = 109;
    static constexpr int kTagTeacherGo = 110;
    static constexpr int kTagParentGo = 111;
    static constexpr int kTagTeacherPage = 112;
    static constexpr int kTagParentPage = 113;
    static constexpr int kTagMyUid = 114;
    static constexpr int kTagRequestBlocker = 115;
    static constexpr int kTagBookBlocker = 555;
    static constexpr int kTagBookWaiting = 4444;
    static constexpr int kTagPopup = 6666;
    static constexpr int kTagMedalBoard = 120;
    static constexpr int kTagCoinLabel = 121;
    static constexpr int kTagClassMode = 122;

    ~Setting() override;
    static Setting* create();
    bool init() override;
    void update(float dt) override;
    void onEnter() override;
    void onExit() override;
    bool ccTouchBegan(cocos2d::CCTouch* touch, cocos2d::CCEvent* event) override;

    void onBack(cocos2d::CCObject* sender);
    void onSave(cocos2d::CCObject* sender);
    void onAvatarArrow(cocos2d::CCObject* sender);
    void onSaveReply(cocos2d::extension::CCHttpClient* client, cocos2d::extension::CCHttpResponse* response);
    // The save's reply once a worker has read it; null when the transfer failed.
    void onSaveRead(ReplyReader* read);

    void onClassButton(cocos2d::CCObject* sender);
    void onClassReply(cocos2d::extension::CCHttpClient* client, cocos2d::extension::CCHttpResponse* response);
    // Likewise for the class's reply.
    void onClassRead(ReplyReader* read);
    void onMyUid(cocos2d::CCObject* sender);
    void onWebPageButton(cocos2d::CCObject* sender);
    cocos2d::CCSprite* createWebPagePopup(int kind);
    void onChangeBook(cocos2d::CCObject* sender);
    void onUpdateBook(cocos2d::CCObject* sender);
    // Joins a live class: the class link starts and the search for the
    // teacher opens.
    void onClassMode(cocos2d::CCObject* sender);
    void onBookContentReply(cocos2d::extension::CCHttpClient* client, cocos2d::extension::CCHttpResponse* response);
    // The book, once a worker has read it.
    void onBookContentRead(ReplyReader& read);
    void pollImageDownload(float dt);
    // Writes the book file beside the frames, then says how it went.
    void saveBookFile();

    MyTextField* field(int tag);
    Tools_SelectScroll* yearPicker();
    cocos2d::CCMenuItem* saveButton();
    cocos2d::CCMenuItemToggle* classToggle();
    cocos2d::CCMenuItem* menuItem(int tag);
    cocos2d::CCSprite* getAvatarSprite() const { return avatarSprite; }
    int getAvatarId() const { return avatarId; }
    const Json::Value& getPendingProfile() const { return pendingProfile; }
    cocos2d::CCLabelTTF* getFirstRowCaption() const { return firstRowCaption; }
    ExerciseImageLoader* getImageLoader() const { return imageLoader.get(); }

private:
    void buildHeader();
    // Deliberate: the book button is "setting_chage_book.png", the art's own name.
    void buildProfilePage();
    void buildMedalBoard();
    cocos2d::CCLabelTTF* addCaption(const std::string& text, const cocos2d::CCPoint& position);
    MyTextField* addTextField(int tag, const cocos2d::CCPoint& position, float width, const std::string& text);
    void addRequestBlocker();
    void removeRequestBlocker();
    void endBookWait();
    void showAvatar();
    void restoreFields();
    bool isGuest() const;

    cocos2d::CCSprite* avatarSprite = nullptr;
    cocos2d::CCLabelTTF* firstRowCaption = nullptr;
    cocos2d::CCMenu* menu = nullptr;
    int avatarId = 1;
    Json::Value pendingProfile{Json::objectValue};
    float panelWidth = 0;
    std::unique_ptr<ExerciseImageLoader> imageLoader;
    std::shared_ptr<const std::string> bookText;  // shared with the picture loader
    bool touchRegistered = false;
    bool polling = false;
};
