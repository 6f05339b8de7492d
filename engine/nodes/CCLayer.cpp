/*
 * Ties input registration to a layer's running state and draws flat or graded rectangles. The
 * enabled flags may change at any time, but the dispatchers hear of it at once only while the
 * layer runs; otherwise onEnter registers what is enabled, and onExit takes it back without
 * clearing the flags. Colour and opacity go through the rgba_cascade helpers, which keep the
 * requested value apart from the displayed one. The filled layers then turn the displayed opacity
 * and their colours into four corner vertices for the renderer on each draw.
 */
#include "nodes/CCLayer.h"
#include <cmath>
#include "base/CCDirector.h"
#include "render/CCRenderer.h"
#include "touch/CCTouchDispatcher.h"

NS_CC_BEGIN

CCLayer::CCLayer()
{
    // The position now means the lower-left corner, while rotation and scaling still pivot on the
    // centre set in the next line.
    m_bIgnoreAnchorPointForPosition = true;
    setAnchorPoint(CCPoint(0.5f, 0.5f));
}

CCLayer::~CCLayer() {}

// Takes the window size of this moment; a later change of the window does not reach the layer by
// itself. The flags are written directly, without telling a dispatcher, so this belongs before the
// layer is entered.
bool CCLayer::init()
{
    CCDirector* d = CCDirector::sharedDirector();
    setContentSize(d->getWinSize());
    m_bTouchEnabled = false;
    m_bAccelerometerEnabled = false;
    return true;
}

// The new object's one reference is handed to the autorelease pool, so the caller must retain it
// or add it to a parent to keep it. A failed init deletes it and gives null.
CCLayer* CCLayer::create()
{
    CCLayer* l = new CCLayer();
    if (l->init()) {
        l->autorelease();
        return l;
    }
    delete l;
    return nullptr;
}

// The mode picks the dispatcher list: all-at-once layers get whole touch sets, one-by-one layers
// get single touches. The final true asks for swallowing, so a touch claimed in ccTouchBegan is
// not offered to handlers further down.
void CCLayer::registerWithTouchDispatcher()
{
    CCTouchDispatcher* d = CCDirector::sharedDirector()->getTouchDispatcher();
    if (m_eTouchMode == kCCTouchesAllAtOnce)
        d->addStandardDelegate(this, m_nTouchPriority);
    else
        d->addTargetedDelegate(this, m_nTouchPriority, true);
}

// The early return prevents a second registration of the same layer. While the layer is not
// running, storing the flag is enough, because onEnter reads it.
void CCLayer::setTouchEnabled(bool enabled)
{
    if (m_bTouchEnabled == enabled) return;
    m_bTouchEnabled = enabled;
    if (m_bRunning) {
        if (enabled)
            registerWithTouchDispatcher();
        else
            CCDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
    }
}

// An existing registration was made with the old mode, so it has to be removed and made anew.
// Switching off first is needed because setTouchEnabled(true) alone would return early on the
// unchanged flag.
void CCLayer::setTouchMode(ccTouchesMode mode)
{
    if (m_eTouchMode == mode) return;
    m_eTouchMode = mode;
    if (m_bTouchEnabled) {
        setTouchEnabled(false);
        setTouchEnabled(true);
    }
}

// The dispatcher was given the old priority when the layer registered, so the same off-and-on step
// as in setTouchMode passes it the new one.
void CCLayer::setTouchPriority(int priority)
{
    if (m_nTouchPriority == priority) return;
    m_nTouchPriority = priority;
    if (m_bTouchEnabled) {
        setTouchEnabled(false);
        setTouchEnabled(true);
    }
}

// Follows the same pattern as setTouchEnabled: the flag is stored in any case, and the dispatcher
// is told right away only while running.
void CCLayer::setKeypadEnabled(bool enabled)
{
    if (m_bKeypadEnabled == enabled) return;
    m_bKeypadEnabled = enabled;
    if (m_bRunning) {
        CCKeypadDispatcher* k = CCDirector::sharedDirector()->getKeypadDispatcher();
        if (enabled)
            k->addDelegate(this);
        else
            k->removeDelegate(this);
    }
}

