#pragma once
#include <vector>

#include "nodes/CCNode.h"

NS_CC_BEGIN

class CCSprite;

typedef enum {
    // Clockwise sweep round the midpoint (anticlockwise when reversed).
    kCCProgressTimerTypeRadial,
    // A bar growing from the midpoint along the bar change rate.
    kCCProgressTimerTypeBar,
} CCProgressTimerType;

// Shows part of a sprite according to a percentage (0..100).
class CCProgressTimer : public CCNodeRGBA {
public:
    CCProgressTimer() = default;
    ~CCProgressTimer() override;

    static CCProgressTimer* create(CCSprite* sp);
    bool initWithSprite(CCSprite* sp);

    CCProgressTimerType getType() { return m_eType; }
    void setType(CCProgressTimerType type);
    float getPercentage() { return m_fPercentage; }
    // Clamped to 0..100.
    void setPercentage(float fPercentage);
    CCSprite* getSprite() { return m_pSprite; }
    void setSprite(CCSprite* pSprite);
    bool isReverseDirection() { return m_bReverseDirection; }
    void setReverseDirection(bool reverse);
    void setReverseProgress(bool reverse) { setReverseDirection(reverse); }

    // For bars: where the bar starts (0..1 of the sprite) and, per axis,
    // whether the bar grows along it (1) or always shows the whole axis (0).
    CCPoint getMidpoint() { return m_tMidpoint; }
    void setMidpoint(const CCPoint& point);
    CCPoint getBarChangeRate() { return m_tBarChangeRate; }
    void setBarChangeRate(const CCPoint& rate)
    {
        m_tBarChangeRate = rate;
        changed();
    }

    void setColor(const ccColor3B& color) override;
    const ccColor3B& getColor() override;
    GLubyte getOpacity() override;
    void setOpacity(GLubyte opacity) override;
    void setAnchorPoint(const CCPoint& anchorPoint) override;

    void draw() override;

    // ---- Not in the 2.x API ----
    // The shown part of the sprite in 0..1 sprite coordinates (bottom-left
    // origin), as a triangle fan from the first point; empty when nothing
    // shows. Reversing applies to the radial sweep only.
    std::vector<CCPoint> visiblePolygon();

protected:
    void changed();

    CCProgressTimerType m_eType = kCCProgressTimerTypeRadial;
    float m_fPercentage = 0.f;
    CCSprite* m_pSprite = nullptr;
    bool m_bReverseDirection = false;
    CCPoint m_tMidpoint = CCPoint(0.5f, 0.5f);
    CCPoint m_tBarChangeRate = CCPoint(1, 1);
};

NS_CC_END
