// Where nodes lie on the screen, in design points, for tests of what covers
// what (a sign over a list's rows).
#pragma once

#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "cocos2d.h"
#include "testing/EngineDriver.h"

namespace test_support {

// The node's box on the screen.
inline cocos2d::CCRect screenBox(cocos2d::CCNode* node)
{
    const cocos2d::CCSize size = node->getContentSize();
    return cocos2d::CCRectApplyAffineTransform(cocos2d::CCRect(0, 0, size.width, size.height),
                                               node->nodeToWorldTransform());
}

inline std::string describeBox(const cocos2d::CCRect& r)
{
    std::ostringstream out;
    out << "(" << r.getMinX() << ", " << r.getMinY() << ")-(" << r.getMaxX() << ", " << r.getMaxY() << ")";
    return out.str();
}

// What a node is, for a message: its text, its picture or its class.
inline std::string describeNode(cocos2d::CCNode* node)
{
    const std::string text = numiko::testing::EngineDriver::labelText(node);
    if (!text.empty()) return "\"" + text + "\"";
    const std::string picture = numiko::testing::EngineDriver::textureFile(node);
    if (!picture.empty()) return picture.substr(picture.find_last_of('/') + 1);
    return typeid(*node).name();
}

// The shown nodes under `root` with a size (layers and menus aside), whose
// boxes overlap `sign`'s box on the screen: one line each, what it is and
// where.
inline std::vector<std::string> shownNodesUnder(cocos2d::CCNode* root, cocos2d::CCNode* sign)
{
    std::vector<std::string> out;
    if (!root || !sign) return out;
    const cocos2d::CCRect signBox = screenBox(sign);
    const cocos2d::CCSize win = cocos2d::CCDirector::sharedDirector()->getWinSize();
    const cocos2d::CCRect screen(0, 0, win.width, win.height);
    numiko::testing::EngineDriver::findIf(root, [&](cocos2d::CCNode* n) {
        // Layers and menus hold rows; what they hold is what shows.
        if (n == root || dynamic_cast<cocos2d::CCLayer*>(n) || !numiko::testing::EngineDriver::isShown(n)) return false;
        const cocos2d::CCSize size = n->getContentSize();
        if (size.width <= 0 || size.height <= 0) return false;
        const cocos2d::CCRect box = screenBox(n);
        if (box.intersectsRect(screen) && box.intersectsRect(signBox))
            out.push_back(describeNode(n) + " at " + describeBox(box) + " under the sign at " + describeBox(signBox));
        return false;
    });
    return out;
}

}  // namespace test_support
