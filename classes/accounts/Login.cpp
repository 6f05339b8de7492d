/*
 * Signs a pupil in from a modal panel, then downloads that pupil's book and opens the chapter
 * scene. Button presses check the typed texts, disable the controls and send a request. The
 * sign-in and book replies both come through onServerReply, told apart by request tag, and are
 * read on a worker. An accepted sign-in fills the global session values, the user defaults and the
 * stored user list first, because the book request is built from them. The forgotten-password form
 * lies over the panel with its own request; a nonzero forgotMenuTag marks it as open.
 */
#include "accounts/Login.h"

#include "accounts/AccountsCommon.h"
#include "accounts/Main.h"
#include "accounts/Register.h"
#include "app/Globals.h"
#include "app/LanguagePack.h"
#include "app/MyTextField.h"
#include "app/ReplyReader.h"
#include "app/Utils.h"
#include "base/CCJsonText.h"
#include "learning/Coins.h"
#include "learning/BookDocument.h"
#include "learning/BookStore.h"
#include "learning/ChapterScene.h"
#include "learning/ExerciseImageLoader.h"

using namespace cocos2d;
using namespace cocos2d::extension;

// The loader still exists when the panel goes during a download or after a failed one.
// finishBookDownload deletes it earlier and clears the pointer, so it is not deleted twice.
Login::~Login()
{
    // Releasing the loader stores the names of the images it fetched.
    delete imageLoader;
}

// Returns an autoreleased panel without content. The caller has to add it to a parent, or retain
// it, before the current autorelease pool is drained.
Login* Login::create()
{
    Login* panel = new Login();
    if (!panel->init()) {
        delete panel;
        return nullptr;
    }
    panel->autorelease();
    return panel;
}

void Login::onEnter() { CCLayer::onEnter(); }

// The touch dispatcher holds a reference to its delegates, so a panel left registered would
// outlive its removal and go on taking touches. The flag skips this for a panel that was not set
// up.
void Login::onExit()
{
    if (touchRegistered) {
        CCDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
        touchRegistered = false;
    }
    CCLayer::onExit();
}

