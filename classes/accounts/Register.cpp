/*
 * Puts up a registration panel, sends the entered data to the server and turns a good reply into
 * the current user. buildPanel has to run before the button handlers, because they look up the
 * menu, fields and year picker it creates. Submitting or choosing guest locks the menu, shows a
 * waiting sprite and sends a request; the answer passes through onRegisterReply to a worker and
 * comes back to onRegisterRead. That step fills the sign-in state shared with other screens,
 * writes the stored user list and settings, and replaces the scene with the syllabus selection. A
 * failed attempt unlocks the panel so that the user can try again.
 */
#include "accounts/Register.h"

#include <cstdint>

#include "accounts/AccountsCommon.h"
#include "accounts/Login.h"
#include "app/Globals.h"
#include "app/LanguagePack.h"
#include "app/MyTextField.h"
#include "app/ReplyReader.h"
#include "app/Tools_SelectScroll.h"
#include "app/Utils.h"
#include "learning/SyllabusSelection.h"

using namespace cocos2d;
using namespace cocos2d::extension;

Register::~Register() = default;

Register* Register::create()
{
    Register* panel = new Register();
    if (!panel->init()) {
        delete panel;
        return nullptr;
    }
    // From here the autorelease pool holds the sole reference, so the caller must add the panel to
    // a node or retain it before the pool is drained.
    panel->autorelease();
    return panel;
}

void Register::onEnter() { CCLayer::onEnter(); }

void Register::onExit()
{
    // The dispatcher retains its delegates. Without this removal the panel would outlive its place
    // in the scene and go on claiming touches. The flag covers a panel that leaves before
    // buildPanel has registered it.
    if (touchRegistered) {
        CCDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
        touchRegistered = false;
    }
    CCLayer::onExit();
}

// Creates the item with its normal picture alone and notes the pressed one, which
// addPressedPictures loads one scheduler tick later. That keeps those image loads out of
// buildPanel.
CCMenuItemImage* Register::button(const char* normal, const char* pressed, SEL_MenuHandler handler)
{
    CCMenuItemImage* item = CCMenuItemImage::create(normal, nullptr, this, handler);
    pressedPictures.emplace_back(item, pressed);
    return item;
}

void Register::addPressedPictures(float)
{
    for (const auto& [item, file] : pressedPictures) item->setSelectedImage(CCSprite::create(file.c_str()));
    // The list is emptied so that another run would not load the same pictures again.
    pressedPictures.clear();
}

// Goes through the texture cache, so an avatar is read from disk once and later turns of the
// arrows reuse it. The result is null if the picture cannot be loaded, which onAvatarArrow checks.
CCTexture2D* Register::avatarTexture(int n)
{
    return CCTextureCache::sharedTextureCache()->addImage(
        CCString::createWithFormat("registe_image%d.png", n)->getCString());
}

