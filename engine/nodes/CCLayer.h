/*
 * Declares a chain of layers in which each class adds to the one before: input handling, then
 * colour and opacity, then a filled rectangle, then a gradient. Input settings are stored as
 * flags, and the running state inherited from CCNode decides when they become registrations.
 * Colour settings are stored as fields that draw() reads when the layer is next drawn. A subclass
 * that overrides init, onEnter or onExit has to call its base version, since the setup and
 * registration happen there.
 */
#pragma once
#include "nodes/CCNode.h"
#include "touch/CCTouchDelegateProtocol.h"
#include "touch/CCKeypadDelegate.h"

NS_CC_BEGIN

typedef enum {
    // Served by the ccTouches... handlers, which receive a set of touches.
    kCCTouchesAllAtOnce,
    // Served by the ccTouch... handlers, which receive one touch per call.
    kCCTouchesOneByOne,
} ccTouchesMode;

struct CCAcceleration {
    double x = 0, y = 0, z = 0;
    double timestamp = 0;
};

// The handler has an empty body, so an implementer that wants no readings need not define it.
class CCAccelerometerDelegate {
public:
    virtual ~CCAccelerometerDelegate() = default;
    virtual void didAccelerate(CCAcceleration* pAccelerationValue) {}
};

// A node that can receive touches (registered while running), the keypad
// (back/menu keys) and the accelerometer (never fires on a desktop).
class CCLayer : public CCNode, public CCTouchDelegate, public CCAccelerometerDelegate, public CCKeypadDelegate {
public:
    CCLayer();
    ~CCLayer() override;
    bool init() override;
    static CCLayer* create();

    void onEnter() override;
    void onExit() override;
    void onEnterTransitionDidFinish() override;

    // Registers with the touch dispatcher; override to register differently.
    virtual void registerWithTouchDispatcher();

    // These four are used in one-by-one mode. The result of ccTouchBegan decides whether the layer
    // gets the moved, ended or cancelled calls of that touch.
    bool ccTouchBegan(CCTouch* pTouch, CCEvent* pEvent) override;
    void ccTouchMoved(CCTouch* pTouch, CCEvent* pEvent) override;
    void ccTouchEnded(CCTouch* pTouch, CCEvent* pEvent) override;
    void ccTouchCancelled(CCTouch* pTouch, CCEvent* pEvent) override;
    // These four are used in all-at-once mode and have no result, so a layer cannot claim a touch
    // through them.
    void ccTouchesBegan(CCSet* pTouches, CCEvent* pEvent) override;
    void ccTouchesMoved(CCSet* pTouches, CCEvent* pEvent) override;
    void ccTouchesEnded(CCSet* pTouches, CCEvent* pEvent) override;
    void ccTouchesCancelled(CCSet* pTouches, CCEvent* pEvent) override;

    void didAccelerate(CCAcceleration* pAccelerationValue) override {}

    virtual bool isTouchEnabled() { return m_bTouchEnabled; }
    // Safe to call before the layer is entered: the wish is kept and carried out by onEnter.
    virtual void setTouchEnabled(bool value);
    // On a running, touch-enabled layer this registers anew, which can change its place among
    // handlers of equal priority.
    virtual void setTouchMode(ccTouchesMode mode);
    virtual int getTouchMode() { return m_eTouchMode; }
    virtual void setTouchPriority(int priority);
    virtual int getTouchPriority() { return m_nTouchPriority; }
    virtual bool isAccelerometerEnabled() { return m_bAccelerometerEnabled; }
    // Stores the wish and nothing else; no registration follows from it.
    virtual void setAccelerometerEnabled(bool value) { m_bAccelerometerEnabled = value; }
    virtual void setAccelerometerInterval(double interval) {}
    virtual bool isKeypadEnabled() { return m_bKeypadEnabled; }
    virtual void setKeypadEnabled(bool value);
    // Enabling the keypad brings key presses to these empty handlers, so a subclass overrides
    // those it wants to react to.
    void keyBackClicked() override {}
    void keyMenuClicked() override {}

protected:
    // These flags say what was asked for, not what is registered: a layer outside the running
    // scene can have them set without being known to a dispatcher.
    bool m_bTouchEnabled = false;
    bool m_bAccelerometerEnabled = false;
    bool m_bKeypadEnabled = false;
    // Read when the layer registers, so a change has to go through setTouchPriority to reach the
    // dispatcher.
    int m_nTouchPriority = 0;
    ccTouchesMode m_eTouchMode = kCCTouchesAllAtOnce;
};

// A layer with colour and opacity that can cascade to its children.
class CCLayerRGBA : public CCLayer, public CCRGBAProtocol {
public:
    CCLayerRGBA();
    bool init() override;
    static CCLayerRGBA* create();

