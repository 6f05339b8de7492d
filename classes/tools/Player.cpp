#include "tools/Player.h"

#include "app/CCActionCustom.h"
#include "app/ClipRect.h"
#include "app/Globals.h"
#include "app/LanguagePack.h"
#include "tools/Demo.h"

USING_NS_CC;

namespace {
const int kTextLine = 7;
// Pans take this many intervals, step titles hold for the second.
const float kPanIntervals = 300;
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

Player* Player::layer(Demo* parent, int clipRight, int clipTop, int clipLeft, int clipBottom,
                      const std::string& demoText)
{
    Player* player = create();
    if (!player) return nullptr;
    player->m_parent = parent;
    player->m_clipRight = clipRight;
    player->m_clipTop = clipTop;
    player->m_clipLeft = clipLeft;
    player->m_clipBottom = clipBottom;
    CCLog("DBG->Player::layer->demoData : %s", demoText.c_str());
    player->m_document.reset(new DemoData(demoText, true));
    player->initCanvas();
    return player;
}

bool Player::init()
{
    if (!CCLayer::init()) return false;
    m_offsetX = 0;
    m_offsetY = 0;
    initColours();
    return true;
}

void Player::initColours()
{
    m_stamper.reset(new DemoStamper());
    m_currentLine = 0;
    m_speed = 0;
    m_ready = true;
    m_paused = false;
}

void Player::initCanvas()
{
    m_documentWidth = static_cast<float>(m_document->getWidth());
    m_documentHeight = static_cast<float>(m_document->getHeight());
    m_screenWidth = screenWidth;
    m_screenHeight = screenHeight;
    // A document without a width (empty or damaged) is shown unscaled.
    m_scale = m_documentWidth > 0 ? m_screenWidth / m_documentWidth : 1;
    m_canvas = CCRenderTexture::create(static_cast<int>(m_canvasWidth), static_cast<int>(m_canvasHeight));
    if (m_canvas) {
        // The recorded screen width is made to fit; the canvas never grows.
        if (m_scale < 1) m_canvas->setScale(m_scale);
        m_canvas->setPosition(ccp(m_clipRight, m_clipBottom));
        m_canvas->clear(0, 0, 0, 0);
        addChild(m_canvas, 0);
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
    if (m_stamper) m_stamper->flush(m_canvas);
    // The clip is given for a 1024-wide design; k turns it into frame pixels.
    const float k = CCEGLView::sharedOpenGLView()->getFrameSize().width / 1024.f;
    ClipRect clip(static_cast<int>(m_clipLeft * k), static_cast<int>(m_clipBottom * k),
                  static_cast<int>((m_clipRight - m_clipLeft) * k), static_cast<int>((m_clipTop - m_clipBottom) * k));
    CCLayer::visit();
}

float Player::intervalForSpeed(int speed)
{
    if (speed > 0) return 0.001f;
    if (speed < 0) return 0.009f;
    return 0.003f;
}

void Player::setSpeed(int speed) { m_speed = speed; }

void Player::setPaused(bool paused) { m_paused = paused; }

void Player::replay()
{
    // A line still running (a paused replay) would otherwise finish after
    // the restart and skip the first line: stop it.
    stopAllActions();
    if (m_canvas) m_canvas->stopAllActions();
    if (m_stamper) m_stamper->discard();
    if (m_canvas) m_canvas->clear(0, 0, 0, 0);
    if (m_parent) m_parent->showText(LanguagePack::getStringForKey("lookDemo"));
    m_currentLine = 0;
    m_ready = true;
    m_placed = false;
    CCDirector::markDirty();
}

void Player::driveReplay(float)
{
    const int count = m_document ? m_document->getLineCount() : 0;
    if (m_currentLine >= count && m_parent && !m_parent->getDemoTexts().empty()) {
        if (CCMenuItem* button = m_parent->getReplayButton()) {
            if (!button->isVisible() || !button->isEnabled()) {
                button->setEnabled(true);
                button->setVisible(true);
            }
        }
    }
    if (!m_ready || m_paused) return;
    if (m_currentLine < count) playLine(m_currentLine, intervalForSpeed(m_speed));
}

void Player::playLine(int i, float interval)
{
    m_ready = false;
    CCFiniteTimeAction* next = CCCallFunc::create(this, callfunc_selector(Player::nextLine));
    if (m_document->getLineType(i) == kTextLine) {
        if (m_parent) m_parent->showText(m_document->getLineText(i));
        runAction(CCSequence::create(CCDelayTime::create(interval * kTitleIntervals), next, NULL));
        return;
    }
    const int points = m_document->getDisplayPointCount(i);
    const int offX = m_document->getLineOffsetX(i), offY = m_document->getLineOffsetY(i);
    // The canvas starts out of place: the first drawn line always slides it
    // in, also when step titles come before it.
    if (m_placed && offX == m_offsetX && offY == m_offsetY) {
        runAction(CCSequence::create(CCActionCustom::create(interval, points), next, NULL));
        return;
    }
    m_offsetX = offX;
    m_offsetY = offY;
    m_placed = true;
    const float pan = interval * kPanIntervals;
    if (m_canvas) m_canvas->runAction(CCMoveTo::create(pan, ccp(canvasX(i), canvasY(i))));
    runAction(CCSequence::create(CCDelayTime::create(pan), CCActionCustom::create(interval, points), next, NULL));
}

void Player::update(float t)
{
    const int k = static_cast<int>(t);
    drawDab(m_document->getDisplayPointX(m_currentLine, k), m_document->getDisplayPointY(m_currentLine, k));
}

void Player::drawDab(int x, int y)
{
    if (!m_stamper) return;
    m_stamper->stamp(x, y, m_document->getLineType(m_currentLine));
}

void Player::nextLine()
{
    ++m_currentLine;
    m_ready = true;
}

float Player::canvasX(int i)
{
    const float offX = static_cast<float>(m_document->getLineOffsetX(i));
    float x;
    if (m_documentWidth <= m_screenWidth) {
        x = 1024 - offX + m_screenWidth / 2 - m_documentWidth / 2;
        CCLog("1X:%f", x);
    } else {
        x = (1024 - offX) * m_scale;
        CCLog("2X:%f", x);
    }
    return x;
}

float Player::canvasY(int i)
{
    const float offY = static_cast<float>(m_document->getLineOffsetY(i));
    float y;
    if (m_documentWidth <= m_screenWidth) {
        y = offY;
        CCLog("1Y:%f", y);
    } else {
        y = offY * m_scale + (m_screenHeight - m_documentHeight * m_scale) / 2;
        CCLog("2Y:%f", y);
    }
    return y;
}