void CCLayer::onEnter()
{
    // Register before the children enter, so that children's handlers of
    // equal priority (registered later) are asked first.
    if (m_bTouchEnabled) registerWithTouchDispatcher();
    CCNode::onEnter();
    // Children have entered by now, so those that listen to the keypad were added before this
    // layer.
    if (m_bKeypadEnabled) CCDirector::sharedDirector()->getKeypadDispatcher()->addDelegate(this);
}

// Undoes onEnter. The flags stay set, so a layer that is taken off the stage and entered again
// gets its input back without further calls.
void CCLayer::onExit()
{
    if (m_bTouchEnabled) CCDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
    if (m_bKeypadEnabled) CCDirector::sharedDirector()->getKeypadDispatcher()->removeDelegate(this);
    CCNode::onExit();
}

void CCLayer::onEnterTransitionDidFinish() { CCNode::onEnterTransitionDidFinish(); }

// Returning true claims the touch. In one-by-one mode a subclass that does not override this
// therefore takes each touch offered to it and, through swallowing, keeps it from the handlers
// behind.
bool CCLayer::ccTouchBegan(CCTouch*, CCEvent*) { return true; }
void CCLayer::ccTouchMoved(CCTouch*, CCEvent*) {}
void CCLayer::ccTouchEnded(CCTouch*, CCEvent*) {}
void CCLayer::ccTouchCancelled(CCTouch*, CCEvent*) {}
void CCLayer::ccTouchesBegan(CCSet*, CCEvent*) {}
void CCLayer::ccTouchesMoved(CCSet*, CCEvent*) {}
void CCLayer::ccTouchesEnded(CCSet*, CCEvent*) {}
void CCLayer::ccTouchesCancelled(CCSet*, CCEvent*) {}

// ---- CCLayerRGBA ----

CCLayerRGBA::CCLayerRGBA() {}

// Resets to opaque white with cascading off, so subclasses must set their own colour after this
// call, as CCLayerColor does.
bool CCLayerRGBA::init()
{
    if (!CCLayer::init()) return false;
    _displayedOpacity = _realOpacity = 255;
    _displayedColor = _realColor = ccWHITE;
    setCascadeOpacityEnabled(false);
    setCascadeColorEnabled(false);
    return true;
}

CCLayerRGBA* CCLayerRGBA::create()
{
    CCLayerRGBA* l = new CCLayerRGBA();
    if (l->init()) {
        l->autorelease();
        return l;
    }
    delete l;
    return nullptr;
}

// The fields go in by reference: the helper writes both the requested and the displayed opacity
// and, when cascading is on, updates the children too.
void CCLayerRGBA::setOpacity(GLubyte opacity)
{
    rgba_cascade::setOpacity(this, _realOpacity, _displayedOpacity, _cascadeOpacityEnabled, opacity);
}

// A cascading parent calls this with its own displayed opacity. The requested value stays as it
// was, so the layer can return to it when the parent becomes opaque again.
void CCLayerRGBA::updateDisplayedOpacity(GLubyte parentOpacity)
{
    rgba_cascade::updateDisplayedOpacity(this, _realOpacity, _displayedOpacity, _cascadeOpacityEnabled, parentOpacity);
}

void CCLayerRGBA::setColor(const ccColor3B& color)
{
    rgba_cascade::setColor(this, _realColor, _displayedColor, _cascadeColorEnabled, color);
}

void CCLayerRGBA::updateDisplayedColor(const ccColor3B& parentColor)
{
    rgba_cascade::updateDisplayedColor(this, _realColor, _displayedColor, _cascadeColorEnabled, parentColor);
}

// ---- CCLayerColor ----

CCLayerColor::CCLayerColor() { m_tBlendFunc = {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}; }

CCLayerColor* CCLayerColor::create()
{
    CCLayerColor* l = new CCLayerColor();
    if (l->init()) {
        l->autorelease();
        return l;
    }
    delete l;
    return nullptr;
}