// Registers for touches and builds the children in one of two looks, chosen by first_login. It
// must run once per panel: a second call would add another set of children under the same tags.
void Login::setupPanel()
{
    const float W = screenWidth, H = screenHeight;
    // Menus use priority -128 as well, and among equals the one registered last is asked first.
    // The panel's menu registers when it enters the stage, after this call, so its buttons get
    // their touches before the panel takes the rest.
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, -128, true);
    touchRegistered = true;
    forgotMenuTag = 0;
    emailLabelTag = 0;

    CCMenuItem* closeItem = nullptr;
    if (Utils::base_bool_decode("first_login", false)) {
        CCSprite* bg = CCSprite::create("firstlogin_bg.png");
        bg->setScaleX(wideScreenScale);
        bg->setPosition(ccp(W / 2, H / 2));
        addChild(bg);
        CCSprite* panel = CCSprite::create("firstlogin_login_bg.png");
        panel->setPosition(ccp(W / 2, H / 2));
        addChild(panel);
        panelWidth = panel->getContentSize().width;
        // During the first login there is no way to close the panel. CCMenu::create reads its
        // items up to the first null, so an empty item fills the place: a null here would drop the
        // forgotten-password button behind it.
        closeItem = CCMenuItem::create();
    } else {
        addChild(CCLayerColor::create(ccc4(0, 0, 0, 200)));
        CCSprite* panel = CCSprite::create("parent_loginBG.png");
        panel->setPosition(ccp(W / 2, 0.45f * H));
        addChild(panel);
        panelWidth = panel->getContentSize().width;
        const CCSize size = panel->getContentSize();
        closeItem =
            CCMenuItemImage::create("login_close.png", "login_close.png", this, menu_selector(Login::onCloseButton));
        closeItem->setPosition(ccp(W / 2 + 0.45f * size.width, H / 2 + 0.36f * size.height));
    }

    CCMenuItemImage* login =
        CCMenuItemImage::create("login_login.png", "login_login_focus.png", this, menu_selector(Login::onLoginButton));
    // Placed by panelWidth so that both looks share this code: with a panel 600 wide, login sits
    // 120 left of the middle and register 120 right of it.
    login->setPosition(ccp(W / 2 - 0.2f * panelWidth, 0.33f * H));
    CCMenuItemImage* toRegister = CCMenuItemImage::create("login_to_register.png", "login_to_register_focus.png", this,
                                                          menu_selector(Login::onRegisterButton));
    toRegister->setPosition(ccp(W / 2 + 0.2f * panelWidth, 0.33f * H));
    CCMenuItemImage* forgot = CCMenuItemImage::create("firstlogin_forgotpwd.png", "firstlogin_forgotpwd_focus.png",
                                                      this, menu_selector(Login::onForgotPasswordButton));
    forgot->setPosition(ccp(W / 2 - 0.25f * panelWidth, 0.23f * H));
    CCMenu* menu = CCMenu::create(login, toRegister, closeItem, forgot, nullptr);
    menu->setPosition(ccp(0, 0));
    addChild(menu, 0, kTagMenu);

    // On Windows the fields get no hint text. Pictures laid over them at z 1 name them instead,
    // and ccTouchBegan shows or hides these.
    const bool windows = deviceType == "windows";
    const CCSize fieldSize(0.7f * panelWidth, 60);
    usernameField =
        MyTextField::create("login_textfield.png", fieldSize, windows ? "" : LanguagePack::getStringForKey("Username"));
    usernameField->setPosition(ccp(W / 2, 0.6f * H));
    addChild(usernameField, 0, kTagUsernameField);
    passwordField = MyTextField::create("login_textfield.png", fieldSize,
                                        windows ? "" : LanguagePack::getStringForKey("Password"), "Arial", true);
    passwordField->setPosition(ccp(W / 2, 0.47f * H));
    addChild(passwordField, 0, kTagPasswordField);
    if (windows) {
        CCSprite* userCaption = CCSprite::create("login_username.png");
        userCaption->setAnchorPoint(ccp(0, 0.5f));
        // The caption starts 3 inside the field's left edge: on a screen 1024 wide with a field of
        // 420, at 512 - 210 + 3 = 305.
        userCaption->setPosition(ccp(W / 2 - fieldSize.width / 2 + 3, 0.6f * H));
        addChild(userCaption, 1, kTagUsernameCaption);
        CCSprite* passwordCaption = CCSprite::create("login_pswd.png");
        passwordCaption->setAnchorPoint(ccp(0, 0.5f));
        passwordCaption->setPosition(ccp(W / 2 - fieldSize.width / 2 + 3, 0.47f * H));
        addChild(passwordCaption, 1, kTagPasswordCaption);
    }
}

// Claims every touch that reaches the panel, so that nothing behind it reacts, and refreshes the
// captions on the way. A caption is visible while its field is empty and has no edit requested.
bool Login::ccTouchBegan(CCTouch*, CCEvent*)
{
    const std::pair<int, MyTextField*> captions[] = {
        {kTagUsernameCaption, usernameField}, {kTagPasswordCaption, passwordField}, {emailLabelTag, parentEmailField}};
    for (const auto& [tag, field] : captions) {
        // Tag 0 means there is no e-mail caption: the form is closed, or its field carries a hint
        // of its own. The field pointers are null once showBookProgress has cleared the panel.
        if (tag == 0 || !field) continue;
        CCNode* caption = getChildByTag(tag);
        if (caption) caption->setVisible(!field->editRequested && field->getString().empty());
    }
    CCLog("begin  %d", emailLabelTag);
    return true;
}

// The typed texts are copied here, and both sendLogin and applyLoginReply use the copies. What is
// stored after the sign-in is therefore what was sent, whatever the fields hold by then.
void Login::onLoginButton(CCObject*)
{
    typedUsername = usernameField->getString();
    typedPassword = passwordField->getString();
    if (typedUsername.empty()) {
        accounts::showMessageKey("WUsername", this);
        return;
    }
    if (typedPassword.empty()) {
        accounts::showMessageKey("WPassword", this);
        return;
    }
    // Stays disabled until restoreAfterRequest, so that a second press cannot send another request
    // while the first is out.
    static_cast<CCMenu*>(getChildByTag(kTagMenu))->setEnabled(false);
    CCSprite* waiting = Utils::createLoadingSprite();
    waiting->setPosition(ccp(screenWidth / 2, screenHeight / 2));
    addChild(waiting, 5, kTagWaiting);
    sendLogin();
}

