#include "accounts/Setting.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "accounts/AccountsCommon.h"
#include "app/ForbidTouchLayer.h"
#include "app/Globals.h"
#include "app/LanguagePack.h"
#include "app/MyTextField.h"
#include "app/PlatformHooks.h"
#include "app/Tools_SelectScroll.h"
#include "app/Utils.h"
#include "base/CCJsonText.h"
#include "learning/ChapterScene.h"
#include "learning/ExerciseImageLoader.h"
#include "learning/PracticeTargets.h"
#include "learning/SyllabusSelection.h"
#include "network/UrlEncode.h"

using namespace cocos2d;
using namespace cocos2d::extension;

namespace settings {

namespace {
bool hasBlank(const std::string& text)
{
    return text.find_first_of(" \t") != std::string::npos;
}

std::string member(const Json::Value& object, const char* key)
{
    return jsonStringText(jsonMember(object, key));
}
}  // namespace

std::string profileCheckFailure(const Json::Value& pending, bool guest)
{
    const std::string first = member(pending, "firstname");
    const std::string last = member(pending, "lastname");
    const std::string login = member(pending, "loginname");
    if (guest && member(pending, "nickname").empty()) return "emailNull";
    if (first.empty() || last.empty()) return "name_empty";
    if (hasBlank(first) || hasBlank(last)) return "name_space";
    if (login.empty()) return "WUsername";
    if (hasBlank(login)) return "username_space";
    if (member(pending, "password").empty()) return "WPassword";
    return "";
}

std::string profileRequestText(const Json::Value& pending, bool guest, const std::string& userId,
                               const std::string& key)
{
    return formBody({{"user_id", userId},
                     {"key", key},
                     {guest ? "parent_email" : "nickname", member(pending, "nickname")},
                     {"firstname", member(pending, "firstname")},
                     {"lastname", member(pending, "lastname")},
                     {"year", member(pending, "birthyear")},
                     {"username", member(pending, "loginname")},
                     {"password", member(pending, "password")},
                     {"avatar_id", member(pending, "userphoto")}},
                    ValueEncoding::Query);
}

bool replyStatusTrue(const Json::Value& reply)
{
    if (!reply.isObject() || !reply.isMember("status")) return false;
    const Json::Value& s = reply["status"];
    if (s.isBool()) return s.asBool();
    if (s.isIntegral()) return s.asLargestInt() != 0;
    if (s.isDouble()) return s.asDouble() != 0;
    if (s.isString()) {
        const std::string t = s.asString();
        char* end = nullptr;
        const long long n = std::strtoll(t.c_str(), &end, 10);
        return end != t.c_str() && n != 0;
    }
    return false;
}

MedalCounts medalCounts(const std::string& count)
{
    MedalCounts m;
    char* end = nullptr;
    const long long n = std::strtoll(count.c_str(), &end, 10);
    if (end == count.c_str() || n <= 0) return m;
    m.gold = static_cast<int>(std::min<long long>(n / 100, 9));
    m.silver = static_cast<int>((n / 10) % 10);
    m.copper = static_cast<int>(n % 10);
    return m;
}

std::string capText(const std::string& text, int maxChars)
{
    int chars = 0;
    for (std::string::size_type i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            if (chars == maxChars) return text.substr(0, i);
            ++chars;
        }
    }
    return text;
}

}  // namespace settings

namespace {
const int kMaxReplyText = 64;

Json::Value replyObject(CCHttpResponse* response)
{
    Json::Value root;
    if (!response || !cocos2d::parseJsonText(accounts::responseText(response), root) || !root.isObject())
        return Json::Value(Json::objectValue);
    return root;
}

bool isPositiveNumber(const std::string& text)
{
    if (text.empty() || text.size() > 9) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return textToIntClamped(text) > 0;
}

CCMenuItemImage* imageItem(const char* normal, const char* pressed, CCObject* target, SEL_MenuHandler selector)
{
    return CCMenuItemImage::create(normal, pressed, target, selector);
}
}  // namespace

Setting::~Setting() = default;

