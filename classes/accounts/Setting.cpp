/*
 * Builds the settings panel out of widgets and keeps it in step with the account values held in
 * globals. init reads those values, lays out the header, the profile rows and the medal board,
 * then slides the layer in from above. From then on update compares the widgets with the globals
 * on every frame, refreshes pendingProfile and decides whether the save button and the class
 * toggle can be used. Button callbacks find their widgets again by tag, and either change the
 * layer's own state, open a popup or replace the scene. onEnter and onExit pair the touch
 * registration, and leaving also stops a running picture download.
 */
#include "accounts/Setting.h"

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

using namespace cocos2d;
using namespace cocos2d::extension;

namespace {
CCMenuItemImage* imageItem(const char* normal, const char* pressed, CCObject* target, SEL_MenuHandler selector)
{
    return CCMenuItemImage::create(normal, pressed, target, selector);
}
}  // namespace

// Defined here although it is empty: the header only forward-declares ExerciseImageLoader, and the
// unique_ptr needs the complete type to delete it.
Setting::~Setting() = default;

// Two-step creation: a layer whose init fails is deleted at once and the caller gets null.
// Otherwise the layer is autoreleased, so the caller must add it to a parent or retain it to keep
// it.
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

// An account without a parent's e-mail counts as a guest; on this screen that changes the caption
// of the first row.
bool Setting::isGuest() const { return parentEmail.empty(); }

// The order matters. avatarId is copied from the account first, so that update sees no change at
// the start; panelWidth comes from the background picture and every builder places its widgets by
// it; buildHeader creates the menu that buildProfilePage adds its buttons to.
bool Setting::init()
{
    if (!CCLayer::init()) return false;
    const float W = screenWidth, H = screenHeight;
    imageLoader = std::make_unique<ExerciseImageLoader>();
    avatarId = currentAvatarId;

    // The shade is two screens high and starts one screen below the layer, so the slide never
    // uncovers the scene behind. With H = 600 it spans 0 to 1200 on screen while the layer is at y
    // = 600, and -600 to 600 once the layer has come to rest at 0.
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
        // The last argument makes the layer swallow the touches it claims. The flag keeps
        // registration and removal paired, so entering again does not add the layer twice.
        CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, -128, true);
        touchRegistered = true;
    }
    scheduleUpdate();
    CCLayer::onEnter();
}

// The dispatcher retains its delegates, so the layer has to be taken out here; otherwise it would
// stay alive and go on claiming touches after it left the screen.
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

// Claims any touch that reaches the layer, so that nothing registered behind it reacts while the
// panel is open.
bool Setting::ccTouchBegan(CCTouch*, CCEvent*) { return true; }

// The anchor is the middle of the right edge, so position is where the text ends. Captions of
// different length line up on the right, next to their fields.
CCLabelTTF* Setting::addCaption(const std::string& text, const CCPoint& position)
{
    CCLabelTTF* label = CCLabelTTF::create(text.c_str(), "Arial", 25);
    label->setColor(ccc3(0, 0, 0));
    label->setAnchorPoint(ccp(1, 0.5f));
    label->setPosition(position);
    addChild(label);
    return label;
}

