/*
 * Builds the scene in which a question's demonstrations are watched, and handles its buttons and
 * its server replies. Demo::scene() lists the demonstrations passed in, sends the list request and
 * lays out the page with an empty player; the reply then adds the stored ones and opens the first.
 * demoTexts, demoNames and demoIds are parallel vectors indexed by `selected`, so they must grow
 * together. Choosing an entry replaces the player and rebuilds the list. `leaving` is set before
 * the scene changes, and makes later button presses and replies do nothing.
 */
#include "tools/Demo.h"

#include "app/Globals.h"
#include "app/LanguagePack.h"
#include "app/ReplyBounds.h"
#include "app/ReplyReader.h"
#include "app/Utils.h"
#include "base/CCJsonText.h"
#include "network/UrlEncode.h"
#include "tools/CreateDemo.h"
#include "tools/Player.h"

USING_NS_CC;
USING_NS_CC_EXT;

namespace {
// Shared by the list and the control bar, so that both arrive at the same moment when slideList()
// moves them together.
const float kSlideSeconds = 1.f;
// A name or id from a reply is shown or sent back; a demonstration itself is
// a document of many points, yet a reply never needs one larger than this.
const size_t kLongestName = 40;
// The id goes back to the server in deleteBody(), so a stored id must fit in this length to come
// back whole.
const size_t kLongestId = 20;
// 4194304 bytes; a text of exactly this length still passes, as onDemosRead() skips only longer
// ones.
const size_t kLongestDemo = 4 * 1024 * 1024;

// A reply the page can read: the request went through (`read` is its reply,
// read on a worker; null when the transfer failed) and the body begins as a
// JSON object. Anything else reads as a failure. `reply` is the object, empty
// when the body is no JSON object after all.
bool usableReply(ReplyReader* read, const Json::Value*& reply)
{
    // Static because `reply` is left pointing at it after the return; a local object would be gone
    // by then.
    static const Json::Value none(Json::objectValue);
    reply = &none;
    if (!read || !read->beginsWithBrace()) return false;
    // A body that starts with a brace but is no object still returns true with the empty object,
    // so the caller goes on and finds no status of 1 in it.
    if (read->isObject()) reply = &read->reply();
    return true;
}

std::string textMember(const Json::Value& object, const char* name) { return jsonText(jsonMember(object, name)); }

bool statusIsOne(const Json::Value& reply) { return textMember(reply, "status") == "1"; }

// Index 0 of the toggle shows the first pair of images and index 1 the second. The toggle moves to
// its next index before it calls the handler, so onMenu() reads the new state, not the one that
// was pressed. NULL ends the variable argument list.
CCMenuItemToggle* toggleOf(CCObject* target, SEL_MenuHandler handler, const char* first, const char* firstPressed,
                           const char* second, const char* secondPressed)
{
    CCMenuItemImage* a = CCMenuItemImage::create(first, firstPressed);
    CCMenuItemImage* b = CCMenuItemImage::create(second, secondPressed);
    if (!a || !b) return nullptr;
    return CCMenuItemToggle::createWithTarget(target, handler, a, b, NULL);
}
}  // namespace

CCScene* Demo::scene(std::string snapshotPath, std::string practiceId, std::string practiceDemo, std::string questionId,
                     std::string questionDemo, std::string userId, std::string loginKey)
{
    CCScene* scene = CCScene::create();
    Demo* layer = Demo::create();
    if (!scene || !layer) return scene;
    // The members must be filled before requestDemos(), because listBody() builds the request from
    // questionId_, userId_ and loginKey_.
    layer->snapshotPath_ = snapshotPath;
    layer->practiceId_ = practiceId;
    layer->practiceDemo_ = practiceDemo;
    layer->questionId_ = questionId;
    layer->questionDemo_ = questionDemo;
    layer->userId_ = userId;
    layer->loginKey_ = loginKey;
    layer->selected = 0;
    // The question's own demonstration comes before the practice's, and both come before the
    // stored ones that the reply appends. With both present the list starts as question, practice
    // at indexes 0 and 1.
    if (!questionDemo.empty()) {
        layer->demoTexts.push_back(questionDemo);
        layer->demoNames.push_back(LanguagePack::getStringForKey("question_demo"));
        // The id "0" marks a demonstration that is not stored on the server; openDemo() disables
        // the delete button for it.
        layer->demoIds.push_back("0");
        CCLog("questionDemo:%s", questionDemo.c_str());
    }
    if (!practiceDemo.empty()) {
        layer->demoTexts.push_back(practiceDemo);
        layer->demoNames.push_back(LanguagePack::getStringForKey("type_demo"));
        layer->demoIds.push_back("0");
        CCLog("practiceDemo:%s", practiceDemo.c_str());
    }
    layer->requestDemos(layer->listBody());
    // The player starts with an empty text. onDemosRead() opens the first demonstration once the
    // reply is in, even when the request failed, provided the list is not empty.
    layer->setupPlayerPage("");
    scene->addChild(layer, 0, 1);
    return scene;
}