Setting* Setting::create()
{
    Setting* layer = new Setting();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool Setting::isGuest() const
{
    return parentEmail.empty();
}

bool Setting::init()
{
    if (!CCLayer::init()) return false;
    const float W = screenWidth, H = screenHeight;
    imageLoader = std::make_unique<ExerciseImageLoader>();
    avatarId = currentAvatarId;

    CCLayerColor* shade = CCLayerColor::create(ccc4(0, 0, 0, 200), W, 2 * H);
    shade->setPosition(ccp(0, -H));
    addChild(shade);
    CCSprite* bg = CCSprite::create("setting_bg.png");
    bg->setPosition(ccp(W / 2, H / 2));
    addChild(bg);
    panelWidth = bg->getContentSize().width;

    currentSyllabusId = formatInt(Utils::base_int_decode("syllabus", 0));

    buildHeader();
    buildProfilePage();
    buildMedalBoard();

    setPosition(ccp(0, H));
    runAction(CCMoveTo::create(0.5f, ccp(0, 0)));
    return true;
}

void Setting::onEnter()
{
    // Registered before the children enter, so the menu and the fields,
    // registering after at the same priority, see each touch first.
    if (!touchRegistered) {
        CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, -128, true);
        touchRegistered = true;
    }
    scheduleUpdate();
    CCLayer::onEnter();
}

void Setting::onExit()
{
    CCLayer::onExit();
    if (touchRegistered) {
        CCDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
        touchRegistered = false;
    }
    // A book download must not outlive the screen that waits for it.
    if (polling) {
        unschedule(schedule_selector(Setting::pollImageDownload));
        polling = false;
    }
    if (imageLoader) imageLoader->stop();
}

bool Setting::ccTouchBegan(CCTouch*, CCEvent*)
{
    return true;
}

CCLabelTTF* Setting::addCaption(const std::string& text, const CCPoint& position)
{
    CCLabelTTF* label = CCLabelTTF::create(text.c_str(), "Arial", 25);
    label->setColor(ccc3(0, 0, 0));
    label->setAnchorPoint(ccp(1, 0.5f));
    label->setPosition(position);
    addChild(label);
    return label;
}

MyTextField* Setting::addTextField(int tag, const CCPoint& position, float width, const std::string& text)
{
    MyTextField* f = MyTextField::create("setting_textBG.png", CCSize(width, 45), "");
    f->setAnchorPoint(ccp(0, 0.5f));
    f->setPosition(position);
    f->setString(text);
    addChild(f, 0, tag);
    return f;
}

void Setting::buildHeader()
{
    const float W = screenWidth, H = screenHeight, P = panelWidth;
    CCMenuItemImage* back =
        imageItem("setting_back.png", "setting_back_sel.png", this, menu_selector(Setting::onBack));
    back->setPosition(ccp(W / 2 - 0.4f * P, 0.95f * H));
    CCMenuItemImage* save = CCMenuItemImage::create("parent_saveN.png", "parent_saveS.png", "parent_saveUnable.png",
                                                    this, menu_selector(Setting::onSave));
    save->setPosition(ccp(W / 2 + 0.4f * P, 0.95f * H));
    save->setTag(kTagSave);
    save->setEnabled(false);

    CCMenuItemImage* left =
        imageItem("registe_right.png", "registe_right_focus.png", this, menu_selector(Setting::onAvatarArrow));
    left->setScaleX(-1);
    left->setUserData(reinterpret_cast<void*>(static_cast<intptr_t>(1)));
    left->setPosition(ccp(W / 2 + 0.15f * P, 0.72f * H));
    CCMenuItemImage* right =
        imageItem("registe_right.png", "registe_right_focus.png", this, menu_selector(Setting::onAvatarArrow));
    right->setUserData(reinterpret_cast<void*>(static_cast<intptr_t>(2)));
    right->setPosition(ccp(W / 2 + 0.41f * P, 0.72f * H));

    menu = CCMenu::create(left, right, back, save, nullptr);
    menu->setPosition(ccp(0, 0));
    addChild(menu, 2, kTagMenu);

    avatarSprite = CCSprite::create(CCString::createWithFormat("registe_image%d.png", avatarId)->getCString());
    if (!avatarSprite) avatarSprite = CCSprite::create("registe_image1.png");
    avatarSprite->setPosition(ccp(W / 2 + 0.28f * P, 0.73f * H));
    addChild(avatarSprite, 1);

    Tools_SelectScroll* years = Tools_SelectScroll::create("setting_year_bg.png", "setting_year_shade.png");
    years->setAnchorPoint(ccp(0, 0.5f));
    years->setScaleY(0.75f);
    years->setPosition(ccp(W / 2 - 0.3f * P, 0.73f * H));
    addChild(years, 2, kTagYearPicker);
    years->setValue(textToIntClamped(birthYear));
}

