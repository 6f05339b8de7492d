#include "classroom/TeacherLogin.h"

#include <map>

#include "accounts/AccountsCommon.h"
#include "app/Globals.h"
#include "app/LanguagePack.h"
#include "app/MEMessageBox.h"
#include "app/MyTextField.h"
#include "app/PlatformHooks.h"
#include "app/ReplyReader.h"
#include "app/Utils.h"
#include "classroom/TeacherMain.h"

using namespace cocos2d;
using namespace cocos2d::extension;

namespace {

// The dark cover of the password panel. It takes every touch that is not meant
// for the panel's own controls, so nothing on the sign-in form behind it can
// be reached while the panel is open, whatever state the form is in.
class RecoveryCover : public CCLayerColor {
public:
    static constexpr int kTouchPriority = MyTextField::TOUCH_PRIORITY - 1;
    static constexpr int kMenuPriority = kTouchPriority - 1;

    static RecoveryCover* create()
    {
        RecoveryCover* cover = new RecoveryCover();
        if (!cover->initWithColor(ccc4(0, 0, 0, 200))) {
            delete cover;
            return nullptr;
        }
        cover->autorelease();
        return cover;
    }
    void onEnter() override
    {
        CCLayerColor::onEnter();
        CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
    }
    void onExit() override
    {
        CCDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
        CCLayerColor::onExit();
    }
    bool ccTouchBegan(CCTouch* touch, CCEvent*) override
    {
        // The e-mail box sits below this cover in touch order; a touch on it
        // goes through, every other touch stops here.
        if (field && field->isEnabled()) {
            const CCPoint p = field->getBackground()->convertTouchToNodeSpace(touch);
            if (field->fieldRect().containsPoint(p)) return false;
        }
        return true;
    }
    MyTextField* field = nullptr;
};

void showMessage(const std::string& key, CCNode* parent, bool transparent = false)
{
    MEMessageBox* box = MEMessageBox::create(LanguagePack::getStringForKey(key), parent, 257, 0);
    if (box && transparent) box->setBackgroundOpacity(0);
}

// The frame around a box, stretched without stretching its round corners.
CCNode* frame(float width)
{
    CCScale9Sprite* sprite = CCScale9Sprite::create("login_textfield.png");
    sprite->setPreferredSize(CCSize(width, 60));
    return sprite;
}

}  // namespace

CCScene* TeacherLogin::scene()
{
    CCScene* scene = CCScene::create();
    if (TeacherLogin* layer = TeacherLogin::create()) scene->addChild(layer);
    return scene;
}

std::string TeacherLogin::registerPageUrl()
{
    // The site's login page ends in "/login/"; registration lives below it.
    return URL_SITE_LOGIN + "register/";
}

std::vector<std::pair<std::string, std::string>> TeacherLogin::rememberedSignIn(const Json::Value& reply,
                                                                                const std::string& username,
                                                                                const std::string& password)
{
    // Whatever is kept here is read back at every start: a value no service
    // would send (a key of megabytes, say) would bloat the user defaults and
    // break every later request.
    const accounts::SignInAccount account = accounts::signInAccount(reply, "id");
    if (!account.plausible()) return {};
    // A book id that is no number names no book file: signed in without one.
    const std::string book = accounts::replyId(reply, "book_id");
    return {{"teacher_autologin", "1"},
            {"teacher_user_id", account.id},
            {"book", book},
            {"teacher_usr", username},
            {"teacher_pwd", password},
            {"teacher_key", account.key},
            {"syllabus_name",
             accounts::cappedReplyText(reply, "syllabus_name") + accounts::cappedReplyText(reply, "book_name")}};
}

std::string TeacherLogin::recoveryRefusalText(const std::string& message)
{
    if (message == "the parent_email is not right") return LanguagePack::getStringForKey("parentmail_null");
    if (message == "email is not format") return LanguagePack::getStringForKey("email_error_format");
    return message;
}