// Creates in two phases: a failed init() deletes the layer at once, and a good one is handed to
// the autorelease pool. The caller must therefore add it to a parent, as scene() does, to keep it
// alive.
Demo* Demo::create()
{
    Demo* layer = new Demo();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool Demo::init() { return CCLayer::init(); }

void Demo::onEnter()
{
    // Menus register at priority -128, so the buttons see a touch before this layer does at 0.
    // With swallowing on, a touch claimed in ccTouchBegan() goes no further.
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, 0, true);
    CCLayer::onEnter();
}

void Demo::onExit()
{
    // The dispatcher holds on to its delegates, so each onEnter() needs this removal; otherwise
    // the layer would go on receiving touches after it left the stage.
    CCDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
    CCLayer::onExit();
}

std::string Demo::listBody() const
{
    return formBody({{"user_id", userId_}, {"key", loginKey_}, {"question_id", questionId_}}, ValueEncoding::Query);
}

std::string Demo::deleteBody() const
{
    // An index outside demoIds falls back to "0", the id of a demonstration that is not stored.
    // With ids "0", "0", "57" and `selected` at 2, the body ends in demo_id=57.
    const std::string id = selected >= 0 && selected < static_cast<int>(demoIds.size()) ? demoIds[selected]
                                                                                        : std::string("0");
    // The deletion repeats the three fields of the list request and appends the id to them, so a
    // change to listBody() changes both requests.
    return listBody() + "&" + formBody("demo_id", id, ValueEncoding::Query);
}

// ---------------------------------------------------------------- the page

