/*
 * Shows the coursewares stored for the current user and book, as a sideways strip of cards in the
 * classroom and as a vertical list of rows in the other modes, and brings them up to date from the
 * service. The stored rows are read and shown first. A reply is then parsed, its pictures are
 * fetched, it is stored in slices, and buildList reads everything again. The steps are driven by
 * scheduled polls, and the store, imageLoader and picturesAsked together say how far a reply has
 * come. Cards and rows are made only as they come near the view, so scroll position and what has
 * been built must stay in step.
 */
#include "classroom/Synchronous_Courseware.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <iterator>

#include "accounts/AccountsCommon.h"
#include "app/Globals.h"
#include "app/LanguagePack.h"
#include "app/MEMessageBox.h"
#include "app/Utils.h"
#include "base/CCJsonText.h"
#include "classroom/CoursewareRules.h"
#include "classroom/Synchronous_Practice.h"
#include "classroom/TeacherMain.h"
#include "learning/ChapterScene.h"
#include "learning/ExerciseImageLoader.h"
#include "learning/PracticeState.h"
#include "learning/PracticeTargets.h"
#include "learning/SlicedStore.h"
#include "learning/Tem_Dynamic.h"

using namespace cocos2d;
using namespace cocos2d::extension;

// Static so that it outlives the screen: updateCardScales notes the card in the middle, buildList
// starts the strip from it, and onBack sets it to 0 again.
int Synchronous_Courseware::centredCardIndex = 0;
// The time readListing may spend in one call before it leaves the rest to the next frame. At 60
// frames a second, 0.008 s is about half a frame.
double Synchronous_Courseware::listingSeconds = 0.008;

namespace {

// Right of the back item (10 points in, 96 wide).
const float kSyllabusLeft = 116;
// Below the window's top: the middle of the classroom's band between its
// board (which starts 150 points down) and the book's name above it; the
// middle of the lists' top bar.
const float kAboveBoardBelowTop = 126;
const float kTopBarMiddleBelowTop = 33;

// Both the card itself and the measure for the strip's spacing, so another picture changes the
// layout as well.
const char* const kCardPicture = "syn_classroom_bg_icon.png";

void showNotice(const char* key, CCNode* parent)
{
    MEMessageBox::create(LanguagePack::getStringForKey(key), parent, MEMessageBox::kScreenZOrder,
                         MEMessageBox::kScreenTag);
}

CCLabelTTF* label(const std::string& text, const char* font, float size, const ccColor3B& colour)
{
    CCLabelTTF* l = CCLabelTTF::create(text.c_str(), font, size);
    l->setColor(colour);
    return l;
}

CCLabelTTF* boxLabel(const std::string& text, float size, const CCSize& box, CCVerticalTextAlignment vertical)
{
    CCLabelTTF* l = CCLabelTTF::create(text.c_str(), "Arial", size, box, kCCTextAlignmentLeft, vertical);
    l->setColor(ccc3(0, 0, 0));
    return l;
}

// The classroom's two notices, each in a box of its own; the service may
// send any length, and a notice is cut to its box with an ellipsis.
struct NoticeBox {
    int tag;
    const char* key;  // the user default that keeps it
    float fontSize;
    float width, height;
};
// The order matters: initClassroomLayout pairs these entries by index with its two corner
// positions.
const NoticeBox kNotices[] = {
    {Synchronous_Courseware::kTagNextNotice, "classroom_next_notice", 22, 420, 90},
    {Synchronous_Courseware::kTagCurrentNotice, "classroom_current_notice", 24, 750, 100},
};

// Shows the stored notices in their labels.
void showNotices(CCNode* screen)
{
    for (const NoticeBox& notice : kNotices)
        if (CCLabelTTF* l = dynamic_cast<CCLabelTTF*>(screen->getChildByTag(notice.tag)))
            l->setString(Utils::fitTextToCell(Utils::base_string_decode(notice.key), "Arial", notice.fontSize,
                                              notice.width, notice.height)
                             .c_str());
}

// Gives null when the picture cannot be loaded, so callers test the result before they change its
// anchor or tag.
CCSprite* addPicture(CCNode* parent, const char* file, const CCPoint& at, int z)
{
    CCSprite* s = CCSprite::create(file);
    if (!s) return nullptr;
    s->setPosition(at);
    parent->addChild(s, z);
    return s;
}

CCPoint touchLocation(CCSet* touches)
{
    CCTouch* touch = touches ? static_cast<CCTouch*>(touches->anyObject()) : nullptr;
    return touch ? touch->getLocation() : CCPointZero;
}

}  // namespace

// The order counts. The layouts and buildList read mode, so it is set first; the list layout
// measures backgroundWidth, which the rows need; and fetching is set before buildList, so that an
// empty list is not announced while a request is about to go out.
CCScene* Synchronous_Courseware::scene(int mode, bool fetch)
{
    CCScene* scene = CCScene::create();
    Synchronous_Courseware* layer = Synchronous_Courseware::create();
    if (!layer) return scene;
    scene->addChild(layer);
    layer->mode = mode;
    if (mode == courseware::kClassroom)
        layer->initClassroomLayout();
    else
        layer->initListLayout();
    layer->fetching = fetch;
    layer->buildList();
    if (fetch) layer->requestCoursewares();
    // The dynamic template draws its page dots on the notification node.
    CCDirector* director = CCDirector::sharedDirector();
    if (!director->getNotificationNode()) director->setNotificationNode(CCLayer::create());
    return scene;
}