void Login::sendLogin()
{
    std::map<std::string, std::string> params;
    params["device_type"] = deviceType;
    params["password"] = typedPassword;
    params["push_token"] = pushToken;
    params["username"] = typedUsername;
    const std::string url = Utils::buildGetUrl(URL_USER_LOGIN, params);
    // The query holds the password: only the address goes to the log.
    CCLog("%s", accounts::urlForLog(url).c_str());
    // onServerReply goes by the tag "Login"; with another spelling here the reply would be dropped
    // without a message.
    accounts::sendGet(url, "Login", this, httpresponse_selector(Login::onServerReply), reply_bounds::kSignIn);
}

// Takes away the waiting picture and gives back the controls on top. With the form open only the
// form wakes; the menu beneath stays disabled until the form is closed.
void Login::restoreAfterRequest(int tag)
{
    if (getChildByTag(tag)) removeChildByTag(tag, true);
    if (forgotMenuTag != 0) {
        if (parentEmailField) parentEmailField->setEnabled(true);
        CCMenu* form = static_cast<CCMenu*>(getChildByTag(forgotMenuTag));
        if (form) form->setEnabled(true);
    } else {
        CCMenu* menu = static_cast<CCMenu*>(getChildByTag(kTagMenu));
        if (menu) menu->setEnabled(true);
    }
}

void Login::onServerReply(CCHttpClient*, CCHttpResponse* response)
{
    if (!response) return;
    if (!getParent()) return;  // the panel was closed meanwhile
    // Reached by both requests. If the book request fails, the sign-in has already been applied;
    // the menu comes back, and pressing login again repeats both steps.
    if (!response->isSucceed()) {
        restoreAfterRequest(kTagWaiting);
        accounts::showMessageKey("NCFCATA", this);
        return;
    }
    // A reply without a request gets an empty tag, matches neither name below and is dropped.
    const std::string tag = response->getHttpRequest() ? response->getHttpRequest()->getTag() : "";
    if (tag == "GET Book data") {
        // A book runs to megabytes: read on a worker, its text kept to be
        // stored once its pictures are in.
        ReplyReader::readThen(
            response, this, [this](ReplyReader& read) { onBookReply(read); }, true);
        return;
    }
    if (tag != "Login") return;
    // Read on a worker, "status" with it: a reply of megabytes does not stop
    // the screen, and the waiting indicator turns until it is read.
    ReplyReader::readThen(response, this, [this](ReplyReader& read) { onLoginReply(read); });
}

// Judges the answer in steps: it must be an object, then carry status 1, then name a plausible
// account. Nothing is stored before all three hold, so a refused sign-in leaves the previous
// user's values in place.
void Login::onLoginReply(ReplyReader& read)
{
    if (!read.isObject()) {
        // Nothing was said about the password: the answer itself is broken.
        restoreAfterRequest(kTagWaiting);
        accounts::showMessageKey("service_error", this);
        return;
    }
    const Json::Value& reply = read.reply();
    if (read.status() != 1) {
        restoreAfterRequest(kTagWaiting);
        // One refusal text is known and shown through its language key, an empty one gets a
        // general message, and others appear as the service worded them.
        const std::string message = accounts::cappedReplyText(reply, "message");
        if (message == "username or password is incorrect")
            accounts::showMessageKey("URPE", this);
        else if (message.empty())
            accounts::showMessageKey("request_refused", this);
        else
            accounts::showMessageText(message, this);
        return;
    }
    // An account no service would name (an id that is no number, a key of
    // megabytes) fails like a broken answer, and nothing of it is kept.
    if (!accounts::signInAccount(reply, "id").plausible()) {
        restoreAfterRequest(kTagWaiting);
        accounts::showMessageKey("service_error", this);
        return;
    }
    applyLoginReply(reply);
    // The key contains the id that applyLoginReply has just set: user 42 gets is_book_selected_42.
    // It stays false until finishBookDownload, so after a broken download the start button in Main
    // does not go looking for the book's file.
    Utils::base_bool_encode(("is_book_selected_" + currentUserId).c_str(), false);
    // While first_login is true, Main::loadUsers replaces the user list with a placeholder. Left
    // set, it would cost the entry just written when the menu is next built.
    if (Utils::base_bool_decode("first_login", false)) Utils::base_bool_encode("first_login", false);
    Utils::base_int_encode("default_user_index", currentUserIndex);
    CCUserDefault::sharedUserDefault()->flush();
    // The waiting picture and the disabled menu are left as they are, because the book request
    // follows at once and shares them.
    requestBook();
}

