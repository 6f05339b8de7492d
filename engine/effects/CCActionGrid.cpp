/*
 * Runs effects that bend a node through a grid. Starting one puts a switched-on grid on the
 * target, each update hands the progress to the subclass's updateGrid, and stopping leaves a bent
 * grid on the node. CCStopGrid only switches that grid off; the node keeps it.
 */
#include "effects/CCActionGrid.h"

#include "base/CCDirector.h"
#include "nodes/CCNode.h"

NS_CC_BEGIN

bool CCGridAction::initWithDuration(float duration, const CCSize& gridSize)
{
    if (!CCActionInterval::initWithDuration(duration)) return false;
    m_sGridSize = gridSize;
    return true;
}

void CCGridAction::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
    CCGrid3D* grid = dynamic_cast<CCGrid3D*>(pTarget->getGrid());
    // A grid of the same size is flattened and used again, which keeps its texture; another size
    // needs a new one.
    if (grid && grid->getGridSize().equals(m_sGridSize)) {
        grid->reset();
    } else {
        grid = CCGrid3D::create(m_sGridSize);
        pTarget->setGrid(grid);
    }
    grid->setActive(true);
    m_pGrid = grid;
}

void CCGridAction::update(float time)
{
    // The grid is not retained, so it is used only while the node still holds that same one.
    if (!m_pGrid || !m_pTarget || m_pTarget->getGrid() != m_pGrid) return;
    const float t = m_bReversed ? 1.f - time : time;
    m_fLastProgress = t;
    updateGrid(t);
    CCDirector::markDirty();
}

// A reversed run ends at t = 1 - 1 = 0, so its flat grid comes off here; a forward run ends at 1
// and keeps it.
void CCGridAction::stop()
{
    // A flat grid only costs time: drawing the node straight looks the same.
    if (m_pTarget && m_pGrid && m_pTarget->getGrid() == m_pGrid && m_fLastProgress <= 0.f) {
        m_pTarget->setGrid(nullptr);
    }
    m_pGrid = nullptr;
    CCActionInterval::stop();
}

CCActionInterval* CCGridAction::reverse()
{
    CCGridAction* copy = cloneForward();
    copy->m_bReversed = !m_bReversed;
    return copy;
}

CCStopGrid* CCStopGrid::create()
{
    CCStopGrid* action = new CCStopGrid();
    action->autorelease();
    return action;
}

void CCStopGrid::startWithTarget(CCNode* pTarget)
{
    CCActionInstant::startWithTarget(pTarget);
    CCGridBase* grid = pTarget ? pTarget->getGrid() : nullptr;
    if (grid && grid->isActive()) grid->setActive(false);
}

CCObject* CCStopGrid::copyWithZone(CCZone* pZone)
{
    if (pZone && pZone->m_pCopyObject) return pZone->m_pCopyObject;
    return new CCStopGrid();
}

NS_CC_END