Synchronous_Courseware::Synchronous_Courseware() = default;
Synchronous_Courseware::~Synchronous_Courseware()
{
    // A store under way goes on without the screen.
    if (store) store->release();
}

bool Synchronous_Courseware::init()
{
    if (!CCLayer::init()) return false;
    isCoursewarePage = false;
    // Besides fetching pictures, a loader that exists marks a screen that still accepts a reply:
    // onExit drops it, and onCoursewareReply then ignores what comes in.
    imageLoader = std::make_unique<ExerciseImageLoader>();
    setTouchEnabled(true);
    return true;
}

void Synchronous_Courseware::onExit()
{
    // A download still running when the screen goes is of no use any more:
    // its thread stops now rather than after the pictures of a reply that
    // will never be stored.
    stopImageDownload();
    // Only pollStore passes a parsed reply on to be stored, so one that is still being parsed or
    // waiting for its pictures is dropped here.
    unschedule(schedule_selector(Synchronous_Courseware::pollStore));
    // Off the stage the list reads nothing until it is back.
    reading.end();
    CCLayer::onExit();
}

void Synchronous_Courseware::stopImageDownload()
{
    unschedule(schedule_selector(Synchronous_Courseware::pollImageDownload));
    if (imageLoader) imageLoader->stop();
    imageLoader.reset();
}

void Synchronous_Courseware::addBackItem(const char* normal, const char* selected)
{
    CCMenuItemImage* back =
        CCMenuItemImage::create(normal, selected, this, menu_selector(Synchronous_Courseware::onBack));
    back->setAnchorPoint(ANCHOR_TOP_LEFT);
    back->setPosition(ccp(10, screenHeight - 10));
    back->setTag(kTagBack);
    CCMenu* menu = CCMenu::create(back, nullptr);
    menu->setPosition(CCPointZero);
    addChild(menu, 5);
}

void Synchronous_Courseware::initClassroomLayout()
{
    addBackItem("back.png", "back-act.png");

    PracticeMode = courseware::kindOf(courseware::kClassroom).practiceMode;
    schedule(schedule_selector(Synchronous_Courseware::updateCardScales));

    addPicture(this, "syn_classroom_bg.png", screenCenter, 0);
    if (CCSprite* bar = addPicture(this, "syn_classroom_bar.png", ccp(screenWidth, screenHeight), 0))
        bar->setAnchorPoint(ANCHOR_TOP_RIGHT);
    if (CCSprite* detail = addPicture(this, "syn_classroom_detail.png", CCPointZero, 0))
        detail->setAnchorPoint(CCPointZero);

    CCLabelTTF* syllabus = label(Utils::base_string_decode("syllabus_name"), "Arial-BoldMT", 40, ccc3(0, 0, 0));
    syllabus->setPosition(ccp(0.3f * screenWidth, 0.9f * screenHeight));
    // A long book name would run under the back item: it starts right of it instead.
    const float leftEdge = 0.3f * screenWidth - syllabus->getContentSize().width / 2;
    // On a screen 1024 wide, a name 600 wide would start at 307.2 - 300 = 7.2. That is left of
    // 116, so its middle moves to 116 + 300 = 416.
    if (leftEdge < kSyllabusLeft) syllabus->setPositionX(kSyllabusLeft + syllabus->getContentSize().width / 2);
    addChild(syllabus, 0);

    const CCPoint corners[] = {ccp(screenWidth - 430, 0.93f * screenHeight), ccp(210, 0.145f * screenHeight)};
    for (size_t i = 0; i < 2; ++i) {
        const NoticeBox& notice = kNotices[i];
        CCLabelTTF* l =
            boxLabel("", notice.fontSize, CCSizeMake(notice.width, notice.height), kCCVerticalTextAlignmentCenter);
        l->setAnchorPoint(ANCHOR_TOP_LEFT);
        l->setPosition(corners[i]);
        addChild(l, 1, notice.tag);
    }
    // The labels were made empty and have to be children by now, since showNotices finds them by
    // tag.
    showNotices(this);
}

void Synchronous_Courseware::initListLayout()
{
    addBackItem("setting_back.png", "setting_back_sel.png");

    PracticeMode = courseware::kindOf(mode).practiceMode;
    addPicture(this, "firstlogin_bg.png", ccp(screenWidth / 2, screenHeight / 2), 0);

    // Later lines override earlier ones: the own and collected lists have their bars in either
    // edition, and the edition decides only for the remaining modes.
    const char* barFile = "teacher_bar_staying.png";
    if (!isTeacherEdition) barFile = "courseware_top_bar.png";
    if (mode == courseware::kOwn) barFile = "teacher_bar_courseware.png";
    if (mode == courseware::kCollected) barFile = "teacher_bar_collection.png";
    if (CCSprite* bar = addPicture(this, barFile, CCPointZero, 3))
        bar->setPosition(ccp(screenWidth / 2, screenHeight - bar->getContentSize().height / 2));
    if (CCSprite* bottom = addPicture(this, "teacher_sp_bottom_bar.png", ccp(screenWidth / 2, 0), 3))
        bottom->setAnchorPoint(ANCHOR_MIDDLE_BOTTOM);
    if (CCSprite* background = addPicture(this, "teacher_bg_courseware.png", ccp(screenWidth / 2, screenHeight / 2), 0))
        backgroundWidth = background->getContentSize().width;
}