// Spreads an accepted reply over the user defaults, the global session values and the pupil's
// entry in the user list. Relies on onLoginReply having checked the account.
void Login::applyLoginReply(const Json::Value& reply)
{
    // Every text is kept cut: the user list and the user defaults are read
    // back at every start.
    const auto replyText = [](const Json::Value& r, const char* key) { return accounts::cappedReplyText(r, key); };
    const accounts::SignInAccount account = accounts::signInAccount(reply, "id");
    // Each pair holds the reply's key and the key in the user defaults. Three differ: parent_id,
    // parent_email and uid are stored as parent_user_id, e-mail and my_uid. Main reads the address
    // back as e-mail.
    const std::pair<const char*, const char*> defaults[] = {{"parent_firstname", "parent_firstname"},
                                                            {"parent_lastname", "parent_lastname"},
                                                            {"parent_password", "parent_password"},
                                                            {"parent_id", "parent_user_id"},
                                                            {"parent_email", "e-mail"},
                                                            {"uid", "my_uid"},
                                                            {"class_name", "class_name"},
                                                            {"class_uid", "class_uid"}};
    for (const auto& [from, to] : defaults) Utils::base_string_encode(to, replyText(reply, from));
    CCUserDefault::sharedUserDefault()->flush();

    loginName = typedUsername;
    loginPassword = typedPassword;
    currentUserId = account.id;
    sessionKey = account.key;
    myUid = replyText(reply, "uid");
    classUid = replyText(reply, "class_uid");
    className = replyText(reply, "class_name");
    firstName = replyText(reply, "firstname");
    lastName = replyText(reply, "lastname");
    currentBookId = accounts::replyId(reply, "book_id");
    parentEmail = replyText(reply, "parent_email");
    currentSyllabusId = accounts::replyId(reply, "syllabus_id");
    Utils::base_int_encode("syllabus", accounts::textToInt(currentSyllabusId));
    Utils::base_string_encode("syllabus_name", replyText(reply, "syllabus_name"));
    CCUserDefault::sharedUserDefault()->flush();
    nickName = replyText(reply, "nickname");
    birthYear = replyText(reply, "year");
    bronzeCount = replyText(reply, "bronze");
    // The service's balance, read clamped ("2147483647" and beyond stay the
    // largest int, text that is no number reads as 0).
    coinBalance = formatInt(textToIntClamped(replyText(reply, "coins")));
    currentAvatarId = accounts::textToInt(replyText(reply, "avatar_id"));

    Json::Value list = Utils::readUserList();
    const int userId = accounts::textToInt(currentUserId);
    // p counts from 0 and currentUserIndex from 1, so the third entry has p = 2 and index 3. The
    // index also becomes the entry's id, by which Main recognises a touched avatar.
    const int p = accounts::loginListPosition(list, userId);
    currentUserIndex = p + 1;
    Utils::base_int_encode("current_user", currentUserIndex);
    CCUserDefault::sharedUserDefault()->flush();
    // If p equals the list's size, this appends a null entry. Whatever is not an object is
    // replaced, since JsonCpp refuses named members on a number or a text.
    Json::Value& e = list[p];
    if (!e.isObject()) e = Json::Value(Json::objectValue);
    // Coins the service has not acknowledged yet are in this program's
    // balance, not in the service's: keep ours, settle and report it.
    if (CoinGrants::unsettled(currentUserId) && accounts::entryInt(e, "user_id") == userId &&
        e.isMember("coins_counts"))
        coinBalance = formatInt(textToIntClamped(accounts::entryText(e, "coins_counts")));
    // user_id must be overwritten after the coin check above. In the other order an entry taken
    // over from another pupil would pass as this one's, and its coins would be kept.
    e["id"] = currentUserIndex;
    e["user_id"] = userId;
    e["name"] = typedUsername;
    e["password"] = typedPassword;
    e["key"] = sessionKey;
    e["first_name"] = firstName;
    e["last_name"] = lastName;
    e["book_id"] = accounts::textToInt(currentBookId);
    e["syllabus"] = accounts::textToInt(currentSyllabusId);
    e["e-mail"] = parentEmail;
    e["image_id"] = currentAvatarId;
    e["nick_name"] = nickName;
    e["my_uid"] = myUid;
    e["class_uid"] = classUid;
    e["class_name"] = className;
    e["birth_year"] = birthYear;
    e["bronze_counts"] = bronzeCount;
    e["coins_counts"] = coinBalance;
    Utils::base_json_encode(list, "setting");
    // Comes last, when the global values and the stored list already describe the pupil who signed
    // in.
    CoinGrants::settle();
}

