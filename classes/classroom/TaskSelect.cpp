/*
 * Shows the assignments as rows scrolling on a panel, filtered by three tabs, and brings the
 * stored list up to date from the service. A reply passes through a SlicedStore that pollReply()
 * follows each frame: parsed, pictures fetched, stored, then refreshList(). refreshList() empties
 * the content and starts readListing(), which reads the stored rows in pages and notes a place for
 * each one the tab shows. buildRowsInView() makes the nodes of the places near the screen, both
 * while reading and while dragging. nextY is shared: it is the height at which a row is made, and
 * otherwise the end of the layout, from which the scroll limit follows.
 */
#include "classroom/TaskSelect.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "accounts/AccountsCommon.h"
#include "accounts/Main.h"
#include "app/Globals.h"
#include "app/LanguagePack.h"
#include "app/MEMessageBox.h"
#include "app/Utils.h"
#include "base/CCJsonText.h"
#include "classroom/TeacherCoursewareList.h"
#include "learning/AssignmentStore.h"
#include "learning/ChapterScene.h"
#include "learning/ExerciseImageLoader.h"
#include "learning/PracticeState.h"
#include "learning/SlicedStore.h"

using namespace cocos2d;
using namespace cocos2d::extension;

namespace {

// A line of a row, cut to the width it has.
CCLabelTTF* rowLabel(const std::string& text, float size, float x, float y, float width)
{
    CCLabelTTF* label = CCLabelTTF::create(Utils::fitTextToCell(text, "Arial", size, width).c_str(), "Arial", size);
    label->setColor(ccc3(0, 0, 0));
    // The anchor makes x the left edge and y the middle of the line, so width is the room to the
    // right of x.
    label->setAnchorPoint(ccp(0, 0.5f));
    label->setPosition(ccp(x, y));
    return label;
}

// A column the row lacks reads as empty text, and the const row is not changed by the lookup.
std::string valueOf(const DBService::Row& row, const char* key)
{
    const auto it = row.find(key);
    return it == row.end() ? std::string() : it->second;
}

}  // namespace

// Seconds one frame may spend reading pages. The time is checked after each page, so even 0 reads
// one page per frame.
double TaskSelect::listingSeconds = 0.008;

CCScene* TaskSelect::scene(bool fromReminder)
{
    CCScene* scene = CCScene::create();
    TaskSelect* layer = TaskSelect::create();
    if (!layer) return scene;
    layer->returnToMainMenu = fromReminder;
    scene->addChild(layer);
    // Opened from the reminder, the list sends no request and shows what is already stored.
    if (!fromReminder) layer->requestAssignments();
    return scene;
}

TaskSelect::~TaskSelect()
{
    // Stops a download still running and keeps the names it fetched.
    delete imageLoader;
    // A store under way goes on without the list.
    if (store) store->release();
}

// The state is compared as text: "0" is undone, while "1" or "10" sorts after "0" and is done.
// Empty text sorts before "0", so such a row belongs to no tab, not even the one for all.
bool TaskSelect::listedInTab(int tab, const std::string& submitted)
{
    const bool undone = submitted == "0";
    const bool done = submitted > "0";
    if (tab == kTabUndone) return undone;
    if (tab == kTabDone) return done;
    return undone || done;
}

