#pragma once
#include <vector>

#include "nodes/CCNode.h"

NS_CC_BEGIN

class CCTexture2D;

// A fading ribbon behind a moving point: give it positions with setPosition
// (in its parent's space) every frame; each point fades out over `fade`
// seconds, points closer than `minSeg` to the last one are skipped, and the
// ribbon is `stroke` wide, tinted with the colour and drawn with the texture
// along its length.
class CCMotionStreak : public CCNodeRGBA, public CCTextureProtocol {
public:
    CCMotionStreak() = default;
    ~CCMotionStreak() override;

    static CCMotionStreak* create(float fade, float minSeg, float stroke, const ccColor3B& color, const char* path);
    static CCMotionStreak* create(float fade, float minSeg, float stroke, const ccColor3B& color, CCTexture2D* texture);
    bool initWithFade(float fade, float minSeg, float stroke, const ccColor3B& color, const char* path);
    bool initWithFade(float fade, float minSeg, float stroke, const ccColor3B& color, CCTexture2D* texture);

    void tintWithColor(const ccColor3B& colors);
    // Removes every point.
    void reset();

    // The ribbon's head; the node itself stays at its origin.
    void setPosition(const CCPoint& position) override;
    void draw() override;
    void update(float delta) override;

    CCTexture2D* getTexture() override { return m_pTexture; }
    void setTexture(CCTexture2D* texture) override;
    void setBlendFunc(ccBlendFunc blendFunc) override { m_tBlendFunc = blendFunc; }
    ccBlendFunc getBlendFunc() override { return m_tBlendFunc; }

    bool isFastMode() { return m_bFastMode; }
    void setFastMode(bool bFastMode) { m_bFastMode = bFastMode; }
    bool isStartingPositionInitialized() { return m_bStartingPositionInitialized; }
    void setStartingPositionInitialized(bool v) { m_bStartingPositionInitialized = v; }

    // Not in the 2.x API: points currently in the ribbon.
    unsigned int getPointCount() const { return (unsigned int)m_points.size(); }

protected:
    struct Point {
        CCPoint position;
        float life;  // 1 when added, 0 when gone
    };
    bool m_bFastMode = false;
    bool m_bStartingPositionInitialized = false;
    CCTexture2D* m_pTexture = nullptr;
    ccBlendFunc m_tBlendFunc = {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
    CCPoint m_tPositionR;
    float m_fStroke = 0.f;
    float m_fFadeDelta = 0.f;
    float m_fMinSeg = 0.f;  // squared
    unsigned int m_uMaxPoints = 0;
    std::vector<Point> m_points;
};

NS_CC_END
