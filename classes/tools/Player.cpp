/*
 * Replays a demonstration line by line on an off-screen canvas. The factory parses the text, then
 * sets up the canvas and schedules a driver that runs each frame. The driver starts a line only
 * while the ready flag is up; starting lowers it, and the callback ending the line's action
 * sequence moves the line index on and raises it again. Drawing steps look points up by that index
 * and queue dabs in the stamper, which the next visit flushes to the canvas.
 */
#include "tools/Player.h"

#include "app/CCActionCustom.h"
#include "app/ClipRect.h"
#include "app/Globals.h"
#include "app/LanguagePack.h"
#include "app/Utils.h"
#include "tools/Demo.h"

USING_NS_CC;

namespace {
const int kTextLine = 7;
// Pans take this many intervals, step titles hold for the second.
const float kPanIntervals = 300;
// At the normal interval of 0.003 s a title stays for 500 x 0.003 = 1.5 s and a pan takes 300 x
// 0.003 = 0.9 s.
const float kTitleIntervals = 500;
}  // namespace

Player* Player::create()
{
    Player* player = new Player();
    if (!player->init()) {
        delete player;
        return nullptr;
    }
    player->autorelease();
    return player;
}

// The clip edges and the document must be set before initCanvas, which places the canvas at the
// clip's right bottom corner and derives the scale from the document's width. Returns null when
// creation fails.
Player* Player::layer(Demo* parent, int clipRight, int clipTop, int clipLeft, int clipBottom,
                      const std::string& demoText)
{
    Player* player = create();
    if (!player) return nullptr;
    player->parent_ = parent;
    player->clipRight_ = clipRight;
    player->clipTop_ = clipTop;
    player->clipLeft_ = clipLeft;
    player->clipBottom_ = clipBottom;
    // A stored demonstration comes from the service and may run to
    // megabytes: the log gets its beginning.
    CCLog("DBG->Player::layer->demoData : %s", Utils::capReplyText(demoText, 60).c_str());
    player->document_.reset(new DemoData(demoText, true));
    player->initCanvas();
    return player;
}

bool Player::init()
{
    if (!CCLayer::init()) return false;
    offsetX = 0;
    offsetY = 0;
    initColours();
    return true;
}

void Player::initColours()
{
    stamper.reset(new DemoStamper());
    currentLine = 0;
    speed_ = 0;
    ready = true;
    paused_ = false;
}

void Player::initCanvas()
{
    documentWidth = static_cast<float>(document_->getWidth());
    documentHeight = static_cast<float>(document_->getHeight());
    screenWidth_ = screenWidth;
    screenHeight_ = screenHeight;
    // A document without a width (empty or damaged) is shown unscaled.
    scale = documentWidth > 0 ? screenWidth_ / documentWidth : 1;
    canvas_ = CCRenderTexture::create(static_cast<int>(canvasWidth), static_cast<int>(canvasHeight));
    if (canvas_) {
        // The recorded screen width is made to fit; the canvas never grows.
        if (scale < 1) canvas_->setScale(scale);
        canvas_->setPosition(ccp(clipRight_, clipBottom_));
        canvas_->clear(0, 0, 0, 0);
        addChild(canvas_, 0);
    }
    schedule(schedule_selector(Player::driveReplay));
}

void Player::onEnter() { CCLayer::onEnter(); }

void Player::onExit()
{
    unschedule(schedule_selector(Player::driveReplay));
    CCLayer::onExit();
}

void Player::visit()
{
    // Flushing first lets dabs queued since the last frame show in this one. The clip below is a
    // named local, so it lasts until the children have been visited.
    if (stamper) stamper->flush(canvas_);
    // The clip is given for a 1024-wide design; k turns it into frame pixels.
    const float k = CCEGLView::sharedOpenGLView()->getFrameSize().width / 1024.f;
    ClipRect clip(static_cast<int>(clipLeft_ * k), static_cast<int>(clipBottom_ * k),
                  static_cast<int>((clipRight_ - clipLeft_) * k), static_cast<int>((clipTop_ - clipBottom_) * k));
    CCLayer::visit();
}

float Player::intervalForSpeed(int speed)
{
    if (speed > 0) return 0.001f;
    if (speed < 0) return 0.009f;
    return 0.003f;
}

void Player::setSpeed(int speed) { speed_ = speed; }