bool TaskSelect::init()
{
    if (!CCLayer::init()) return false;
    imageLoader = new ExerciseImageLoader();
    PracticeMode = PRACTICE_MODE_ASSIGNMENT;
    const float W = screenWidth, H = screenHeight;

    CCSprite* bg = CCSprite::create("firstlogin_bg.png");
    // The drawing order lets rows scroll under the frame: background and tabs at 0, panel and rows
    // at 1, title and close button at 2, bottom strip and loading signs at 3.
    bg->setPosition(screenCenter);
    addChild(bg, 0);

    CCSprite* panel = CCSprite::create("TaskSelect_BG.png");
    panel->setPosition(ccp(W * 0.5f, H * 0.5f));
    addChild(panel, 1, kTagPanel);

    CCSprite* title = CCSprite::create("TaskSelect_title.png");
    title->setAnchorPoint(ccp(0.5f, 1));
    title->setPosition(ccp(W * 0.5f, H));
    addChild(title, 2);

    CCSprite* bottom = CCSprite::create("TaskSelect_bottom.png");
    bottom->setAnchorPoint(ccp(0.5f, 0));
    bottom->setPosition(ccp(W * 0.5f + 1, 0));
    addChild(bottom, 3);

    CCMenuItemImage* close =
        CCMenuItemImage::create("login_close.png", "login_close.png", this, menu_selector(TaskSelect::onClose));
    const CCSize titleSize = title->getContentSize();
    close->setAnchorPoint(ccp(0.6f, 0.5f));
    // The title hangs from the middle of its top edge, so half its width to the right and half its
    // height down is the middle of its right edge.
    close->setPosition(ccp(title->getPositionX() + titleSize.width / 2, title->getPositionY() - titleSize.height / 2));
    closeButton = close;
    CCMenu* closeMenu = CCMenu::create(close, nullptr);
    closeMenu->setPosition(CCPointZero);
    addChild(closeMenu, 2);
    return true;
}

void TaskSelect::onEnter()
{
    CCLayer::onEnter();
    // Registered on each entry and removed in onExit(); the dispatcher retains its delegates, so
    // the two must stay paired. Menus have a higher touch priority and get their taps before this
    // layer.
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, 0, true);
    if (!tabs) buildTabs();
}

void TaskSelect::onEnterTransitionDidFinish()
{
    CCLayer::onEnterTransitionDidFinish();
    // Runs after each entry's transition, so a reading cut short by leaving the stage starts again
    // from the first page. An empty list is not announced here.
    refreshList(false);
}

void TaskSelect::onExit()
{
    unschedule(schedule_selector(TaskSelect::pollReply));
    CCDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
    // Off the stage the list reads nothing until it is back.
    reading.end();
    CCLayer::onExit();
}

float TaskSelect::panelWidth()
{
    CCNode* panel = getChildByTag(kTagPanel);
    return panel ? panel->getContentSize().width : 0;
}

// ---- synchronisation ----

void TaskSelect::requestAssignments()
{
    // Noted when the request is made, because pollReply() must later store the reply as the answer
    // to this very question, whole list or changes.
    wholeList = AssignmentStore::asksForWholeList(currentUserId);
    const std::string url = AssignmentStore::requestUrl(currentUserId, sessionKey);
    // The URL is built with the session key, so the log gets the form urlForLog() makes of it.
    CCLog("TaskSelect: task=%s", accounts::urlForLog(url).c_str());
    accounts::sendGet(url, "GET Task data", this, httpresponse_selector(TaskSelect::onAssignmentsReply),
                      reply_bounds::kList);
    CCSprite* waiting = Utils::createLoadingSprite();
    waiting->setScale(kWaitingScale);
    waiting->setPosition(waitingPosition());
    addChild(waiting, 3, kTagWaiting);
}

void TaskSelect::onAssignmentsReply(CCHttpClient*, CCHttpResponse* response)
{
    // A reply that arrives after the list has gone changes nothing.
    if (!isRunning()) return;
    if (!response || !response->isSucceed()) {
        // The stored rows stay as they are after a failed request; only the waiting sign goes.
        removeChildByTag(kTagWaiting, true);
        MEMessageBox::create(LanguagePack::getStringForKey("network_problems"), this, 257, 0);
        return;
    }
    // A school's list can be megabytes: its bytes go to a worker, which
    // reads it; the list says it is loading until it is stored.
    followStore(SlicedStore::parse(response, true));
}

void TaskSelect::takeReplyText(std::string text) { followStore(SlicedStore::parse(std::move(text), true)); }