void Setting::buildProfilePage()
{
    const float W = screenWidth, H = screenHeight, P = panelWidth;
    const float captionX = W / 2 - 0.32f * P;
    const float x1 = W / 2 - 0.3f * P;
    auto caption = [&](const char* key, float y) {
        return addCaption(LanguagePack::getStringForKey(key), ccp(captionX, y));
    };

    firstRowCaption = caption("Nickname", 0.87f * H);
    if (isGuest()) firstRowCaption->setString(LanguagePack::getStringForKey("parentmail1").c_str());
    addTextField(kTagFirstRow, ccp(x1, 0.87f * H), 300, nickName);
    caption("Name", 0.80f * H);
    addTextField(kTagLastName, ccp(x1, 0.80f * H), 145, lastName);
    addTextField(kTagFirstName, ccp(x1 + 145 + 10, 0.80f * H), 145, firstName);
    caption("Birthday", 0.73f * H);
    caption("Username", 0.66f * H);
    addTextField(kTagLoginName, ccp(x1, 0.66f * H), 300, loginName);
    caption("Password", 0.59f * H);
    addTextField(kTagPassword, ccp(x1, 0.59f * H), 300, loginPassword);

    // Class row.
    const float classY = 0.49f * H;
    caption("MyClass", classY);
    addTextField(kTagClassField, ccp(x1, classY), 300, className);
    CCMenuItemToggle* toggle = CCMenuItemToggle::createWithTarget(
        this, menu_selector(Setting::onClassButton),
        CCMenuItemImage::create("Setting_changeClassN.png", "Setting_changeClassS.png"),
        CCMenuItemImage::create("Setting_joinClassN.png", "Setting_joinClassS.png"), nullptr);
    toggle->setAnchorPoint(ccp(0, 0.5f));
    toggle->setPosition(ccp(x1 + 300 + 5, classY));
    toggle->setTag(kTagClassToggle);
    menu->addChild(toggle);
    CCMenuItemImage* uid =
        imageItem("Button_MyUid_N.png", "Button_MyUid_S.png", this, menu_selector(Setting::onMyUid));
    uid->setAnchorPoint(ccp(0, 0.5f));
    uid->setPosition(ccp(toggle->getPositionX() + toggle->getContentSize().width + 5, classY));
    uid->setTag(kTagMyUid);
    menu->addChild(uid);
    CCMenuItemImage* parents = imageItem("setting_bt_parent_account.png", "setting_bt_parent_account_sel.png", this,
                                         menu_selector(Setting::onWebPageButton));
    parents->setAnchorPoint(ccp(0, 0.5f));
    parents->setPosition(ccp(uid->getPositionX() + uid->getContentSize().width + 5, classY));
    parents->setTag(kTagParentPage);
    menu->addChild(parents);
    CCMenuItemImage* teachers = imageItem("setting_bt_teacher_account.png", "setting_bt_teacher_account_sel.png",
                                          this, menu_selector(Setting::onWebPageButton));
    teachers->setPosition(
        ccp(parents->getPositionX() + 1.5f * parents->getContentSize().width + 5, classY));
    teachers->setTag(kTagTeacherPage);
    menu->addChild(teachers);

    // Book row.
    const float bookY = 0.42f * H;
    caption("CurrentBook", bookY);
    CCScale9Sprite* frame = CCScale9Sprite::create("setting_textBG.png");
    frame->setAnchorPoint(ccp(0, 0.5f));
    frame->setContentSize(CCSize(300, 45));
    frame->setPosition(ccp(x1, bookY));
    addChild(frame);
    CCLabelTTF* book = CCLabelTTF::create(
        settings::capText(Utils::base_string_decode("syllabus_name"), kMaxReplyText).c_str(), "Arial", 27);
    book->setColor(ccc3(0, 0, 0));
    book->setAnchorPoint(ccp(0, 0.5f));
    book->setPosition(ccp(x1 + 8, bookY));
    // A long book name shrinks to stay inside its frame instead of running
    // under the buttons.
    const float room = 300 - 16;
    if (book->getContentSize().width > room) book->setScale(room / book->getContentSize().width);
    addChild(book);
    CCMenuItemImage* change = imageItem("setting_chage_book.png", "setting_chage_book_focus.png", this,
                                        menu_selector(Setting::onChangeBook));
    change->setAnchorPoint(ccp(0, 0.5f));
    change->setPosition(ccp(x1 + 300 + 5, bookY));
    menu->addChild(change);
    CCMenuItemImage* updateBook = imageItem("setting_bt_update_book.png", "setting_bt_update_book_sel.png", this,
                                            menu_selector(Setting::onUpdateBook));
    updateBook->setAnchorPoint(ccp(0, 0.5f));
    updateBook->setPosition(ccp(x1 + 300 + change->getContentSize().width + 10, bookY));
    menu->addChild(updateBook);
    // Joins the live class of a teacher on the same network.
    CCMenuItemImage* classMode = imageItem("setting_btn_classmode_N.png", "setting_btn_classmode_S.png", this,
                                           menu_selector(Setting::onClassMode));
    classMode->setAnchorPoint(ccp(0, 0.5f));
    classMode->setPosition(
        ccp(updateBook->getPositionX() + updateBook->getContentSize().width + 5, bookY));
    menu->addChild(classMode, 0, kTagClassMode);
}