void Demo::setupPlayerPage(const std::string& demoText)
{
    const float W = screenWidth, H = screenHeight;
    // All fixed buttons share one handler, which tells them apart by tag; a button added without a
    // tag of its own would fall into the default case and do nothing.
    const SEL_MenuHandler onItem = menu_selector(Demo::onMenu);

    CCLayerColor* background = CCLayerColor::create(ccc4(33, 51, 50, 255), 1366, 768);
    if (background) {
        background->setPosition(CCPointZero);
        addChild(background, -3);
    }

    CCMenu* top = CCMenu::create();
    top->setPosition(CCPointZero);
    if (CCMenuItemImage* back = CCMenuItemImage::create("back.png", "back-act.png", this, onItem)) {
        back->setAnchorPoint(ccp(0, 1));
        back->setPosition(ccp(0, 768));
        top->addChild(back, 0, TAG_BACK);
    }
    // Starts both hidden and disabled, and the two are switched together everywhere. Pausing
    // brings the button up; resuming, replaying or opening another demonstration takes it away.
    replayButton = CCMenuItemImage::create("demo_player_replay.png", "demo_player_replay-act.png", this, onItem);
    if (replayButton) {
        replayButton->setPosition(ccp(W / 2, H / 2));
        replayButton->setVisible(false);
        replayButton->setEnabled(false);
        top->addChild(replayButton, 0, TAG_REPLAY);
    }
    addChild(top, 2);

    listBar = CCSprite::create("demo_RightBar.png");
    if (listBar) {
        listBarSize = listBar->getContentSize();
        listBar->setAnchorPoint(ccp(1, 0));
        // The anchor is the bar's lower right corner, so x is its right edge. At W plus its own
        // width the bar lies just outside the screen, which slideList() takes as the closed
        // position.
        listBar->setPosition(ccp(W + listBarSize.width, 0));
        addChild(listBar, 2);
        buildList();
    }

    bottomBar = CCSprite::create("demo_player_bottonBar.png");
    if (bottomBar) {
        bottomBarSize = bottomBar->getContentSize();
        const float w = bottomBarSize.width, h = bottomBarSize.height;
        bottomBar->setAnchorPoint(ccp(0.5f, 0));
        bottomBar->setPosition(ccp(W / 2, 0));
        // Depth 0 puts the control bar under the player at depth 1, while the top menu and the
        // list at depth 2 lie above the player.
        addChild(bottomBar, 0);
        CCMenu* controls = CCMenu::create();
        controls->setPosition(CCPointZero);
        bottomBar->addChild(controls);
        if (CCMenuItemImage* hide =
                CCMenuItemImage::create("demo_player_hide.png", "demo_player_hide-act.png", this, onItem)) {
            hide->setPosition(ccp(0.1f * w, h / 2));
            controls->addChild(hide, 0, TAG_HIDE);
        }
        slowToggle = toggleOf(this, onItem, "demo_player_slow.png", "demo_player_slow-act.png",
                              "demo_player_slow-act.png", "demo_player_slow.png");
        if (slowToggle) {
            slowToggle->setPosition(ccp(0.3f * w, h / 2));
            controls->addChild(slowToggle, 0, TAG_SLOW);
        }
        pauseToggle = toggleOf(this, onItem, "demo_player_pause.png", "demo_player_pause-act.png",
                               "demo_player_run.png", "demo_player_run-act.png");
        if (pauseToggle) {
            pauseToggle->setPosition(ccp(0.5f * w, h / 2));
            controls->addChild(pauseToggle, 0, TAG_PAUSE);
        }
        quickToggle = toggleOf(this, onItem, "demo_player_quick.png", "demo_player_quick-act.png",
                               "demo_player_quick-act.png", "demo_player_quick.png");
        if (quickToggle) {
            quickToggle->setPosition(ccp(0.7f * w, h / 2));
            controls->addChild(quickToggle, 0, TAG_QUICK);
        }
        // The third image is the disabled look, shown whenever openDemo() finds a demonstration
        // that cannot be deleted.
        deleteButton = CCMenuItemImage::create("demo_player_delete.png", "demo_player_delete-act.png",
                                               "demo_player_delete-not.png", this, onItem);
        if (deleteButton) {
            deleteButton->setPosition(ccp(0.9f * w, h / 2));
            controls->addChild(deleteButton, 0, TAG_DELETE);
        }
    }

    if (CCSprite* dialog = CCSprite::create("demo_player_dialog.png")) {
        dialog->setOpacity(100);
        dialog->setScale(0.8f);
        dialog->setAnchorPoint(ccp(0.5f, 1));
        dialog->setPosition(ccp(550, 760));
        dialog->setVisible(false);
        addChild(dialog, 1, TAG_DIALOG);
    }
    CCLabelTTF* caption = CCLabelTTF::create(LanguagePack::getStringForKey("lookDemo").c_str(), "Arial", 32,
                                             CCSize(800, 100), kCCTextAlignmentLeft);
    if (caption) {
        caption->setAnchorPoint(CCPointZero);
        caption->setPosition(ccp(150, 630));
        caption->setColor(ccWHITE);
        // The label is never made visible in this class; showText() and getCaption() still use it
        // to hold the current caption.
        caption->setVisible(false);
        addChild(caption, 1, TAG_CAPTION);
    }

    player_ = Player::layer(this, static_cast<int>(W), static_cast<int>(H), 0, 0, demoText);
    if (player_) addChild(player_, 1);
}

void Demo::showText(const std::string& text)
{
    if (CCLabelTTF* caption = dynamic_cast<CCLabelTTF*>(getChildByTag(TAG_CAPTION))) caption->setString(text.c_str());
}

std::string Demo::getCaption()
{
    CCLabelTTF* caption = dynamic_cast<CCLabelTTF*>(getChildByTag(TAG_CAPTION));
    return caption ? caption->getString() : std::string();
}