// The tag is how field() finds the input again, so it must be unique among the layer's direct
// children. Position is the middle of the left edge.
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
    CCMenuItemImage* back = imageItem("setting_back.png", "setting_back_sel.png", this, menu_selector(Setting::onBack));
    back->setPosition(ccp(W / 2 - 0.4f * P, 0.95f * H));
    CCMenuItemImage* save = CCMenuItemImage::create("parent_saveN.png", "parent_saveS.png", "parent_saveUnable.png",
                                                    this, menu_selector(Setting::onSave));
    save->setPosition(ccp(W / 2 + 0.4f * P, 0.95f * H));
    save->setTag(kTagSave);
    // Starts disabled; update enables it as soon as a value differs from the account.
    save->setEnabled(false);

    // Both arrows use the same picture, and this one is mirrored by the negative scale. The user
    // data holds a plain number, not a pointer: 1 for back and 2 for forward, which onAvatarArrow
    // reads.
    CCMenuItemImage* left =
        imageItem("registe_right.png", "registe_right_focus.png", this, menu_selector(Setting::onAvatarArrow));
    left->setScaleX(-1);
    left->setUserData(reinterpret_cast<void*>(static_cast<intptr_t>(1)));
    left->setPosition(ccp(W / 2 + 0.15f * P, 0.72f * H));
    CCMenuItemImage* right =
        imageItem("registe_right.png", "registe_right_focus.png", this, menu_selector(Setting::onAvatarArrow));
    right->setUserData(reinterpret_cast<void*>(static_cast<intptr_t>(2)));
    right->setPosition(ccp(W / 2 + 0.41f * P, 0.72f * H));

    // The menu sits at the origin, so its items are placed in the layer's own coordinates like the
    // other widgets.
    menu = CCMenu::create(left, right, back, save, nullptr);
    menu->setPosition(ccp(0, 0));
    addChild(menu, 2, kTagMenu);

    avatarSprite = CCSprite::create(CCString::createWithFormat("registe_image%d.png", avatarId)->getCString());
    // A stored avatar number without a picture shows the first one instead. avatarId keeps its
    // value, so the fallback alone does not count as a change.
    if (!avatarSprite) avatarSprite = CCSprite::create("registe_image1.png");
    avatarSprite->setPosition(ccp(W / 2 + 0.28f * P, 0.73f * H));
    addChild(avatarSprite, 1);

    Tools_SelectScroll* years = Tools_SelectScroll::create("setting_year_bg.png", "setting_year_shade.png");
    years->setAnchorPoint(ccp(0, 0.5f));
    years->setScaleY(0.75f);
    years->setPosition(ccp(W / 2 - 0.3f * P, 0.73f * H));
    addChild(years, 2, kTagYearPicker);
    // Uses the same text-to-number conversion as the comparison in update, so the two sides cannot
    // differ merely by how the year was written.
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
    // Index 0 shows the "change class" picture and index 1 the "join class" one. The inner items
    // have no target; the toggle itself calls onClassButton. A tap also flips the index, and
    // update sets it again from the field's text.
    CCMenuItemToggle* toggle = CCMenuItemToggle::createWithTarget(
        this, menu_selector(Setting::onClassButton),
        CCMenuItemImage::create("Setting_changeClassN.png", "Setting_changeClassS.png"),
        CCMenuItemImage::create("Setting_joinClassN.png", "Setting_joinClassS.png"), nullptr);
    toggle->setAnchorPoint(ccp(0, 0.5f));
    toggle->setPosition(ccp(x1 + 300 + 5, classY));
    toggle->setTag(kTagClassToggle);
    menu->addChild(toggle);
    CCMenuItemImage* uid = imageItem("Button_MyUid_N.png", "Button_MyUid_S.png", this, menu_selector(Setting::onMyUid));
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
    CCMenuItemImage* teachers = imageItem("setting_bt_teacher_account.png", "setting_bt_teacher_account_sel.png", this,
                                          menu_selector(Setting::onWebPageButton));
    // This button keeps its centre anchor, unlike its neighbours, hence the factor 1.5. If both
    // are 100 wide and the parents' button starts at 500, the centre lands at 655 and the left
    // edge at 605, five past its neighbour's end.
    teachers->setPosition(ccp(parents->getPositionX() + 1.5f * parents->getContentSize().width + 5, classY));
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
        settings::capText(Utils::base_string_decode("syllabus_name"), settings::kMaxReplyText).c_str(), "Arial", 27);
    book->setColor(ccc3(0, 0, 0));
    book->setAnchorPoint(ccp(0, 0.5f));
    book->setPosition(ccp(x1 + 8, bookY));
    // A long book name shrinks to stay inside its frame instead of running
    // under the buttons.
    const float room = 300 - 16;
    // The text starts 8 inside the frame and keeps 8 free at the other end, which leaves 284. A
    // name 355 wide is scaled by 284 / 355 = 0.8, in height as well; one that fits keeps its full
    // size.
    if (book->getContentSize().width > room) book->setScale(room / book->getContentSize().width);
    addChild(book);
    CCMenuItemImage* change =
        imageItem("setting_chage_book.png", "setting_chage_book_focus.png", this, menu_selector(Setting::onChangeBook));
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
    classMode->setPosition(ccp(updateBook->getPositionX() + updateBook->getContentSize().width + 5, bookY));
    menu->addChild(classMode, 0, kTagClassMode);
}