void Register::buildPanel()
{
    const float W = screenWidth, H = screenHeight;
    // The panel registers at -128, the priority CCMenu itself uses, and swallows what it claims.
    // Among equal priorities the dispatcher asks the latest registration first, so the panel's own
    // menu, which enters the scene after this line, still gets its touches, while menus registered
    // earlier underneath get none.
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, -128, true);
    touchRegistered = true;

    // A missing setting counts as false and gives the ordinary panel with a dimmed backdrop and a
    // close button. The first-start variant has its own background and a guest button instead.
    const bool firstStart = Utils::base_bool_decode("first_login", false);
    CCMenu* menu = nullptr;
    CCMenuItem* closeItem = nullptr;
    float panelHeight = 0;
    if (firstStart) {
        CCSprite* bg = CCSprite::create("firstlogin_bg.png");
        bg->setScaleX(wideScreenScale);
        bg->setPosition(ccp(W / 2, H / 2));
        addChild(bg);
        CCSprite* panel = CCSprite::create("firstlogin_register_bg.png");
        panel->setPosition(ccp(W / 2, H / 2));
        addChild(panel);
        panelWidth = panel->getContentSize().width;
        panelHeight = panel->getContentSize().height;
        CCMenuItemImage* guest = button("Button_Guest_N.png", "Button_Guest_S.png", menu_selector(Register::onGuest));
        guest->setPosition(ccp(W / 2 + 0.3f * panelWidth, 0.2f * H));
        menu = CCMenu::create(guest, nullptr);
        menu->setPosition(ccp(0, 0));
        addChild(menu, 0, kTagMenu);
        // An empty item without picture, size or handler. It gives the shared addChild below a
        // real node in this variant too, since adding null is not allowed, and leaves the user no
        // close button.
        closeItem = CCMenuItem::create();
    } else {
        addChild(CCLayerColor::create(ccc4(0, 0, 0, 200)));
        CCSprite* panel = CCSprite::create("firstlogin_register_bg.png");
        panel->setPosition(ccp(W / 2, H / 2));
        addChild(panel);
        panelWidth = panel->getContentSize().width;
        panelHeight = panel->getContentSize().height;
        closeItem =
            CCMenuItemImage::create("login_close.png", "login_close.png", this, menu_selector(Register::onClose));
        closeItem->setPosition(ccp(W / 2 + 0.47f * panelWidth, H / 2 + 0.38f * panelHeight));
    }
    const float P = panelWidth;

    CCMenuItemImage* submit = button("login_enter.png", "login_enter_focus.png", menu_selector(Register::onSubmit));
    submit->setPosition(ccp(W / 2 - 0.15f * P, 0.2f * H));
    CCMenuItemImage* toLogin =
        button("registe_reged.png", "registe_reged_focus.png", menu_selector(Register::onLoginButton));
    toLogin->setPosition(ccp(W / 2 + 0.15f * P, 0.2f * H));

    CCMenuItemImage* left =
        button("registe_right.png", "registe_right_focus.png", menu_selector(Register::onAvatarArrow));
    // The left arrow is the right arrow's picture mirrored.
    left->setScaleX(-1);
    // The user data holds a plain number, not a pointer: 1 steps back and 2 steps forward in
    // onAvatarArrow. It must never be dereferenced.
    left->setUserData(reinterpret_cast<void*>(static_cast<intptr_t>(1)));
    left->setPosition(ccp(W / 2 + 0.1f * P, 0.53f * H));
    CCMenuItemImage* right =
        button("registe_right.png", "registe_right_focus.png", menu_selector(Register::onAvatarArrow));
    right->setUserData(reinterpret_cast<void*>(static_cast<intptr_t>(2)));
    right->setPosition(ccp(W / 2 + 0.4f * P, 0.53f * H));

    // With the guest button at +0.3 of the panel width, these two move to -0.3 and 0 so that the
    // three are evenly spaced. The ordinary panel keeps them at -0.15 and +0.15 and still needs
    // its menu created.
    if (firstStart) {
        submit->setPositionX(W / 2 - 0.3f * P);
        toLogin->setPositionX(W / 2);
    } else {
        menu = CCMenu::create();
        menu->setPosition(ccp(0, 0));
        addChild(menu, 0, kTagMenu);
    }
    menu->addChild(submit);
    menu->addChild(toLogin);
    menu->addChild(closeItem);
    menu->addChild(left);
    menu->addChild(right);

    // The first picture matches the avatarId of 1 set further down; the two have to agree, or the
    // first arrow press would skip or repeat a picture.
    avatarSprite = CCSprite::create("registe_image1.png");
    avatarSprite->setPosition(ccp(W / 2 + 0.25f * P, 0.53f * H));
    addChild(avatarSprite);

    // On Windows the fields get an empty placeholder and a caption picture is laid over each one
    // instead. ccTouchBegan finds these captions by tag and hides or shows them.
    const bool windows = deviceType == "windows";
    const CCSize fieldSize(0.4f * P, 60);
    const float fieldX = W / 2 - 0.2f * P;
    struct Row {
        MyTextField** field;
        float y;
        const char* placeholderKey;
        const char* caption;
        int captionTag;
    };
    // The placeholders name what each row fills: the upper row the last
    // name, the middle row the first name.
    const Row rows[] = {
        {&lastNameField, 0.65f * H, "lastName", "register_last.png", kTagCaptionLast},
        {&firstNameField, 0.54f * H, "firstName", "register_first.png", kTagCaptionFirst},
        {&emailField, 0.43f * H, "parentmail", "register_email.png", kTagCaptionEmail},
    };
    for (const Row& row : rows) {
        const std::string placeholder = windows ? "" : LanguagePack::getStringForKey(row.placeholderKey);
        MyTextField* field = MyTextField::create("login_textfield.png", fieldSize, placeholder);
        field->setPosition(ccp(fieldX, row.y));
        addChild(field);
        *row.field = field;
        if (windows) {
            CCSprite* caption = CCSprite::create(row.caption);
            caption->setAnchorPoint(ccp(0, 0.5f));
            // The caption starts 5 points inside the field's left edge. For a panel 800 wide the
            // field is 320 wide, so its edge lies at fieldX - 160 and the caption begins at fieldX
            // - 155.
            caption->setPosition(ccp(fieldX - fieldSize.width / 2 + 5, row.y));
            addChild(caption, 10, row.captionTag);
        }
    }

    firstNameText.clear();
    lastNameText.clear();
    emailText.clear();
    avatarId = 1;

    CCLabelTTF* birthday = CCLabelTTF::create(LanguagePack::getStringForKey("Birthday").c_str(), "Arial", 28);
    birthday->setColor(ccc3(0, 0, 0));
    birthday->setPosition(ccp(W / 2 - 300, 0.32f * H));
    addChild(birthday, 2);

    Tools_SelectScroll* years = Tools_SelectScroll::create("firstlogin_year_bg.png", "firstlogin_year_shade.png");
    years->setPosition(ccp(W / 2 - 100, 0.32f * H));
    addChild(years, 2, kTagYearPicker);
    // Zero delay means the next scheduler tick, and a node's timers run only while it is in a
    // running scene, so the pressed pictures arrive after the panel has been put on screen.
    scheduleOnce(schedule_selector(Register::addPressedPictures), 0);
}

