/*
 * Fetches a list over HTTP each time the screen is entered and lays it out as a grid of icons that
 * is swiped sideways, six to a page. The request puts up a spinner; the reply is read on a worker
 * and handed back to the screen, which takes the spinner away and shows either a message or a new
 * grid. The grid has to be a child of the screen before it is filled, because its page dots hang
 * on its parent and so stay still while the grid moves. A tap stores the chosen id and replaces
 * the scene with the book choice.
 */
#include "SyllabusSelection.h"

#include <cmath>

#include "BookDocument.h"
#include "BookSelection.h"
#include "LearningHttp.h"
#include "app/Globals.h"
#include "app/LanguagePack.h"
#include "app/MEMessageBox.h"
#include "app/ReplyReader.h"
#include "app/Utils.h"
#include "LearningRoutes.h"

using namespace cocos2d;
using namespace cocos2d::extension;

namespace {
const int kPerPage = 6;
// Sideways travel a touch must exceed to turn the page; exactly 20 is not enough.
const float kDragThreshold = 20.f;

// The type's own icon; a syllabus whose icon cannot be shown gets it too.
const char* typeIcon(const std::string& type)
{
    return type == "user" ? "syllabus_icon_jsb.png" : "syllabus_icon_xxb.png";
}
}  // namespace

// ---- SyllabusSelection ----

CCScene* SyllabusSelection::scene()
{
    CCScene* scene = CCScene::create();
    SyllabusSelection* layer = SyllabusSelection::create();
    if (layer) scene->addChild(layer);
    return scene;
}

// Builds only the fixed parts, the background and the back button. The list waits for onEnter, so
// the screen can stand without it.
bool SyllabusSelection::init()
{
    if (!CCLayer::init()) return false;

    CCSprite* background = CCSprite::create("syllabus_bg.png");
    if (background) {
        // Only the width is stretched for wide screens; the picture keeps its own height.
        background->setScaleX(wideScreenScale);
        background->setPosition(ccp(screenWidth / 2, screenHeight / 2));
        addChild(background);
    }

    CCMenuItemImage* back =
        CCMenuItemImage::create("back.png", "back-act.png", this, menu_selector(SyllabusSelection::onBack));
    if (back) {
        back->setAnchorPoint(ANCHOR_TOP_LEFT);
        back->setPosition(ccp(0, screenHeight));
        CCMenu* menu = CCMenu::create(back, nullptr);
        menu->setPosition(CCPointZero);
        addChild(menu);
    }
    return true;
}

void SyllabusSelection::onEnter()
{
    CCLayer::onEnter();
    // Asked on each entry, not once in init, so coming back to the screen fetches the list again.
    requestSyllabuses();
}

void SyllabusSelection::requestSyllabuses()
{
    std::map<std::string, std::string> params;
    params["key"] = sessionKey;
    params["user_id"] = currentUserId;
    const std::string url = Utils::buildGetUrl(URL_GET_SYLLABUS, params);
    sendLearningGet(url, "GET Syllabus data", this, httpresponse_selector(SyllabusSelection::onHttpRequestCompleted));
    // The address carries the session key, so it is masked before it reaches the log.
    CCLog("url=%s", Utils::maskSecrets(url).c_str());
    showLoadingSpinner(this, kLoadingTag);
}

void SyllabusSelection::onHttpRequestCompleted(CCHttpClient*, CCHttpResponse* response)
{
    if (!response || !response->isSucceed()) {
        // A failed transfer never gets as far as onSyllabusesRead, so the spinner has to be taken
        // away here as well.
        if (getChildByTag(kLoadingTag)) removeChildByTag(kLoadingTag, true);
        if (!response) return;
        CCLog("\nResponseCode = %d", response->getResponseCode());
        MEMessageBox::create(LanguagePack::getStringForKey("NCFCATA"), this, 257, 0);
        return;
    }
    CCLog("\nResponseCode = %d", response->getResponseCode());
    // Read on a worker, "status" with it: a reply of megabytes does not stop
    // the screen, and the spinner turns until it is read.
    ReplyReader::readThen(response, this, [this](ReplyReader& read) { onSyllabusesRead(read); });
}