CCLayerColor* CCLayerColor::create(const ccColor4B& color, GLfloat width, GLfloat height)
{
    CCLayerColor* l = new CCLayerColor();
    if (l->initWithColor(color, width, height)) {
        l->autorelease();
        return l;
    }
    delete l;
    return nullptr;
}

CCLayerColor* CCLayerColor::create(const ccColor4B& color)
{
    CCLayerColor* l = new CCLayerColor();
    if (l->initWithColor(color)) {
        l->autorelease();
        return l;
    }
    delete l;
    return nullptr;
}

// Starts as transparent black, so draw() returns early under the default blending until an opacity
// is set.
bool CCLayerColor::init()
{
    CCSize s = CCDirector::sharedDirector()->getWinSize();
    return initWithColor(ccc4(0, 0, 0, 0), s.width, s.height);
}

// The base init must run first, as it resets the colour to white and the size to the window; the
// lines after it put the requested values in place. Requested and displayed values start out
// equal.
bool CCLayerColor::initWithColor(const ccColor4B& color, GLfloat w, GLfloat h)
{
    if (!CCLayerRGBA::init()) return false;
    m_tBlendFunc = {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
    _displayedColor.r = _realColor.r = color.r;
    _displayedColor.g = _realColor.g = color.g;
    _displayedColor.b = _realColor.b = color.b;
    _displayedOpacity = _realOpacity = color.a;
    setContentSize(CCSize(w, h));
    return true;
}

bool CCLayerColor::initWithColor(const ccColor4B& color)
{
    CCSize s = CCDirector::sharedDirector()->getWinSize();
    return initWithColor(color, s.width, s.height);
}

void CCLayerColor::setContentSize(const CCSize& size) { CCLayerRGBA::setContentSize(size); }
// Goes through setContentSize rather than writing the field, so that the anchor in points and the
// transform follow the new width.
void CCLayerColor::changeWidth(GLfloat w) { setContentSize(CCSize(w, m_obContentSize.height)); }
void CCLayerColor::changeHeight(GLfloat h) { setContentSize(CCSize(m_obContentSize.width, h)); }
void CCLayerColor::changeWidthAndHeight(GLfloat w, GLfloat h) { setContentSize(CCSize(w, h)); }
void CCLayerColor::setColor(const ccColor3B& color) { CCLayerRGBA::setColor(color); }
void CCLayerColor::setOpacity(GLubyte opacity) { CCLayerRGBA::setOpacity(opacity); }

void CCLayerColor::draw()
{
    // Under the default blending, alpha 0 leaves the background as it is (colour times 0,
    // background times 1), so the draw call can be spared. With another source factor, such as
    // GL_ONE, the colour may still show.
    if (_displayedOpacity == 0 && m_tBlendFunc.src == GL_SRC_ALPHA) return;
    ccColor4B c = {_displayedColor.r, _displayedColor.g, _displayedColor.b, _displayedOpacity};
    float w = m_obContentSize.width, h = m_obContentSize.height;
    // Corner order is lower left, lower right, upper left, upper right; the index table below
    // relies on it.
    ccV2F_C4B_T2F v[4] = {{{0, 0}, c, {0, 0}}, {{w, 0}, c, {0, 0}}, {{0, h}, c, {0, 0}}, {{w, h}, c, {0, 0}}};
    // Two triangles that share the diagonal from the lower right (1) to the upper left (2).
    static const int idx[6] = {0, 1, 2, 1, 3, 2};
    CCRenderer::sharedRenderer()->drawTriangles(nullptr, v, 4, idx, 6, m_tBlendFunc);
}

// ---- CCLayerGradient ----

CCLayerGradient* CCLayerGradient::create(const ccColor4B& start, const ccColor4B& end)
{
    CCLayerGradient* l = new CCLayerGradient();
    if (l->initWithColor(start, end)) {
        l->autorelease();
        return l;
    }
    delete l;
    return nullptr;
}

CCLayerGradient* CCLayerGradient::create(const ccColor4B& start, const ccColor4B& end, const CCPoint& v)
{
    CCLayerGradient* l = new CCLayerGradient();
    if (l->initWithColor(start, end, v)) {
        l->autorelease();
        return l;
    }
    delete l;
    return nullptr;
}

bool CCLayerGradient::init() { return initWithColor(ccc4(0, 0, 0, 255), ccc4(0, 0, 0, 255)); }

bool CCLayerGradient::initWithColor(const ccColor4B& start, const ccColor4B& end)
{
    // The vector points from the start colour towards the end colour, so (0, -1) puts the start at
    // the top and the end at the bottom.
    return initWithColor(start, end, CCPoint(0, -1));
}

bool CCLayerGradient::initWithColor(const ccColor4B& start, const ccColor4B& end, const CCPoint& v)
{
    m_endColor = ccc3(end.r, end.g, end.b);
    m_cEndOpacity = end.a;
    m_cStartOpacity = start.a;
    m_AlongVector = v;
    m_startColor = ccc3(start.r, start.g, start.b);
    // The base gets alpha 255, not start.a, because the layer's opacity multiplies both end
    // opacities in draw(). With start.a = 128 passed here, the start would be faded twice, to
    // about 64.
    return CCLayerColor::initWithColor(ccc4(start.r, start.g, start.b, 255));
}

void CCLayerGradient::draw()
{
    float w = m_obContentSize.width, h = m_obContentSize.height;
    float len = std::sqrt(m_AlongVector.x * m_AlongVector.x + m_AlongVector.y * m_AlongVector.y);
    // A zero vector has no direction and would divide by zero below, so nothing is drawn.
    if (len == 0) return;
    CCPoint u(m_AlongVector.x / len, m_AlongVector.y / len);
    // Stretches the direction so that its two components add up to 2 in size. The projections of
    // the corners then span -2..2, which at() maps onto 0..1, so the colours reach exactly into
    // the corners. For (1, 1) the unit vector is (0.707, 0.707), h2 is 0.707 and u becomes (1, 1):
    // the lower left gets 0, the upper right 1 and the other two 0.5.
    float h2 = 1 / (std::fabs(u.x) + std::fabs(u.y));
    u = CCPoint(u.x * h2 * 2, u.y * h2 * 2);
    float opacityf = _displayedOpacity / 255.0f;
    auto mix = [&](float t) {
        // t = 0 is the start colour, 1 the end colour.
        t = t < 0 ? 0 : (t > 1 ? 1 : t);
        ccColor4B c;
        // Starts at the end colour and adds the share of the start colour: start 200, end 100 and
        // t = 0.25 give 100 + 100 * 0.75 = 175.
        c.r = (GLubyte)(m_endColor.r + (m_startColor.r - m_endColor.r) * (1 - t));
        c.g = (GLubyte)(m_endColor.g + (m_startColor.g - m_endColor.g) * (1 - t));
        c.b = (GLubyte)(m_endColor.b + (m_startColor.b - m_endColor.b) * (1 - t));
        // The blended alpha is scaled by the layer's displayed opacity, so fading the layer fades
        // both ends alike.
        c.a = (GLubyte)((m_cEndOpacity + (m_cStartOpacity - m_cEndOpacity) * (1 - t)) * opacityf);
        return c;
    };
    // Corner positions in normalised space (-1..1), projected on the vector.
    auto at = [&](float nx, float ny) { return (nx * u.x + ny * u.y) / 4.f + 0.5f; };
    // Colours are worked out at the corners alone; the renderer's triangles blend between them.
    ccV2F_C4B_T2F v[4] = {{{0, 0}, mix(at(-1, -1)), {0, 0}},
                          {{w, 0}, mix(at(1, -1)), {0, 0}},
                          {{0, h}, mix(at(-1, 1)), {0, 0}},
                          {{w, h}, mix(at(1, 1)), {0, 0}}};
    static const int idx[6] = {0, 1, 2, 1, 3, 2};
    CCRenderer::sharedRenderer()->drawTriangles(nullptr, v, 4, idx, 6, m_tBlendFunc);
}

NS_CC_END
