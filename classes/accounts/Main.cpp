/*
 * Builds the main menu scene: the stored users as avatars, the start button, and a repair of a
 * book download that failed. init checks the program version, loads the users and, if a hint or
 * the first-login panel covers the menu, leaves building it to the next tick. Choosing a user
 * copies one list entry into the global session values and the user defaults, from which the start
 * button later picks its way. List indexes count from 1, with -1 for nobody. The repair runs from
 * request to worker, image loader and file store, and records the book at the very end.
 */
#include "accounts/Main.h"

#include <cstdint>

#include "accounts/AccountsCommon.h"
#include "accounts/HelpScene.h"
#include "accounts/Register.h"
#include "app/ForbidTouchLayer.h"
#include "app/Globals.h"
#include "app/LanguagePack.h"
#include "app/ReplyReader.h"
#include "app/Utils.h"
#include "learning/BookStore.h"
#include "learning/ChapterScene.h"
#include "learning/ExerciseImageLoader.h"
#include "learning/SyllabusSelection.h"
#include "learning/Coins.h"
#include "base/CCJsonText.h"

using namespace cocos2d;
using namespace cocos2d::extension;

// Number of entries in the stored user list; ccTouchesEnded takes it as the highest valid index.
int localUserCount = 0;
// Kept outside the class so that it outlasts one menu: loadUsers clears it, and a menu built later
// in the same run shows no hint.
bool startHintPending = true;

namespace {

// The CCString is autoreleased, so its text is copied into the returned string. Image 3 gives
// registe_image3.png.
std::string avatarFile(int imageId) { return CCString::createWithFormat("registe_image%d.png", imageId)->getCString(); }

std::string selectedAvatarFile(int imageId)
{
    return CCString::createWithFormat("main_image%d_select.png", imageId)->getCString();
}

// The settings file is rewritten on every store, and the menu stores the
// same values at every start: store only what changed.
void storeInt(const char* key, int value)
{
    // Two reads with different defaults tell a missing key from a stored value. For value 0, a
    // missing key reads as 0 and then as 1, so it is written; a stored 0 reads as 0 twice and is
    // left alone.
    if (Utils::base_int_decode(key, 0) != value || Utils::base_int_decode(key, 1) != value)
        Utils::base_int_encode(key, value);
}

void storeText(const char* key, const std::string& value)
{
    if (Utils::base_string_decode(key) != value) Utils::base_string_encode(key, value);
}

// The user data is the number itself, packed into the pointer by buildUserAvatars, and must not be
// dereferenced. It is the entry's "id"; -1 stands for no node.
int spriteUserId(CCNode* node) { return node ? static_cast<int>(reinterpret_cast<intptr_t>(node->getUserData())) : -1; }

}  // namespace

Main::Main() = default;

// Gives back the reference that buildUserAvatars took on the array; the sprites in it go once the
// layer has let go of them too.
Main::~Main()
{
    if (avatars) avatars->release();
    // The loader exists only while a repair download ran; releasing it
    // stores the names of the images it fetched.
    delete imageLoader;
}

// If the layer cannot be created, the scene is returned empty rather than null, so callers can
// show it either way.
CCScene* Main::scene()
{
    CCScene* scene = CCScene::create();
    Main* layer = Main::create();
    if (layer) scene->addChild(layer, 1, kTagLayer);
    return scene;
}