bool TeacherLogin::init()
{
    if (!CCLayer::init()) return false;
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, -128, true);
    touchRegistered = true;

    const float W = screenWidth, H = screenHeight;
    const bool windows = deviceType == "windows";
    const bool tablet = deviceType == "iphone" || deviceType == "ipad";

    CCSprite* meadow = CCSprite::create("firstlogin_bg.png");
    meadow->setScaleX(wideScreenScale);
    meadow->setPosition(ccp(W / 2, H / 2));
    addChild(meadow);
    CCSprite* board = CCSprite::create("teacher_login_bg.png");
    board->setPosition(ccp(W / 2, H / 2));
    addChild(board);
    const float bgW = board->getContentSize().width;

    // The frames are drawn to the width of the boxes, which fill most of the
    // board, rather than at the picture's own small size.
    const float fieldW = bgW * 0.7f;
    CCNode* nameFrame = frame(fieldW);
    nameFrame->setPosition(ccp(W * 0.5f, H * 0.6f));
    addChild(nameFrame);
    const CCSize fieldSize(fieldW * 0.9f, 50);
    usernameField = MyTextField::create("textfield_bg.png", fieldSize, LanguagePack::getStringForKey("Username"));
    usernameField->setPosition(nameFrame->getPosition());
    addChild(usernameField);
    if (windows) {
        CCSprite* caption = CCSprite::create("login_username.png");
        caption->setAnchorPoint(ccp(0, 0.5f));
        caption->setPosition(ccp(W / 2 - fieldSize.width / 2 + 4, H * 0.6f));
        addChild(caption, 0, kTagUsernameCaption);
        usernameField->setPlaceHolder("");
    }

    CCNode* passwordFrame = frame(fieldW);
    passwordFrame->setPosition(ccp(W * 0.5f, H * 0.47f));
    addChild(passwordFrame);
    passwordField = MyTextField::create("textfield_bg.png", fieldSize, LanguagePack::getStringForKey("Password"));
    passwordField->setPasswordMode(true);
    passwordField->setPosition(passwordFrame->getPosition());
    addChild(passwordField);
    if (windows) {
        CCSprite* caption = CCSprite::create("login_pswd.png");
        caption->setAnchorPoint(ccp(0, 0.5f));
        caption->setPosition(ccp(W / 2 - fieldSize.width / 2 + 4, H * 0.47f));
        addChild(caption, 0, kTagPasswordCaption);
        passwordField->setPlaceHolder("");
    }

    CCMenuItemImage* login =
        CCMenuItemImage::create("login_login.png", "login_login_focus.png", this, menu_selector(TeacherLogin::onLogin));
    login->setPosition(tablet ? ccp(W / 2, H * 0.33f) : ccp(W / 2 - bgW * 0.2f, H * 0.33f));
    CCMenu* menu = CCMenu::create(login, nullptr);
    if (!tablet) {
        CCMenuItemImage* reg = CCMenuItemImage::create("login_to_register.png", "login_to_register_focus.png", this,
                                                       menu_selector(TeacherLogin::onRegister));
        reg->setPosition(ccp(W / 2 + bgW * 0.2f, H * 0.33f));
        menu->addChild(reg);
    }
    CCMenuItemImage* forgot = CCMenuItemImage::create("firstlogin_forgotpwd.png", "firstlogin_forgotpwd_focus.png",
                                                      this, menu_selector(TeacherLogin::showRecoveryPanel));
    forgot->setPosition(ccp(W / 2 - 140, H * 0.23f));
    menu->addChild(forgot);
    menu->setPosition(ccp(0, 0));
    addChild(menu, 0, kTagMenu);
    return true;
}

void TeacherLogin::onEnter()
{
    CCLayer::onEnter();
    schedule(schedule_selector(TeacherLogin::hideCoveredCaptions));
}

void TeacherLogin::hideCoveredCaptions(float)
{
    // A caption would sit on the typed text until the next touch shows the
    // captions again: hide it as soon as its box holds text.
    const std::pair<int, MyTextField*> captions[] = {{kTagUsernameCaption, usernameField},
                                                     {kTagPasswordCaption, passwordField}};
    for (const auto& [tag, field] : captions) {
        CCNode* caption = getChildByTag(tag);
        if (caption && caption->isVisible() && !field->getString().empty()) caption->setVisible(false);
    }
}

void TeacherLogin::onExit()
{
    if (touchRegistered) {
        CCDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
        touchRegistered = false;
    }
    CCLayer::onExit();
}