// Builds the list anew from the three vectors and `selected`, so it must be called after any
// change to them. It also makes a new listToggle, because the old one is a child of the bar and
// goes with the other children.
void Demo::buildList()
{
    if (!listBar) return;
    listBar->removeAllChildrenWithCleanup(true);
    const float bw = listBarSize.width, bh = listBarSize.height;
    const SEL_MenuHandler onItem = menu_selector(Demo::onMenu);

    float headerHeight = 0;
    if (CCSprite* header = CCSprite::create("demo_RightBar_0.png")) {
        const CCSize size = header->getContentSize();
        headerHeight = size.height;
        header->setAnchorPoint(ccp(0.5f, 1));
        header->setPosition(ccp(bw / 2, bh));
        listBar->addChild(header, 1);
        if (CCLabelTTF* title = CCLabelTTF::create(LanguagePack::getStringForKey("demo_list").c_str(), "Arial", 32)) {
            title->setPosition(ccp(0.3f * size.width, size.height / 2));
            header->addChild(title);
        }
    }

    CCMenu* menu = CCMenu::create();
    menu->setPosition(CCPointZero);
    listBar->addChild(menu, 3);
    const CCPoint newAt = ccp(0.8f * bw, bh - headerHeight / 2);
    if (CCMenuItemImage* create =
            CCMenuItemImage::create("demo_player_list_new.png", "demo_player_list_new-focus.png", this, onItem)) {
        create->setPosition(newAt);
        menu->addChild(create, 0, TAG_NEW);
    }
    if (CCLabelTTF* label = CCLabelTTF::create(LanguagePack::getStringForKey("new").c_str(), "Arial", 28)) {
        label->setPosition(newAt);
        listBar->addChild(label, 4);
    }

    for (size_t i = 0; i < demoTexts.size(); ++i) {
        const bool even = i % 2 == 0;
        const char* plain = even ? "demo_RightBar_1.png" : "demo_RightBar_2.png";
        const char* focus = even ? "demo_RightBar_1-focus.png" : "demo_RightBar_2-focus.png";
        // The chosen entry swaps its two images: it rests in the focus look and shows the plain
        // one while pressed. Even and odd rows use different art so that neighbours can be told
        // apart.
        const bool chosen = static_cast<int>(i) == selected;
        CCMenuItemImage* entry = CCMenuItemImage::create(chosen ? focus : plain, chosen ? plain : focus, this,
                                                         menu_selector(Demo::onListItem));
        if (!entry) continue;
        const float entryHeight = entry->getContentSize().height;
        entry->setAnchorPoint(ccp(0, 1));
        // The anchor is the entry's top left corner and rows are stacked downwards from the
        // header. With a bar 768 high, a header of 88 and entries of 60, entry 2 has its top at
        // 768 - 88 - 120 = 560.
        entry->setPosition(ccp(0, bh - headerHeight - i * entryHeight));
        // The tag carries the index to onListItem(), which subtracts TAG_FIRST_ENTRY again.
        // Entries take the tags from 410 upwards, so new fixed button tags must stay out of that
        // range.
        menu->addChild(entry, 0, TAG_FIRST_ENTRY + static_cast<int>(i));
        if (CCLabelTTF* caption = CCLabelTTF::create(demoNames[i].c_str(), "Arial", 32)) {
            const CCSize size = entry->getContentSize();
            caption->setPosition(ccp(size.width / 2, size.height / 2));
            // A long name (a date from the server) shrinks to fit its entry.
            const float room = size.width - 24, width = caption->getContentSize().width;
            // With 276 units of room and a name 368 wide, the scale is 276 / 368 = 0.75. Names
            // that fit keep their size.
            if (width > room && width > 0) caption->setScale(room / width);
            entry->addChild(caption);
        }
    }

    listToggle = toggleOf(this, onItem, "demo_player_list_out.png", "demo_player_list_out-focus.png",
                          "demo_player_list_in.png", "demo_player_list_in-focus.png");
    if (listToggle) {
        // The lower right corner of the toggle sits on the bar's lower left corner, so it sticks
        // out to the left and stays on screen while the bar itself is outside.
        listToggle->setAnchorPoint(ccp(1, 0));
        listToggle->setPosition(CCPointZero);
        // The list may be rebuilt while it is open, so the new toggle takes its state from where
        // the bar stands now.
        listToggle->setSelectedIndex(listInSight() ? 1 : 0);
        menu->addChild(listToggle, 0, TAG_LIST_TOGGLE);
    }
}

