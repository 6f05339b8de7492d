/*
 * Builds a scrolling list of practices from database rows and turns a tap on a row into the
 * practice's own scene. scene() stores the id, then loadRows() queries and buildRows() lays the
 * nodes downwards, leaving nextY at the end of the list; that value later bounds both hit testing
 * and scrolling. Touches move the layer itself, and a touch that ends without a drag goes to
 * openPractice(), which fills the shared practice state before it replaces the scene. PracticeMode
 * picks the query, the done marks and the way back, so it must be right before scene() runs.
 */
#include "classroom/TeacherCoursewareList.h"

#include <algorithm>
#include <cmath>

#include "app/Globals.h"
#include "app/Utils.h"
#include "base/CCJsonText.h"
#include "classroom/CoursewareRules.h"
#include "classroom/TaskSelect.h"
#include "classroom/TeacherMain.h"
#include "learning/BookDocument.h"
#include "learning/ChapterScene.h"
#include "learning/PracticeState.h"
#include "learning/PracticeTargets.h"

using namespace cocos2d;

namespace {

// A row's name or target, cut to end before the done mark's column.
std::string textCell(const std::string& text, float fontSize)
{
    // Text starts at 0.22 of the width and the mark is centred at 0.8, so the cell ends 42 points
    // before that centre: on a width of 960 it is 556.8 - 42 = 514.8 points.
    return Utils::fitTextToCell(text, "Arial", fontSize, screenWidth * (0.8f - 0.22f) - 42);
}

}  // namespace

// The id is set after create(), because init() runs inside it without one, and before loadRows(),
// which queries by it. Background, bar and back button are children of the scene rather than the
// layer, so they stay put when the list scrolls; the bar, added after the layer at the same order,
// covers rows that pass under it.
CCScene* TeacherCoursewareList::scene(int id)
{
    CCScene* scene = CCScene::create();
    TeacherCoursewareList* layer = TeacherCoursewareList::create();
    if (!layer) return scene;
    scene->addChild(layer, 0);
    layer->coursewareId = id;
    layer->loadRows();

    const float W = screenWidth, H = screenHeight;
    CCSprite* bg = CCSprite::create("TaskPractice_BG.png");
    bg->setPosition(ccp(W / 2, H / 2));
    scene->addChild(bg, -1);
    CCSprite* bar = CCSprite::create("TaskPractice_topbar.png");
    bar->setPosition(ccp(W / 2, H - bar->getContentSize().height * 0.5f));
    scene->addChild(bar, 0);
    CCMenuItemImage* back =
        CCMenuItemImage::create("back.png", "back-act.png", layer, menu_selector(TeacherCoursewareList::onBack));
    back->setAnchorPoint(ccp(0, 1));
    back->setPosition(ccp(0, H));
    CCMenu* menu = CCMenu::create(back, nullptr);
    menu->setPosition(CCPointZero);
    scene->addChild(menu, 0);
    return scene;
}

const char* TeacherCoursewareList::practiceTypeFor(int mode)
{
    switch (mode) {
    case PRACTICE_MODE_ASSIGNMENT:
        return "assignment";
    case PRACTICE_MODE_STAYING_COURSEWARE:
        return "staying";
    case PRACTICE_MODE_OWN_COURSEWARE:
        return "courseware";
    case PRACTICE_MODE_COLLECTED_COURSEWARE:
        return "collection";
    default:
        return "";
    }
}

// With H = 640 the top is 576, so y = 300 gives 276 / 130, row 2. Three rows end at 544 - 390 =
// 154, yet y = 160 gives 3, one past the last, which is why callers must check that the row
// exists.
int TeacherCoursewareList::rowIndexAt(float y, float rowsEnd, float screenH)
{
    const float top = screenH * 0.9f;
    if (!(y > rowsEnd && y < top)) return -1;
    return static_cast<int>((top - y) / kRowHeight);
}

CCScene* TeacherCoursewareList::backScene(int mode)
{
    CCScene* next = nullptr;
    switch (mode) {
    case PRACTICE_MODE_ASSIGNMENT:
        next = TaskSelect::scene(false);
        break;
    case PRACTICE_MODE_STAYING_COURSEWARE:
    case PRACTICE_MODE_OWN_COURSEWARE:
    case PRACTICE_MODE_COLLECTED_COURSEWARE:
        next = PracticeTargets::synchronousCoursewareScene(mode - 1, false);
        break;
    default:
        break;
    }
    // A list reached some other way still has a way out: the pupil's book or
    // the teacher's home.
    if (!next) next = isTeacherEdition ? TeacherMain::scene() : ChapterScene::scene(1);
    return next;
}

