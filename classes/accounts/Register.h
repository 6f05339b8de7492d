// The modal registration panel on the main menu: last name, first name and
// parent's e-mail, a birth year and one of six avatars; on the very first
// start also a guest account. Success makes the new account the current user
// and opens the syllabus choice.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "cocos2d.h"
#include "cocos-ext.h"

class MyTextField;

class ReplyReader;

class Register : public cocos2d::CCLayer {
public:
    static constexpr int kTagMenu = 15;
    static constexpr int kTagYearPicker = 25;
    static constexpr int kTagWaiting = 4444;
    static constexpr int kTagCaptionLast = 345;
    static constexpr int kTagCaptionFirst = 234;
    static constexpr int kTagCaptionEmail = 456;

    ~Register() override;
    static Register* create();

    // Builds the content; called once, right after create.
    // Deliberate: the panel's buttons are "registe_reged*.png" / "registe_right*.png", the art's own names.
    void buildPanel();

    void onEnter() override;
    void onExit() override;
    bool ccTouchBegan(cocos2d::CCTouch* touch, cocos2d::CCEvent* event) override;

    void onSubmit(cocos2d::CCObject* sender);
    void onGuest(cocos2d::CCObject* sender);
    void onClose(cocos2d::CCObject* sender);
    void onLoginButton(cocos2d::CCObject* sender);
    void onAvatarArrow(cocos2d::CCObject* sender);

    void sendRegisterRequest();
    void onRegisterReply(cocos2d::extension::CCHttpClient* client, cocos2d::extension::CCHttpResponse* response);
    // The reply, once a worker has read it.
    void onRegisterRead(ReplyReader& read);
    void endWaiting(int tag);

    static cocos2d::CCTexture2D* avatarTexture(int n);

    int getAvatarId() const { return avatarId; }
    MyTextField* getLastNameField() const { return lastNameField; }
    MyTextField* getFirstNameField() const { return firstNameField; }
    MyTextField* getEmailField() const { return emailField; }
    cocos2d::CCSprite* getAvatarSprite() const { return avatarSprite; }

private:
    // A button whose pressed picture comes with the others a tick after the
    // panel first shows: nobody presses a button sooner.
    cocos2d::CCMenuItemImage* button(const char* normal, const char* pressed, cocos2d::SEL_MenuHandler handler);
    void addPressedPictures(float dt);

    std::vector<std::pair<cocos2d::CCMenuItemImage*, std::string>> pressedPictures;  // items the menu holds
    MyTextField* lastNameField = nullptr;
    MyTextField* firstNameField = nullptr;
    MyTextField* emailField = nullptr;
    std::string firstNameText;
    std::string lastNameText;
    std::string emailText;
    cocos2d::CCSprite* avatarSprite = nullptr;
    int avatarId = 1;
    float panelWidth = 0;
    bool touchRegistered = false;
};