// Runs when the screen opens and again after a reply has been stored. It throws away the old
// container and all bookkeeping of what was built, so the new list starts unscrolled and reads the
// stored rows from the beginning.
void Synchronous_Courseware::buildList()
{
    removeChildByTag(kTagList, true);
    listY = 0.9f * screenHeight;
    builtRows = 0;
    rows.clear();
    cards.clear();
    // The card that was centred before is centred again.
    stripOrigin = centredCardIndex;
    CCLayer* container = CCLayer::create();
    container->setPosition(CCPointZero);
    addChild(container, 2, kTagList);
    if (mode != courseware::kClassroom) {
        CCMenu* menu = CCMenu::create();
        menu->setPosition(CCPointZero);
        // The menu lies inside the container, so the start buttons scroll with their rows.
        container->addChild(menu, 0, kTagRowMenu);
        schedule(schedule_selector(Synchronous_Courseware::followListPosition));
    }
    // A school's thousands are read a page at a time, over as many frames as
    // they need; each page shows at once what it brings into view.
    listingDone = false;
    unschedule(schedule_selector(Synchronous_Courseware::readListing));
    // Called once directly, so that the first rows are there before the screen is first drawn. A
    // short list ends here and needs no schedule.
    readListing(0);
    if (!listingDone) schedule(schedule_selector(Synchronous_Courseware::readListing));
}

void Synchronous_Courseware::readListing(float)
{
    const auto start = std::chrono::steady_clock::now();
    const std::string kind = courseware::kindOf(mode).text;
    while (!listingDone) {
        // The last row read so far tells the database where the next page begins; an empty row
        // asks for the first page.
        DBService::Rows page = DBService::syn_courseware_getCoursewaresPage(
            currentUserId, kind, currentBookId, rows.empty() ? DBService::Row() : rows.back(), kListingPage);
        // A page that is not full is the last one. If the rows fill their pages exactly, one more
        // read brings an empty page and ends the listing.
        if (page.size() < static_cast<size_t>(kListingPage)) listingDone = true;
        rows.insert(rows.end(), std::make_move_iterator(page.begin()), std::make_move_iterator(page.end()));
        // Checked after the read, so each call takes at least one page and the listing moves on
        // even when a page is slow.
        if (std::chrono::steady_clock::now() - start >= std::chrono::duration<double>(listingSeconds)) break;
    }
    if (mode == courseware::kClassroom) {
        buildClassroomCards();
    } else if (mode == courseware::kStaying) {
        buildStayingList();
    } else {
        // The divider belongs to the screen and not to the container: it stays put while the rows
        // scroll and outlives a rebuild, hence the test for one already there.
        if (!rows.empty() && !getChildByTag(kTagDivider))
            if (CCSprite* divider = addPicture(this, "teacher_line_ver.png",
                                               ccp(0.5f * screenWidth - 0.05f * backgroundWidth, 0.5f * screenHeight),
                                               2))
                divider->setTag(kTagDivider);
        layOutRows();
    }
    if (!listingDone) {
        // Whatever waits for the screen to rest waits for the rest of the list.
        if (!reading.active()) reading = numiko::PendingWork::Job("list reading");
        return;
    }
    reading.end();
    unschedule(schedule_selector(Synchronous_Courseware::readListing));
    // While a request is out, an empty list says nothing yet. checkEmptyList speaks if the request
    // fails, and the rebuild after storing comes here with fetching already false.
    if (rows.empty() && !fetching)
        showNotice(mode == courseware::kClassroom ? "teacher_no_classroom" : "teacher_no_teachingplan", this);
}

void Synchronous_Courseware::buildStayingList() { layOutRows(); }

void Synchronous_Courseware::layOutRows()
{
    // The scrolling bound counts every row read so far.
    listY = 0.9f * screenHeight - 150.f * rows.size();
    addVisibleRows();
}

void Synchronous_Courseware::followListPosition(float)
{
    CCNode* container = listContainer();
    // Compares with the position the rows were last built for, so a list at rest costs one
    // comparison a frame. Drags, glides and bounces are all caught this way.
    if (container && container->getPositionY() != builtForY) addVisibleRows();
}