void Setting::buildMedalBoard()
{
    const float W = screenWidth, H = screenHeight, P = panelWidth;
    CCSprite* board = CCSprite::create("Setting_medals.png");
    board->setPosition(ccp(0.5f * W, 0.16f * H));
    addChild(board, 0, kTagMedalBoard);
    // The three rows come from the single stored bronze count, which medalCounts splits up.
    const settings::MedalCounts m = settings::medalCounts(bronzeCount);
    const struct {
        int count;
        float y;
        const char* image;
    } rows[] = {{m.gold, 150, "Setting_golden.png"},
                {m.silver, 90, "Setting_silver.png"},
                {m.copper, 30, "Setting_copper.png"}};
    for (const auto& row : rows) {
        // Nine slots per row are drawn whatever the count: with 4 silver medals, slots 0 to 3 are
        // silver and 4 to 8 empty, and a count above nine fills the row and shows no more.
        // Positions are relative to the board's lower left corner.
        for (int i = 0; i < 9; ++i) {
            CCSprite* slot = CCSprite::create(i < row.count ? row.image : "Setting_noMedal.png");
            slot->setPosition(ccp(120 + 75 * i, row.y));
            board->addChild(slot);
        }
    }
    // The balance is kept as text; an empty one shows as 0, and a long one is capped so it cannot
    // run far past its place.
    const std::string coins = coinBalance.empty() ? "0" : settings::capText(coinBalance, 12);
    CCLabelTTF* label = CCLabelTTF::create(coins.c_str(), "Arial", 32);
    label->setColor(ccc3(255, 255, 0));
    label->setAnchorPoint(ccp(0, 0.5f));
    label->setPosition(ccp(W / 2 + 0.3f * P + 10, 0.325f * H));
    addChild(label, 1, kTagCoinLabel);
}

// Null both when no child has the tag and when the child is of another type, so callers must check
// the result.
MyTextField* Setting::field(int tag) { return dynamic_cast<MyTextField*>(getChildByTag(tag)); }

Tools_SelectScroll* Setting::yearPicker() { return dynamic_cast<Tools_SelectScroll*>(getChildByTag(kTagYearPicker)); }

// Buttons are children of the menu, not of the layer, so their tags are looked up there. Before
// buildHeader has run there is no menu and the result is null.
CCMenuItem* Setting::menuItem(int tag) { return menu ? dynamic_cast<CCMenuItem*>(menu->getChildByTag(tag)) : nullptr; }

CCMenuItem* Setting::saveButton() { return menuItem(kTagSave); }

CCMenuItemToggle* Setting::classToggle() { return dynamic_cast<CCMenuItemToggle*>(menuItem(kTagClassToggle)); }