void Setting::buildMedalBoard()
{
    const float W = screenWidth, H = screenHeight, P = panelWidth;
    CCSprite* board = CCSprite::create("Setting_medals.png");
    board->setPosition(ccp(0.5f * W, 0.16f * H));
    addChild(board, 0, kTagMedalBoard);
    const settings::MedalCounts m = settings::medalCounts(bronzeCount);
    const struct {
        int count;
        float y;
        const char* image;
    } rows[] = {{m.gold, 150, "Setting_golden.png"}, {m.silver, 90, "Setting_silver.png"},
                {m.copper, 30, "Setting_copper.png"}};
    for (const auto& row : rows) {
        for (int i = 0; i < 9; ++i) {
            CCSprite* slot = CCSprite::create(i < row.count ? row.image : "Setting_noMedal.png");
            slot->setPosition(ccp(120 + 75 * i, row.y));
            board->addChild(slot);
        }
    }
    const std::string coins = coinBalance.empty() ? "0" : settings::capText(coinBalance, 12);
    CCLabelTTF* label = CCLabelTTF::create(coins.c_str(), "Arial", 32);
    label->setColor(ccc3(255, 255, 0));
    label->setAnchorPoint(ccp(0, 0.5f));
    label->setPosition(ccp(W / 2 + 0.3f * P + 10, 0.325f * H));
    addChild(label, 1, kTagCoinLabel);
}

MyTextField* Setting::field(int tag)
{
    return dynamic_cast<MyTextField*>(getChildByTag(tag));
}

Tools_SelectScroll* Setting::yearPicker()
{
    return dynamic_cast<Tools_SelectScroll*>(getChildByTag(kTagYearPicker));
}

CCMenuItem* Setting::menuItem(int tag)
{
    return menu ? dynamic_cast<CCMenuItem*>(menu->getChildByTag(tag)) : nullptr;
}

CCMenuItem* Setting::saveButton()
{
    return menuItem(kTagSave);
}

CCMenuItemToggle* Setting::classToggle()
{
    return dynamic_cast<CCMenuItemToggle*>(menuItem(kTagClassToggle));
}

