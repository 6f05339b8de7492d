/*
 * Shapes the grid as a turning page: for every corner, updateGrid asks CCPageTurnMesh where the
 * paper lies at progress t and writes the result into the grid. It starts from the original
 * corners each time, so t may run either way without errors adding up.
 */
#include "effects/CCPageTurn3D.h"

NS_CC_BEGIN

CCPageTurn3D* CCPageTurn3D::create(float duration, const CCSize& gridSize)
{
    CCPageTurn3D* action = new CCPageTurn3D();
    if (action->initWithDuration(duration, gridSize)) {
        action->autorelease();
        return action;
    }
    delete action;
    return nullptr;
}

void CCPageTurn3D::updateGrid(float t)
{
    CCGrid3D* grid = getGrid();
    const CCPoint step = grid->getStep();
    const int gx = (int)m_sGridSize.width, gy = (int)m_sGridSize.height;
    const CCPageTurnMesh mesh(CCSize(step.x * gx, step.y * gy));
    for (int x = 0; x <= gx; ++x) {
        for (int y = 0; y <= gy; ++y) {
            const CCPoint at((float)x, (float)y);
            const ccVertex3F o = grid->originalVertex(at);
            const CCPageTurnMesh::Point p = mesh.deform(CCPoint(o.x, o.y), t);
            grid->setVertex(at, vertex3(p.pos.x, p.pos.y, p.z));
            // The order of the kinds matters twice: from kCurlBack on the back shows, and the
            // number itself is the layer.
            grid->setShade(at, p.shade, p.kind >= CCPageTurnMesh::kCurlBack);
            grid->setLayer(at, (int)p.kind);
        }
    }
}

CCObject* CCPageTurn3D::copyWithZone(CCZone* pZone)
{
    CCPageTurn3D* copy = (pZone && pZone->m_pCopyObject) ? static_cast<CCPageTurn3D*>(pZone->m_pCopyObject)
                                                         : new CCPageTurn3D();
    copy->initWithDuration(m_fDuration, m_sGridSize);
    copy->m_bReversed = m_bReversed;
    return copy;
}

CCGridAction* CCPageTurn3D::cloneForward()
{
    // Left unreversed, because CCGridAction::reverse sets the direction on the result.
    CCPageTurn3D* copy = CCPageTurn3D::create(m_fDuration, m_sGridSize);
    return copy;
}

NS_CC_END