void TaskSelect::followStore(SlicedStore* next)
{
    // At most one store is followed. The list holds its own reference to it until pollReply()
    // finishes with it, another store takes its place or the list is destroyed.
    if (store) store->release();
    store = next;
    store->retain();
    picturesAsked = false;
    schedule(schedule_selector(TaskSelect::pollReply));
    showLoadingText();
}

// Shared by the waiting sign and the loading text, so that the text always starts just right of
// the sign.
CCPoint TaskSelect::waitingPosition() { return ccp(screenWidth * 0.5f + 80, screenHeight - 33); }

void TaskSelect::showLoadingText()
{
    // A second reply may be followed while the text is still up; one text is enough.
    if (getChildByTag(kTagLoadingText)) return;
    CCLabelTTF* loading = CCLabelTTF::create(LanguagePack::getStringForKey("list_loading").c_str(), "Arial", 20);
    if (!loading) return;
    // In the title band beside the waiting indicator, as white as the title:
    // the rows scroll beneath the band, so the text never lies across a row
    // the list shows (a list opened again shows its stored rows while the
    // reply is stored). It ends before the close button, smaller if need be.
    float indicatorWidth = 0;
    // The texture is asked only for its width, scaled as the waiting sign is. If it cannot be
    // loaded the width stays 0 and the text starts nearer the sign's centre.
    if (CCTexture2D* t = CCTextureCache::sharedTextureCache()->addImage("pub_loading_bg.png"))
        indicatorWidth = t->getContentSize().width * kWaitingScale;
    const CCPoint at = waitingPosition();
    const float left = at.x + indicatorWidth / 2 + 8;
    float right = screenWidth;
    if (closeButton) right = closeButton->boundingBox().getMinX() - 8;
    loading->setColor(ccc3(255, 255, 255));
    loading->setAnchorPoint(ccp(0, 0.5f));
    loading->setPosition(ccp(left, at.y));
    const float width = loading->getContentSize().width;
    // Text 250 wide with room for 200 is scaled to 0.8. The left anchor keeps its start in place,
    // and the second test keeps the scale above zero when there is no room at all.
    if (width > right - left && right > left) loading->setScale((right - left) / width);
    addChild(loading, 3, kTagLoadingText);
}

// One step of following the store. Returning means waiting for a later frame; breaking out of the
// switch means the reply is finished with, and only the Stored state leads to a new list instead
// of the message.
void TaskSelect::pollReply(float)
{
    if (!store) return;
    bool shown = false;
    switch (store->state()) {
    case SlicedStore::State::Parsing:
    case SlicedStore::State::Storing:
        return;
    case SlicedStore::State::Parsed:
        // The state stays Parsed while the pictures load, so this flag makes sure the text is
        // taken and the loader started once per reply.
        if (!picturesAsked) {
            picturesAsked = true;
            imageLoader->loadImagesByBook(store->takeText(), "");
            return;
        }
        // The loader's -1 is waited out and 1 lets the reply be stored; any other state falls
        // through to the failure message.
        if (imageLoader->getState() == -1) return;
        if (imageLoader->getState() == 1) {
            store->store(AssignmentStore::storeSteps(currentUserId, wholeList));
            return;
        }
        // Practices whose pictures are missing would not work offline: the
        // reply is not stored, and the pupil hears why the list is old.
        break;
    case SlicedStore::State::Failed:
        break;
    case SlicedStore::State::Stored:
        shown = true;
        break;
    }
    unschedule(schedule_selector(TaskSelect::pollReply));
    store->release();
    store = nullptr;
    removeChildByTag(kTagWaiting, true);
    removeChildByTag(kTagLoadingText, true);
    if (shown)
        refreshList(true);
    else
        MEMessageBox::create(LanguagePack::getStringForKey("network_problems"), this, 257, 0);
}

// ---- the list ----

CCMenuItemToggle* TaskSelect::tab(int tag) const
{
    return tabs ? dynamic_cast<CCMenuItemToggle*>(tabs->getChildByTag(tag)) : nullptr;
}

