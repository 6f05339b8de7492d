/*
 * Shows a horizontal strip of consecutive numbers that is dragged sideways, and takes as its value
 * the number that settles in the middle. setValue builds the strip around a number, a drag shifts
 * the rows, and on release selectScrollSnapIndex picks the row that is then slid to the centre.
 * Rows are found by tag, FIRST_TAG plus index. Dragging changes positions only, so the range stays
 * centred on baseValue until the next setValue.
 */
#include "app/Tools_SelectScroll.h"

#include <cmath>
#include <cstdlib>
#include <ctime>

#include "app/ClipRect.h"
#include "app/Globals.h"
#include "base/CCJsonText.h"

USING_NS_CC;

namespace {

int localYear()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[8];
    std::strftime(text, sizeof text, "%Y", &local);
    return textToIntClamped(text);
}

}  // namespace

// Held as a function pointer, so the source of the year can be replaced before a picker is
// created.
int (*Tools_SelectScroll::currentYear)() = localYear;

// Returns the index of the row to centre, or -1 for an empty list or when no row is near enough. A
// strip dragged wholly past the centre gives its end row. With width 200 the reach is 50 either
// side of 100, so rows at 30 and 130 give the second; at 50 and 150 both qualify and the later one
// is taken.
int selectScrollSnapIndex(const std::vector<float>& xs, float width)
{
    if (xs.empty()) return -1;
    const float centre = width / 2;
    if (xs.back() < centre) return static_cast<int>(xs.size()) - 1;
    if (xs.front() > centre) return 0;
    int chosen = -1;
    for (size_t i = 0; i < xs.size(); ++i) {
        if (std::fabs(xs[i] - centre) <= width / 4) chosen = static_cast<int>(i);  // the highest tag wins
    }
    return chosen;
}

Tools_SelectScroll* Tools_SelectScroll::create(std::string backgroundFile, std::string frameFile)
{
    Tools_SelectScroll* picker = new Tools_SelectScroll();
    if (!picker->initWithFiles(backgroundFile, frameFile)) {
        delete picker;
        return nullptr;
    }
    picker->autorelease();
    return picker;
}

bool Tools_SelectScroll::initWithFiles(const std::string& backgroundFile, const std::string& frameFile)
{
    if (!CCLayer::init()) return false;
    // A layer ignores its anchor point for positioning by default; with this off and the anchor in
    // the middle, setPosition places the picker's centre.
    ignoreAnchorPointForPosition(false);
    setAnchorPoint(ccp(0.5f, 0.5f));
    background = CCSprite::create(backgroundFile.c_str());
    frame = CCSprite::create(frameFile.c_str());
    if (!background) return false;
    const CCSize size = background->getContentSize();
    setContentSize(size);
    width = size.width;
    height = size.height;
    background->setPosition(ccp(width / 2, height / 2));
    addChild(background);
    if (frame) {
        frame->setPosition(ccp(width / 2, height / 2));
        addChild(frame, 2);
    }
    // Starts eight years before the current year: 2024 gives 2016.
    value = currentYear() - 8;
    setValue(value);
    // The picker takes touches from its creation until it leaves the screen.
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, TOUCH_PRIORITY, true);
    registered = true;
    return true;
}

void Tools_SelectScroll::setValue(int v)
{
    value = v;
    baseValue = v;
    // Old rows must go first, because addRows skips a tag that is already present and would leave
    // the former number there.
    for (int j = 0; j < ROWS; ++j)
        if (getChildByTag(FIRST_TAG + j)) removeChildByTag(FIRST_TAG + j, true);
    // The numbers in the window and at its edges are made now; the rest of
    // the strip, a whole width or more away, on the next tick or when a touch
    // starts, whichever comes first: a screen with a picker shows sooner.
    addRows(false);
    scheduleOnce(schedule_selector(Tools_SelectScroll::addFarRows), 0);
}

void Tools_SelectScroll::addRows(bool far)
{
    const int centre = ROWS / 2;
    for (int j = 0; j < ROWS; ++j) {
        if (!far && std::abs(j - centre) > 1) continue;
        if (getChildByTag(FIRST_TAG + j)) continue;
        const int number = baseValue + j - centre;
        CCLabelTTF* label = CCLabelTTF::create(CCString::createWithFormat("%d", number)->getCString(), "Arial", 32);
        label->setColor(ccc3(0, 0, 0));
        // Rows stand half a width apart: with width 200 the middle one is at 100 and its
        // neighbours at 0 and 200, on the edges.
        label->setPosition(ccp(width / 2 + (j - centre) * width / 2, height / 2));
        // The number itself is stored in the pointer, so there is nothing to free; ccTouchEnded
        // reads it back the same way.
        label->setUserData(reinterpret_cast<void*>(static_cast<intptr_t>(number)));
        addChild(label, 1, FIRST_TAG + j);
    }
}

void Tools_SelectScroll::addFarRows(float) { addRows(true); }

void Tools_SelectScroll::onExit()
{
    CCLayer::onExit();
    if (registered) {
        CCDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
        registered = false;
    }
}

void Tools_SelectScroll::visit()
{
    // Only the window of the background shows the strip.
    const CCSize frameSize = CCEGLView::sharedOpenGLView()->getFrameSize();
    const CCPoint world = background->getParent()->convertToWorldSpace(background->getPosition());
    // Lower left corner of the background, scaled from the program's screen units to window
    // pixels.
    const int x = static_cast<int>((world.x - width / 2) * frameSize.width / screenWidth);
    const int y = static_cast<int>((world.y - height / 2) * frameSize.height / screenHeight);
    const int w = static_cast<int>(width * frameSize.width / screenWidth);
    const int h = static_cast<int>(height * frameSize.height / screenHeight);
    ClipRect clip(x, y, w, h);
    CCLayer::visit();
}

bool Tools_SelectScroll::ccTouchBegan(CCTouch* touch, CCEvent*)
{
    const CCPoint point = background->convertTouchToNodeSpace(touch);
    // The background's own rectangle, in its own coordinates.
    const CCSize size = background->getContentSize();
    if (!CCRect(0, 0, size.width, size.height).containsPoint(point)) return false;
    addRows(true);  // the whole strip moves from here on
    return true;
}

void Tools_SelectScroll::ccTouchMoved(CCTouch* touch, CCEvent*)
{
    const float dx = touch->getLocation().x - touch->getPreviousLocation().x;
    for (int j = 0; j < ROWS; ++j) {
        CCNode* label = getChildByTag(FIRST_TAG + j);
        if (label) label->setPositionX(label->getPositionX() + dx);
    }
}

void Tools_SelectScroll::ccTouchEnded(CCTouch*, CCEvent*)
{
    std::vector<float> xs;
    for (int j = 0; j < ROWS; ++j) {
        CCNode* label = getChildByTag(FIRST_TAG + j);
        // A strip with a row missing is left where it is and the value stays unchanged.
        if (!label) return;
        xs.push_back(label->getPositionX());
    }
    const int chosen = selectScrollSnapIndex(xs, width);
    if (chosen < 0) return;
    CCNode* label = getChildByTag(FIRST_TAG + chosen);
    value = static_cast<int>(reinterpret_cast<intptr_t>(label->getUserData()));
    // One shift for all rows keeps their spacing. With width 200, a drag of -70 from rest puts the
    // next row at 130; it is chosen, and everything moves by -30.
    const float shift = -(label->getPositionX() - width / 2);
    for (int j = 0; j < ROWS; ++j) {
        CCNode* row = getChildByTag(FIRST_TAG + j);
        row->setPositionX(row->getPositionX() + shift);
    }
}