void Player::setPaused(bool paused) { paused_ = paused; }

void Player::replay()
{
    // A line still running (a paused replay) would otherwise finish after
    // the restart and skip the first line: stop it.
    stopAllActions();
    if (canvas_) canvas_->stopAllActions();
    // Dabs still queued would otherwise land on the cleared canvas at the next flush.
    if (stamper) stamper->discard();
    if (canvas_) canvas_->clear(0, 0, 0, 0);
    if (parent_) parent_->showText(LanguagePack::getStringForKey("lookDemo"));
    currentLine = 0;
    ready = true;
    // Makes the first drawn line pan again even if its offset equals the last one. The pause is
    // left alone, so a paused replay waits at the first line.
    placed = false;
    CCDirector::markDirty();
}

void Player::driveReplay(float)
{
    const int count = document_ ? document_->getLineCount() : 0;
    if (currentLine >= count && parent_ && !parent_->getDemoTexts().empty()) {
        if (CCMenuItem* button = parent_->getReplayButton()) {
            if (!button->isVisible() || !button->isEnabled()) {
                button->setEnabled(true);
                button->setVisible(true);
            }
        }
    }
    if (!ready || paused_) return;
    if (currentLine < count) playLine(currentLine, intervalForSpeed(speed_));
}

void Player::playLine(int i, float interval)
{
    ready = false;
    CCFiniteTimeAction* next = CCCallFunc::create(this, callfunc_selector(Player::nextLine));
    if (document_->getLineType(i) == kTextLine) {
        if (parent_) parent_->showText(document_->getLineText(i));
        runAction(CCSequence::create(CCDelayTime::create(interval * kTitleIntervals), next, NULL));
        return;
    }
    const int points = document_->getDisplayPointCount(i);
    const int offX = document_->getLineOffsetX(i), offY = document_->getLineOffsetY(i);
    // The canvas starts out of place: the first drawn line always slides it
    // in, also when step titles come before it.
    if (placed && offX == offsetX && offY == offsetY) {
        runAction(CCSequence::create(CCActionCustom::create(interval, points), next, NULL));
        return;
    }
    offsetX = offX;
    offsetY = offY;
    placed = true;
    const float pan = interval * kPanIntervals;
    if (canvas_) canvas_->runAction(CCMoveTo::create(pan, ccp(canvasX(i), canvasY(i))));
    // The delay matches the canvas's own move, so the dabs begin once the canvas has arrived.
    runAction(CCSequence::create(CCDelayTime::create(pan), CCActionCustom::create(interval, points), next, NULL));
}

void Player::update(float t)
{
    const int k = static_cast<int>(t);
    drawDab(document_->getDisplayPointX(currentLine, k), document_->getDisplayPointY(currentLine, k));
}

void Player::drawDab(int x, int y)
{
    if (!stamper) return;
    stamper->stamp(x, y, document_->getLineType(currentLine));
}

// Must stay last in a line's sequence: update and drawDab read currentLine, so it may move on only
// after the line is drawn.
void Player::nextLine()
{
    ++currentLine;
    ready = true;
}

// The result is the canvas centre. A document 2048 wide on a screen 1024 wide has scale 0.5; with
// offset 0 the centre goes to 1024 x 0.5 = 512, which puts the halved canvas's left edge at 0. A
// document that fits is centred unscaled.
float Player::canvasX(int i)
{
    const float offX = static_cast<float>(document_->getLineOffsetX(i));
    float x;
    if (documentWidth <= screenWidth_) {
        x = 1024 - offX + screenWidth_ / 2 - documentWidth / 2;
        CCLog("1X:%f", x);
    } else {
        x = (1024 - offX) * scale;
        CCLog("2X:%f", x);
    }
    return x;
}

float Player::canvasY(int i)
{
    const float offY = static_cast<float>(document_->getLineOffsetY(i));
    float y;
    if (documentWidth <= screenWidth_) {
        y = offY;
        CCLog("1Y:%f", y);
    } else {
        // Centres the scaled document in height: 1024 high at scale 0.5 on a screen 768 high
        // leaves (768 - 512) / 2 = 128 below it, so an offset of 100 gives 50 + 128 = 178.
        y = offY * scale + (screenHeight_ - documentHeight * scale) / 2;
        CCLog("2Y:%f", y);
    }
    return y;
}