// Gives 0 before the tabs are built; readListing() then shows neither done nor undone rows.
int TaskSelect::selectedTab() const
{
    for (int tag : {kTabAll, kTabUndone, kTabDone}) {
        CCMenuItemToggle* toggle = tab(tag);
        if (toggle && toggle->getSelectedIndex() == 1) return tag;
    }
    return 0;
}

void TaskSelect::buildTabs()
{
    struct TabRow {
        const char* normal;
        const char* selected;
        int tag;
        float y;
    };
    const float W = screenWidth, H = screenHeight;
    const TabRow table[] = {{"TaskSelect_undoneN.png", "TaskSelect_undoneS.png", kTabUndone, H * 0.7f},
                            {"TaskSelect_doneN.png", "TaskSelect_doneS.png", kTabDone, H * 0.5f},
                            {"TaskSelect_allN.png", "TaskSelect_allS.png", kTabAll, H * 0.3f}};
    tabs = CCMenu::create();
    tabs->setPosition(CCPointZero);
    for (const TabRow& row : table) {
        CCMenuItemToggle* toggle = CCMenuItemToggle::createWithTarget(
            this, menu_selector(TaskSelect::onTabSelected), CCMenuItemImage::create(row.normal, row.normal),
            CCMenuItemImage::create(row.selected, row.selected), nullptr);
        toggle->setTag(row.tag);
        toggle->setAnchorPoint(ccp(1, 0.5f));
        // The right edge lies 0.48 of the panel's width from the centre, while the panel reaches
        // 0.5. On a panel 800 wide, 16 points of the tab are tucked under it, as tabs are drawn
        // below the panel.
        toggle->setPosition(ccp(W * 0.5f - panelWidth() * 0.48f, row.y));
        if (row.tag == kTabUndone) {
            toggle->setSelectedIndex(1);
            // The chosen tab is disabled, because a tap on a toggle flips it and would leave no
            // tab chosen.
            toggle->setEnabled(false);
        }
        tabs->addChild(toggle);
    }
    addChild(tabs, 0, kTagTabs);
}

void TaskSelect::onTabSelected(CCObject* sender)
{
    CCNode* pressed = dynamic_cast<CCNode*>(sender);
    if (!pressed) return;
    // All three toggles are set outright, whatever the tap flipped, so exactly the pressed one
    // ends up selected and disabled. The list must be refreshed after this, since it reads the
    // selection from the toggles.
    for (int tag : {kTabAll, kTabUndone, kTabDone}) {
        CCMenuItemToggle* toggle = tab(tag);
        if (!toggle) continue;
        const bool chosen = tag == pressed->getTag();
        toggle->setEnabled(!chosen);
        toggle->setSelectedIndex(chosen ? 1 : 0);
    }
    refreshList(true);
}

void TaskSelect::refreshList(bool announceEmpty)
{
    const float H = screenHeight;
    rows.clear();
    nextY = H * 0.86f;

    if (content) {
        content->removeAllChildrenWithCleanup(true);
        // A spring-back still running would go on moving the content after its position is reset.
        content->stopAllActions();
        content->setPosition(CCPointZero);
    } else {
        content = CCLayer::create();
        addChild(content, 1, kTagContent);
    }
    // The start buttons' menu is a child of the content, so the buttons scroll with their rows.
    // Emptying the content removed the old one.
    CCMenu* menu = CCMenu::create();
    menu->setPosition(CCPointZero);
    content->addChild(menu, 1, kTagStartMenu);

    // Each row's place is known once its id and state are read; its nodes
    // are made when it comes near the screen (buildRowsInView), so a long
    // list opens as fast as a short one. A school's thousands are read a page
    // at a time, over as many frames as they need.
    listed.clear();
    listingTop = nextY;
    listingDone = false;
    announceEmptyWhenRead = announceEmpty;
    // Drops what is left of an earlier reading, which would otherwise go on beside this one. The
    // first share is then read at once, so a short list is complete before this call returns.
    unschedule(schedule_selector(TaskSelect::readListing));
    readListing(0);
    if (!listingDone) schedule(schedule_selector(TaskSelect::readListing));
}