// Gives the parent layer its touches back, then removes the panel. The removal stands last because
// it can drop the last reference to this object.
void Login::onCloseButton(CCObject*)
{
    CCNode* parent = getParent();
    if (!parent) return;
    CCLayer* layer = dynamic_cast<CCLayer*>(parent);
    if (layer) layer->setTouchEnabled(true);
    removeFromParentAndCleanup(true);
}

void Login::onRegisterButton(CCObject*)
{
    CCNode* parent = getParent();
    if (!parent) return;
    // Holds the panel through its own removal, which gives up the parent's reference; release()
    // then lets it go.
    retain();
    removeAllChildrenWithCleanup(true);
    Register* panel = Register::create();
    if (panel) {
        panel->buildPanel();
        parent->addChild(panel, 6);
    }
    removeFromParentAndCleanup(true);
    release();
}

// Opens the form over the panel. A nonzero forgotMenuTag means it is open already, and a second
// form would take the same tags.
void Login::onForgotPasswordButton(CCObject*)
{
    if (forgotMenuTag != 0) return;
    const float W = screenWidth, H = screenHeight;
    usernameField->setEnabled(false);
    passwordField->setEnabled(false);
    static_cast<CCMenu*>(getChildByTag(kTagMenu))->setEnabled(false);

    // The tags must follow one another without a gap, because closeForgotPasswordForm removes them
    // in turn until it finds none. On Windows they run from 3070 to 3074, elsewhere to 3073, as
    // the caption is left out.
    int tag = kTagFormFirst;
    addChild(CCLayerColor::create(ccc4(0, 0, 0, 50)), 10, tag++);
    CCSprite* form = CCSprite::create("login_getpwd_bg.png");
    form->setPosition(ccp(W / 2, 0.6f * H));
    addChild(form, 10, tag++);
    // From here on this is the width of the form, not of the login panel: a form 500 wide gives a
    // field 350 wide.
    panelWidth = form->getContentSize().width;
    const CCSize size = form->getContentSize();
    CCMenuItemImage* close = CCMenuItemImage::create("login_close.png", "login_close.png", this,
                                                     menu_selector(Login::closeForgotPasswordForm));
    close->setPosition(ccp(W / 2 + 0.45f * size.width, H / 2 + 0.6f * size.height));
    CCMenuItemImage* submit = CCMenuItemImage::create("login_getpwd_submit.png", "login_getpwd_submit_sel.png", this,
                                                      menu_selector(Login::onForgotPasswordSubmit));
    submit->setPosition(ccp(W / 2, H / 2));
    CCMenu* menu = CCMenu::create(close, submit, nullptr);
    menu->setPosition(ccp(0, 0));
    // Noted before the counter moves on; restoreAfterRequest and the submit handler find the
    // form's menu by it.
    forgotMenuTag = tag;
    addChild(menu, 10, tag++);

    const bool windows = deviceType == "windows";
    const CCSize fieldSize(0.7f * panelWidth, 60);
    if (windows) {
        CCSprite* caption = CCSprite::create("register_email.png");
        caption->setAnchorPoint(ccp(0, 0.5f));
        caption->setPosition(ccp(W / 2 - fieldSize.width / 2 + 3, 0.65f * H));
        emailLabelTag = tag;
        addChild(caption, 11, tag++);
    }
    parentEmailField = MyTextField::create("login_textfield.png", fieldSize,
                                           windows ? "" : LanguagePack::getStringForKey("parentmail"));
    parentEmailField->setPosition(ccp(W / 2, 0.65f * H));
    addChild(parentEmailField, 10, tag++);
}

// An empty address is refused before anything is disabled, so the form stays usable. Otherwise the
// form sleeps until restoreAfterRequest wakes it.
void Login::onForgotPasswordSubmit(CCObject*)
{
    parentEmailText = parentEmailField ? parentEmailField->getString() : "";
    if (parentEmailText.empty()) {
        accounts::showMessageKey("emailNull", this);
        return;
    }
    CCMenu* form = static_cast<CCMenu*>(getChildByTag(forgotMenuTag));
    if (form) form->setEnabled(false);
    CCSprite* waiting = Utils::createLoadingSprite();
    waiting->setPosition(ccp(screenWidth / 2, screenHeight / 2));
    addChild(waiting, 5, kTagWaiting);
    parentEmailField->setEnabled(false);
    sendPasswordRequest();
}