bool TeacherCoursewareList::init()
{
    if (!CCLayer::init()) return false;
    nextY = screenHeight * 0.85f;
    // Added before the rows at the same order, so it is drawn beneath their text.
    highlight = CCLayerColor::create(ccc4(100, 100, 100, 60), screenWidth, kRowHeight);
    highlight->setVisible(false);
    addChild(highlight, 0);
    selectedIndex = -1;
    return true;
}

void TeacherCoursewareList::onEnter()
{
    CCLayer::onEnter();
    setTouchEnabled(true);
}

// Meant to run once per layer, after init() has set nextY: rows are added below the current nextY
// and earlier nodes are not removed.
void TeacherCoursewareList::loadRows()
{
    rows.clear();
    rows = DBService::syn_practice_getPracticesOfCourseware(currentUserId, formatInt(coursewareId),
                                                            practiceTypeFor(PracticeMode));
    buildRows();
}

void TeacherCoursewareList::buildRows()
{
    const float W = screenWidth;
    const bool doneMarks = !isTeacherEdition && PracticeMode == PRACTICE_MODE_ASSIGNMENT;
    const std::string id = formatInt(coursewareId);
    for (size_t i = 0; i < rows.size(); ++i) {
        const DBService::Row& row = rows[i];
        const float y = nextY;
        // A missing column reads as empty text, so an incomplete row still gets its place and its
        // separator.
        const auto field = [&](const char* key) {
            const auto it = row.find(key);
            return it == row.end() ? std::string() : it->second;
        };
        const std::string icon = field("practice_icon");
        if (courseware::isOwnPicturePath(icon)) {
            if (CCSprite* picture = CCSprite::create(icon.c_str())) {
                picture->setAnchorPoint(ccp(1, 1));
                picture->setPosition(ccp(W * 0.2f, y + 38));
                addChild(picture, 0);
            }
        }
        CCLabelTTF* name = CCLabelTTF::create(textCell(field("practice_name"), 26).c_str(), "Arial", 26);
        name->setColor(ccc3(0, 0, 0));
        name->setAnchorPoint(ccp(0, 1));
        name->setPosition(ccp(W * 0.22f, y));
        addChild(name, 0);
        CCLabelTTF* target = CCLabelTTF::create(textCell(field("practice_target"), 20).c_str(), "Arial", 20);
        target->setColor(ccc3(0, 0, 0));
        target->setAnchorPoint(ccp(0, 1));
        target->setPosition(ccp(W * 0.22f, y - name->getContentSize().height));
        addChild(target, 0);
        CCSprite* line = CCSprite::create("TaskPractice_line.png");
        line->setAnchorPoint(ccp(0.5f, 0));
        line->setPosition(ccp(W * 0.5f, y - 91));
        // The tag carries the row's index; a touch finds the separator by it, which also proves
        // that the row exists.
        addChild(line, 0, kTagSeparatorBase + static_cast<int>(i));
        if (doneMarks) {
            const bool done = DBService::syn_courseware_practice_isDone(currentUserId, id, field("practice_id"),
                                                                        practiceTypeFor(PracticeMode));
            CCSprite* mark = CCSprite::create(done ? "TaskSelect_taskDone.png" : "TaskSelect_taskUndone.png");
            mark->setPosition(ccp(W * 0.8f, y - 20));
            addChild(mark, 0);
        }
        // Goes below zero once the rows pass the bottom of the screen: five rows at H = 640 end at
        // 544 - 650 = -106, so the list may scroll up by 106.
        nextY -= kRowHeight;
    }
}

void TeacherCoursewareList::ccTouchesBegan(CCSet* touches, CCEvent*)
{
    CCTouch* touch = static_cast<CCTouch*>(touches->anyObject());
    if (!touch) return;
    moved = false;
    lastStep = 0;
    // Stops a running fling or snap, which would otherwise keep moving the list under the finger.
    stopAllActions();
    // Layer coordinates already include the scroll offset, so the row index needs no correction.
    const CCPoint at = convertTouchToNodeSpace(touch);
    const int i = rowIndexAt(at.y, nextY, screenHeight);
    if (i < 0) return;
    if (CCNode* separator = getChildByTag(kTagSeparatorBase + i)) {
        highlight->setPosition(ccp(0, separator->getPositionY()));
        highlight->setVisible(true);
        selectedIndex = i;
    }
}