void SyllabusSelection::onSyllabusesRead(ReplyReader& read)
{
    // Done before the status is looked at, so a refusal and a good list both clear the spinner.
    if (getChildByTag(kLoadingTag)) removeChildByTag(kLoadingTag, true);
    const Json::Value& reply = read.reply();
    if (read.status() != 1) {
        // A refusal without text (or a reply that is no JSON) still says something.
        MEMessageBox::create(refusalText(reply, "NCFCATA"), this, 257, 0);
        return;
    }
    // A second reply (the screen entered twice) replaces the grid.
    if (getChildByTag(kGridTag)) removeChildByTag(kGridTag, true);
    SyllabusMenuLayer* grid = SyllabusMenuLayer::create();
    addChild(grid, 1, kGridTag);
    // Must follow addChild: buildGrid reaches the screen through getParent() and makes no page
    // dots without a parent.
    grid->buildGrid(reply);
    grid->setPosition(CCPointZero);
}

// Leaves for the scene that fits the user. A teacher goes to the chapters if the current book id
// is a number and its document exists, otherwise to the teacher's main scene. A student in the
// first login gets a message and stays here; later the chapters open if a book was already
// selected, and the main scene if not.
void SyllabusSelection::onBack(CCObject*)
{
    CCScene* next = nullptr;
    if (isTeacherEdition) {
        int bookId = 0;
        if (parseDecimalId(currentBookId, bookId) && BookDocument::exists(BookDocument::teacherRelativePath(bookId))) {
            next = LearningRoutes::chapterScene(1);
        } else {
            next = LearningRoutes::teacherMainScene();
        }
    } else {
        if (Utils::base_bool_decode("first_login", false)) {
            MEMessageBox::create(LanguagePack::getStringForKey("SelTB"), this, 257, 0);
            return;
        }
        // The flag is stored per user id, so accounts sharing a device do not see each other's
        // choice.
        const std::string key = "is_book_selected_" + currentUserId;
        next = Utils::base_bool_decode(key.c_str(), false) ? LearningRoutes::chapterScene(1)
                                                           : LearningRoutes::mainScene();
    }
    if (next) CCDirector::sharedDirector()->replaceScene(CCTransitionMoveInB::create(0.5f, next));
}

// ---- SyllabusMenuLayer ----

bool SyllabusMenuLayer::init()
{
    if (!CCLayer::init()) return false;
    setTouchEnabled(true);
    currentPage = 1;
    // -1 means that no icon is picked.
    selectedSyllabusIndex = selectedSyllabusId = -1;
    return true;
}

// Places item i three to a row and two rows to a page, with each page one screen width further
// right. Item 7 has column 1, row (7 / 3) % 2 = 0 and page 1, so it stands at 1.52 screen widths
// and 0.75 screen heights.
CCPoint SyllabusMenuLayer::itemPosition(int index)
{
    int column = index % 3;
    // The first two items swap columns.
    if (index == 0)
        column = 1;
    else if (index == 1)
        column = 0;
    const int row = (index / 3) % 2;
    const int page = index / kPerPage;
    return ccp((0.24f + 0.28f * column) * screenWidth + page * screenWidth, (0.75f - 0.4f * row) * screenHeight);
}

void SyllabusMenuLayer::buildGrid(const Json::Value& reply)
{
    const Json::Value& list = jsonMember(reply, "syllabus");
    const int count = jsonCount(list);
    for (int i = 0; i < count; ++i) {
        const Json::Value& item = jsonElement(list, i);
        std::string icon = jsonText(jsonMember(item, "icon"));
        const std::string name = jsonText(jsonMember(item, "name"));
        const std::string type = jsonText(jsonMember(item, "type"));
        const int id = jsonInt(jsonMember(item, "id"));
        // Names and ids are both added once per item, even when no icon can be shown, so one index
        // serves both lists.
        syllabusNames.push_back(name);
        if (icon.empty()) icon = typeIcon(type);

        CCSprite* sprite = CCSprite::create(icon.c_str());
        if (!sprite) {
            CCLog("SyllabusSelection: icon %s cannot be shown, using the default", icon.c_str());
            sprite = CCSprite::create(typeIcon(type));
        }
        syllabusIds.push_back(id);
        const CCPoint at = itemPosition(i);
        float height = 0;
        if (sprite) {
            sprite->setPosition(at);
            // ccTouchesBegan finds the icon again by this tag, so the base and the formula must
            // stay the same in both places.
            sprite->setTag(id + SyllabusSelection::kIconTagBase);
            addChild(sprite);
            height = sprite->getContentSize().height * sprite->getScaleY();
        }
        CCLabelTTF* label = CCLabelTTF::create(name.c_str(), "Arial", 22);
        label->setColor(ccc3(0, 0, 0));
        // The icon reaches half its height below its centre, so 0.6 puts the middle of the name
        // just under it. Without an icon the height is 0 and the name stands on the item's own
        // position.
        label->setPosition(ccp(at.x, at.y - 0.6f * height));
        addChild(label);
    }

    // Rounds up: 6 items give 11 / 6 = 1 page, 7 give 12 / 6 = 2, and none give 0, which ends the
    // method before the dots.
    pageCount = (count + kPerPage - 1) / kPerPage;
    CCNode* screen = getParent();
    if (!screen || pageCount == 0) return;
    for (int p = 0; p < pageCount; ++p) {
        CCSprite* dot = CCSprite::create("ph_market_dot_normal.png");
        if (!dot) continue;
        const float width = dot->getContentSize().width;
        // Dots stand three dot widths apart, centred on the screen: with three pages the offsets
        // are -3, 0 and +3 widths.
        dot->setPosition(ccp(0.5f * screenWidth + (p - (pageCount - 1) / 2.f) * 3 * width, 0.1f * screenHeight));
        screen->addChild(dot, 5, SyllabusSelection::kFirstDotTag + p);
    }
    CCSprite* current = CCSprite::create("ph_market_dot_selected.png");
    if (current) {
        const float width = current->getContentSize().width;
        current->setPosition(ccp(0.5f * screenWidth - (pageCount - 1) / 2.f * 3 * width, 0.1f * screenHeight));
        screen->addChild(current, 1, SyllabusSelection::kCurrentDotTag);
    }
}