// Writing a row's texts is the costly part of a list: rows are made when
// they first come near the screen, so a list of hundreds opens at once.
void Synchronous_Courseware::addVisibleRows()
{
    CCNode* container = listContainer();
    if (!container) return;
    builtForY = container->getPositionY();
    const float top = 0.9f * screenHeight;
    // A row is made once its top edge is above the screen's bottom. With a height of 768 and no
    // scrolling, row 4 stands at 691.2 - 600 = 91.2 and is made, row 5 at -58.8 is not. Scrolled
    // up by 100, row 5 reaches 41.2 and follows. Rows stay until the list is rebuilt, so builtRows
    // only has to grow.
    while (builtRows < rows.size() && top - 150.f * builtRows + builtForY > 0) {
        if (mode == courseware::kStaying)
            addStayingRow(builtRows);
        else
            addListRow(builtRows);
        ++builtRows;
    }
}

void Synchronous_Courseware::addListRow(size_t i)
{
    CCNode* container = listContainer();
    DBService::Row& row = rows[i];
    const float W = screenWidth, bgW = backgroundWidth;
    // The top edge of row i. The row reaches 150 points down, the same step that layOutRows and
    // addVisibleRows count with; the three have to change together.
    const float y = 0.9f * screenHeight - 150.f * i;
    addPicture(container, "teacher_line_hor.png", ccp(0.5f * W, y - 150), 5);
    struct Text {
        std::string text;
        float size, x, y;
        ccColor3B colour;
        bool boxed;
    };
    const float leftX = (W - bgW) / 2 + 80, rightX = W / 2 - 0.04f * bgW;
    // The left column ends before the divider; the right one's boxes hold
    // their texts.
    const float leftWidth = 0.5f * W - 0.05f * bgW - 10 - leftX;
    const CCSize box = CCSizeMake(0.34f * bgW, 60);
    const Text texts[] = {
        {row["courseware_name"], 32, leftX, y - 30, ccc3(0, 0, 0), false},
        {LanguagePack::getStringForKey("Level") + row["courseware_level"], 24, leftX, y - 79.5f, ccc3(0, 0, 0), false},
        {LanguagePack::getStringForKey("Time") + row["courseware_updated"], 24, leftX, y - 124.5f, ccc3(166, 166, 166),
         false},
        {LanguagePack::getStringForKey("Remark") + row["courseware_note"], 24, rightX, y - 45, ccc3(0, 0, 0), true},
        {LanguagePack::getStringForKey("Target") + row["courseware_target"], 24, rightX, y - 112.5f, ccc3(0, 0, 0),
         true},
    };
    for (const Text& t : texts) {
        // Boxed texts may wrap and are cut to the box's width and height; the others are cut to
        // the width of one line. The colour counts only for the unboxed ones, as boxLabel writes
        // in black.
        CCLabelTTF* l =
            t.boxed ? boxLabel(Utils::fitTextToCell(t.text, "Arial", t.size, box.width, box.height), t.size, box,
                               kCCVerticalTextAlignmentTop)
                    : label(Utils::fitTextToCell(t.text, "Arial", t.size, leftWidth), "Arial", t.size, t.colour);
        l->setAnchorPoint(ANCHOR_MIDDLE_LEFT);
        l->setPosition(ccp(t.x, t.y));
        container->addChild(l, 5);
    }
    addStartButton(row, ccp((W + bgW) / 2 - 140, y - 60));
}

void Synchronous_Courseware::addStayingRow(size_t i)
{
    CCNode* container = listContainer();
    DBService::Row& row = rows[i];
    const float W = screenWidth, H = screenHeight, bgW = backgroundWidth;
    const float x = (W - bgW) / 2 + 200, y = 0.9f * H - 150.f * i;
    const CCPoint startAt = ccp((W + bgW) / 2 - 120, 0.8f * H - 150.f * i);
    // The texts end before the start button.
    float startWidth = 170;
    if (CCTexture2D* t = CCTextureCache::sharedTextureCache()->addImage("teacher_stay_bt_start.png"))
        startWidth = t->getContentSize().width;
    // With a screen 1024 and a background 1000 wide, the button's middle is at 892 and the texts
    // start at 212. A button 170 wide leaves 892 - 85 - 10 - 212 = 585 points.
    const float width = startAt.x - startWidth / 2 - 10 - x;
    addPicture(container, "teacher_line_hor.png", ccp(0.5f * W, y - 150), 5);
    const struct {
        std::string text;
        float size, y;
    } texts[] = {
        {row["courseware_name"], 32, y - 37.5f},
        {LanguagePack::getStringForKey("Time") + row["courseware_updated"], 26, y - 78},
        {LanguagePack::getStringForKey("Target") + row["courseware_target"], 26, y - 117},
    };
    for (const auto& t : texts) {
        CCLabelTTF* l = label(Utils::fitTextToCell(t.text, "Arial", t.size, width), "Arial", t.size, ccc3(0, 0, 0));
        l->setAnchorPoint(ANCHOR_MIDDLE_LEFT);
        l->setPosition(ccp(x, t.y));
        container->addChild(l, 5);
    }
    addStartButton(row, startAt);
}