Main* Main::create()
{
    Main* layer = new Main();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

void Main::onEnter() { CCLayer::onEnter(); }

// Sets up empty sprites and an empty menu first, then lets the version check and loadUsers decide
// what covers the menu. The order matters: coveredAtStart is set inside loadUsers and read by the
// switch at the end.
bool Main::init()
{
    if (!CCLayer::init()) return false;
    checkUpdatePending = true;

    const float W = screenWidth, H = screenHeight;
    // The pictures of these two come once it is known whether anything covers
    // the menu (see the end of init).
    background = CCSprite::create();
    background->setScaleX(wideScreenScale);
    background->setPosition(ccp(W / 2, H / 2));
    addChild(background, 0);

    cover = CCSprite::create();
    cover->setAnchorPoint(ccp(0.5f, 0));
    cover->setPosition(ccp(W / 2, 0));
    addChild(cover, 0, kTagBookCover);

    // The login and parents buttons join once nothing covers the menu.
    CCMenu* menu = CCMenu::create();
    menu->setPosition(ccp(0, 0));
    addChild(menu, 0, kTagButtonMenu);

    // After a failed version check no users are loaded, and a message lies over the menu.
    if (checkAppVersion()) loadUsers();
    // The full-screen background and the book cover are the menu's largest
    // pictures. The first-login panel hides the whole menu for as long as the
    // menu lives (its panels leave only for other scenes): they are not
    // decoded. The start hint hides the menu at first: what lies under it is
    // built on the first tick after the first frame, so that the hint shows
    // without waiting for it.
    switch (coveredAtStart) {
    case Cover::None:
        buildMenu();
        showBackground();
        showCover();
        break;
    case Cover::StartHint:
    case Cover::FirstLoginPanel:
        // A delay of 0 means the next tick of the scheduler, so init returns without decoding the
        // menu's pictures.
        scheduleOnce(schedule_selector(Main::buildMenuLater), 0);
        break;
    }
    return true;
}

// Fills the menu node that init left empty. Avatars and the start button join only if loadUsers
// has read a user list, which it does not do on a first login.
void Main::buildMenu()
{
    const float W = screenWidth, H = screenHeight;
    CCMenuItemImage* login =
        CCMenuItemImage::create("login.png", "login-act.png", this, menu_selector(Main::onLoginButton));
    // Both buttons hang at the same point of the top edge, this one by its right corner and the
    // next by its left, so they meet there without overlapping.
    login->setAnchorPoint(ccp(1, 1));
    login->setPosition(ccp(0.82f * W, H));
    CCMenuItemImage* parents =
        CCMenuItemImage::create("parents.png", "parents-act.png", this, menu_selector(Main::onParentsButton));
    parents->setAnchorPoint(ccp(0, 1));
    parents->setPosition(ccp(0.82f * W, H));
    CCNode* menu = getChildByTag(kTagButtonMenu);
    menu->addChild(login);
    menu->addChild(parents);
    if (usersLoaded) buildUserMenu();
}

void Main::buildMenuLater(float)
{
    // The start hint's picture covers the whole window: the menu's background
    // (another full-screen picture, 4 MiB) is decoded when the hint goes.
    buildMenu();
}

namespace {

void givePicture(CCSprite* sprite, const char* file)
{
    // A sprite that has its texture is left alone, so showBackground and showCover can be called
    // again at no cost.
    if (!sprite || sprite->getTexture()) return;
    CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(file);
    if (!texture) return;
    sprite->setTexture(texture);
    // An empty sprite has an empty rectangle. Setting it to the whole texture makes the picture
    // visible and gives the sprite the content size that buildUserMenu reads.
    sprite->setTextureRect(CCRect(0, 0, texture->getContentSize().width, texture->getContentSize().height));
}

}  // namespace

void Main::showBackground() { givePicture(background, "main_book_bg.png"); }

void Main::showCover() { givePicture(cover, "main_book_cover.png"); }

// Compares the version stored by the last accepted start with the running one. With 20 running and
// 15 the oldest allowed, a stored 12 is refused, while 17, or 0 for nothing stored, is replaced by
// 20.
bool Main::checkAppVersion()
{
    const int stored = Utils::base_int_decode("app_version", 0);
    const int running = textToIntClamped(appVersionCode);
    const int oldest = textToIntClamped(minCompatibleVersionCode);
    if (stored == running) return true;
    // On a refusal the stored number is not updated, so the message returns at the next start. The
    // mask gets no button that would take it away.
    if (stored != 0 && stored < oldest) {
        ForbidMaskLayer* mask = ForbidMaskLayer::create();
        addChild(mask, 5, kTagMask);
        CCSprite* box = CCSprite::create("Check_dialog_bg.png");
        box->setPosition(screenCenter);
        mask->addChild(box);
        const CCSize size = box->getContentSize();
        CCLabelTTF* text = CCLabelTTF::create(LanguagePack::getStringForKey("software_version_erro").c_str(), "Arial",
                                              30, CCSize(520, 100), kCCTextAlignmentLeft);
        text->setColor(ccc3(0, 0, 0));
        text->setPosition(ccp(0.51f * size.width, 0.5f * size.height));
        box->addChild(text);
        return false;
    }
    Utils::base_int_encode("app_version", running);
    CCUserDefault::sharedUserDefault()->flush();
    return true;
}

// Either starts over with a placeholder list and the registration panel, or reads the stored users
// and picks the last one used. usersLoaded is set in the second case, and buildMenu depends on it.
void Main::loadUsers()
{
    const bool fileExisted = Utils::base_bool_decode("IS_FILE_EXISTED", false);
    const bool firstLogin = Utils::base_bool_decode("first_login", false);
    // Someone who quits before signing in still has first_login set and begins here again; Login
    // clears it after a successful sign-in.
    if (!fileExisted || firstLogin) {
        Json::Value list(Json::arrayValue);
        list.append(accounts::placeholderUserEntry());
        Utils::base_json_encode(list, "setting");
        localUserCount = 1;
        currentUserIndex = -1;
        currentSyllabusId = "1";
        Utils::base_bool_encode("first_login", true);
        Utils::base_int_encode("current_user", -1);
        Utils::base_bool_encode("IS_FILE_EXISTED", true);
        Utils::base_int_encode("syllabus", 1);
        Utils::base_bool_encode("isEnableChangeBook", false);
        for (const char* key : {"parent_firstname", "parent_lastname", "parent_password", "parent_user_id"})
            Utils::base_string_encode(key, "");
        CCUserDefault::sharedUserDefault()->flush();
        // If the panel could not be created, the menu is not marked as covered and init builds it
        // at once.
        if (openRegistration()) coveredAtStart = Cover::FirstLoginPanel;
    } else {
        parentEmail = Utils::base_string_decode("e-mail");
        currentUserIndex = Utils::base_int_decode("default_user_index", 1);

        const Json::Value list = Utils::readUserList();
        localUserCount = static_cast<int>(list.size());
        // The three lists run in parallel: position i in each belongs to entry i of the user list.
        // A user without a nickname is shown by first name.
        for (const Json::Value& entry : list) {
            userIds.push_back(accounts::entryInt(entry, "id"));
            const std::string nick = accounts::entryText(entry, "nick_name");
            userNames.push_back(nick.empty() ? accounts::entryText(entry, "first_name") : nick);
            userImageIds.push_back(accounts::entryInt(entry, "image_id", 1));
        }
        // A stored index outside the list (a damaged or hand-edited store)
        // means nobody is signed in rather than a read past the list.
        if (currentUserIndex > localUserCount) currentUserIndex = -1;

        currentSyllabusId = std::to_string(Utils::base_int_decode("syllabus", 1));
        storeInt("global_task_id", textToIntClamped(currentUserId));

        // Made the current user before anything is shown; its pictures, the
        // name and the coins an ended run left wait for the menu to be built.
        // One write of the settings file keeps both.
        if (currentUserIndex > 0) chooseUser(currentUserIndex);
        CCUserDefault::sharedUserDefault()->flush();
        usersLoaded = true;
        showStartHint();
    }
    // Cleared after showStartHint has read it; cleared earlier, it would keep the hint from
    // appearing.
    startHintPending = false;
    touchStartPoint = ccp(0, 0);
    touchedUserId = -1;
    touchOnAvatar = false;
}

// Adds what depends on the users. The name label is there in any case; the start button, touches
// and avatars need a chosen user.
void Main::buildUserMenu()
{
    nameLabel = CCLabelTTF::create("", "Arial", 25);
    nameLabel->setColor(ccc3(0, 0, 0));
    nameLabel->setPosition(ccp(screenWidth / 2, 0.25f * screenHeight));
    addChild(nameLabel, 2);
    if (currentUserIndex > 0) {
        showCover();  // its width places the button
        CCMenuItemImage* start = CCMenuItemImage::create("main_bt_start_normal.png", "main_bt_start_sel.png", this,
                                                         menu_selector(Main::onStartButton));
        const float coverX = cover->getPositionX();
        const float coverWidth = cover->getContentSize().width;
        // Keeps the button within the cover's right edge: with the cover's middle at 512, a width
        // of 800 and a button of 200, its centre is 512 + 400 - 120 = 792 and its edge 892, 20
        // short of the cover's 912.
        start->setPosition(ccp(coverX + coverWidth / 2 - 0.6f * start->getContentSize().width, 0.13f * screenHeight));
        getChildByTag(kTagButtonMenu)->addChild(start);
        // loadUsers has chosen the user without settling; this makes up for it now that the menu
        // is being built.
        settleCoins();
        setTouchEnabled(true);
        buildUserAvatars();
    }
}

// The full choice after a tap on an avatar: chooseUser sets the values, settleCoins settles the
// coins and writes the settings file.
void Main::selectUser(int index)
{
    chooseUser(index);
    settleCoins();
}

void Main::settleCoins()
{
    // Coins an ended run left unsettled reach the balance and the service.
    CoinGrants::settle();
    // One write of the settings file for the whole selection: the menu is
    // built at every start and each write rewrites the file.
    CCUserDefault::sharedUserDefault()->flush();
}

// Copies the entry at the 1-based index into the global values and the user defaults. An index
// outside the list changes nothing. It does not flush; the caller has to.
void Main::chooseUser(int index)
{
    const Json::Value list = Utils::readUserList();
    if (index < 1 || index > static_cast<int>(list.size())) return;
    const Json::Value& e = list[index - 1];
    loginName = accounts::entryText(e, "name");
    currentUserId = std::to_string(accounts::entryInt(e, "user_id"));
    sessionKey = accounts::entryText(e, "key");
    loginPassword = accounts::entryText(e, "password");
    firstName = accounts::entryText(e, "first_name");
    lastName = accounts::entryText(e, "last_name");
    const int bookId = accounts::entryInt(e, "book_id");
    currentBookId = std::to_string(bookId);
    const int syllabus = accounts::entryInt(e, "syllabus");
    currentSyllabusId = std::to_string(syllabus);
    // syllabus and book are stored as numbers because onStartButton builds the book's file name
    // from these two stored values.
    storeInt("syllabus", syllabus);
    storeText("syllabus_name", accounts::entryText(e, "syllabus_name"));
    storeInt("book", bookId);
    currentAvatarId = accounts::entryInt(e, "image_id", 1);
    myUid = accounts::entryText(e, "my_uid");
    nickName = accounts::entryText(e, "nick_name");
    classUid = accounts::entryText(e, "class_uid");
    className = accounts::entryText(e, "class_name");
    birthYear = accounts::entryText(e, "birth_year");
    bronzeCount = accounts::entryText(e, "bronze_counts");
    coinBalance = accounts::entryText(e, "coins_counts");
    storeText("syllabus_name", accounts::entryText(e, "syllabus_name"));

    currentChapterPage = 1;
    currentUserIndex = index;
    // default_user_index is what loadUsers reads at the next start, so the user chosen now comes
    // up again.
    storeInt("current_user", index);
    storeInt("default_user_index", index);
}

// Makes one sprite for each listed user whose id is not 0 and whose picture loads. The array owns
// the sprites, while layoutUserAvatars puts them on the layer and takes them off again.
void Main::buildUserAvatars()
{
    if (avatars) avatars->release();
    avatars = CCArray::create();
    for (size_t i = 0; i < userIds.size(); ++i) {
        if (userIds[i] == 0) continue;
        CCSprite* sprite = CCSprite::create(avatarFile(userImageIds[i]).c_str());
        if (!sprite) continue;
        // The id travels inside the pointer value, so nothing is allocated and nothing needs
        // freeing; spriteUserId unpacks it.
        sprite->setUserData(reinterpret_cast<void*>(static_cast<intptr_t>(userIds[i])));
        avatars->addObject(sprite);
    }
    CCSprite* plate = CCSprite::create("main_namelabel.png");
    plate->setPosition(ccp(screenWidth / 2, 0.25f * screenHeight));
    addChild(plate, 0);
    // CCArray::create returns an autoreleased array, which would be gone after this frame without
    // the extra reference.
    avatars->retain();
    layoutUserAvatars();
}

// Places the avatars afresh around the current user and shows that user's name. It can be repeated
// after each choice.
void Main::layoutUserAvatars()
{
    // A node may have one parent only, so the sprites must leave the layer before addChild takes
    // them again. They survive this because the array holds them.
    for (int slot = 0; slot < 3; ++slot)
        if (getChildByTag(kTagAvatarBase + slot)) removeChildByTag(kTagAvatarBase + slot, true);
    if (!avatars) return;
    const int count = std::min(localUserCount, static_cast<int>(avatars->count()));
    for (const accounts::AvatarPlace& place :
         accounts::avatarPlaces(count, currentUserIndex, screenWidth, screenHeight)) {
        CCSprite* sprite = static_cast<CCSprite*>(avatars->objectAtIndex(place.listIndex));
        sprite->setPosition(ccp(place.x, place.y));
        sprite->setScale(place.scale);
        // With two users the chosen one is marked by its own picture. Only that one is set here;
        // ccTouchesEnded puts the other back to its normal picture.
        if (count == 2 && place.selectedPicture)
            accounts::setSpritePicture(sprite, selectedAvatarFile(userImageIds[place.listIndex]));
        addChild(sprite, place.z, place.tag);
    }
    if (nameLabel && currentUserIndex >= 1 && currentUserIndex <= static_cast<int>(userNames.size()))
        nameLabel->setString(userNames[currentUserIndex - 1].c_str());
}

// Notes which avatar the finger came down on; the choice is made in ccTouchesEnded.
void Main::ccTouchesBegan(CCSet* touches, CCEvent*)
{
    CCTouch* touch = static_cast<CCTouch*>(touches->anyObject());
    if (!touch) return;
    const CCPoint location = touch->getLocation();
    touchStartPoint = location;
    touchOnAvatar = false;
    touchMoved = false;
    // The loop runs on after a hit, so where avatars overlap the highest slot wins: a point in
    // slots 0 and 2 counts for slot 2.
    for (int slot = 0; slot < 3; ++slot) {
        CCNode* avatar = getChildByTag(kTagAvatarBase + slot);
        if (avatar && avatar->boundingBox().containsPoint(location)) {
            touchOnAvatar = true;
            touchedSlot = slot;
            touchedUserId = spriteUserId(avatar);
        }
    }
}

void Main::ccTouchesMoved(CCSet*, CCEvent*)
{
    // Any movement turns the touch into something other than a tap, and ccTouchesEnded then
    // ignores it.
    touchMoved = true;
    CCNode* avatar = getChildByTag(kTagAvatarBase + touchedSlot);
    if (avatar && avatars) avatar->setScale(accounts::avatarRestingScale(touchedSlot, avatars->count()));
}

void Main::ccTouchesEnded(CCSet*, CCEvent*)
{
    if (!touchOnAvatar || touchMoved) return;
    // The id serves as a 1-based list index from here on. With 3 users 1 to 3 pass; 0 and the -1
    // of a missing node are refused.
    if (touchedUserId < 1 || touchedUserId > localUserCount) {
        touchOnAvatar = false;
        return;
    }
    currentUserIndex = touchedUserId;
    selectUser(currentUserIndex);
    if (avatars && avatars->count() == 2) {
        CCNode* touched = getChildByTag(kTagAvatarBase + touchedSlot);
        // Both pictures are set, because the avatar chosen before has to lose its marked picture
        // as well.
        for (unsigned i = 0; i < avatars->count(); ++i) {
            CCSprite* sprite = static_cast<CCSprite*>(avatars->objectAtIndex(i));
            const int imageId = i < userImageIds.size() ? userImageIds[i] : 1;
            accounts::setSpritePicture(sprite, sprite == touched ? selectedAvatarFile(imageId) : avatarFile(imageId));
        }
        // Places depend on currentUserIndex, so the row is laid out again after the change.
        layoutUserAvatars();
    } else {
        CCNode* avatar = getChildByTag(kTagAvatarBase + touchedSlot);
        if (avatar && avatars) avatar->setScale(accounts::avatarRestingScale(touchedSlot, avatars->count()));
        layoutUserAvatars();
    }
    touchOnAvatar = false;
}

// Covers the menu with a help picture and a button to go on, once per run and not before the first
// login is done.
void Main::showStartHint()
{
    if (!startHintPending || Utils::base_bool_decode("first_login", false)) return;
    ForbidMaskLayer* mask = ForbidMaskLayer::create();
    addChild(mask, 5, kTagMask);
    CCSprite* picture = CCSprite::create("helpscene_info_5.png");
    picture->setScaleX(wideScreenScale);
    picture->setPosition(ccp(screenWidth / 2, screenHeight / 2));
    mask->addChild(picture, 5, kTagHintPicture);
    // Tells init to put off building the menu until the hint is on the screen.
    coveredAtStart = Cover::StartHint;
    CCMenuItemImage* goOn = CCMenuItemImage::create("helpscene_bt_goon.png", "helpscene_bt_goon_sel.png", this,
                                                    menu_selector(Main::onStartHintGoOn));
    goOn->setPosition(ccp(0.9f * screenWidth + sideMarginX, 75));
    CCMenu* menu = CCMenu::create(goOn, nullptr);
    menu->setPosition(ccp(0, 0));
    // The mask's own priority: the menu registers after the mask and is
    // therefore asked first.
    menu->setTouchPriority(-133);
    picture->addChild(menu);
}

void Main::onStartHintGoOn(CCObject*)
{
    // Picture, menu and button all hang from the mask, so one removal clears the hint. It comes
    // before the cache is emptied, since a sprite still in use would hold the texture.
    removeChildByTag(kTagMask, true);
    // The hint is shown once a start: its full-screen picture (4 MiB) is not
    // kept for the menu's life.
    CCTextureCache::sharedTextureCache()->removeTextureForKey("helpscene_info_5.png");
    startHintPending = false;
    // init left the background empty under the hint, so it gets its picture now that it can be
    // seen.
    showBackground();
}

// Opens the registration panel, not the login panel; Login has a button leading to the same one.
void Main::onLoginButton(CCObject*) { openRegistration(); }

// The layer owns the panel it returns. loadUsers uses the result to learn whether the menu is
// covered; null means no panel was added.
Register* Main::openRegistration()
{
    Register* panel = Register::create();
    if (!panel) return nullptr;
    panel->buildPanel();
    addChild(panel, 6);
    return panel;
}

// An empty kind makes HelpScene build the help pages instead of the teacher cover.
void Main::onParentsButton(CCObject*)
{
    CCDirector::sharedDirector()->replaceScene(CCTransitionProgressInOut::create(0.3f, HelpScene::scene("")));
}

// Decides in order: a download marked as failed is repaired first, a selected book whose file
// exists is opened, and everything else leads to the syllabus selection.
void Main::onStartButton(CCObject*)
{
    const std::string uid = currentUserId;
    if (Utils::base_bool_decode(("is_download_error_" + uid).c_str(), false)) {
        startBookRedownload();
        return;
    }
    if (Utils::base_bool_decode(("is_book_selected_" + uid).c_str(), false)) {
        // Syllabus 3 and book 12 give syllabus_3/book_12.json. A value that was not stored reads
        // as 0.
        const std::string path = "syllabus_" + std::to_string(Utils::base_int_decode("syllabus", 0)) + "/book_" +
                                 std::to_string(Utils::base_int_decode("book", 0)) + ".json";
        if (isFileInWritablePath(path)) {
            CCDirector::sharedDirector()->replaceScene(
                CCTransitionPageTurn::create(0.5f, ChapterScene::scene(1), false));
            return;
        }
        // The book file went missing: forget which images were fetched so
        // that the next download brings every picture of the book again.
        Utils::base_string_encode("ExerciseImgNames", "");
        CCUserDefault::sharedUserDefault()->flush();
    }
    CCDirector::sharedDirector()->replaceScene(CCTransitionMoveInB::create(0.5f, SyllabusSelection::scene()));
}

// ---- Repair of a failed book download ----

void Main::startBookRedownload()
{
    // The dialog's tag doubles as the sign that a repair is running; closeRedownloadDialog removes
    // it and so allows another try.
    if (getChildByTag(kTagDialog)) return;  // already running
    const std::string uid = currentUserId;
    addChild(ForbidMaskLayer::create(), 5, kTagMask);
    CCSprite* box = CCSprite::create("Check_dialog_bg.png");
    box->setPosition(screenCenter);
    addChild(box, 6, kTagDialog);
    const CCSize size = box->getContentSize();
    CCLabelTTF* title = CCLabelTTF::create(LanguagePack::getStringForKey("redownload_failed").c_str(), "Arial", 25);
    title->setColor(ccc3(0, 0, 0));
    title->setPosition(ccp(0.5f * size.width, 0.8f * size.height));
    box->addChild(title);
    CCLabelTTF* name = CCLabelTTF::create(
        Utils::base_string_decode(("download_error_book_name_id_" + uid).c_str()).c_str(), "Arial", 25);
    name->setColor(ccc3(0, 0, 0));
    name->setPosition(ccp(0.5f * size.width, 0.5f * size.height));
    box->addChild(name);
    accounts::addDownloadBar(this, kTagBarBackground, kTagBar);

    std::map<std::string, std::string> params;
    // What to fetch comes from the download_error_ values stored under the user's id, not from
    // currentBookId, which may still name another book.
    params["book_id"] = std::to_string(Utils::base_int_decode(("download_error_book_id_" + uid).c_str(), 0));
    params["key"] = sessionKey;
    params["user_id"] = currentUserId;
    const std::string url = Utils::buildGetUrl(URL_GET_BOOK_CONTENT, params);
    CCLog("MainScene: \nurl = %s", Utils::maskSecrets(url).c_str());
    accounts::sendGet(url, nullptr, this, httpresponse_selector(Main::onBookRedownloadReply), reply_bounds::kBook);
}

void Main::onBookRedownloadReply(CCHttpClient*, CCHttpResponse* response)
{
    if (!getParent()) return;  // the menu left the screen meanwhile
    // Failures here and in the later steps show a message and close the dialog, because the mask
    // would otherwise keep the menu blocked. The error flag stays set, so the start button tries
    // the repair again.
    if (!response) {
        accounts::showMessageKey("NCFCATA", this);
        closeRedownloadDialog();
        return;
    }
    if (!response->isSucceed()) {
        CCLog("MainScene\nResponseCode = %d", response->getResponseCode());
        accounts::showMessageKey("NCFCATA", this);
        closeRedownloadDialog();
        return;
    }
    // A book runs to megabytes: read on a worker, its text kept to be
    // stored once its pictures are in.
    ReplyReader::readThen(
        response, this, [this](ReplyReader& read) { onBookRedownloadRead(read); }, true);
}

void Main::onBookRedownloadRead(ReplyReader& read)
{
    // Asked a second time, since reading on the worker takes a while and the scene may have
    // changed.
    if (!getParent()) return;  // the menu left the screen meanwhile
    if (read.status() != 1) {
        accounts::showMessageKey("TBDFC", this);
        closeRedownloadDialog();
        return;
    }
    bookText = std::make_shared<const std::string>(read.takeText());
    // A loader left over from an attempt that failed is used again; finishBookRedownload deletes
    // it after a success.
    if (!imageLoader) imageLoader = new ExerciseImageLoader();
    // pollBookRedownload now runs in each frame until the loader reports an end.
    schedule(schedule_selector(Main::pollBookRedownload));
    imageLoader->loadImagesByBook(bookText, "");
}

void Main::pollBookRedownload(float)
{
    if (!imageLoader) {
        unschedule(schedule_selector(Main::pollBookRedownload));
        return;
    }
    // State -1 means the images are still loading, 0 that they failed, anything else that they are
    // done.
    const int state = imageLoader->getState();
    accounts::applyBarProgress(static_cast<CCProgressTimer*>(getChildByTag(kTagBar)), imageLoader->getProgress());
    if (state == -1) return;
    // Stopped before either outcome is handled, so that neither a message nor the storing is
    // repeated in the next frame.
    unschedule(schedule_selector(Main::pollBookRedownload));
    if (state == 0) {
        accounts::showMessageKey("NCFCATA", this);
        closeRedownloadDialog();
        return;
    }
    finishBookRedownload();
}

// Gives up the loader, then stores the book's text at the path noted when the download failed. The
// book is recorded after that, once the text has been dealt with.
void Main::finishBookRedownload()
{
    const std::string uid = currentUserId;
    if (imageLoader) {
        imageLoader->stop();
        delete imageLoader;
        imageLoader = nullptr;
    }
    // Written beside the frames (a book may run to megabytes); the dialog
    // stays until it is stored.
    BookStore::storeThen(bookText, Utils::base_string_decode(("download_error_path_" + uid).c_str()), this,
                         [this](bool, const Json::Value&) {
                             if (getParent()) recordRedownloadedBook();
                         });
}

// Makes the repaired book the user's current one in the list entry, the user defaults and the
// global values. These have to agree: chooseUser restores from the entry, onStartButton reads the
// defaults.
void Main::recordRedownloadedBook()
{
    const std::string uid = currentUserId;
    Json::Value list = Utils::readUserList();
    if (list.size() == 0 || currentUserIndex < 1 || currentUserIndex > static_cast<int>(list.size())) {
        // Nobody to store the book for: close the dialog rather than
        // leaving the menu blocked.
        closeRedownloadDialog();
        return;
    }
    Json::Value& e = list[currentUserIndex - 1];
    const int sid = Utils::base_int_decode(("download_error_syllabus_id_" + uid).c_str(), 0);
    e["syllabus"] = sid;
    Utils::base_int_encode("syllabus", sid);
    currentSyllabusId = std::to_string(sid);
    const int bid = Utils::base_int_decode(("download_error_book_id_" + uid).c_str(), 0);
    Utils::base_int_encode("book", bid);
    currentBookId = std::to_string(bid);
    e["book_id"] = bid;
    const std::string bookName = Utils::base_string_decode(("download_error_book_name_id_" + uid).c_str());
    e["syllabus_name"] = bookName;
    // The chapter list's title reads its own stored value, not the user list.
    Utils::base_string_encode("syllabus_name", bookName);
    Utils::base_json_encode(list, "setting");
    Utils::base_bool_encode(("is_book_selected_" + uid).c_str(), true);
    // With this flag cleared and the one above set, the next press of the start button opens the
    // book's file instead of another repair.
    Utils::base_bool_encode(("is_download_error_" + uid).c_str(), false);
    CCUserDefault::sharedUserDefault()->flush();
    CCDirector::sharedDirector()->replaceScene(ChapterScene::scene(1));
}

// Clears the dialog, the mask and both parts of the bar. Tags without a child are passed over, so
// it can be called at any stage of the repair.
void Main::closeRedownloadDialog()
{
    for (int tag : {kTagDialog, kTagMask, kTagBar, kTagBarBackground})
        if (getChildByTag(tag)) removeChildByTag(tag, true);
}