// Claims each touch that reaches the panel, which together with swallowing keeps it from the
// layers below. On the way it recomputes the captions: one is visible only while its field is
// empty and not being edited. Where no captions were built, the loop skips the row.
bool Register::ccTouchBegan(CCTouch*, CCEvent*)
{
    const std::pair<int, MyTextField*> captions[] = {
        {kTagCaptionLast, lastNameField}, {kTagCaptionFirst, firstNameField}, {kTagCaptionEmail, emailField}};
    for (const auto& [tag, field] : captions) {
        CCNode* caption = getChildByTag(tag);
        if (!caption || !field) continue;
        caption->setVisible(!field->editRequested && field->getString().empty());
    }
    return true;
}

void Register::onAvatarArrow(CCObject* sender)
{
    CCNode* item = dynamic_cast<CCNode*>(sender);
    const intptr_t which = item ? reinterpret_cast<intptr_t>(item->getUserData()) : 0;
    if (which == 1) {
        // The choice wraps around within 1 to 6: back from 1 gives 0 and becomes 6, forward from 6
        // gives 7 and becomes 1.
        if (--avatarId < 1) avatarId = 6;
    } else if (which == 2) {
        if (++avatarId > 6) avatarId = 1;
    } else {
        return;
    }
    CCTexture2D* texture = avatarTexture(avatarId);
    if (avatarSprite && texture) {
        avatarSprite->setTexture(texture);
        const CCSize size = texture->getContentSize();
        // setTexture leaves the sprite's old rectangle in place, so it is set to the new picture's
        // size; otherwise a picture of another size would be cropped or overrun.
        avatarSprite->setTextureRect(CCRect(0, 0, size.width, size.height));
    }
}

void Register::onSubmit(CCObject*)
{
    lastNameText = lastNameField->getString();
    firstNameText = firstNameField->getString();
    emailText = emailField->getString();
    if (firstNameText.empty() || lastNameText.empty()) {
        accounts::showMessageKey("realName", this);
        return;
    }
    // The mail address is compulsory on the first start only. Later it may stay blank, and
    // sendRegisterRequest then falls back to the parent address already known.
    if (Utils::base_bool_decode("first_login", false) && emailText.empty()) {
        accounts::showMessageKey("emailNull", this);
        return;
    }
    firstName = firstNameText;
    lastName = lastNameText;
    // Locked only after the input has passed the checks, so that a second tap cannot send a second
    // registration. endWaiting undoes both the lock and the waiting sprite.
    static_cast<CCMenu*>(getChildByTag(kTagMenu))->setEnabled(false);
    CCSprite* waiting = Utils::createLoadingSprite();
    waiting->setPosition(ccp(screenWidth / 2, screenHeight / 2));
    addChild(waiting, 5, kTagWaiting);
    sendRegisterRequest();
}

