#pragma once
#include <vector>
#include "base/CCAffineTransform.h"
#include "base/ccTypes.h"
#include "nodes/CCGridBase.h"

NS_CC_BEGIN

class CCTexture2D;

// A grid over the window: the node it belongs to is drawn into a texture of
// the window's size (design points, one pixel each), which is then drawn back
// as a mesh of gridSize cells whose corners effects may move. Each corner also
// carries a height, a shade (0..1) and a side of the paper (front/back); the
// back side is drawn as paper with the picture showing faintly through it, and
// cells are drawn lowest first.
class CCGrid3D : public CCGridBase {
public:
    static CCGrid3D* create(const CCSize& gridSize);
    CCGrid3D* initWithSize(const CCSize& gridSize);
    ~CCGrid3D() override;

    bool isActive() override { return m_bActive; }
    void setActive(bool bActive) override;
    void beforeDraw() override;
    void afterDraw(CCNode* pTarget) override;
    // Not in the 2.x API: while set (and a picture was taken), the node is not
    // drawn again and its last picture is deformed instead; for a node whose
    // look did not change (a transition knows).
    void setKeepPicture(bool keep) { m_bKeepPicture = keep; }
    bool keepsPicture() override;

    const CCSize& getGridSize() const { return m_sGridSize; }
    // Size of one cell in design points.
    const CCPoint& getStep() const { return m_obStep; }

    // Corners are indexed (x, y) with 0 <= x <= gridSize.width.
    ccVertex3F vertex(const CCPoint& pos);
    ccVertex3F originalVertex(const CCPoint& pos);
    void setVertex(const CCPoint& pos, const ccVertex3F& vertex);
    // Light on the paper at a corner (1 = unchanged) and which side shows.
    void setShade(const CCPoint& pos, float shade, bool backSide);
    // Stacking order of the corner (higher is drawn later).
    void setLayer(const CCPoint& pos, int layer);
    // Puts every corner back in its place.
    void reset();

    // Not in the 2.x API: the texture the node is drawn into.
    CCTexture2D* getTexture() { return m_pTexture; }

private:
    bool ensureTexture();
    int indexOf(const CCPoint& pos) const;

    bool m_bActive = false;
    CCSize m_sGridSize;
    CCSize m_obWinSize;
    CCPoint m_obStep;
    CCTexture2D* m_pTexture = nullptr;
    // The picture as the software renderer can read it (null elsewhere).
    CCTexture2D* m_pReadable = nullptr;
    std::vector<ccVertex3F> m_original;
    std::vector<ccVertex3F> m_vertices;
    std::vector<float> m_shade;
    std::vector<unsigned char> m_back;
    std::vector<int> m_layer;
    std::vector<ccV2F_C4B_T2F> m_drawVerts;
    std::vector<int> m_indices[2];
    CCAffineTransform m_savedMatrix = {1, 0, 0, 1, 0, 0};
    bool m_bGrabbing = false;
    bool m_bKeepPicture = false;
    bool m_bHasPicture = false;
};

NS_CC_END
