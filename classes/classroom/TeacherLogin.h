// The teacher edition's sign-in screen: user name and password, the account
// web site's registration page, and a panel that asks the service to mail the
// password to the teacher. A successful sign-in is remembered in the user
// defaults and opens the teacher's home.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include <json/json.h>

#include "cocos2d.h"
#include "cocos-ext.h"

class MyTextField;

class ReplyReader;

class TeacherLogin : public cocos2d::CCLayer {
public:
    static constexpr int kTagUsernameCaption = 300;
    static constexpr int kTagPasswordCaption = 350;
    static constexpr int kTagMenu = 123;
    static constexpr int kTagRecoveryPanel = 150;
    static constexpr int kTagRecoveryMenu = 151;
    static constexpr int kTagWaiting = 4444;

    static cocos2d::CCScene* scene();
    CREATE_FUNC(TeacherLogin);

    bool init() override;
    void onEnter() override;
    void onExit() override;
    bool ccTouchBegan(cocos2d::CCTouch* touch, cocos2d::CCEvent* event) override;

    void onLogin(cocos2d::CCObject* sender);
    void onRegister(cocos2d::CCObject* sender);
    void showRecoveryPanel(cocos2d::CCObject* sender);
    void onRecoverySubmit(cocos2d::CCObject* sender);
    void onCloseRecoveryPanel(cocos2d::CCObject* sender);

    void signIn();
    void requestPassword();
    void onSignInReply(cocos2d::extension::CCHttpClient* client, cocos2d::extension::CCHttpResponse* response);
    // Signs in with the reply once a worker has read it.
    void onSignInRead(ReplyReader& read);
    void onPasswordReply(cocos2d::extension::CCHttpClient* client, cocos2d::extension::CCHttpResponse* response);
    void onPasswordRead(ReplyReader& read);

    void setFormEnabled(bool enabled);
    void setRecoveryPanelEnabled(bool enabled);
    void hideLoading(int tag, bool enableForm);
    void closeRecoveryPanel();

    MyTextField* getUsernameField() const { return usernameField; }
    MyTextField* getPasswordField() const { return passwordField; }
    MyTextField* getEmailField() const { return emailField; }

    // The address of the account web site's registration page.
    static std::string registerPageUrl();
    // The user defaults a successful sign-in stores, in the order it stores
    // them: key and value ("teacher_autologin" is the integer 1). Nothing
    // when the reply's id or key cannot be one (accounts::signInAccount):
    // that reply is a failed sign-in. A book id that is no number leaves
    // the teacher without a book. The names are cut to the length of a
    // reply's text.
    static std::vector<std::pair<std::string, std::string>> rememberedSignIn(const Json::Value& reply,
                                                                             const std::string& username,
                                                                             const std::string& password);
    // The text shown for a refused recovery request's "message".
    static std::string recoveryRefusalText(const std::string& message);

private:
    void addWaiting(float y);
    void hideCoveredCaptions(float dt);

    MyTextField* usernameField = nullptr;
    MyTextField* passwordField = nullptr;
    MyTextField* emailField = nullptr;
    std::string username;
    std::string password;
    std::string email;
    bool touchRegistered = false;
};