void Setting::update(float)
{
    MyTextField* first = field(kTagFirstRow);
    MyTextField* firstN = field(kTagFirstName);
    MyTextField* lastN = field(kTagLastName);
    MyTextField* login = field(kTagLoginName);
    MyTextField* password = field(kTagPassword);
    Tools_SelectScroll* years = yearPicker();
    if (!first || !firstN || !lastN || !login || !password || !years) return;

    const bool changed = first->getString() != nickName || firstN->getString() != firstName ||
                         lastN->getString() != lastName || years->getValue() != textToIntClamped(birthYear) ||
                         login->getString() != loginName || password->getString() != loginPassword ||
                         avatarId != currentAvatarId;
    pendingProfile["nickname"] = first->getString();
    pendingProfile["firstname"] = firstN->getString();
    pendingProfile["lastname"] = lastN->getString();
    pendingProfile["birthyear"] = formatInt(years->getValue());
    pendingProfile["loginname"] = login->getString();
    pendingProfile["password"] = password->getString();
    pendingProfile["userphoto"] = formatInt(avatarId);
    if (CCMenuItem* save = saveButton()) save->setEnabled(changed);

    CCMenuItemToggle* toggle = classToggle();
    MyTextField* classField = field(kTagClassField);
    if (!toggle || !classField) return;
    toggle->setSelectedIndex(classField->getString() != className ? 1 : 0);
    if (classField->getString().empty()) {
        if (!classField->editRequested) {
            const std::string hint = LanguagePack::getStringForKey("class_str") + "UID";
            if (className.empty()) {
                const char* shown = classField->getLabel() ? classField->getLabel()->getPlaceHolder() : nullptr;
                if (!shown || hint != shown) classField->setPlaceHolder(hint);
            } else
                classField->setString(className);
        }
        if (classField->getString().empty()) {
            toggle->setSelectedIndex(1);
            toggle->setEnabled(false);
        } else {
            toggle->setEnabled(true);
        }
    } else {
        toggle->setEnabled(true);
    }
}

void Setting::showAvatar()
{
    if (!avatarSprite) return;
    CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(
        CCString::createWithFormat("registe_image%d.png", avatarId)->getCString());
    if (!texture) return;
    avatarSprite->setTexture(texture);
    const CCSize size = texture->getContentSize();
    avatarSprite->setTextureRect(CCRect(0, 0, size.width, size.height));
}

void Setting::onAvatarArrow(CCObject* sender)
{
    CCNode* item = dynamic_cast<CCNode*>(sender);
    const intptr_t which = item ? reinterpret_cast<intptr_t>(item->getUserData()) : 0;
    if (which == 1) {
        if (--avatarId < 1) avatarId = 6;
    } else if (which == 2) {
        if (++avatarId > 6) avatarId = 1;
    } else {
        return;
    }
    showAvatar();
}

void Setting::onBack(CCObject*)
{
    CCDirector::sharedDirector()->replaceScene(ChapterScene::scene(currentChapterPage));
}

void Setting::addRequestBlocker()
{
    if (getChildByTag(kTagRequestBlocker)) return;
    ForbidTouchLayer* blocker = ForbidTouchLayer::create();
    blocker->setOpacity(150);
    CCSprite* waiting = Utils::createLoadingSprite();
    waiting->setPosition(screenCenter);
    blocker->addChild(waiting);
    addChild(blocker, 9, kTagRequestBlocker);
}

void Setting::removeRequestBlocker()
{
    if (getChildByTag(kTagRequestBlocker)) removeChildByTag(kTagRequestBlocker, true);
}

void Setting::onSave(CCObject*)
{
    update(0);  // the request carries what the fields hold now
    const bool guest = isGuest();
    const std::string failure = settings::profileCheckFailure(pendingProfile, guest);
    if (!failure.empty()) {
        accounts::showMessageKey(failure, this);
        return;
    }
    const std::string text = settings::profileRequestText(pendingProfile, guest, currentUserId, sessionKey);
    CCHttpRequest* request = new CCHttpRequest();
    if (guest) {
        request->setUrl((API_BASE_URL + "/guestupdate?" + text).c_str());
        request->setRequestType(CCHttpRequest::kHttpGet);
    } else {
        request->setUrl(URL_USER_UPDATE.c_str());
        request->setRequestType(CCHttpRequest::kHttpPost);
        request->setRequestData(text.data(), static_cast<unsigned>(text.size()));
    }
    request->setTag("Save data");
    request->setResponseCallback(this, httpresponse_selector(Setting::onSaveReply));
    CCHttpClient::getInstance()->send(request);
    request->release();
    addRequestBlocker();
}

