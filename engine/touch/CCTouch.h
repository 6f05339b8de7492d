#pragma once
#include "base/CCGeometry.h"
#include "base/CCObject.h"

NS_CC_BEGIN

// One finger (the mouse is one touch with a stable id). Locations in view
// are design points with a top-left origin; getLocation gives the GL
// (bottom-left) design coordinates.
class CCTouch : public CCObject {
public:
    CCTouch() = default;
    CCPoint getLocationInView() const { return m_point; }
    CCPoint getPreviousLocationInView() const { return m_prevPoint; }
    CCPoint getStartLocationInView() const { return m_startPoint; }
    CCPoint getLocation() const;
    CCPoint getPreviousLocation() const;
    CCPoint getStartLocation() const;
    CCPoint getDelta() const;
    int getID() const { return m_nId; }

    void setTouchInfo(int id, float x, float y)
    {
        m_nId = id;
        m_prevPoint = m_point;
        m_point = CCPoint(x, y);
        if (!m_startPointCaptured) {
            m_startPoint = m_point;
            m_startPointCaptured = true;
        }
    }

private:
    int m_nId = 0;
    bool m_startPointCaptured = false;
    CCPoint m_startPoint;
    CCPoint m_point;
    CCPoint m_prevPoint;
};

class CCEvent : public CCObject {};

NS_CC_END