void Synchronous_Courseware::addStartButton(DBService::Row& row, const CCPoint& at)
{
    CCMenuItemImage* start = CCMenuItemImage::create("teacher_stay_bt_start.png", "teacher_stay_bt_start_sel.png", this,
                                                     menu_selector(Synchronous_Courseware::onStartButton));
    start->setPosition(at);
    // The tag carries the courseware's id to onStartButton, which has nothing else to tell the
    // rows apart by.
    start->setTag(textToIntClamped(row["courseware_id"]));
    if (CCNode* menu = listContainer()->getChildByTag(kTagRowMenu)) menu->addChild(start);
}

CCSize Synchronous_Courseware::cardSize()
{
    // Measured once and kept. If the picture cannot be loaded the size stays empty, and the next
    // call tries again.
    if (cardExtent.width <= 0)
        if (CCSprite* card = CCSprite::create(kCardPicture)) cardExtent = card->getContentSize();
    return cardExtent;
}

void Synchronous_Courseware::buildClassroomCards()
{
    // Only the cards within a screen of the view stand in the strip, each
    // with its picture and name: a strip of thousands costs what a short one
    // does, however far it is dragged (placeCardsInView).
    placedForX = listContainer() ? listContainer()->getPositionX() : 0;
    placeCardsInView();
}

void Synchronous_Courseware::placeCardsInView()
{
    CCNode* container = listContainer();
    // An empty strip does not even need the card's picture.
    if (!container || rows.empty()) return;
    const CCSize size = cardSize();
    if (size.width <= 0) return;
    const float W = screenWidth, spacing = size.width * 1.1f, x = container->getPositionX();
    // Cards go once they are two screens away, so that a drag to and fro
    // does not make the same card again and again.
    const courseware::CardRange far = courseware::stripCardsNear(rows.size(), stripOrigin, x, W, spacing, 2);
    // The map does not own the cards, the container does: a card taken out of the container has to
    // leave the map in the same step.
    for (auto it = cards.begin(); it != cards.end();) {
        if (it->first >= far.first && it->first <= far.last) {
            ++it;
            continue;
        }
        container->removeChild(it->second, true);
        it = cards.erase(it);
    }
    const courseware::CardRange near = courseware::stripCardsNear(rows.size(), stripOrigin, x, W, spacing, 1);
    for (long i = near.first; i <= near.last; ++i) {
        // Cards that stand already are kept, so going over the range again makes only the missing
        // ones.
        if (cards.count(i)) continue;
        DBService::Row& row = rows[i];
        CCSprite* card = CCSprite::create(kCardPicture);
        if (!card) continue;
        // Higher indexes lie further left. On a screen 1024 wide with a spacing of 440 and
        // stripOrigin 3, card 3 stands at 512, card 4 at 72 and card 2 at 952.
        card->setPosition(ccp(W / 2 + spacing * (stripOrigin - i), screenHeight / 2));
        card->setUserData(reinterpret_cast<void*>(static_cast<intptr_t>(i)));
        const std::string& icon = row["courseware_icon"];
        if (courseware::isOwnPicturePath(icon))
            addPicture(card, icon.c_str(), ccp(size.width / 2 - 3.5f, 0.555f * size.height), 1);
        CCLabelTTF* name = label(Utils::fitTextToCell(row["courseware_name"], "Arial-BoldMT", 30, 0.8f * size.width),
                                 "Arial-BoldMT", 30, ccc3(66, 66, 66));
        name->setPosition(ccp(size.width / 2, 0.076f * size.height));
        card->addChild(name, 2);
        // Tagged with the courseware's id, which a tap hands to openClassroomCourseware.
        container->addChild(card, 2, textToIntClamped(row["courseware_id"]));
        cards[i] = card;
    }
}

// Makes up for the notice that readListing holds back while a request is out; called when the
// reply brought nothing to store.
void Synchronous_Courseware::checkEmptyList()
{
    CCNode* container = listContainer();
    if (!container) return;
    if (!rows.empty()) return;
    showNotice(mode == courseware::kClassroom ? "teacher_no_classroom" : "teacher_no_teachingplan", this);
}

// ---- synchronisation ---------------------------------------------------------------

void Synchronous_Courseware::requestCoursewares()
{
    const std::string stamp = courseware::changeStamp(mode, currentUserId, currentBookId);
    // A stamp of "0" asks for everything and not just the changes; storeSteps is told later which
    // of the two the reply is.
    wholeList = stamp == "0";
    const std::string url =
        courseware::requestUrl(mode, isTeacherEdition, currentUserId, sessionKey, stamp, currentBookId);
    // The address is built with the session key, so the log gets the form that urlForLog makes of
    // it.
    CCLog("courseware_url====%s", accounts::urlForLog(url).c_str());
    accounts::sendGet(url, "GET_COURSEWARE", this, httpresponse_selector(Synchronous_Courseware::onCoursewareReply),
                      reply_bounds::kList);

    CCSprite* dots = CCSprite::create("pub_loading_dots.png");
    if (dots) {
        dots->setPosition(screenCenter);
        dots->runAction(CCRepeatForever::create(
            CCSequence::create(CCRotateBy::create(0, 30), CCDelayTime::create(0.13f), nullptr)));
        addChild(dots, 3, kTagLoading);
    }
    CCLabelTTF* progress = label("", "Arial", 30, ccc3(0, 255, 0));
    progress->setPosition(screenCenter);
    addChild(progress, 3, kTagProgress);
}