void TaskSelect::readListing(float)
{
    const float H = screenHeight;
    const int shown = selectedTab();
    const bool showUndone = shown == kTabUndone || shown == kTabAll;
    const bool showDone = shown == kTabDone || shown == kTabAll;
    const auto start = std::chrono::steady_clock::now();
    while (!listingDone) {
        std::string afterId, afterRow;
        // The last row read marks where the next page begins, by its id and _ID; a fresh list has
        // no such mark and starts at the front.
        if (!rows.empty()) {
            afterId = valueOf(rows.back(), "assignment_id");
            afterRow = valueOf(rows.back(), "_ID");
        }
        const DBService::Rows page =
            DBService::syn_assignment_getListingPage(currentUserId, afterId, afterRow, kListingPage);
        // A page that is not full is the last one. When the rows fill their pages exactly, one
        // more, empty page is read to find the end.
        if (page.size() < static_cast<size_t>(kListingPage)) listingDone = true;
        for (const DBService::Row& row : page) {
            const std::string submitted = valueOf(row, "assignment_submitted");
            // Every row is kept, also those the tab hides, because the last one is the mark for
            // the next page. Without this a page with nothing to show would be read again and
            // again.
            rows.push_back(row);
            const bool undone = showUndone && listedInTab(kTabUndone, submitted);
            const bool done = showDone && listedInTab(kTabDone, submitted);
            if (!undone && !done) continue;
            listed.push_back({rows.size() - 1, done, listingTop, false});
            // Places go down by 0.3 of the screen height: at 768 they are about 660, 430 and 200.
            // buildRowsInView() computes row numbers from the same step, so the two must change
            // together.
            listingTop -= H * 0.3f;
        }
        if (std::chrono::steady_clock::now() - start >= std::chrono::duration<double>(listingSeconds)) break;
    }
    // The layout's end moves down with each share, so the part already read can be scrolled while
    // the rest is coming.
    nextY = listingTop;
    buildRowsInView();
    if (!listingDone) {
        // Whatever waits for the screen to rest waits for the rest of the list.
        if (!reading.active()) reading = numiko::PendingWork::Job("list reading");
        return;
    }
    reading.end();
    unschedule(schedule_selector(TaskSelect::readListing));
    finishListing();
}

// Runs once per completed reading, with the tab selected at that moment.
void TaskSelect::finishListing()
{
    const int shown = selectedTab();
    const bool showUndone = shown == kTabUndone || shown == kTabAll;
    const bool showDone = shown == kTabDone || shown == kTabAll;
    const bool announceEmpty = announceEmptyWhenRead;

    if (announceEmpty && listed.empty()) {
        const char* key = showUndone && showDone ? "task_all" : (showDone ? "task_done" : "task_undone");
        // An earlier notice is taken away first, so switching between empty tabs does not pile up
        // messages.
        removeChildByTag(kTagEmptyMessage, true);
        MEMessageBox* box = MEMessageBox::create(LanguagePack::getStringForKey(key), this, 257, 0);
        if (box) box->setTag(kTagEmptyMessage);
        return;
    }
    // If the reading begun on entry finds rows while undone ones are shown, closing the list leads
    // to the main menu, as it does after a reminder.
    if (!announceEmpty && showUndone && !listed.empty()) returnToMainMenu = true;
    // Raises the layout's end, which shortens the scroll by 15 points when the list is longer than
    // the screen.
    nextY += 15;
}