void Setting::restoreFields()
{
    if (MyTextField* f = field(kTagFirstRow)) f->setString(nickName);
    if (MyTextField* f = field(kTagFirstName)) f->setString(firstName);
    if (MyTextField* f = field(kTagLastName)) f->setString(lastName);
    if (Tools_SelectScroll* years = yearPicker()) years->setValue(textToIntClamped(birthYear));
    if (MyTextField* f = field(kTagLoginName)) f->setString(loginName);
    if (MyTextField* f = field(kTagPassword)) f->setString(loginPassword);
    avatarId = currentAvatarId;
    showAvatar();
}

void Setting::onSaveReply(CCHttpClient*, CCHttpResponse* response)
{
    CCLog("save data");
    if (!getParent()) return;  // the screen was left meanwhile
    bool success = true;
    Json::Value reply(Json::objectValue);
    if (!response || !response->isSucceed()) {
        CCLog("save failed");
        success = false;
    } else {
        reply = replyObject(response);
        if (!settings::replyStatusTrue(reply)) {
            CCLog("save failed");
            success = false;
        }
    }
    const std::string message = accounts::replyText(reply, "message");
    if (message == "username has been used") accounts::showMessageKey("username_used", this);
    if (message == "email is not format") accounts::showMessageKey("email_error_format", this);

    if (success) {
        CCLog("save success");
        const bool guest = isGuest();
        const Json::Value p = pendingProfile;
        firstName = p["firstname"].asString();
        lastName = p["lastname"].asString();
        birthYear = p["birthyear"].asString();
        loginName = p["loginname"].asString();
        loginPassword = p["password"].asString();
        currentAvatarId = avatarId;
        const std::string firstRow = p["nickname"].asString();
        if (guest) {
            parentEmail = firstRow;
            // Stored only once the server took it: a refused address is no
            // parent's e-mail.
            Utils::base_string_encode("e-mail", parentEmail);
        } else {
            nickName = firstRow;
        }
        Json::Value list = Utils::readUserList();
        const int index = Utils::base_int_decode("current_user", 0) - 1;
        if (index >= 0 && index < static_cast<int>(list.size()) && list[index].isObject()) {
            Json::Value& e = list[index];
            e["name"] = loginName;
            e["password"] = loginPassword;
            e["first_name"] = firstName;
            e["last_name"] = lastName;
            e["image_id"] = currentAvatarId;
            if (guest)
                e["e-mail"] = parentEmail;
            else
                e["nick_name"] = nickName;
            e["birth_year"] = birthYear;
            Utils::base_json_encode(list, "setting");
        } else {
            CCLog("Setting: no current user entry %d to update", index + 1);
            CCUserDefault::sharedUserDefault()->flush();
        }
        if (guest) {
            // The pupil is registered now: the first row turns into the
            // nickname row, which matches the stored state again.
            if (firstRowCaption) firstRowCaption->setString(LanguagePack::getStringForKey("Nickname").c_str());
            if (MyTextField* f = field(kTagFirstRow)) f->setString(nickName);
        }
    } else {
        restoreFields();
    }
    removeRequestBlocker();
    update(0);
}

void Setting::onClassButton(CCObject*)
{
    CCMenuItemToggle* toggle = classToggle();
    MyTextField* classField = field(kTagClassField);
    if (!toggle || !classField) return;
    if (isGuest()) {
        toggle->setSelectedIndex(classField->getString() != className ? 1 : 0);
        accounts::showMessageKey("emailNull", this);
        return;
    }
    if (toggle->getSelectedIndex() == 1) {
        classField->setString("");
        toggle->setSelectedIndex(1);
        classField->editRequested = true;
        classField->attachWithIME();
        return;
    }
    const std::string text = formBody(
        {{"user_id", currentUserId}, {"key", sessionKey}, {"class_uid", classField->getString()}}, ValueEncoding::Query);
    CCHttpRequest* request = new CCHttpRequest();
    request->setUrl(URL_UPDATE_CLASS.c_str());
    request->setRequestType(CCHttpRequest::kHttpPost);
    request->setRequestData(text.data(), static_cast<unsigned>(text.size()));
    request->setTag("Change classUid data");
    request->setResponseCallback(this, httpresponse_selector(Setting::onClassReply));
    CCHttpClient::getInstance()->send(request);
    request->release();
    addRequestBlocker();
}