void Register::sendRegisterRequest()
{
    // The fallback is written into emailText itself, because onRegisterRead later stores that same
    // text with the account.
    if (emailText.empty() && !parentEmail.empty()) emailText = parentEmail;
    Tools_SelectScroll* years = static_cast<Tools_SelectScroll*>(getChildByTag(kTagYearPicker));
    birthYear = std::to_string(years ? years->getValue() : 0);
    std::map<std::string, std::string> params;
    params["first_name"] = firstNameText;
    params["last_name"] = lastNameText;
    params["device_type"] = deviceType;
    params["email_add"] = emailText;
    params["birth_year"] = birthYear;
    params["avatar_id"] = std::to_string(avatarId);
    accounts::sendGet(Utils::buildGetUrl(URL_USER_REGISTER, params), "Register", this,
                      httpresponse_selector(Register::onRegisterReply), reply_bounds::kSignIn);
}

// Sends just the device type and the guest mark, without the checks of onSubmit. The name,
// address, avatar and birth year set here are not part of the request; they are what
// onRegisterRead will store for the guest, whatever was typed or picked before.
void Register::onGuest(CCObject*)
{
    static_cast<CCMenu*>(getChildByTag(kTagMenu))->setEnabled(false);
    CCSprite* waiting = Utils::createLoadingSprite();
    waiting->setPosition(ccp(screenWidth / 2, screenHeight / 2));
    addChild(waiting, 5, kTagWaiting);

    firstNameText = LanguagePack::getStringForKey("guest_str");
    lastNameText.clear();
    emailText.clear();
    avatarId = 1;
    if (emailText.empty() && !parentEmail.empty()) emailText = parentEmail;
    Tools_SelectScroll* years = static_cast<Tools_SelectScroll*>(getChildByTag(kTagYearPicker));
    birthYear = std::to_string(years ? years->getValue() : 0);
    std::map<std::string, std::string> params;
    params["device_type"] = deviceType;
    params["guest"] = "1";
    accounts::sendGet(Utils::buildGetUrl(URL_USER_REGISTER, params), "Register", this,
                      httpresponse_selector(Register::onRegisterReply), reply_bounds::kSignIn);
}

// Returns the panel to a usable state after an attempt. A missing sprite or menu is tolerated, so
// it can be called at whatever stage the attempt ended.
void Register::endWaiting(int tag)
{
    if (getChildByTag(tag)) removeChildByTag(tag, true);
    CCMenu* menu = static_cast<CCMenu*>(getChildByTag(kTagMenu));
    if (menu) menu->setEnabled(true);
}

void Register::onRegisterReply(CCHttpClient*, CCHttpResponse* response)
{
    if (!response) return;
    if (!getParent()) return;  // the panel was closed meanwhile
    // Only the HTTP outcome is judged here; what the reply says is left to onRegisterRead.
    if (!response->isSucceed()) {
        endWaiting(kTagWaiting);
        accounts::showMessageKey("NCFCATA", this);
        return;
    }
    // Read on a worker, "status" with it: a reply of megabytes does not stop
    // the screen, and the waiting indicator turns until it is read.
    ReplyReader::readThen(response, this, [this](ReplyReader& read) { onRegisterRead(read); });
}