void Login::sendPasswordRequest()
{
    std::map<std::string, std::string> params;
    params["parent_email"] = parentEmailText;
    // This request has a callback of its own, so its reply needs no check of the tag.
    accounts::sendGet(Utils::buildGetUrl(URL_GET_PASSWORD, params), "GET Password", this,
                      httpresponse_selector(Login::onPasswordReply));
}

void Login::onPasswordReply(CCHttpClient*, CCHttpResponse* response)
{
    if (!getParent()) return;
    // A missing reply counts as a failed connection, so that the form does not stay disabled.
    if (!response || !response->isSucceed()) {
        restoreAfterRequest(kTagWaiting);
        accounts::showMessageKey("NCFCATA", this);
        return;
    }
    // Read on a worker, "status" with it: a reply of megabytes does not stop
    // the screen, and the waiting indicator turns until it is read.
    ReplyReader::readThen(response, this, [this](ReplyReader& read) { onPasswordRead(read); });
}

void Login::onPasswordRead(ReplyReader& read)
{
    // Asked again because the panel may have been closed while the worker was reading.
    if (!getParent()) return;
    // Restored before the answer is judged: after a refusal the form is still open and another
    // address can be tried.
    restoreAfterRequest(kTagWaiting);
    if (read.status() == 1) {
        closeForgotPasswordForm(nullptr);
        accounts::showMessageKey("get_pwd_done", this);
        return;
    }
    const std::string message = accounts::cappedReplyText(read.reply(), "message");
    if (message == "the parent_email is not right")
        accounts::showMessageKey("parentmail_null", this);
    else if (message == "email is not format")
        accounts::showMessageKey("email_error_format", this);
    else
        accounts::showMessageText(message, this);
}

// Serves the close button and, with a null sender, a successful request. It enables the login menu
// itself, since restoreAfterRequest leaves that alone while the form is open.
void Login::closeForgotPasswordForm(CCObject*)
{
    usernameField->setEnabled(true);
    passwordField->setEnabled(true);
    CCMenu* menu = static_cast<CCMenu*>(getChildByTag(kTagMenu));
    if (menu) menu->setEnabled(true);
    for (int tag = kTagFormFirst; getChildByTag(tag); ++tag) removeChildByTag(tag, true);
    // Reset along with the removal: a leftover menu tag would block the next opening, and the
    // field pointer would refer to a removed node.
    forgotMenuTag = 0;
    emailLabelTag = 0;
    parentEmailField = nullptr;
}

// ---- Book download after login ----

void Login::requestBook()
{
    // Uses the values applyLoginReply has set, and is answered through onServerReply under the tag
    // given below.
    std::map<std::string, std::string> params;
    params["book_id"] = currentBookId;
    params["key"] = sessionKey;
    params["user_id"] = currentUserId;
    accounts::sendGet(Utils::buildGetUrl(URL_GET_BOOK_CONTENT, params), "GET Book data", this,
                      httpresponse_selector(Login::onServerReply), reply_bounds::kBook);
}

void Login::onBookReply(ReplyReader& read)
{
    // A refused book does not undo the sign-in: the menu scene opens with the pupil signed in and
    // no book selected.
    if (read.status() != 1) {
        CCDirector::sharedDirector()->replaceScene(Main::scene());
        return;
    }
    // The book's file is named from numbers only; a reply without usable
    // ids is treated like a refused book.
    int syllabusId = 0, bookId = 0;
    if (!parseDecimalId(currentSyllabusId, syllabusId) || !parseDecimalId(currentBookId, bookId)) {
        CCLog("Login: no book file for syllabus \"%s\" and book \"%s\"", currentSyllabusId.c_str(),
              currentBookId.c_str());
        CCDirector::sharedDirector()->replaceScene(Main::scene());
        return;
    }
    // Text and path are kept as members because they are needed twice: the loader looks for images
    // in the text now, and pollBookDownload stores it later.
    bookText = std::make_shared<const std::string>(read.takeText());
    bookPath = BookDocument::pupilRelativePath(syllabusId, bookId);
    const Json::Value& reply = read.reply();
    // Appended to the syllabus name that applyLoginReply stored, with nothing in between: "Level
    // 1" and "Book 2" become "Level 1Book 2". Each sign-in writes the first part anew, so the text
    // does not keep growing.
    Utils::base_string_encode(
        "syllabus_name", Utils::base_string_decode("syllabus_name") + accounts::cappedReplyText(reply, "book_name"));
    CCUserDefault::sharedUserDefault()->flush();
    if (getChildByTag(kTagWaiting)) removeChildByTag(kTagWaiting, true);
    showBookProgress();
    if (!imageLoader) imageLoader = new ExerciseImageLoader();
    // The loader is asked for its state and progress rather than calling back, so pollBookDownload
    // looks at it in each frame.
    schedule(schedule_selector(Login::pollBookDownload));
    imageLoader->loadImagesByBook(bookText, "");
}

