/*
 * Builds a scene whose scrolling layer holds one tab per practice row, while the background, title
 * bar, heading and back button hang on the scene itself. scene() fills in the title and the rows
 * after create() and only then calls buildTabs(), which needs them. A touch passes through began,
 * moved and ended, which share pressedTab, moved and the last two finger heights. From these the
 * release decides between opening a practice, gliding on and returning to the list's bounds.
 * listY, left below the last tab by buildTabs(), sets how far the column may scroll.
 */
#include "classroom/Synchronous_Practice.h"

#include <cmath>

#include "accounts/AccountsCommon.h"
#include "app/Globals.h"
#include "app/LanguagePack.h"
#include "app/MEMessageBox.h"
#include "app/Utils.h"
#include "base/CCJsonText.h"
#include "classroom/CoursewareRules.h"
#include "classroom/Synchronous_Courseware.h"
#include "learning/PracticeState.h"
#include "learning/Tem_Dynamic.h"

using namespace cocos2d;

namespace {

// Without a touch the point is the origin, which a real touch could also give, so a caller that
// must tell the two apart passes out and checks it for null.
CCPoint firstTouch(CCSet* touches, CCTouch** out = nullptr)
{
    CCTouch* touch = touches ? static_cast<CCTouch*>(touches->anyObject()) : nullptr;
    if (out) *out = touch;
    return touch ? touch->getLocation() : CCPointZero;
}

CCLabelTTF* tabText(const std::string& text)
{
    CCLabelTTF* l = CCLabelTTF::create(text.c_str(), "Arial-BoldMT", 40);
    l->setColor(ccc3(0, 0, 0));
    return l;
}

}  // namespace

CCScene* Synchronous_Practice::scene(const DBService::Rows& rows)
{
    CCScene* scene = CCScene::create();
    Synchronous_Practice* layer = Synchronous_Practice::create();
    if (!layer) return scene;
    scene->addChild(layer, 1);
    // The tabs belong to a classroom courseware; another list may use its id.
    layer->title = DBService::syn_courseware_getName(currentUserId, currentCoursewareId, "classroom");
    // The rows must be set before buildTabs(), which makes one tab per row; init() ran inside
    // create(), when there were none yet.
    layer->rows = rows;
    layer->buildTabs();

    // Outside the scrolling screen, so they stay put while the tabs move.
    if (CCSprite* bg = CCSprite::create("syn_practice_bg.png")) {
        bg->setPosition(screenCenter);
        scene->addChild(bg, 0);
    }
    if (CCSprite* bar = CCSprite::create("syn_practice_bar.png")) {
        bar->setAnchorPoint(ANCHOR_TOP_RIGHT);
        bar->setPosition(ccp(screenWidth, screenHeight));
        scene->addChild(bar, 2);
    }
    CCLabelTTF* heading = CCLabelTTF::create(layer->title.c_str(), "Arial-BoldMT", 45);
    heading->setColor(ccc3(0, 0, 0));
    heading->setPosition(ccp(screenWidth / 2, 0.93f * screenHeight));
    scene->addChild(heading, 2);
    CCMenuItemImage* back =
        CCMenuItemImage::create("back.png", "back-act.png", layer, menu_selector(Synchronous_Practice::onBack));
    back->setAnchorPoint(ANCHOR_TOP_LEFT);
    back->setPosition(ccp(0, screenHeight));
    back->setTag(kTagBack);
    CCMenu* menu = CCMenu::create(back, nullptr);
    menu->setPosition(CCPointZero);
    scene->addChild(menu, 100);
    return scene;
}

bool Synchronous_Practice::init()
{
    if (!CCLayer::init()) return false;
    pressedTab = nullptr;
    setTouchEnabled(true);
    return true;
}

void Synchronous_Practice::buildTabs()
{
    // listY is the height of the next tab and ends one step below the last. With a screen 768 high
    // and tabs 100 high, the tabs stand at about 599 and 479, and listY ends at 359 for two rows.
    listY = 0.78f * screenHeight;
    for (size_t i = 0; i < rows.size(); ++i) {
        CCSprite* tab = CCSprite::create("syn_practice_tab.png");
        if (!tab) continue;
        tab->setAnchorPoint(ANCHOR_MIDDLE_LEFT);
        tab->setPosition(ccp(0.2f * screenWidth, listY));
        const CCSize size = tab->getContentSize();
        listY -= 1.2f * size.height;
        CCLabelTTF* name = tabText(rows[i]["practice_name"]);
        name->setAnchorPoint(ANCHOR_MIDDLE_LEFT);
        name->setPosition(ccp(0.16f * size.width, size.height / 2));
        tab->addChild(name);
        CCLabelTTF* number = tabText(formatInt(static_cast<int>(i) + 1));
        number->setPosition(ccp(0.08f * size.width, size.height / 2));
        tab->addChild(number);
        // The tag carries the row's index, so a touched tab leads back to its row even if an
        // earlier tab was skipped for want of its picture.
        addChild(tab, 2, kTagFirstTab + static_cast<int>(i));
    }
}

