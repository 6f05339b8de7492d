// The modal login panel on the main menu: user name and password, a
// forgotten-password form, and after a successful login the download of the
// pupil's book with a progress bar, ending in the chapter list.
#pragma once

#include <string>

#include "cocos2d.h"
#include "cocos-ext.h"

#include <json/json.h>

class MyTextField;
class ExerciseImageLoader;
class ReplyReader;

class Login : public cocos2d::CCLayer {
public:
    static constexpr int kTagMenu = 1818;
    static constexpr int kTagUsernameCaption = 3030;
    static constexpr int kTagPasswordCaption = 3040;
    static constexpr int kTagUsernameField = 3050;
    static constexpr int kTagPasswordField = 3060;
    // The forgotten-password form, one tag after another: + 0 the dimming, + 1 the
    // form, + 2 its menu, + 3 the e-mail caption (Windows only), then the field.
    static constexpr int kTagFormFirst = 3070;
    static constexpr int kTagWaiting = 4444;
    static constexpr int kTagBarBackground = 1717;
    static constexpr int kTagBar = 1919;

    ~Login() override;
    static Login* create();

    // Builds the content; whoever opens the panel calls it, then adds the
    // panel to its own parent at z 6.
    void setupPanel();

    void onEnter() override;
    void onExit() override;
    bool ccTouchBegan(cocos2d::CCTouch* touch, cocos2d::CCEvent* event) override;

    void onLoginButton(cocos2d::CCObject* sender);
    void onRegisterButton(cocos2d::CCObject* sender);
    void onCloseButton(cocos2d::CCObject* sender);
    void onForgotPasswordButton(cocos2d::CCObject* sender);
    void onForgotPasswordSubmit(cocos2d::CCObject* sender);
    void closeForgotPasswordForm(cocos2d::CCObject* sender);

    void sendLogin();
    void onServerReply(cocos2d::extension::CCHttpClient* client, cocos2d::extension::CCHttpResponse* response);
    void sendPasswordRequest();
    void onPasswordReply(cocos2d::extension::CCHttpClient* client, cocos2d::extension::CCHttpResponse* response);
    void restoreAfterRequest(int tag);

    // Book download after login.
    void requestBook();
    void showBookProgress();
    void pollBookDownload(float dt);
    void finishBookDownload();

    MyTextField* getUsernameField() const { return usernameField; }
    MyTextField* getPasswordField() const { return passwordField; }
    MyTextField* getParentEmailField() const { return parentEmailField; }
    int getForgotMenuTag() const { return forgotMenuTag; }
    ExerciseImageLoader* getImageLoader() const { return imageLoader; }

private:
    // Signs in with the reply once a worker has read it.
    void onLoginReply(ReplyReader& reply);
    void applyLoginReply(const Json::Value& reply);
    void onBookReply(ReplyReader& read);

    MyTextField* usernameField = nullptr;
    MyTextField* passwordField = nullptr;
    MyTextField* parentEmailField = nullptr;
    std::string typedUsername;
    std::string typedPassword;
    std::string parentEmailText;
    int forgotMenuTag = 0;
    int emailLabelTag = 0;
    float panelWidth = 0;
    std::string bookText;
    std::string bookPath;
    ExerciseImageLoader* imageLoader = nullptr;
    bool touchRegistered = false;
};