// True only when the bar has come to rest fully open, within one unit; while it is still sliding
// this reads as false.
bool Demo::listInSight() const { return listBar && listBar->getPositionX() < screenWidth + 1; }

void Demo::slideList()
{
    if (!listBar) return;
    const float W = screenWidth, bw = listBarSize.width, w = bottomBarSize.width;
    // Moves the centred control bar so that its right edge ends 80 units left of the open list.
    // With W 1366, a list 400 wide and a control bar 600 wide, the shift is 683 - 400 - 80 - 300 =
    // -97, which puts the right edge at 886, or 1366 - 400 - 80.
    const float shift = W / 2 - bw - 80 - w / 2;
    // The bar opens only from its closed end and closes only from its open end, each within one
    // unit; between the two ends neither branch runs. The control bar moves by a relative amount,
    // so closing undoes the shift and its height, hidden or not, is left alone.
    if (listBar->getPositionX() > W + bw - 1) {
        listBar->runAction(CCMoveTo::create(kSlideSeconds, ccp(W, 0)));
        if (listToggle) listToggle->setSelectedIndex(1);
        if (bottomBar) bottomBar->runAction(CCMoveBy::create(kSlideSeconds, ccp(shift, 0)));
    } else if (listBar->getPositionX() < W + 1) {
        listBar->runAction(CCMoveTo::create(kSlideSeconds, ccp(W + bw, 0)));
        if (listToggle) listToggle->setSelectedIndex(0);
        if (bottomBar) bottomBar->runAction(CCMoveBy::create(kSlideSeconds, ccp(-shift, 0)));
    }
}

// Replaces the player with one for the given text. `selected` must be set first, since it decides
// here whether the delete button is enabled.
void Demo::openDemo(const std::string& demoText)
{
    if (deleteButton) {
        const bool builtIn = selected < 0 || selected >= static_cast<int>(demoIds.size()) || demoIds[selected] == "0";
        deleteButton->setEnabled(!builtIn);
    }
    // The player is only a plain pointer here and is owned through the child list, so removing it
    // may destroy it. The pointer is overwritten below before anything else uses it.
    if (player_ && player_->getParent() == this) {
        removeChild(player_, true);
        if (replayButton) {
            replayButton->setVisible(false);
            replayButton->setEnabled(false);
        }
    }
    player_ = Player::layer(this, static_cast<int>(screenWidth), static_cast<int>(screenHeight), 0, 0, demoText);
    if (player_) addChild(player_, 1);
}

// ---------------------------------------------------------------- controls

bool Demo::gone() { return leaving || !isRunning(); }

void Demo::leave()
{
    // A second popScene() would also take away the page below, so the first call sets the flag and
    // later ones return.
    if (leaving) return;
    leaving = true;
    CCDirector::sharedDirector()->popScene();
}

void Demo::openRecorder()
{
    if (leaving) return;
    leaving = true;
    // The recorder takes the list's place: the question page stays below.
    CCDirector::sharedDirector()->replaceScene(CreateDemo::scene(snapshotPath_, questionId_, userId_));
}

void Demo::onLeftButtonClicked() { leave(); }

void Demo::onRightButtonClicked() { openRecorder(); }