void TaskSelect::buildRowsInView()
{
    if (!content || listed.empty()) return;
    CCMenu* menu = dynamic_cast<CCMenu*>(content->getChildByTag(kTagStartMenu));
    if (!menu) return;
    // Half a screen above and below what shows: a drag moves the rows a few
    // points a frame, and each move builds what it brings near. The rows
    // stand a step apart from the first one down, so those near are found
    // without looking at the others.
    const float H = screenHeight, step = H * 0.3f;
    const float offset = content->getPositionY();
    const float firstTop = listed.front().top;
    // Row k spans (firstTop − k × step − step, firstTop − k × step + 50].
    const double nearest = std::ceil((firstTop - step + offset - 1.5 * H) / step);
    // With a height of 768 the step is 230.4 and the first top 660.48. Unscrolled, nearest is -3
    // and farthest 4, so rows 0 to 4 are made; scrolled by 1000 they are 2 and 9.
    const double farthest = std::floor((firstTop + 50 + offset + 0.5 * H) / step);
    const size_t first = static_cast<size_t>(std::max(0.0, nearest));
    // A negative farthest must be caught before it is converted to an unsigned index below.
    if (farthest < 0 || first >= listed.size()) return;
    const size_t last = std::min(listed.size() - 1, static_cast<size_t>(farthest));
    // nextY is lent to addAssignmentRow() as the height of each row and must be put back, since
    // the scroll limit is taken from it.
    const float layoutEnd = nextY;
    for (size_t k = first; k <= last; ++k) {
        ListedRow& entry = listed[k];
        if (entry.built) continue;
        nextY = entry.top;
        // Marked before the record is looked up, so a row whose record is not found is not queried
        // again at each move.
        entry.built = true;
        const DBService::Rows full =
            DBService::syn_assignment_getAssignments(currentUserId, "", valueOf(rows[entry.index], "assignment_id"));
        if (!full.empty()) addAssignmentRow(entry.done, full.front(), menu);
    }
    nextY = layoutEnd;
}

// Makes the nodes of one row at nextY, which the caller sets beforehand. They stay until
// refreshList() empties the content.
void TaskSelect::addAssignmentRow(bool done, const DBService::Row& row, CCMenu* menu)
{
    const float W = screenWidth, H = screenHeight;
    const float panelW = panelWidth();
    const float s = nextY;
    const float x = W * 0.5f - panelW * 0.3f;
    const bool test = valueOf(row, "assignment_type") == "test";

    CCSprite* kind = CCSprite::create(test ? "TaskSelect_test.png" : "TaskSelect_practice.png");
    kind->setPosition(ccp(W * 0.5f - panelW * 0.4f, s - 60));
    content->addChild(kind);
    if (done) {
        CCSprite* stamp = CCSprite::create("TaskSelect_done.png");
        stamp->setPosition(ccp(W * 0.5f, s - 75));
        content->addChild(stamp);
    }

    CCMenuItemImage* start = CCMenuItemImage::create("TaskSelect_starttaskN.png", "TaskSelect_starttaskS.png", this,
                                                     menu_selector(TaskSelect::onStartAssignment));
    start->setAnchorPoint(ccp(1, 0.5f));
    start->setPosition(ccp(W * 0.5f + panelW * 0.4f, s));
    // The id rides in the pointer itself: no storage to free.
    start->setUserData(reinterpret_cast<void*>(static_cast<intptr_t>(textToIntClamped(valueOf(row, "assignment_id")))));
    menu->addChild(start);

    // The first two lines stand beside the start button and end before it;
    // the lines below it may reach the panel's edge.
    const float besideStart = start->boundingBox().getMinX() - 10 - x;
    // For a panel 800 wide x lies 240 left of the centre, so a line may be 400 - 20 + 240 = 620
    // wide.
    const float toEdge = W * 0.5f + panelW * 0.5f - 20 - x;
    float y = s;
    content->addChild(rowLabel(valueOf(row, "assignment_name"), 32, x, y, besideStart));
    y -= 35;
    content->addChild(rowLabel(LanguagePack::getStringForKey("EndTime") + valueOf(row, "assignment_end_time"), 20, x, y,
                               besideStart));
    // A test has one line more, which pushes the rest down by 25. The dividing line then stands
    // 185 below the row's top instead of 160, and both must fit within the step between rows.
    if (test) {
        y -= 25;
        content->addChild(rowLabel(LanguagePack::getStringForKey("TestTime") + valueOf(row, "assignment_timelimit"), 20,
                                   x, y, toEdge));
    }
    y -= 25;
    content->addChild(
        rowLabel(LanguagePack::getStringForKey("TaskTopic") + valueOf(row, "assignment_target"), 20, x, y, toEdge));
    y -= 25;
    content->addChild(rowLabel(LanguagePack::getStringForKey("CreatedBy"), 20, x, y, toEdge));
    // The remark's box is 60 high and placed by its middle, so a drop of 42 puts its top 12 below
    // the middle of the line above.
    y -= 42;
    const CCSize remarkBox(550, 60);
    const std::string remarkText =
        Utils::fitTextToCell(LanguagePack::getStringForKey("Remark") + valueOf(row, "assignment_note"), "Arial", 20,
                             remarkBox.width, remarkBox.height);
    CCLabelTTF* remark = CCLabelTTF::create(remarkText.c_str(), "Arial", 20, remarkBox, kCCTextAlignmentLeft,
                                            kCCVerticalTextAlignmentTop);
    remark->setColor(ccc3(0, 0, 0));
    remark->setAnchorPoint(ccp(0, 0.5f));
    remark->setPosition(ccp(x, y));
    content->addChild(remark);
    // The box ends 30 below its middle, which leaves 3 points before the dividing line.
    y -= 33;
    CCSprite* line = CCSprite::create("TaskSelect_line.png");
    line->setPosition(ccp(W * 0.5f, y));
    content->addChild(line);

    nextY -= H * 0.3f;
}