void Synchronous_Practice::onBack(CCObject* sender)
{
    CCNode* item = dynamic_cast<CCNode*>(sender);
    if (!item || item->getTag() != kTagBack) return;
    CCDirector::sharedDirector()->replaceScene(
        CCTransitionProgressOutIn::create(0.3f, Synchronous_Courseware::scene(0, false)));
}

void Synchronous_Practice::clampTabs()
{
    const float y = getPositionY();
    const float target = courseware::clampedListY(y, courseware::scrollBound(listY));
    if (target != y) runAction(CCMoveTo::create(0.3f, ccp(0, target)));
}

bool Synchronous_Practice::openPractice(size_t index)
{
    if (index >= rows.size()) return false;
    Json::Value document;
    if (!parseJsonText(rows[index]["data"], document) || !document.isObject()) {
        CCLog("Synchronous_Practice: the stored practice %s cannot be read", rows[index]["practice_id"].c_str());
        MEMessageBox::create(LanguagePack::getStringForKey("practice_data_broken"), this, 257, 0);
        return false;
    }
    // The document goes into the shared practiceDocument before the template's scene is created,
    // and only once it has parsed as an object, so a broken record leaves the previous document in
    // place.
    practiceDocument = document;
    const bool plainPractice = accounts::replyText(practiceDocument, "is_courseware") == "0";
    CCScene* page = CCTransitionProgressInOut::create(0.3f, Tem_Dynamic::scene(1));
    if (plainPractice)
        CCDirector::sharedDirector()->pushScene(page);
    else
        CCDirector::sharedDirector()->replaceScene(page);
    return true;
}

void Synchronous_Practice::ccTouchesBegan(CCSet* touches, CCEvent*)
{
    const CCPoint at = firstTouch(touches);
    moved = false;
    // Both heights start equal, so a touch that does not move has a last step of 0 and starts no
    // glide.
    previousY = currentY = at.y;
    if (at.y > 0.8f * screenHeight) return;
    const CCPoint inScreen = convertToNodeSpace(at);
    CCArray* children = getChildren();
    for (unsigned i = 0; children && i < children->count(); ++i) {
        CCNode* tab = static_cast<CCNode*>(children->objectAtIndex(i));
        const int index = tab->getTag() - kTagFirstTab;
        // Tags outside the range of rows are passed over, because the tag is used as an index into
        // rows when the tab opens.
        if (index < 0 || static_cast<size_t>(index) >= rows.size()) continue;
        if (tab->boundingBox().containsPoint(inScreen)) {
            tab->setScale(1.1f);
            pressedTab = tab;
        }
    }
}

void Synchronous_Practice::ccTouchesMoved(CCSet* touches, CCEvent*)
{
    CCTouch* touch = nullptr;
    firstTouch(touches, &touch);
    if (!touch) return;
    const float dy = touch->getDelta().y;
    // Steps under 2 points are ignored, so a slightly shaky tap still counts as a tap. The height
    // test ignores drags begun in the title band and stops a drag once its tracked height has
    // entered it.
    if (std::fabs(dy) < 2 || previousY > 0.8f * screenHeight) return;
    moved = true;
    if (pressedTab) pressedTab->setScale(1);
    setPositionY(getPositionY() + dy);
    // previousY and currentY keep the last two heights, so their difference at release is the last
    // step.
    previousY = currentY;
    currentY += dy;
}

void Synchronous_Practice::ccTouchesEnded(CCSet*, CCEvent*)
{
    CCNode* tab = pressedTab;
    pressedTab = nullptr;
    if (tab) {
        tab->setScale(1);
        if (!moved) {
            openPractice(static_cast<size_t>(tab->getTag() - kTagFirstTab));
            return;
        }
    }
    const float bound = courseware::scrollBound(listY);
    const float y = getPositionY();
    if (y < 0 || y > bound) {
        clampTabs();
    } else if (std::fabs(currentY - previousY) > 2) {
        // The list glides on by ten times the last step, slowing down: a last step of 6 points
        // gives 60 in half a second. clampTabs() runs afterwards because the glide may pass the
        // bounds.
        runAction(CCSequence::create(CCEaseOut::create(CCMoveBy::create(0.5f, ccp(0, 10 * (currentY - previousY))), 2),
                                     CCCallFunc::create(this, callfunc_selector(Synchronous_Practice::clampTabs)),
                                     nullptr));
    } else {
        clampTabs();
    }
}