// Turns the panel into a progress dialog. The fields go with the other children, hence the cleared
// pointers; the panel itself remains a touch delegate and keeps blocking what lies behind it.
void Login::showBookProgress()
{
    removeAllChildrenWithCleanup(true);
    usernameField = nullptr;
    passwordField = nullptr;
    parentEmailField = nullptr;
    addChild(CCLayerColor::create(ccc4(0, 0, 0, 200)));
    CCSprite* box = CCSprite::create("Check_dialog_bg.png");
    box->setPosition(screenCenter);
    addChild(box, 6);
    const CCSize size = box->getContentSize();
    CCLabelTTF* text = CCLabelTTF::create(LanguagePack::getStringForKey("sync_default_book").c_str(), "Arial", 25);
    text->setColor(ccc3(0, 0, 0));
    text->setPosition(ccp(0.5f * size.width, 0.6f * size.height));
    box->addChild(text);
    accounts::addDownloadBar(this, kTagBarBackground, kTagBar);
}

void Login::pollBookDownload(float)
{
    if (!imageLoader) {
        unschedule(schedule_selector(Login::pollBookDownload));
        return;
    }
    // State -1 means still loading, 0 failed, anything else finished. The bar is updated before
    // the state is judged, so it also shows the last progress.
    const int state = imageLoader->getState();
    accounts::applyBarProgress(static_cast<CCProgressTimer*>(getChildByTag(kTagBar)), imageLoader->getProgress());
    if (state == -1) return;
    // Unscheduled before storing begins, or the next frame would find the finished state again and
    // store the book a second time.
    unschedule(schedule_selector(Login::pollBookDownload));
    if (state == 0) {
        CCDirector::sharedDirector()->replaceScene(Main::scene());
        return;
    }
    // Written beside the frames (a book may run to megabytes); the dialog
    // stays until it is stored.
    BookStore::storeThen(bookText, bookPath, this, [this](bool, const Json::Value&) {
        // Storing ends some frames later. If the panel has left its parent by then, changing the
        // scene would pull the user away from somewhere else.
        if (!getParent()) return;
        Utils::base_bool_encode("first_login", false);
        removeAllChildrenWithCleanup(true);
        finishBookDownload();
    });
}

// Records the book and opens the chapter list. It has to follow the storing, because the values
// set here send Main straight to the book's file.
void Login::finishBookDownload()
{
    if (imageLoader) {
        imageLoader->stop();
        delete imageLoader;
        imageLoader = nullptr;
    }
    Json::Value list = Utils::readUserList();
    // The index counts from 1: with 3 entries 1 to 3 are valid, and -1, nobody, is passed over.
    if (list.size() > 0 && currentUserIndex >= 1 && currentUserIndex <= static_cast<int>(list.size())) {
        // Main::chooseUser copies the entry's name back into the user defaults, so the joined name
        // must be in the entry too.
        list[currentUserIndex - 1]["syllabus_name"] = Utils::base_string_decode("syllabus_name");
        Utils::base_json_encode(list, "setting");
    }
    // Together with the syllabus stored at sign-in this gives Main the name of the book's file.
    Utils::base_int_encode("book", accounts::textToInt(currentBookId));
    Utils::base_bool_encode(("is_book_selected_" + currentUserId).c_str(), true);
    CCUserDefault::sharedUserDefault()->flush();
    CCDirector::sharedDirector()->replaceScene(ChapterScene::scene(1));
}