void TeacherCoursewareList::ccTouchesMoved(CCSet* touches, CCEvent*)
{
    CCTouch* touch = static_cast<CCTouch*>(touches->anyObject());
    if (!touch) return;
    const float dy = touch->getLocation().y - touch->getPreviousLocation().y;
    // Steps under two points are dropped, so a slightly trembling finger still counts as a tap.
    if (std::abs(static_cast<int>(dy)) <= 1) return;
    highlight->setVisible(false);
    moved = true;
    lastStep = dy;
    setPosition(ccp(getPositionX(), getPositionY() + dy));
}

void TeacherCoursewareList::ccTouchesEnded(CCSet* touches, CCEvent*)
{
    if (!touches->anyObject()) return;
    if (!moved && selectedIndex >= 0) {
        // openPractice() resets selectedIndex to -1 when it replaces the scene; an index still set
        // means nothing opened, and the list settles as usual.
        openPractice();
        // The practice's scene replaces this one; nothing here moves on.
        if (selectedIndex < 0) return;
    }
    const float upper = std::max(0.f, -nextY);
    const float y = getPositionY();
    if (y < 0) {
        runAction(CCMoveTo::create(0.3f, ccp(0, 0)));
    } else if (y > upper) {
        runAction(CCMoveTo::create(0.3f, ccp(0, upper)));
    } else if (std::fabs(lastStep) > 2) {
        // The fling travels ten times the last step, 120 points for a step of 12, and may
        // overshoot; snapBack() then returns the list to the range 0 to upper.
        runAction(CCSequence::create(CCEaseOut::create(CCMoveBy::create(0.5f, ccp(0, lastStep * 10)), 2.f),
                                     CCCallFunc::create(this, callfunc_selector(TeacherCoursewareList::snapBack)),
                                     nullptr));
    } else {
        snapBack();
    }
    selectedIndex = -1;
}

void TeacherCoursewareList::snapBack()
{
    const float upper = std::max(0.f, -nextY);
    const float y = getPositionY();
    if (y < 0)
        runAction(CCMoveTo::create(0.3f, ccp(0, 0)));
    else if (y > upper)
        runAction(CCMoveTo::create(0.3f, ccp(0, upper)));
}

// A game id takes precedence over the template id. Missing or unreadable data leaves a null
// document, and an unknown template leaves the list showing, though the shared state has been
// changed by then.
void TeacherCoursewareList::openPractice()
{
    if (selectedIndex < 0 || selectedIndex >= static_cast<int>(rows.size())) return;
    const auto data = rows[selectedIndex].find("data");
    practiceDocument = Json::Value();
    if (data != rows[selectedIndex].end() && !parseJsonText(data->second, practiceDocument))
        practiceDocument = Json::Value();
    Utils::base_int_encode("global_task_id", coursewareId);
    CCUserDefault::sharedUserDefault()->flush();
    highlight->setVisible(false);
    const int templateId = jsonInt(jsonMember(practiceDocument, "template_id"));
    const int gameId = jsonInt(jsonMember(practiceDocument, "game_id"));
    currentChapter = 1;
    currentSection = 1;
    // Counted from 1, so the row at index 2 becomes practice 3.
    currentPractice = selectedIndex + 1;
    if (gameId != 0) {
        launchGame(gameId);
        return;
    }
    if (templateId < TEMPLATE_INPUT_TEXT || templateId > TEMPLATE_DYNAMIC) return;
    if (CCScene* next = PracticeTargets::templateScene(templateId, 1)) {
        selectedIndex = -1;
        CCDirector::sharedDirector()->replaceScene(CCTransitionPageTurn::create(0.5f, next, false));
    }
}

void TeacherCoursewareList::launchGame(int gameId)
{
    // The type is tested before the member, since only an object can be asked for one, and the
    // test keeps the lookup from inserting an empty "questions". A document without that member is
    // passed whole.
    const Json::Value& questions = practiceDocument.isObject() && practiceDocument.isMember("questions")
                                       ? practiceDocument["questions"]
                                       : practiceDocument;
    // Every mini-game the table knows opens here, the puzzle and the memory
    // cards included; an id without a game leaves the list as it is.
    if (CCScene* next = PracticeTargets::gameScene(gameId, questions)) {
        selectedIndex = -1;
        CCDirector::sharedDirector()->replaceScene(CCTransitionMoveInR::create(0.5f, next));
    }
}

void TeacherCoursewareList::onBack(CCObject*) { CCDirector::sharedDirector()->replaceScene(backScene(PracticeMode)); }