void SyllabusMenuLayer::ccTouchesBegan(CCSet* touches, CCEvent*)
{
    CCTouch* touch = touches ? static_cast<CCTouch*>(touches->anyObject()) : nullptr;
    if (!touch) return;
    // The grid itself moves when a page turns, so the touch is converted to the grid's
    // coordinates, in which the icons keep their places on every page.
    const CCPoint at = convertToNodeSpace(touch->getLocation());
    touchStartX = at.x;
    CCLog("%f", touchStartX);
    for (size_t i = 0; i < syllabusIds.size(); ++i) {
        CCNode* icon = getChildByTag(syllabusIds[i] + SyllabusSelection::kIconTagBase);
        if (icon && icon->boundingBox().containsPoint(at)) {
            selectedSyllabusId = syllabusIds[i];
            selectedSyllabusIndex = int(i);
            break;
        }
    }
}

void SyllabusMenuLayer::ccTouchesEnded(CCSet* touches, CCEvent*)
{
    CCTouch* touch = touches ? static_cast<CCTouch*>(touches->anyObject()) : nullptr;
    if (!touch) return;
    const float x = convertToNodeSpace(touch->getLocation()).x;
    if (touchStartX - x > kDragThreshold && currentPage < pageCount) {
        currentPage += 1;
        // Pages count from 1 and dots from 0.
        moveCurrentPageDot(currentPage - 1);
        runAction(CCMoveBy::create(0.5f, ccp(-screenWidth, 0)));
    } else if (x - touchStartX > kDragThreshold && currentPage > 1) {
        currentPage -= 1;
        moveCurrentPageDot(currentPage - 1);
        runAction(CCMoveBy::create(0.5f, ccp(screenWidth, 0)));
    } else if (selectedSyllabusIndex != -1) {
        const int id = selectedSyllabusId;
        const std::string name = syllabusNames[selectedSyllabusIndex];
        // The choice is cleared before the scene is replaced; the id and name needed below were
        // copied first.
        selectedSyllabusIndex = selectedSyllabusId = -1;
        Utils::base_int_encode("temp_syllabus", id);
        // Written out at once, so the choice is on disk before the next scene starts.
        CCUserDefault::sharedUserDefault()->flush();
        currentSyllabusId = formatInt(id);
        CCDirector::sharedDirector()->replaceScene(BookSelection::scene(name, id));
        return;
    }
    // A page turn also drops the icon the finger first came down on; otherwise the next touch on
    // an empty spot would open it.
    selectedSyllabusIndex = selectedSyllabusId = -1;
}

void SyllabusMenuLayer::moveCurrentPageDot(int pageIndex)
{
    CCNode* screen = getParent();
    if (!screen) return;
    CCNode* current = screen->getChildByTag(SyllabusSelection::kCurrentDotTag);
    CCNode* dot = screen->getChildByTag(SyllabusSelection::kFirstDotTag + pageIndex);
    // Takes the place of the page's own dot, so the spacing is worked out only in buildGrid.
    if (current && dot) current->setPosition(dot->getPosition());
}
