/*
 * Converts the stored top-left view points to GL coordinates through the director, so getDelta has
 * a positive y when the finger moves up.
 */
#include "touch/CCTouch.h"
#include "base/CCDirector.h"

NS_CC_BEGIN

CCPoint CCTouch::getLocation() const { return CCDirector::sharedDirector()->convertToGL(m_point); }
CCPoint CCTouch::getPreviousLocation() const { return CCDirector::sharedDirector()->convertToGL(m_prevPoint); }
CCPoint CCTouch::getStartLocation() const { return CCDirector::sharedDirector()->convertToGL(m_startPoint); }
CCPoint CCTouch::getDelta() const { return getLocation() - getPreviousLocation(); }

NS_CC_END