// Runs on every frame and works from the widgets alone, so no edit has to report itself. If a
// profile widget is missing it stops before touching anything, the class row included.
void Setting::update(float)
{
    MyTextField* first = field(kTagFirstRow);
    MyTextField* firstN = field(kTagFirstName);
    MyTextField* lastN = field(kTagLastName);
    MyTextField* login = field(kTagLoginName);
    MyTextField* password = field(kTagPassword);
    Tools_SelectScroll* years = yearPicker();
    if (!first || !firstN || !lastN || !login || !password || !years) return;

    // Compares with the account globals, not with the values at opening. Typing a change and then
    // undoing it turns the save button off again, and so does updating the globals to match the
    // fields.
    const bool changed = first->getString() != nickName || firstN->getString() != firstName ||
                         lastN->getString() != lastName || years->getValue() != textToIntClamped(birthYear) ||
                         login->getString() != loginName || password->getString() != loginPassword ||
                         avatarId != currentAvatarId;
    // Refilled whether or not anything changed, so pendingProfile holds the widgets' values as of
    // the latest frame. Numbers are stored as text.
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
    // Text that differs from the current class offers "join", the same text offers "change".
    toggle->setSelectedIndex(classField->getString() != className ? 1 : 0);
    if (classField->getString().empty()) {
        // An empty field is left alone while editRequested is set, so the pupil can clear it and
        // type. Otherwise the current class name is put back, or, without a class, the hint is
        // shown.
        if (!classField->editRequested) {
            const std::string hint = LanguagePack::getStringForKey("class_str") + "UID";
            if (className.empty()) {
                const char* shown = classField->getLabel() ? classField->getLabel()->getPlaceHolder() : nullptr;
                // The hint is set only when it differs from the one shown, as this code runs on
                // every frame. The shown text can be null, which must be tested before the
                // comparison.
                if (!shown || hint != shown) classField->setPlaceHolder(hint);
            } else
                classField->setString(className);
        }
        // Checked again because the branch above may just have refilled the field. If it is still
        // empty there is nothing to join, and the toggle is disabled.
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

// Swaps the picture inside the existing sprite, which keeps its place and order. When the picture
// cannot be loaded, the previous one stays.
void Setting::showAvatar()
{
    if (!avatarSprite) return;
    CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(
        CCString::createWithFormat("registe_image%d.png", avatarId)->getCString());
    if (!texture) return;
    avatarSprite->setTexture(texture);
    const CCSize size = texture->getContentSize();
    // setTexture leaves the visible rectangle as it was, so a picture of another size would be cut
    // off or drawn wrongly without this.
    avatarSprite->setTextureRect(CCRect(0, 0, size.width, size.height));
}

// Steps through avatars 1 to 6 and wraps round: back from 1 gives 6, forward from 6 gives 1. The
// account's own currentAvatarId is untouched; update sees the difference and enables saving. A
// sender without a known number is ignored.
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

// Leaves without sending anything; unsaved edits exist only in this layer.
void Setting::onBack(CCObject*) { CCDirector::sharedDirector()->replaceScene(ChapterScene::scene(currentChapterPage)); }

void Setting::onMyUid(CCObject*)
{
    accounts::showMessageText(LanguagePack::getStringForKey("MyUid") + ": " + myUid, this);
}

// Kind 2 builds the teachers' popup and any other value the parents'. The caller has to add the
// returned sprite to the layer, and both buttons report back to onWebPageButton through their
// tags.
CCSprite* Setting::createWebPagePopup(int kind)
{
    CCSprite* popup = CCSprite::create("setting_openurl_bg.png");
    const CCSize size = popup->getContentSize();
    const float w = size.width, h = size.height;
    const std::string text = LanguagePack::getStringForKey(kind == 2 ? "setting_url_teacher" : "setting_url_parent");
    CCLabelTTF* label = CCLabelTTF::create(text.c_str(), "Arial", 27, CCSize(0.8f * w, 0.8f * h), kCCTextAlignmentLeft,
                                           kCCVerticalTextAlignmentTop);
    label->setColor(ccc3(0, 0, 0));
    label->setPosition(ccp(w / 2, h / 2));
    popup->addChild(label);
    CCMenuItemImage* cancel = imageItem("setting_bt_url_cancel.png", "setting_bt_url_cancel_sel.png", this,
                                        menu_selector(Setting::onWebPageButton));
    cancel->setPosition(ccp(w / 2 - 100, 50));
    cancel->setTag(kTagPopupCancel);
    CCMenuItemImage* go = kind == 2 ? imageItem("setting_bt_teacher_url.png", "setting_bt_teacher_url_sel.png", this,
                                                menu_selector(Setting::onWebPageButton))
                                    : imageItem("setting_bt_parent_url.png", "setting_bt_parent_url_sel.png", this,
                                                menu_selector(Setting::onWebPageButton));
    go->setPosition(ccp(w / 2 + 100, 50));
    go->setTag(kind == 2 ? kTagTeacherGo : kTagParentGo);
    CCMenu* buttons = CCMenu::create(cancel, go, nullptr);
    buttons->setPosition(ccp(0, 0));
    // A lower number is served earlier, so these buttons get a touch before the panel's menu and
    // the layer itself, which are at -128.
    buttons->setTouchPriority(-138);
    popup->addChild(buttons);
    return popup;
}

// Serves the two page buttons of the class row and the popup's own buttons, told apart by tag. The
// first pair opens the popup above a touch blocker, the others close it. A null sender gives tag
// 0, which matches neither group.
void Setting::onWebPageButton(CCObject* sender)
{
    CCNode* item = dynamic_cast<CCNode*>(sender);
    const int tag = item ? item->getTag() : 0;
    if (tag == kTagParentPage || tag == kTagTeacherPage) {
        // One popup at a time: a second one under the same tag would leave a popup and a blocker
        // behind on closing.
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
            // This also takes away the button that sent the call, so sender must not be used from
            // here on; the tag was copied beforehand for that reason.
            removeChildByTag(kTagPopup, true);
            if (getChildByTag(kTagBookBlocker)) removeChildByTag(kTagBookBlocker, true);
        }
        // Parents and teachers are sent to the same login page; only the popup's text and button
        // pictures differ.
        if (tag != kTagPopupCancel) openUrl(URL_SITE_LOGIN.c_str());
    }
}

void Setting::onChangeBook(CCObject*)
{
    // During the half-second transition the old scene is still running; its onExit, with the
    // clean-up there, comes when the transition ends.
    CCDirector::sharedDirector()->replaceScene(CCTransitionMoveInT::create(0.5f, SyllabusSelection::scene()));
}

void Setting::onClassMode(CCObject*)
{
    // A null scene means there is nothing to switch to, and the settings stay open.
    if (CCScene* search = PracticeTargets::connectTeacherScene(this))
        CCDirector::sharedDirector()->replaceScene(CCTransitionMoveInT::create(0.5f, search));
}