// Clears whatever stage of the loading display is up. Tags without a child are passed over, so it
// may be called before the loading text has been added.
void Synchronous_Courseware::removeLoadingIndicator()
{
    removeChildByTag(kTagLoading, true);
    removeChildByTag(kTagProgress, true);
    removeChildByTag(kTagLoadingText, true);
}

void Synchronous_Courseware::onCoursewareReply(CCHttpClient*, CCHttpResponse* response)
{
    // A reply that arrives after the screen has gone is not stored: the next
    // visit asks again from the same stamp.
    if (!isRunning() || !imageLoader) return;
    // Cleared before the outcome is known, so that a rebuild after storing may announce an empty
    // list.
    fetching = false;
    if (!response || !response->isSucceed()) {
        imageLoader.reset();
        removeLoadingIndicator();
        // The network message lies on top; under it the list says it is empty.
        checkEmptyList();
        showNotice("network_problems", this);
        return;
    }
    // A school's list can hold thousands: it is read on a worker, "status"
    // with it, then its pictures are fetched and it is written a slice per
    // frame. Meanwhile the list says it is loading.
    followStore(SlicedStore::parse(response, true));
    showLoadingText();
}

void Synchronous_Courseware::pollImageDownload(float)
{
    if (!imageLoader) return;
    if (CCLabelTTF* progress = dynamic_cast<CCLabelTTF*>(getChildByTag(kTagProgress))) {
        const int percent = static_cast<int>(imageLoader->getProgress() * 100);
        // Nothing is written below one per cent, so the label stays empty until the download has
        // visibly begun; a progress of 0.5 gives "50%".
        if (percent > 0) progress->setString(CCString::createWithFormat("%d%s", percent, "%")->getCString());
    }
}

void Synchronous_Courseware::storeReplyText(std::string body)
{
    followStore(SlicedStore::parse(std::move(body)));
    // A text whose pictures are there: nothing to fetch.
    picturesAsked = true;
    stopImageDownload();
}

// Takes over a new store and lets go of the one before. The retain keeps it alive between polls;
// endStore, the destructor or the next call here releases it.
void Synchronous_Courseware::followStore(SlicedStore* next)
{
    if (store) store->release();
    store = next;
    store->retain();
    picturesAsked = false;
    schedule(schedule_selector(Synchronous_Courseware::pollStore));
}

void Synchronous_Courseware::showLoadingText()
{
    // A second call leaves the text that is already up, so the two never lie over each other.
    if (getChildByTag(kTagLoadingText)) return;
    // Where no row lies: a list opened again shows its stored rows while the
    // reply is stored. The classroom's cards fill its board: the text stands
    // in the band above the board, under the book's name (dark grey on the
    // wall). The lists' rows scroll beneath their top bar: the text stands
    // at the bar's right end, clear of its title (white, as the title is).
    const bool classroom = mode == courseware::kClassroom;
    CCLabelTTF* text = label(LanguagePack::getStringForKey("list_loading"), "Arial", 26,
                             classroom ? ccc3(60, 60, 60) : ccc3(255, 255, 255));
    const float width = text->getContentSize().width;
    if (classroom) {
        // Usually centred at 0.3 of the width, like the book's name. A text so wide that it would
        // start left of 116 is moved right until it starts there.
        text->setPosition(
            ccp(std::max(0.3f * screenWidth, kSyllabusLeft + width / 2), screenHeight - kAboveBoardBelowTop));
    } else {
        // Anchored at its right end, so a longer translation grows to the left and keeps its 24
        // points to the screen's edge.
        text->setAnchorPoint(ccp(1, 0.5f));
        text->setPosition(ccp(screenWidth - 24, screenHeight - kTopBarMiddleBelowTop));
    }
    addChild(text, 3, kTagLoadingText);
}

// Takes a reply one step further each frame. The Parsed state is met several times: the first time
// it checks the status and asks for the pictures, then it waits for them, and at last it hands the
// reply over to be stored. Every ending goes through endStore, which clears store, so nothing here
// may use it afterwards.
void Synchronous_Courseware::pollStore(float)
{
    if (!store) return;
    switch (store->state()) {
    case SlicedStore::State::Parsing:
    case SlicedStore::State::Storing:
        return;
    case SlicedStore::State::Parsed:
        if (!picturesAsked) {
            if (store->status() != 1) {
                CCLog("Synchronous_Courseware: the service refused the list (status is not 1); nothing stored");
                endStore(false);
                checkEmptyList();
                return;
            }
            // The practices must work offline: the pictures the reply names
            // are fetched before it is stored.
            picturesAsked = true;
            if (imageLoader) imageLoader->loadImagesByBook(store->takeText(), "");
            schedule(schedule_selector(Synchronous_Courseware::pollImageDownload));
            return;
        }
        if (imageLoader) {
            const int pictures = imageLoader->getState();
            // -1 means the pictures are still on their way, 1 that all have arrived; any other
            // value ends the attempt with nothing stored.
            if (pictures == -1) return;
            unschedule(schedule_selector(Synchronous_Courseware::pollImageDownload));
            // One fetch per screen: the loader is not needed again.
            imageLoader.reset();
            if (pictures != 1) {
                CCLog("Synchronous_Courseware: the pictures of the list did not all arrive; nothing stored");
                endStore(false);
                showNotice("network_problems", this);
                return;
            }
        }
        // Passes false because the rows are written in slices by the next call; only the
        // classroom's notices are taken over here, at once.
        takeParsedReply(store->reply(), false);
        store->store(courseware::storeSteps(mode, currentUserId, currentBookId, wholeList));
        return;
    case SlicedStore::State::Failed:
        CCLog("Synchronous_Courseware: the list is no JSON object; nothing stored");
        endStore(false);
        checkEmptyList();
        return;
    case SlicedStore::State::Stored:
        endStore(true);
        return;
    }
}