bool TeacherLogin::ccTouchBegan(CCTouch*, CCEvent*)
{
    const std::pair<int, MyTextField*> captions[] = {{kTagUsernameCaption, usernameField},
                                                     {kTagPasswordCaption, passwordField}};
    for (const auto& [tag, field] : captions)
        if (CCNode* caption = getChildByTag(tag)) caption->setVisible(field->getString().empty());
    return true;
}

void TeacherLogin::addWaiting(float y)
{
    CCSprite* waiting = Utils::createLoadingSprite();
    waiting->setPosition(ccp(screenWidth / 2, y));
    addChild(waiting, 5, kTagWaiting);
}

void TeacherLogin::onLogin(CCObject*)
{
    username = usernameField->getString();
    password = passwordField->getString();
    if (username.empty() || password.empty()) {
        showMessage(username.empty() ? "WUsername" : "WPassword", this);
        return;
    }
    setFormEnabled(false);
    addWaiting(screenHeight / 2);
    signIn();
}

void TeacherLogin::signIn()
{
    std::map<std::string, std::string> params;
    params["device_type"] = deviceType;
    params["password"] = password;
    params["type"] = "3";
    params["username"] = username;
    const std::string url = Utils::buildGetUrl(URL_USER_LOGIN, params);
    // The query carries the password: the log gets the address only.
    CCLog("TeacherLogin: url = %s", accounts::urlForLog(url).c_str());
    accounts::sendGet(url, "Login", this, httpresponse_selector(TeacherLogin::onSignInReply), reply_bounds::kSignIn);
}

void TeacherLogin::onSignInReply(CCHttpClient*, CCHttpResponse* response)
{
    if (!response || !response->isSucceed()) {
        hideLoading(kTagWaiting, true);
        showMessage("NCFCATA", this);
        return;
    }
    const std::string tag = response->getHttpRequest() ? response->getHttpRequest()->getTag() : "";
    if (tag != "Login") {
        hideLoading(kTagWaiting, true);
        return;
    }
    // Read on a worker, "status" with it: a reply of megabytes does not stop
    // the screen, and the waiting indicator turns until it is read.
    ReplyReader::readThen(response, this, [this](ReplyReader& read) { onSignInRead(read); });
}

void TeacherLogin::onSignInRead(ReplyReader& read)
{
    hideLoading(kTagWaiting, true);
    if (read.status() != 1) {
        showMessage("URPE", this);
        return;
    }
    const Json::Value& reply = read.reply();
    const std::vector<std::pair<std::string, std::string>> remembered = rememberedSignIn(reply, username, password);
    if (remembered.empty()) {
        showMessage("URPE", this);
        return;
    }
    currentUserId = accounts::replyId(reply, "id");
    sessionKey = accounts::replyToken(reply, "key");
    // The book id names the teacher's book file: digits only.
    currentBookId = accounts::replyId(reply, "book_id");
    for (const auto& [key, value] : remembered) {
        if (key == "teacher_autologin")
            Utils::base_int_encode(key.c_str(), 1);
        else
            Utils::base_string_encode(key.c_str(), value);
    }
    CCUserDefault::sharedUserDefault()->flush();
    CCDirector::sharedDirector()->replaceScene(TeacherMain::scene());
}

void TeacherLogin::onRegister(CCObject*) { openUrl(registerPageUrl().c_str()); }

