/*
 * Builds a scene node that takes its size from the director's window when init() runs.
 */
#include "nodes/CCScene.h"
#include "base/CCDirector.h"

NS_CC_BEGIN

CCScene::CCScene()
{
    m_bIgnoreAnchorPointForPosition = true;
    setAnchorPoint(CCPoint(0.5f, 0.5f));
}

bool CCScene::init()
{
    setContentSize(CCDirector::sharedDirector()->getWinSize());
    return true;
}

CCScene* CCScene::create()
{
    CCScene* s = new CCScene();
    if (s->init()) {
        s->autorelease();
        return s;
    }
    // Not yet autoreleased, so a direct delete is correct.
    delete s;
    return nullptr;
}

NS_CC_END