void TaskSelect::onStartAssignment(CCObject* sender)
{
    CCNode* item = dynamic_cast<CCNode*>(sender);
    if (!item) return;
    // Undoes the cast made in addAssignmentRow(): the pointer is the id itself and must not be
    // dereferenced.
    const int id = static_cast<int>(reinterpret_cast<intptr_t>(item->getUserData()));
    CCDirector::sharedDirector()->replaceScene(TeacherCoursewareList::scene(id));
}

void TaskSelect::onClose(CCObject*)
{
    CCDirector* director = CCDirector::sharedDirector();
    // The flag is set when the list was opened from the reminder, or by finishListing().
    if (returnToMainMenu)
        director->replaceScene(CCTransitionPageTurn::create(0.5f, Main::scene(), true));
    else
        director->replaceScene(CCTransitionMoveInT::create(0.5f, ChapterScene::scene(1)));
}

// ---- scrolling ----

bool TaskSelect::ccTouchBegan(CCTouch* touch, CCEvent*)
{
    if (!getChildByTag(kTagContent)) return false;
    const float x = touch->getLocation().x;
    const float half = panelWidth() * 0.5f;
    // A touch beside the panel is claimed too but scrolls nothing. Before the content exists the
    // touch is left to others.
    dragging = x >= screenWidth * 0.5f - half && x <= screenWidth * 0.5f + half;
    // Stops a spring-back under way, which would pull against the finger.
    if (dragging && content) content->stopAllActions();
    return true;
}

void TaskSelect::ccTouchMoved(CCTouch* touch, CCEvent*)
{
    if (!dragging || !content) return;
    const float dy = touch->getLocation().y - touch->getPreviousLocation().y;
    // The drag itself has no limits; ccTouchEnded() brings the content back if it went too far.
    content->setPosition(ccp(0, content->getPositionY() + dy));
    buildRowsInView();
}

void TaskSelect::ccTouchEnded(CCTouch*, CCEvent*)
{
    if (!dragging || !content) return;
    // nextY is negative once the rows run below the screen: at -476 the content may rise by 476. A
    // list that fits gives 0 and returns to its place after any drag.
    const float upper = std::max(0.f, -nextY);
    const float y = content->getPositionY();
    if (y < 0)
        content->runAction(CCMoveTo::create(0.3f, ccp(0, 0)));
    else if (y > upper)
        content->runAction(CCMoveTo::create(0.3f, ccp(0, upper)));
}