// Stops both polls and lets go of store and loader before a rebuild, so that buildList starts with
// nothing of the old reply pending. Without a stored reply the list on screen is left as it
// stands.
void Synchronous_Courseware::endStore(bool stored)
{
    unschedule(schedule_selector(Synchronous_Courseware::pollStore));
    unschedule(schedule_selector(Synchronous_Courseware::pollImageDownload));
    imageLoader.reset();
    if (store) store->release();
    store = nullptr;
    removeLoadingIndicator();
    if (stored)
        buildList();
    else
        CCLog("Synchronous_Courseware: the list is kept as it was");
}

// The direct way without worker or slices: parses and stores within the call. Text that is not a
// JSON object gives false and changes nothing.
bool Synchronous_Courseware::parseReply(const std::string& body)
{
    Json::Value reply;
    if (!parseJsonText(body, reply) || !reply.isObject()) return false;
    takeParsedReply(reply, true);
    return true;
}

void Synchronous_Courseware::takeParsedReply(const Json::Value& reply, bool storeNow)
{
    if (mode == courseware::kClassroom) {
        const std::string previous = Utils::capReplyText(accounts::replyText(reply, "previous"));
        const std::string next = Utils::capReplyText(accounts::replyText(reply, "next"));
        // Saved before showNotices, which reads the texts back from the user defaults and not from
        // the reply. The same stored texts fill the labels the next time the classroom opens.
        Utils::base_string_encode("classroom_current_notice", previous);
        Utils::base_string_encode("classroom_next_notice", next);
        showNotices(this);
    }
    if (storeNow) courseware::storeReply(mode, reply, currentUserId, currentBookId);
}

// ---- touches -----------------------------------------------------------------------

void Synchronous_Courseware::updateCardScales(float)
{
    CCNode* container = listContainer();
    if (!container) return;
    // Catches drags as well as the snap's movement, since both move the container; new cards are
    // placed before the scales are worked out.
    if (container->getPositionX() != placedForX) {
        placedForX = container->getPositionX();
        placeCardsInView();
    }
    const float W = screenWidth;
    for (const auto& [index, card] : cards) {
        const float x = container->convertToWorldSpace(card->getPosition()).x;
        if (x > W || x < 0) {
            // A card that leaves the screen while enlarged is set back, or it would come in again
            // too large.
            if (card->getScale() > 1) card->setScale(1);
            continue;
        }
        const float scale = courseware::cardScale(x, W);
        // Tiny differences are ignored, so cards at rest are not given a new scale each frame.
        if (std::fabs(card->getScale() - scale) > 1e-4f) card->setScale(scale);
        if (courseware::isCentredCard(x, W)) centredCardIndex = static_cast<int>(index);
    }
}

void Synchronous_Courseware::ccTouchesBegan(CCSet* touches, CCEvent*)
{
    touchStart = touchLocation(touches);
    moved = false;
}

void Synchronous_Courseware::ccTouchesMoved(CCSet* touches, CCEvent*)
{
    CCTouch* touch = touches ? static_cast<CCTouch*>(touches->anyObject()) : nullptr;
    if (!touch) return;
    const CCPoint d = touch->getDelta();
    // Small jitters neither move the list nor count as a drag: a step of (1, 0.5) adds up to 1.5
    // and the touch can still end as a tap.
    if (std::fabs(d.x) + std::fabs(d.y) < 2) return;
    if (CCNode* container = listContainer()) {
        const CCPoint p = container->getPosition();
        // Each layout moves along one axis only: the strip sideways, the lists up and down.
        container->setPosition(mode == courseware::kClassroom ? ccp(p.x + d.x, p.y) : ccp(p.x, p.y + d.y));
    }
    moved = true;
}

