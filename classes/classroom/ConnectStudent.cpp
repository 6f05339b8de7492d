/*
 * Lays out the joined pupils as scrolling cards and keeps them in step with the teacher's link.
 * poll runs each frame, sends the discovery and, when the link has flagged a change, copies its
 * pupil map under the link's mutex; refreshCards works from that copy alone. The cards' node sits
 * in a clip node and is moved to scroll. Its range comes from the lowest cell, set by
 * refreshCards, and the floor line, set by init. The touch handlers keep only the last step of a
 * drag, which decides how the list comes to rest.
 */
#include "classroom/ConnectStudent.h"

#include <mutex>

#include "app/Globals.h"
#include "app/Utils.h"
#include "base/CCJsonText.h"
#include "classroom/ClassModeService.h"
#include "classroom/ClassScreenRules.h"
#include "classroom/TeacherMain.h"
#include "cocos-ext.h"

using namespace cocos2d;
using namespace cocos2d::extension;

namespace {
// The cards show below the title and the buttons.
float clipTop(float H) { return 0.92f * H; }
// The background's floor strip (the tan band with its line on top) takes
// the lower 132 of its 768 points; the cards stand on the wall above it.
const float kFloorTop = 132.f / 768.f;
}  // namespace

CCScene* ConnectStudent::scene(const std::string&)
{
    CCScene* scene = CCScene::create();
    scene->addChild(ConnectStudent::create());
    return scene;
}

bool ConnectStudent::init()
{
    if (!CCLayer::init()) return false;
    const float W = screenWidth, H = screenHeight;

    CCSprite* background = CCSprite::create("teacher_connect_bg.png");
    background->setPosition(screenCenter);
    addChild(background);
    CCScale9Sprite* front = CCScale9Sprite::create("teacher_connect_frontbg.png");
    front->setContentSize(CCSize(W, H));
    front->setPosition(screenCenter);
    front->setCentreDrawn(false);  // a frame: its middle is clear
    addChild(front);

    CCLabelTTF* title = CCLabelTTF::create("connecting...", "Arial", 40);
    title->setColor(ccBLACK);
    title->setPosition(ccp(W / 2, 0.95f * H));
    addChild(title);

    const SEL_MenuHandler handler = menu_selector(ConnectStudent::onButton);
    CCMenuItemImage* quit =
        CCMenuItemImage::create("teacher_connect_bt_quit_N.png", "teacher_connect_bt_quit_S.png", this, handler);
    quit->setTag(kTagQuit);
    quit->setAnchorPoint(ccp(0, 1));
    quit->setPosition(ccp(8, 0.99f * H));
    CCMenuItemImage* start =
        CCMenuItemImage::create("teacher_connect_bt_start_N.png", "teacher_connect_bt_start_S.png", this, handler);
    start->setTag(kTagStart);
    start->setAnchorPoint(ccp(1, 1));
    start->setPosition(ccp(W - 8, 0.99f * H));
    CCMenu* menu = CCMenu::create(quit, start, nullptr);
    // A CCMenu starts at the middle of the window; at zero its items' positions count from the
    // lower left corner.
    menu->setPosition(CCPointZero);
    addChild(menu, 1, kTagMenu);

    // The cards' area is the wall: cards further down (a class of more than
    // five rows, or cards dragged down) are cut at the floor line rather
    // than drawn over the floor; they never reach the sides.
    const CCRect wall = background->boundingBox();
    // Taken from the placed picture rather than the screen, so the floor line follows the
    // background's own size: with a height of 768 and its lower edge at -50, the line is at 82.
    // The picture must have its position before this.
    cardAreaBottom = wall.getMinY() + kFloorTop * wall.size.height;
    CCClipNode* clip = CCClipNode::create();
    clip->setClipRect(CCRect(0, cardAreaBottom, W, clipTop(H) - cardAreaBottom));
    addChild(clip, 0, kTagCards);
    cards = CCNode::create();
    clip->addChild(cards);
    CCSprite* spinner = CCSprite::create("teacher_connect_sp_connecting.png");
    spinner->runAction(CCRepeatForever::create(CCRotateBy::create(1.2f, 360)));
    cards->addChild(spinner, 1, kTagSpinner);

    setTouchEnabled(true);
    service = ClassModeService::installed();
    // The pupil map is still empty here, so this puts the spinner in cell 0 and sets lowestCardY
    // before a touch can ask for the scroll limit.
    refreshCards();
    schedule(schedule_selector(ConnectStudent::poll));
    return true;
}

void ConnectStudent::poll(float)
{
    // Looked up anew each frame, so a service that has gone since the last frame is not used.
    service = ClassModeService::installed();
    if (!service || !service->teacher) return;
    ClassModeTeacher* link = service->teacher;
    link->broadcastDiscovery(textToIntClamped(currentBookId));
    bool copied = false;
    {
        // The flag is cleared and the map copied under one lock, so a change that comes later sets
        // the flag again and is picked up by the next poll. The layout runs after the lock is
        // released and does not hold up the link.
        std::lock_guard<std::mutex> lock(link->mutex);
        if (link->changed) {
            link->changed = false;
            pupils = link->pupils;
            copied = true;
        }
    }
    if (!copied) return;
    // The teacher's log tells who is in, as the cards do.
    if (pupils.size() != cardOf.size()) CCLog("ConnectStudent: the class holds %zu pupil(s)", pupils.size());
    // Must follow the size comparison: it brings cardOf level with pupils, after which the two
    // sizes no longer differ.
    refreshCards();
}