void TeacherLogin::showRecoveryPanel(CCObject*)
{
    if (getChildByTag(kTagRecoveryPanel)) return;
    const float W = screenWidth, H = screenHeight;
    RecoveryCover* panel = RecoveryCover::create();
    CCSprite* panelBg = CCSprite::create("login_getpwd_bg.png");
    panelBg->setPosition(ccp(W / 2, H * 0.6f));
    panel->addChild(panelBg);
    const CCSize size = panelBg->getContentSize();
    CCMenuItemImage* close = CCMenuItemImage::create("login_close.png", "login_close.png", this,
                                                     menu_selector(TeacherLogin::onCloseRecoveryPanel));
    close->setPosition(ccp(W / 2 + size.width * 0.45f, H / 2 + size.height * 0.6f));
    CCMenuItemImage* submit = CCMenuItemImage::create("login_getpwd_submit.png", "login_getpwd_submit_sel.png", this,
                                                      menu_selector(TeacherLogin::onRecoverySubmit));
    submit->setPosition(ccp(W / 2, H / 2));
    CCMenu* menu = CCMenu::create(close, submit, nullptr);
    menu->setPosition(ccp(0, 0));
    // Above the cover in touch order, which takes every other touch.
    menu->setTouchPriority(RecoveryCover::kMenuPriority);
    panel->addChild(menu, 0, kTagRecoveryMenu);
    emailField = MyTextField::create("login_textfield.png", CCSize(size.width * 0.7f, 60),
                                     LanguagePack::getStringForKey("registermail"));
    emailField->setPosition(ccp(W * 0.5f, H * 0.65f));
    panel->addChild(emailField);
    panel->field = emailField;
    addChild(panel, 0, kTagRecoveryPanel);
    emailField->attachWithIME();
    emailField->moveWithKeyboard = true;
    setFormEnabled(false);
}

void TeacherLogin::onRecoverySubmit(CCObject*)
{
    email = emailField ? emailField->getString() : "";
    if (email.empty()) {
        showMessage("emailNull", this, true);
        return;
    }
    addWaiting(screenHeight / 2 + 50);
    requestPassword();
}

void TeacherLogin::requestPassword()
{
    setRecoveryPanelEnabled(false);
    std::map<std::string, std::string> params;
    params["teacher_email"] = email;
    const std::string url = Utils::buildGetUrl(API_BASE_URL + "/get_teacher_password", params);
    CCLog("TeacherLogin: url = %s", accounts::urlForLog(url).c_str());
    accounts::sendGet(url, "GET Password", this, httpresponse_selector(TeacherLogin::onPasswordReply));
}

void TeacherLogin::onPasswordReply(CCHttpClient*, CCHttpResponse* response)
{
    if (!response || !response->isSucceed()) {
        setRecoveryPanelEnabled(true);
        // The sign-in form stays disabled while the panel is open: only a
        // successful reply or the close button closes the panel and frees it.
        hideLoading(kTagWaiting, getChildByTag(kTagRecoveryPanel) == nullptr);
        showMessage("NCFCATA", this);
        return;
    }
    // Read on a worker, "status" with it: a reply of megabytes does not stop
    // the screen, and the panel waits until it is read.
    ReplyReader::readThen(response, this, [this](ReplyReader& read) { onPasswordRead(read); });
}

void TeacherLogin::onPasswordRead(ReplyReader& read)
{
    setRecoveryPanelEnabled(true);
    if (read.status() == 1) {
        hideLoading(kTagWaiting, true);
        closeRecoveryPanel();
        showMessage("get_pwd_done", this);
        return;
    }
    hideLoading(kTagWaiting, false);
    const std::string message = accounts::cappedReplyText(read.reply(), "message");
    MEMessageBox* box = MEMessageBox::create(recoveryRefusalText(message), this, 257, 0);
    if (box) box->setBackgroundOpacity(0);
}

void TeacherLogin::setFormEnabled(bool enabled)
{
    if (CCMenu* menu = dynamic_cast<CCMenu*>(getChildByTag(kTagMenu))) menu->setEnabled(enabled);
    if (usernameField) usernameField->setEnabled(enabled);
    if (passwordField) passwordField->setEnabled(enabled);
}

void TeacherLogin::setRecoveryPanelEnabled(bool enabled)
{
    CCNode* panel = getChildByTag(kTagRecoveryPanel);
    if (!panel) return;
    if (CCMenu* menu = dynamic_cast<CCMenu*>(panel->getChildByTag(kTagRecoveryMenu))) menu->setEnabled(enabled);
    if (emailField) emailField->setEnabled(enabled);
}

void TeacherLogin::hideLoading(int tag, bool enableForm)
{
    if (getChildByTag(tag)) removeChildByTag(tag, true);
    setFormEnabled(enableForm);
}

void TeacherLogin::closeRecoveryPanel()
{
    if (getChildByTag(kTagRecoveryPanel)) removeChildByTag(kTagRecoveryPanel, true);
    emailField = nullptr;
    setFormEnabled(true);
}

void TeacherLogin::onCloseRecoveryPanel(CCObject*) { closeRecoveryPanel(); }