void Register::onRegisterRead(ReplyReader& read)
{
    // Checked again because the panel can also be closed while the worker is reading. Nothing is
    // stored in that case.
    if (!getParent()) return;  // the panel was closed meanwhile
    const Json::Value& reply = read.reply();
    // Only an excerpt: the reply carries the new account's session key and
    // passwords, which stay out of the log, and may run to megabytes.
    CCLog("**\n%s", accounts::replyForLog(reply).c_str());
    if (!read.isJson()) {
        endWaiting(kTagWaiting);
        accounts::showMessageKey("regFaiAga", this);
        return;
    }
    if (!read.isObject()) {
        // JSON, but nothing that could say how the registration went.
        endWaiting(kTagWaiting);
        accounts::showMessageKey("service_error", this);
        return;
    }
    if (read.status() != 1) {
        endWaiting(kTagWaiting);
        // A status other than 1 is a refusal by the service. The one known text about the mail
        // format is replaced by a message from the language pack; other texts are shown as sent,
        // cut to length.
        const std::string message = accounts::cappedReplyText(reply, "message");
        if (message == "email is not format")
            accounts::showMessageKey("email_error_format", this);
        else
            accounts::showMessageText(message, this);
        return;
    }

    // An account no service would name (an id that is no number, a key of
    // megabytes) fails like a broken answer, and nothing of it is kept; the
    // other texts are kept cut.
    const accounts::SignInAccount account = accounts::signInAccount(reply, "user_id");
    if (!account.plausible()) {
        endWaiting(kTagWaiting);
        accounts::showMessageKey("regFaiAga", this);
        return;
    }
    Utils::base_string_encode("parent_firstname", accounts::cappedReplyText(reply, "parent_firstname"));
    Utils::base_string_encode("parent_lastname", accounts::cappedReplyText(reply, "parent_lastname"));
    Utils::base_string_encode("parent_password", accounts::cappedReplyText(reply, "parent_password"));
    Utils::base_string_encode("parent_user_id", accounts::cappedReplyText(reply, "parent_id"));
    CCUserDefault::sharedUserDefault()->flush();

    // Nothing of the account is taken over before this point, so each earlier return leaves the
    // previous user current. Id, login data and key come from the reply, while names, address and
    // avatar come from the panel.
    currentUserId = account.id;
    loginName = accounts::cappedReplyText(reply, "username");
    loginPassword = accounts::cappedReplyText(reply, "password");
    sessionKey = account.key;
    firstName = firstNameText;
    lastName = lastNameText;
    parentEmail = emailText;
    currentAvatarId = avatarId;
    // Class, nickname and coin values belong to whoever was current before and must not carry over
    // to the new account.
    classUid.clear();
    className.clear();
    nickName.clear();
    bronzeCount = "0";
    coinBalance = "0";

    Json::Value list = Utils::readUserList();
    const int index = accounts::registerListPosition(list);
    // List positions count from 0, but stored user numbers count from 1: position 2 gives
    // current_user 3 and id 3. Main::selectUser expects the same 1-based number.
    currentUserIndex = index + 1;
    Utils::base_int_encode("current_user", currentUserIndex);
    Json::Value& e = list[index];
    // Indexing past the end of the list creates a null element, which becomes an object here. An
    // entry that is already an object is kept, and the assignments below overwrite its fields.
    if (!e.isObject()) e = Json::Value(Json::objectValue);
    e["id"] = currentUserIndex;
    e["user_id"] = accounts::textToInt(currentUserId);
    e["name"] = loginName;
    e["password"] = loginPassword;
    e["key"] = sessionKey;
    e["image_id"] = currentAvatarId;
    e["e-mail"] = emailText;
    e["first_name"] = firstName;
    e["last_name"] = lastName;
    e["birth_year"] = birthYear;
    // e refers into list, so writing list stores the changes made through it.
    Utils::base_json_encode(list, "setting");

    Utils::base_string_encode("e-mail", emailText);
    // The key is kept per account: user id 57 gives "is_book_selected_57".
    Utils::base_bool_encode(("is_book_selected_" + currentUserId).c_str(), false);
    // Cleared only after a successful registration, so a failed one still finds the first-start
    // panel next time.
    if (Utils::base_bool_decode("first_login", false)) Utils::base_bool_encode("first_login", false);
    Utils::base_int_encode("default_user_index", currentUserIndex);
    CCUserDefault::sharedUserDefault()->flush();

    endWaiting(kTagWaiting);
    CCDirector::sharedDirector()->replaceScene(SyllabusSelection::scene());
}

void Register::onClose(CCObject*) { removeFromParentAndCleanup(true); }

void Register::onLoginButton(CCObject*)
{
    // Read first, because the panel has no parent once it has been removed, and the login panel
    // must go to that same node.
    CCNode* parent = getParent();
    if (!parent) return;
    // Removal from the parent may drop the last reference. This one keeps the panel alive until
    // the function has finished with it.
    retain();
    removeAllChildrenWithCleanup(true);
    Login* login = Login::create();
    if (login) {
        login->setupPanel();
        parent->addChild(login, 6);
    }
    // Runs even if no login panel could be created, in which case the parent is simply left
    // uncovered.
    removeFromParentAndCleanup(true);
    release();
}