void ConnectStudent::refreshCards()
{
    if (!cards) return;
    const float W = screenWidth, H = screenHeight;
    // Used for the layout when the card picture cannot be loaded.
    CCSize card = CCSize(180, 80);
    if (CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage("teacher_connect_studentBg.png"))
        card = texture->getContentSize();

    // Cards of pupils no longer listed go; the others stay and move.
    for (auto it = cardOf.begin(); it != cardOf.end();) {
        if (pupils.count(it->first)) {
            ++it;
        } else {
            // Removal can free the sprite, so its map entry goes in the same step. erase returns
            // the next iterator, which is why only the other branch advances.
            it->second->removeFromParentAndCleanup(true);
            it = cardOf.erase(it);
        }
    }
    int index = 0;
    // The map runs in order of user id, so a newcomer with a low id takes an early cell and the
    // cards after it move on by one.
    for (const auto& [userId, names] : pupils) {
        const std::string name = names.empty() ? ClassModeTeacher::placeholderName(userId) : names.begin()->first;
        // A reference to the map's own slot: for a new pupil it starts as null, and the sprite
        // created below is thereby stored in cardOf.
        CCSprite*& sprite = cardOf[userId];
        // A long name is cut to the room beside the mark.
        const std::string shown = Utils::fitTextToCell(name, "Arial", 24, 0.68f * card.width);
        if (!sprite) {
            sprite = CCSprite::create("teacher_connect_studentBg.png");
            CCLabelTTF* label = CCLabelTTF::create(shown.c_str(), "Arial", 24);
            label->setColor(ccBLACK);
            label->setAnchorPoint(ccp(0, 0.5f));
            label->setPosition(ccp(0.29f * card.width, card.height / 2));
            sprite->addChild(label, 0, 1);
            CCSprite* mark = CCSprite::create("teacher_connect_sp_connected.png");
            mark->setPosition(ccp(0.145f * card.width, card.height / 2));
            sprite->addChild(mark);
            cards->addChild(sprite);
        } else if (auto* label = dynamic_cast<CCLabelTTF*>(sprite->getChildByTag(1))) {
            // The name can change while the pupil stays listed, for instance from the placeholder
            // to a real one, so a reused card gets its text again.
            label->setString(shown.c_str());
        }
        sprite->setPosition(classscreens::cardCell(index, W, H, card.height));
        ++index;
    }
    if (CCNode* spinner = cards->getChildByTag(kTagSpinner))
        spinner->setPosition(classscreens::cardCell(index, W, H, card.height));
    // index now stands for the spinner's cell, one past the last pupil, so the scroll range leaves
    // room for the spinner too.
    lowestCardY = classscreens::cardCell(index, W, H, card.height).y - card.height / 2;
}

// With H 768, cards 80 high, the floor line at 132 and 30 pupils, the spinner is in row 5 at y
// 80.48 and its cell ends at 40.48. That less 10 and 132 is -101.52, so the list scrolls up by
// 101.52.
float ConnectStudent::scrollLimit() const
{
    // Scrolled up to the end, the lowest cell stands 10 points above the
    // floor line.
    return classscreens::scrollLimit(lowestCardY - 10 - cardAreaBottom);
}

void ConnectStudent::ccTouchesBegan(CCSet* touches, CCEvent*)
{
    CCTouch* touch = static_cast<CCTouch*>(touches->anyObject());
    if (!touch) return;
    // Both are set to the same height, so a tap without a move ends with a last step of 0 and does
    // not fling. Stopping the actions lets the finger catch a list that is still gliding.
    touchPrevY = touchCurY = touch->getLocation().y;
    if (cards) cards->stopAllActions();
}

void ConnectStudent::ccTouchesMoved(CCSet* touches, CCEvent*)
{
    CCTouch* touch = static_cast<CCTouch*>(touches->anyObject());
    if (!touch || !cards) return;
    touchPrevY = touchCurY;
    touchCurY = touch->getLocation().y;
    // The list follows the finger without a bound; endDrag brings it back into range on release.
    cards->setPositionY(cards->getPositionY() + touchCurY - touchPrevY);
}

void ConnectStudent::ccTouchesEnded(CCSet*, CCEvent*)
{
    classscreens::endDrag(cards, scrollLimit(), touchCurY - touchPrevY);
    touchPrevY = touchCurY;
}

void ConnectStudent::bounceBack() { classscreens::bounceBack(cards, scrollLimit()); }

void ConnectStudent::onButton(CCObject* sender)
{
    CCNode* item = dynamic_cast<CCNode*>(sender);
    if (!item) return;
    if (item->getTag() == kTagQuit) {
        // Polling stops and the pointer is dropped, so this layer leaves the ended service alone
        // until it is replaced. Start skips this block and the class goes on.
        unschedule(schedule_selector(ConnectStudent::poll));
        ClassModeService::endClass();
        service = nullptr;
    }
    CCDirector::sharedDirector()->replaceScene(TeacherMain::scene());
}