void Synchronous_Courseware::ccTouchesEnded(CCSet* touches, CCEvent*)
{
    CCNode* container = listContainer();
    if (!container) return;
    const CCPoint end = touchLocation(touches);
    const CCPoint swipe = ccpSub(end, touchStart);
    if (mode != courseware::kClassroom) {
        releaseVerticalList(swipe.y);
        return;
    }
    // An empty strip has nothing to snap to or tap.
    if (rows.empty()) return;
    if (moved) {
        snapStrip(swipe.x);
        return;
    }
    // The strip may have been dragged, so the touch is turned into the container's coordinates, in
    // which the cards' boxes are given.
    const CCPoint inStrip = container->convertToNodeSpace(end);
    // This local array holds the container's children and hides the map of the same name. Cards
    // far from the view are not made and so cannot be hit.
    CCArray* cards = container->getChildren();
    for (unsigned i = 0; cards && i < cards->count(); ++i) {
        CCNode* card = static_cast<CCNode*>(cards->objectAtIndex(i));
        if (card->boundingBox().containsPoint(inStrip)) {
            openClassroomCourseware(card->getTag());
            return;
        }
    }
}

// Needs at least one row, which ccTouchesEnded makes sure of: with none, the size less one would
// wrap round to a huge number.
void Synchronous_Courseware::snapStrip(float swipeX)
{
    CCNode* container = listContainer();
    // Where the first and the last card stand, whether or not they are made.
    const float spacing = cardSize().width * 1.1f;
    // With the container at 0, a screen 1024 wide, a spacing of 440 and stripOrigin 3, card 0
    // stands at 512 + 1320 = 1832. Of six cards the last then stands at 1832 - 2200 = -368, the
    // same places placeCardsInView gives them.
    const float firstX = container->getPositionX() + screenWidth / 2 + spacing * stripOrigin;
    const float lastX = firstX - spacing * static_cast<float>(rows.size() - 1);
    const float move = courseware::snapDistance(firstX, lastX, spacing, screenWidth, swipeX);
    container->runAction(CCEaseOut::create(CCMoveBy::create(0.3f, ccp(move, 0)), 2));
}

void Synchronous_Courseware::releaseVerticalList(float swipeY)
{
    CCNode* container = listContainer();
    const float bound = courseware::scrollBound(listY);
    const float y = container->getPositionY();
    // A list already pulled past either end goes straight back, without a glide that would carry
    // it further out.
    if (y < 0 || y > bound) {
        clampList(container);
    } else if (swipeY > 2) {
        container->runAction(CCSequence::create(
            CCEaseOut::create(CCMoveBy::create(0.5f, ccp(0, 5 * swipeY)), 2),
            CCCallFuncN::create(this, callfuncN_selector(Synchronous_Courseware::clampList)), nullptr));
    } else {
        clampList(container);
    }
}

void Synchronous_Courseware::clampList(CCNode* container)
{
    if (!container) return;
    const float y = container->getPositionY();
    const float target = courseware::clampedListY(y, courseware::scrollBound(listY));
    // A list within its range gets no action at all.
    if (target != y) container->runAction(CCMoveTo::create(0.3f, ccp(0, target)));
}

// ---- ways out ----------------------------------------------------------------------

void Synchronous_Courseware::openClassroomCourseware(int coursewareId)
{
    currentCoursewareId = formatInt(coursewareId);
    DBService::Rows practices =
        DBService::syn_practice_getPracticesOfCourseware(currentUserId, currentCoursewareId, "classroom");
    CCDirector* director = CCDirector::sharedDirector();
    if (practices.empty()) {
        showNotice("teacher_classroom_null", this);
        return;
    }
    // Several practices are offered on a screen of their own; a single one is opened directly
    // below.
    if (practices.size() > 1) {
        director->replaceScene(CCTransitionProgressInOut::create(0.3f, Synchronous_Practice::scene(practices)));
        return;
    }
    Json::Value document;
    if (!parseJsonText(practices[0]["data"], document) || !document.isObject()) {
        CCLog("Synchronous_Courseware: the stored practice %s cannot be read", practices[0]["practice_id"].c_str());
        showNotice("practice_data_broken", this);
        return;
    }
    // Set before the scene is made, as the call is given only a number and not the document. A
    // practice that cannot be read has returned above, so the previous document is left untouched.
    practiceDocument = document;
    director->replaceScene(CCTransitionProgressInOut::create(0.3f, Tem_Dynamic::scene(1)));
}

void Synchronous_Courseware::onStartButton(CCObject* sender)
{
    CCNode* item = dynamic_cast<CCNode*>(sender);
    if (!item) return;
    const int id = item->getTag();
    DBService::Rows practices =
        DBService::syn_practice_getPracticesOfCourseware(currentUserId, formatInt(id), courseware::kindOf(mode).text);
    if (practices.empty()) {
        showNotice("teacher_content_null", this);
        return;
    }
    if (CCScene* list = PracticeTargets::teacherCoursewareListScene(id))
        CCDirector::sharedDirector()->replaceScene(CCTransitionProgressInOut::create(0.3f, list));
}

void Synchronous_Courseware::onBack(CCObject*)
{
    // The next visit starts at the first card again. Leaving for a courseware keeps the index, so
    // the strip comes back where it was.
    centredCardIndex = 0;
    // The layouts set the mode of their own kind; it is put back to the book's before the next
    // screen is made.
    PracticeMode = PRACTICE_MODE_BOOK;
    CCScene* target = isTeacherEdition ? TeacherMain::scene() : ChapterScene::scene(1);
    CCDirector::sharedDirector()->replaceScene(CCTransitionProgressOutIn::create(0.3f, target));
}