void Setting::onClassReply(CCHttpClient*, CCHttpResponse* response)
{
    if (!getParent()) return;
    MyTextField* classField = field(kTagClassField);
    bool success = true;
    Json::Value reply(Json::objectValue);
    if (!response || !response->isSucceed()) {
        CCLog("connect failed");
        success = false;
    } else {
        reply = replyObject(response);
        if (!settings::replyStatusTrue(reply)) {
            CCLog("save failed");
            success = false;
        }
    }
    if (accounts::replyText(reply, "message") == "uid not exist") accounts::showMessageKey("classuid_erro", this);
    if (success && classField) {
        CCLog("save success");
        classUid = settings::capText(classField->getString(), kMaxReplyText);
        className = settings::capText(accounts::replyText(reply, "class_name"), kMaxReplyText);
        classField->setString(className);
        classField->editRequested = false;
        Json::Value list = Utils::readUserList();
        const int index = Utils::base_int_decode("current_user", 0) - 1;
        if (index >= 0 && index < static_cast<int>(list.size()) && list[index].isObject()) {
            list[index]["class_uid"] = classUid;
            list[index]["class_name"] = className;
            Utils::base_json_encode(list, "setting");
        }
        // The separate class keys follow, so no screen reads an old class.
        Utils::base_string_encode("class_uid", classUid);
        Utils::base_string_encode("class_name", className);
        CCUserDefault::sharedUserDefault()->flush();
    } else if (classField) {
        classField->setString(className);
        classField->editRequested = false;
    }
    removeRequestBlocker();
}

void Setting::onMyUid(CCObject*)
{
    accounts::showMessageText(LanguagePack::getStringForKey("MyUid") + ": " + myUid, this);
}

CCSprite* Setting::createWebPagePopup(int kind)
{
    CCSprite* popup = CCSprite::create("setting_openurl_bg.png");
    const CCSize size = popup->getContentSize();
    const float w = size.width, h = size.height;
    const std::string text = LanguagePack::getStringForKey(kind == 2 ? "setting_url_teacher" : "setting_url_parent");
    CCLabelTTF* label = CCLabelTTF::create(text.c_str(), "Arial", 27, CCSize(0.8f * w, 0.8f * h),
                                           kCCTextAlignmentLeft, kCCVerticalTextAlignmentTop);
    label->setColor(ccc3(0, 0, 0));
    label->setPosition(ccp(w / 2, h / 2));
    popup->addChild(label);
    CCMenuItemImage* cancel = imageItem("setting_bt_url_cancel.png", "setting_bt_url_cancel_sel.png", this,
                                        menu_selector(Setting::onWebPageButton));
    cancel->setPosition(ccp(w / 2 - 100, 50));
    cancel->setTag(kTagPopupCancel);
    CCMenuItemImage* go =
        kind == 2 ? imageItem("setting_bt_teacher_url.png", "setting_bt_teacher_url_sel.png", this,
                              menu_selector(Setting::onWebPageButton))
                  : imageItem("setting_bt_parent_url.png", "setting_bt_parent_url_sel.png", this,
                              menu_selector(Setting::onWebPageButton));
    go->setPosition(ccp(w / 2 + 100, 50));
    go->setTag(kind == 2 ? kTagTeacherGo : kTagParentGo);
    CCMenu* buttons = CCMenu::create(cancel, go, nullptr);
    buttons->setPosition(ccp(0, 0));
    buttons->setTouchPriority(-138);
    popup->addChild(buttons);
    return popup;
}