void Demo::onMenu(CCObject* sender)
{
    CCNode* item = dynamic_cast<CCNode*>(sender);
    if (!item || leaving) return;
    switch (item->getTag()) {
    case TAG_BACK:
        leave();
        break;
    case TAG_REPLAY:
        if (player_) {
            player_->replay();
            player_->setPaused(false);
        }
        if (replayButton) {
            replayButton->setVisible(false);
            replayButton->setEnabled(false);
        }
        // setSelectedIndex() changes only the image and the index and does not call the handler,
        // so the toggle can be put back without going through TAG_PAUSE again.
        if (pauseToggle) pauseToggle->setSelectedIndex(0);
        break;
    case TAG_HIDE:
        // Runs only while the bar is at its normal height, so it is not pushed down twice. It goes
        // from 0 to -100, and ccTouchBegan() raises it again once it is below -95.
        if (bottomBar && bottomBar->getPositionY() > -1)
            bottomBar->runAction(CCMoveBy::create(kSlideSeconds, ccp(0, -100)));
        break;
    case TAG_SLOW:
        // Slow and quick exclude each other: switching one on sets its speed, -1 or 1, and puts
        // the other's toggle back to 0. Switching the active one off returns to speed 0.
        if (slowToggle && slowToggle->getSelectedIndex() == 1) {
            if (player_) player_->setSpeed(-1);
            if (quickToggle) quickToggle->setSelectedIndex(0);
        } else if (player_) {
            player_->setSpeed(0);
        }
        break;
    case TAG_PAUSE: {
        // Index 1 means the pause was just switched on and the button now offers to run again. The
        // replay button follows the same flag, so it is offered only while paused.
        const bool pause = pauseToggle && pauseToggle->getSelectedIndex() == 1;
        if (player_) player_->setPaused(pause);
        if (replayButton) {
            replayButton->setVisible(pause);
            replayButton->setEnabled(pause);
        }
        break;
    }
    case TAG_QUICK:
        if (quickToggle && quickToggle->getSelectedIndex() == 1) {
            if (player_) player_->setSpeed(1);
            if (slowToggle) slowToggle->setSelectedIndex(0);
        } else if (player_) {
            player_->setSpeed(0);
        }
        break;
    case TAG_DELETE:
        // One delete at a time: a second press while the first runs would
        // only be refused by the server.
        if (!deleting) requestDelete(deleteBody());
        break;
    case TAG_NEW:
        openRecorder();
        break;
    case TAG_LIST_TOGGLE:
        slideList();
        break;
    default:
        break;
    }
}

void Demo::onListItem(CCObject* sender)
{
    CCNode* item = dynamic_cast<CCNode*>(sender);
    if (!item || leaving) return;
    const int index = item->getTag() - TAG_FIRST_ENTRY;
    if (index < 0 || index >= static_cast<int>(demoTexts.size())) return;
    showText(LanguagePack::getStringForKey("lookDemo"));
    // Must come before openDemo() and buildList(): the first reads it for the delete button, the
    // second to highlight the chosen entry.
    selected = index;
    openDemo(demoTexts[index]);
    buildList();
    // Closes the list after a choice made while it stood open, so that the demonstration is not
    // covered.
    if (listInSight()) slideList();
}

bool Demo::ccTouchBegan(CCTouch*, CCEvent*)
{
    // Any tap brings a hidden control bar back.
    if (bottomBar && bottomBar->getPositionY() < -95)
        bottomBar->runAction(CCMoveBy::create(kSlideSeconds, ccp(0, 100)));
    return true;
}

void Demo::ccTouchMoved(CCTouch*, CCEvent*) {}

void Demo::ccTouchEnded(CCTouch*, CCEvent*) {}

// ---------------------------------------------------------------- requests

void Demo::post(const std::string& url, const std::string& body, SEL_HttpResponse selector, int loadingTag)
{
    CCHttpRequest* request = new CCHttpRequest();
    request->setUrl(url.c_str());
    request->setRequestType(CCHttpRequest::kHttpPost);
    // The length is passed along with the data, so the body does not depend on a terminating zero.
    request->setRequestData(body.data(), static_cast<unsigned>(body.size()));
    request->setTag("POST test");
    // The list carries the teacher's demonstrations; a deletion's reply is
    // a status.
    request->setMaxReplyBytes(selector == httpresponse_selector(Demo::onDemosReply) ? reply_bounds::kList
                                                                                    : reply_bounds::kShort);
    request->setResponseCallback(this, selector);
    CCHttpClient::getInstance()->send(request);
    // Gives up the reference from `new`; the client holds its own while the request is under way.
    request->release();
    if (CCSprite* loading = Utils::createLoadingSprite()) {
        loading->setPosition(ccp(screenWidth / 2, screenHeight / 2));
        // Each request has its own loading tag, so the reply to one removes only its own sprite
        // while the other is still waiting.
        addChild(loading, 5, loadingTag);
    }
}