    // The value last asked for, free of the parent's influence; getDisplayedOpacity gives the one
    // used for drawing.
    GLubyte getOpacity() override { return _realOpacity; }
    GLubyte getDisplayedOpacity() override { return _displayedOpacity; }
    void setOpacity(GLubyte opacity) override;
    void updateDisplayedOpacity(GLubyte parentOpacity) override;
    bool isCascadeOpacityEnabled() override { return _cascadeOpacityEnabled; }
    // Changes the flag alone. Children take on the opacity at the next setOpacity or
    // updateDisplayedOpacity.
    void setCascadeOpacityEnabled(bool v) override { _cascadeOpacityEnabled = v; }
    const ccColor3B& getColor() override { return _realColor; }
    const ccColor3B& getDisplayedColor() override { return _displayedColor; }
    void setColor(const ccColor3B& color) override;
    void updateDisplayedColor(const ccColor3B& parentColor) override;
    bool isCascadeColorEnabled() override { return _cascadeColorEnabled; }
    // As with opacity, children keep their displayed colour until the next colour update.
    void setCascadeColorEnabled(bool v) override { _cascadeColorEnabled = v; }
    // Ignored: colours are not multiplied by the opacity beforehand, which is why
    // isOpacityModifyRGB answers false.
    void setOpacityModifyRGB(bool bValue) override {}
    bool isOpacityModifyRGB() override { return false; }

protected:
    // The displayed values hold the requested ones scaled by the parent's. They are overwritten on
    // each update, so lasting changes belong in the real ones.
    GLubyte _displayedOpacity = 255;
    GLubyte _realOpacity = 255;
    ccColor3B _displayedColor = {255, 255, 255};
    ccColor3B _realColor = {255, 255, 255};
    bool _cascadeOpacityEnabled = false;
    bool _cascadeColorEnabled = false;
};

// A layer filled with one colour (window-sized unless a size is given).
class CCLayerColor : public CCLayerRGBA, public CCBlendProtocol {
public:
    CCLayerColor();
    static CCLayerColor* create();
    static CCLayerColor* create(const ccColor4B& color, GLfloat width, GLfloat height);
    static CCLayerColor* create(const ccColor4B& color);

    bool init() override;
    // The other initWithColor ends in this one with the window size filled in.
    virtual bool initWithColor(const ccColor4B& color, GLfloat width, GLfloat height);
    virtual bool initWithColor(const ccColor4B& color);

    void draw() override;
    void setContentSize(const CCSize& size) override;

    void changeWidth(GLfloat w);
    void changeHeight(GLfloat h);
    void changeWidthAndHeight(GLfloat w, GLfloat h);

    void setColor(const ccColor3B& color) override;
    void setOpacity(GLubyte opacity) override;
    void setBlendFunc(ccBlendFunc blendFunc) override { m_tBlendFunc = blendFunc; }
    ccBlendFunc getBlendFunc() override { return m_tBlendFunc; }

protected:
    // Has no initial value here; the constructor and initWithColor both set it to ordinary alpha
    // blending, so a custom blend must be set after init.
    ccBlendFunc m_tBlendFunc;
};

// A layer filled with a linear gradient between two colours along a vector.
class CCLayerGradient : public CCLayerColor {
public:
    static CCLayerGradient* create(const ccColor4B& start, const ccColor4B& end);
    static CCLayerGradient* create(const ccColor4B& start, const ccColor4B& end, const CCPoint& v);
    bool init() override;
    virtual bool initWithColor(const ccColor4B& start, const ccColor4B& end);
    virtual bool initWithColor(const ccColor4B& start, const ccColor4B& end, const CCPoint& v);
    void draw() override;

    // The end colours and opacities are stored separately from the layer's own colour; draw()
    // mixes them afresh each time it runs.
    void setStartColor(const ccColor3B& c) { m_startColor = c; }
    const ccColor3B& getStartColor() { return m_startColor; }
    void setEndColor(const ccColor3B& c) { m_endColor = c; }
    const ccColor3B& getEndColor() { return m_endColor; }
    void setStartOpacity(GLubyte o) { m_cStartOpacity = o; }
    GLubyte getStartOpacity() { return m_cStartOpacity; }
    void setEndOpacity(GLubyte o) { m_cEndOpacity = o; }
    GLubyte getEndOpacity() { return m_cEndOpacity; }
    // Only the direction counts, as draw() normalises the length: (0, -5) looks the same as (0,
    // -1). A zero vector draws nothing.
    void setVector(const CCPoint& v) { m_AlongVector = v; }
    const CCPoint& getVector() { return m_AlongVector; }

protected:
    ccColor3B m_startColor = {0, 0, 0};
    ccColor3B m_endColor = {0, 0, 0};
    GLubyte m_cStartOpacity = 255;
    GLubyte m_cEndOpacity = 255;
    CCPoint m_AlongVector = CCPoint(0, -1);
};

NS_CC_END