void Setting::onWebPageButton(CCObject* sender)
{
    CCNode* item = dynamic_cast<CCNode*>(sender);
    const int tag = item ? item->getTag() : 0;
    if (tag == kTagParentPage || tag == kTagTeacherPage) {
        if (getChildByTag(kTagPopup)) return;
        ForbidTouchLayer* blocker = ForbidTouchLayer::create();
        blocker->setOpacity(125);
        addChild(blocker, 5, kTagBookBlocker);
        CCSprite* popup = createWebPagePopup(tag == kTagParentPage ? 1 : 2);
        popup->setPosition(screenCenter);
        addChild(popup, 5, kTagPopup);
        return;
    }
    if (tag == kTagPopupCancel || tag == kTagTeacherGo || tag == kTagParentGo) {
        if (getChildByTag(kTagPopup)) {
            removeChildByTag(kTagPopup, true);
            if (getChildByTag(kTagBookBlocker)) removeChildByTag(kTagBookBlocker, true);
        }
        if (tag != kTagPopupCancel) openUrl(URL_SITE_LOGIN.c_str());
    }
}

void Setting::onChangeBook(CCObject*)
{
    CCDirector::sharedDirector()->replaceScene(CCTransitionMoveInT::create(0.5f, SyllabusSelection::scene()));
}

void Setting::onClassMode(CCObject*)
{
    if (CCScene* search = PracticeTargets::connectTeacherScene(this))
        CCDirector::sharedDirector()->replaceScene(CCTransitionMoveInT::create(0.5f, search));
}

void Setting::onUpdateBook(CCObject*)
{
    if (getChildByTag(kTagBookWaiting)) return;  // one update at a time
    CCSprite* waiting = Utils::createLoadingSprite();
    waiting->setPosition(screenCenter);
    addChild(waiting, 6, kTagBookWaiting);
    addChild(ForbidTouchLayer::create(), 5, kTagBookBlocker);
    std::map<std::string, std::string> params;
    params["book_id"] = currentBookId;
    params["key"] = sessionKey;
    params["user_id"] = currentUserId;
    accounts::sendGet(Utils::buildGetUrl(URL_GET_BOOK_CONTENT, params), "GET book content", this,
                      httpresponse_selector(Setting::onBookContentReply));
}

void Setting::endBookWait()
{
    if (getChildByTag(kTagBookWaiting)) {
        removeChildByTag(kTagBookWaiting, true);
        if (getChildByTag(kTagBookBlocker)) removeChildByTag(kTagBookBlocker, true);
    }
}

void Setting::onBookContentReply(CCHttpClient*, CCHttpResponse* response)
{
    if (!getParent()) return;
    if (!response || !response->isSucceed()) {
        accounts::showMessageKey("TBDFR", this);
        endBookWait();
        return;
    }
    const std::string body = accounts::responseText(response);
    if (Utils::getReplyStatus(body) == 1) {
        bookText = body;
        imageLoader->loadImagesByBook(body, "");
        if (!polling) {
            schedule(schedule_selector(Setting::pollImageDownload));
            polling = true;
        }
        return;
    }
    endBookWait();
    accounts::showMessageKey("URPE", this);
}

void Setting::pollImageDownload(float)
{
    const int state = imageLoader ? imageLoader->getState() : 0;
    if (state == -1) return;
    unschedule(schedule_selector(Setting::pollImageDownload));
    polling = false;
    if (state == 1) {
        if (!saveBookFile(bookText)) {
            endBookWait();
            accounts::showMessageKey("book_update_failed", this);
        }
        return;
    }
    endBookWait();
    accounts::showMessageKey("book_update_failed", this);
}

bool Setting::saveBookFile(const std::string& text)
{
    // The ids become a path: only plain positive numbers qualify.
    if (!isPositiveNumber(currentSyllabusId) || !isPositiveNumber(currentBookId)) {
        CCLog("Setting: no book file for syllabus %s book %s", currentSyllabusId.c_str(), currentBookId.c_str());
        return false;
    }
    const std::string folder =
        CCFileUtils::sharedFileUtils()->getWritablePath() + "syllabus_" + currentSyllabusId + "/";
    const std::string path = folder + "book_" + currentBookId + ".json";
    // Renamed over the old file once whole, so a failed write never leaves half a book.
    if (!CCFileUtils::sharedFileUtils()->writeFileAtomically(path, text)) return false;
    if (getChildByTag(kTagBookWaiting)) {
        endBookWait();
        accounts::showMessageKey("book_update_success", this);
    }
    return true;
}