void Demo::requestDemos(const std::string& body)
{
    post(URL_GET_DEMO, body, httpresponse_selector(Demo::onDemosReply), TAG_LIST_LOADING);
}

void Demo::requestDelete(const std::string& body)
{
    deleting = true;
    post(URL_DELETE_DEMO, body, httpresponse_selector(Demo::onDeleteReply), TAG_DELETE_LOADING);
}

void Demo::onDemosReply(CCHttpClient*, CCHttpResponse* response)
{
    // Read on a worker: a reply of megabytes does not stop the frames. The
    // page finds out itself whether it was left meanwhile.
    ReplyReader::readThenKeeping(response, this, [this](ReplyReader* read) { onDemosRead(read); });
}

void Demo::onDemosRead(ReplyReader* read)
{
    // Done before the check for a left page, so the loading sprite goes whatever the reply holds.
    removeChildByTag(TAG_LIST_LOADING, true);
    if (gone()) {
        CCLog("Demo: the list reply came after the page was left; dropped");
        return;
    }
    const Json::Value* reply = nullptr;
    if (usableReply(read, reply) && statusIsOne(*reply)) {
        const Json::Value& demos = jsonMember(*reply, "demos");
        if (demos.isArray()) {
            int added = 0;
            // Runs from the end of the array, so the last demonstration of the reply is listed
            // first: A, B, C are added as C, B, A. Only accepted entries count towards the limit,
            // so skipped ones do not use up places.
            for (int i = static_cast<int>(demos.size()) - 1; i >= 0 && added < kMostStoredDemos; --i) {
                const Json::Value& d = demos[static_cast<Json::ArrayIndex>(i)];
                // Its length first: a demonstration too long to be one is
                // passed over without a copy of it.
                if (jsonStringLength(jsonMember(d, "demo")) > kLongestDemo) continue;
                const std::string text = textMember(d, "demo");
                if (text.empty()) continue;
                // All three vectors get their entry here, after the last `continue`, so a skipped
                // demonstration cannot shift the names and ids against the texts.
                demoTexts.push_back(text);
                demoNames.push_back(LanguagePack::getStringForKey("user_demo") +
                                    Utils::capReplyMember(jsonMember(d, "created"), kLongestName));
                demoIds.push_back(jsonTextPrefix(jsonMember(d, "id"), kLongestId));
                ++added;
            }
        }
    }
    // A failed request also arrives here. The demonstrations passed to scene() are then still
    // shown, and the prompt comes up only when there are none of those either. Its buttons end in
    // onLeftButtonClicked() and onRightButtonClicked().
    if (demoTexts.empty()) {
        showPromptBox(LanguagePack::getStringForKey("no_demo"), LanguagePack::getStringForKey("back"),
                      LanguagePack::getStringForKey("record"));
        return;
    }
    // The first entry is chosen again, even if another one was picked while the reply was under
    // way.
    selected = 0;
    buildList();
    openDemo(demoTexts[0]);
}

void Demo::onDeleteReply(CCHttpClient*, CCHttpResponse* response)
{
    ReplyReader::readThenKeeping(response, this, [this](ReplyReader* read) { onDeleteRead(read); });
}

void Demo::onDeleteRead(ReplyReader* read)
{
    removeChildByTag(TAG_DELETE_LOADING, true);
    // Cleared before any of the early returns, so that every outcome allows another deletion.
    deleting = false;
    if (gone()) {
        CCLog("Demo: the delete reply came after the page was left; dropped");
        return;
    }
    const Json::Value* reply = nullptr;
    if (!usableReply(read, reply)) return;
    if (statusIsOne(*reply)) {
        // Set before the scene is replaced, so that buttons pressed until this page is taken down
        // are ignored.
        leaving = true;
        // A fresh list in this one's place fetches the list again.
        CCDirector::sharedDirector()->replaceScene(
            Demo::scene(snapshotPath_, practiceId_, practiceDemo_, questionId_, questionDemo_, userId_, loginKey_));
        return;
    }
    // Reached only when the server sent a JSON body without a status of 1; a failed transfer
    // returns above without a message.
    MEMessageBox::create(LanguagePack::getStringForKey("delete_failed"), this, 257, 0);
}
